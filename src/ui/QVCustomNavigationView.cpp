/*
 * Draws a navigation bar from a title label, two buttons and an optional backdrop, and passes taps
 * to blocks the host sets. The accessors build their view on first use and return the same one
 * after that. The constructor picks colours and icons by style, fills in the title and lays out;
 * later layouts work from the bar's own size, measured up from the bottom edge. A tap runs from
 * the button's clicked handler to didClickBackBtn or didClickRightBtn and on to the stored block.
 */
#include "ui/QVCustomNavigationView.h"

#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/UIColorTheme.h"

namespace {
constexpr int kButtonSide = 44;
constexpr int kEdge = 5;
constexpr int kTitleHeight = 25;
constexpr double kTitleFontSize = 18;
constexpr double kTallBar = 88;
constexpr double kShortBar = 64;
constexpr unsigned kLightStyle = 1;
} // namespace

QVCustomNavigationView::QVCustomNavigationView(const QString &title, unsigned style, QWidget *parent)
    : platform::View(parent), m_title(title)
{
    setObjectName(QStringLiteral("QVCustomNavigationView"));
    commonInitWithStyle(style);
}

double QVCustomNavigationView::barHeight()
{
    return platform::Screen::safeAreaInsets().bottom() > 0 ? kTallBar : kShortBar;
}

void QVCustomNavigationView::commonInitWithStyle(unsigned style)
{
    // The accessors create the views here; the lines below use the members directly and would meet
    // null pointers without these calls.
    addSubview(titleLabel());
    addSubview(backBtn());
    addSubview(rightBtn());
    if (style == kLightStyle) {
        m_titleLabel->setTextColor(Qt::white);
        m_backBtn->setImageNamed(QStringLiteral("icon_nav_back_white_normal"),
                                 platform::ControlState::Normal);
        m_backBtn->setImageNamed(QStringLiteral("icon_nav_back_white_high"),
                                 platform::ControlState::Highlighted);
    } else {
        m_titleLabel->setTextColor(Theme::textBlackColor());
        m_backBtn->setImageNamed(QStringLiteral("icon_nav_back_normal"), platform::ControlState::Normal);
        m_backBtn->setImageNamed(QStringLiteral("icon_nav_back_high"), platform::ControlState::Highlighted);
    }
    m_titleLabel->setText(m_title);
    layoutSubviews();
}

void QVCustomNavigationView::setTitle(const QString &title)
{
    m_title = title;
    titleLabel()->setText(title);
}

void QVCustomNavigationView::setupRightBtnWithNormalImage(const QString &normalImage,
                                                          const QString &highImage)
{
    rightBtn()->setImageNamed(normalImage, platform::ControlState::Normal);
    rightBtn()->setImageNamed(highImage, platform::ControlState::Highlighted);
    // The right button is built hidden and first appears here, once it has its images.
    rightBtn()->setHidden(false);
}

void QVCustomNavigationView::didClickBackBtn()
{
    if (m_didClickBackBtnBlock) {
        // The local copy keeps the callable alive while it runs, even if the host replaces the
        // block or deletes the bar from inside it; nothing of the bar is touched afterwards.
        auto fn = m_didClickBackBtnBlock;
        fn();
    }
}

void QVCustomNavigationView::didClickRightBtn()
{
    if (m_didClickRightBtnBlock) {
        // Copied before the call for the same reason as in didClickBackBtn.
        auto fn = m_didClickRightBtnBlock;
        fn();
    }
}

platform::Label *QVCustomNavigationView::titleLabel()
{
    if (!m_titleLabel) {
        m_titleLabel = new platform::Label(this);
        m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
        m_titleLabel->setFont(platform::Font::boldSystemFont(kTitleFontSize));
        m_titleLabel->setTextAlignment(Qt::AlignCenter);
        m_titleLabel->setTextColor(Theme::textBlackColor());
    }
    return m_titleLabel;
}

platform::Button *QVCustomNavigationView::backBtn()
{
    if (!m_backBtn) {
        m_backBtn = new platform::Button(this);
        m_backBtn->setObjectName(QStringLiteral("backBtn"));
        m_backBtn->setImageNamed(QStringLiteral("icon_nav_back_normal"), platform::ControlState::Normal);
        m_backBtn->setImageNamed(QStringLiteral("icon_nav_back_high"), platform::ControlState::Highlighted);
        m_backBtn->setClickedHandler([this] { didClickBackBtn(); });
    }
    return m_backBtn;
}

platform::Button *QVCustomNavigationView::rightBtn()
{
    if (!m_rightBtn) {
        m_rightBtn = new platform::Button(this);
        m_rightBtn->setObjectName(QStringLiteral("rightBtn"));
        m_rightBtn->setHidden(true);
        m_rightBtn->setClickedHandler([this] { didClickRightBtn(); });
    }
    return m_rightBtn;
}

platform::View *QVCustomNavigationView::navBigView()
{
    if (!m_navBigView) {
        m_navBigView = new platform::View(this);
        m_navBigView->setObjectName(QStringLiteral("navBigView"));
        m_navBigView->setBackgroundColor(Qt::white);
        m_navBigView->setAlpha(0);
        m_navBigView->setGeometry(rect());
        // A child added to a bar already on screen stays hidden until shown, and it would lie over
        // the controls if it were not sent to the back.
        m_navBigView->show();
        sendSubviewToBack(m_navBigView);
    }
    return m_navBigView;
}

void QVCustomNavigationView::layoutSubviews()
{
    // On a 375 x 64 bar the buttons start at y 20, the right one at x 326.
    const int bottom = height();
    if (m_backBtn)
        m_backBtn->setGeometry(kEdge, bottom - kButtonSide, kButtonSide, kButtonSide);
    if (m_rightBtn)
        m_rightBtn->setGeometry(width() - kEdge - kButtonSide, bottom - kButtonSide, kButtonSide,
                                kButtonSide);
    if (m_titleLabel) {
        // Both sides give up a button and two edges, 54 in all, even while the right button is
        // hidden, so the title stays centred on the bar: 267 wide at 375. On a bar 64 high its top
        // is 42 - 13 = 29. A bar under 108 wide gives a width of 0, not a negative one.
        const int left = kEdge + kButtonSide + kEdge;
        const int right = width() - kEdge - kButtonSide - kEdge;
        // Whole-point geometry: the 25-point title cannot centre on the 44-point slot, so it
        // sits half a point high, as the pixel grid of a 1x screen rounds it.
        const int centreY = bottom - kButtonSide / 2;
        m_titleLabel->setGeometry(left, centreY - (kTitleHeight + 1) / 2, std::max(0, right - left),
                                  kTitleHeight);
    }
    if (m_navBigView)
        m_navBigView->setGeometry(rect());
}
