/*
 * Runs a QR code scanning page on top of WPScanController. The constructor styles the preview and
 * loads the view, which makes viewDidLoad add the title bar, light button, swipe and background
 * observer. Scanned text goes to m_finishObserver, the back button and the downward swipe both
 * leave through navRightBtnClick, and light changes go through didClickLightBtn, so the button's
 * selected state records whether the light is on.
 */
#include "media/scanner/QVCodeScanController.h"

#include "platform/Application.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/av/Gestures.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "ui/QVCustomNavigationView.h"
#include "ui/UIButtonKXEdgeInsets.h"
#include "ui/UIColorTheme.h"

#include <QPointer>

using namespace platform;

namespace {
// A bottom inset above zero counts as a full-screen phone, for which layoutPage uses a taller bar
// and a larger bottom margin.
bool isFullScreenPhone()
{
    return Screen::safeAreaInsets().bottom() > 0;
}
} // namespace

QVCodeScanController::QVCodeScanController(QObject *parent) : WPScanController(parent)
{
    setObjectName(QStringLiteral("QVCodeScanController"));
    auto config = preivewView()->configuration();
    // The cast gives null for another kind of animation; the other branch then loads the view, so
    // both paths leave it loaded. As this happens during construction, a subclass's viewDidLoad
    // override would not run.
    auto line = std::dynamic_pointer_cast<WPScanningLineAnimation>(config->scanningAnimationItem);
    if (line) {
        line->lineAnimationType = 0;
        line->speed = 0.5;
        auto *lineView = new ImageView;
        lineView->setObjectName(QStringLiteral("scanLineView"));
        lineView->setImage(Image::withColor(Theme::textGreenColor(), QSizeF(1, 1)));
        lineView->setBackgroundColor(Qt::transparent);
        // Reading the view's width loads the view here, engine and rect of interest included.
        lineView->setGeometry(0, 0, int(view()->width()) - 80, 1);
        line->setLineView(lineView);
    } else {
        loadViewIfNeeded();
    }
    config->angleAttachment = 1;
    config->angleLineWidth = 4.0;
    config->angleLineHeight = 50.0;
    config->scanCropBorderWidth = 1.0;
    config->angleLineColor = Theme::textGreenColor();
    config->scanCropBorderColor = Qt::white;
    // 40 on each side matches the 80 taken off the line view's width: a view 375 wide gets a line
    // of 295.
    config->scanCropXMargin = 40.0;
    config->scanCropAspectRatio = 1.0;
    AttributedString tip;
    tip.append(QStringLiteral("请扫二维码"), {.font = Font::systemFont(12), .color = QColor(Qt::white)});
    tip.setAlignment(Qt::AlignCenter);
    config->tipText = tip;
    preivewView()->setConfiguration(config);
    enableBrightnessSensitive = false;
}

QVCodeScanController::~QVCodeScanController()
{
    // The notification callback holds a plain this, so it must be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// createUI has to come before the back button's block is set, as it makes m_navigationView. The
// blocks hold a QPointer, so a call after the controller is deleted does nothing.
void QVCodeScanController::viewDidLoad()
{
    WPScanController::viewDidLoad();
    setPrefersNavigationBarHidden(true);
    createUI();
    addGesture();
    addNotification();
    QPointer<QVCodeScanController> self(this);
    m_navigationView->setDidClickBackBtnBlock([self] {
        if (self)
            self->navRightBtnClick();
    });
    setScannedHandle([self](const QString &text) {
        if (self)
            self->didFinishScan(text);
    });
}

void QVCodeScanController::createUI()
{
    View *root = view();
    m_navigationView = new QVCustomNavigationView(QStringLiteral("扫一扫"), 1, root);
    m_navigationView->setObjectName(QStringLiteral("navigationView"));
    m_lightBtn = new Button(root);
    m_lightBtn->setObjectName(QStringLiteral("lightBtn"));
    m_lightBtn->setImageNamed(QStringLiteral("icon_sweep_flashlight"), ControlState::Normal);
    m_lightBtn->setImageNamed(QStringLiteral("icon_sweep_flashlight_open"), ControlState::Highlighted);
    m_lightBtn->setImageNamed(QStringLiteral("icon_sweep_flashlight_open"), ControlState::Selected);
    m_lightBtn->setTitle(QStringLiteral("手电筒"));
    m_lightBtn->setTitleFont(Font::systemFont(12));
    m_lightBtn->setTitleColor(Qt::white);
    KXEdgeInsets::setImagePositionWithType(m_lightBtn, KXImagePositionTop, 10);
    QPointer<QVCodeScanController> self(this);
    m_lightBtn->setClickedHandler([self] {
        if (self)
            self->didClickLightBtn(self->m_lightBtn);
    });
    layoutPage(root);
}

// The null tests let a layout pass run before createUI has made the controls. raise keeps them
// above whatever else the page holds.
void QVCodeScanController::layoutPage(View *root)
{
    WPScanController::layoutPage(root);
    if (m_navigationView) {
        m_navigationView->setGeometry(0, 0, root->width(), isFullScreenPhone() ? 88 : 64);
        m_navigationView->raise();
    }
    if (m_lightBtn) {
        const int bottom = isFullScreenPhone() ? 44 : 10;
        // Centred near the bottom: on a 375 by 812 full-screen phone the button sits at x 152, y
        // 688.
        m_lightBtn->setGeometry((root->width() - 71) / 2, root->height() - bottom - 80, 71, 80);
        m_lightBtn->raise();
    }
}

void QVCodeScanController::addGesture()
{
    auto *swipe = new SwipeGestureRecognizer(view(), [this](GestureRecognizer *) { navRightBtnClick(); });
    swipe->setObjectName(QStringLiteral("swipeDown"));
    swipe->setDirection(SwipeGestureRecognizer::Down);
}

void QVCodeScanController::addNotification()
{
    NotificationCenter::defaultCenter().addObserver(this, UIApplicationDidEnterBackgroundNotification,
                                                    [this](const Notification &) { didEnterBackground(); });
}

// Toggles only when the light is on, since the same call would otherwise switch it on. Going
// through the button keeps its look and the light in step.
void QVCodeScanController::didEnterBackground()
{
    if (m_lightBtn && m_lightBtn->isSelected())
        didClickLightBtn(m_lightBtn);
}

// Passing false only records the flag; it does not bring a hidden tip back.
void QVCodeScanController::setHideTipView(bool hide)
{
    m_hideTipView = hide;
    if (hide)
        preivewView()->hideTipView();
}

void QVCodeScanController::didClickLightBtn(Button *button)
{
    if (!button)
        return;
    // The selection flips first and the light follows it, so the two agree after each click.
    button->setSelected(!button->isSelected());
    configLightStatus(button->isSelected());
}

// A presented page is dismissed, a pushed one popped; when both apply, dismissing wins, and with
// neither nothing happens.
void QVCodeScanController::navRightBtnClick()
{
    if (presentingViewController())
        dismissViewController(true);
    else if (auto *nav = navigationController())
        nav->popViewController(true);
}

// Without an observer the text is dropped. The page stays open, so closing it is up to the
// observer.
void QVCodeScanController::didFinishScan(const QString &string)
{
    // Plain text only: nothing here opens a page, a link or a route from a code.
    if (m_finishObserver)
        m_finishObserver(string);
}

void QVCodeScanController::viewWillAppear(bool animated)
{
    WPScanController::viewWillAppear(animated);
    // Read after the base class has run, so its effect on the scanner counts. A stopped scanner is
    // restarted, a running one only needs its line animation again, and in other states nothing is
    // started here.
    const auto s = scanner()->status();
    if (s == WPScannerStatusStopped)
        WPScanController::startScanning();
    else if (s == WPScannerStatusRunning)
        preivewView()->startScanningAnimation();
}
