/*
 * Builds a static success page: an icon, a two-part text and a button that returns to the root
 * page. viewDidLoad calls createUI, which creates the views once and installs a layout handler
 * that places them from the current width. The button's position follows the measured height of
 * the text above it.
 */
#include "orders/QVComplainFinishController.h"

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "ui/QVGradientButton.h"
#include "ui/UIColorTheme.h"

namespace {
constexpr double kIconSide = 53;
constexpr double kIconTop = 72;
constexpr double kLabelGap = 15;
constexpr double kLabelSide = 20;
constexpr double kButtonGap = 35;
constexpr double kButtonWidth = 160;
constexpr double kButtonHeight = 44;
} // namespace

QVComplainFinishController::QVComplainFinishController(QObject *parent) : platform::ViewController(parent) {}

void QVComplainFinishController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("投诉成功"));
    createUI();
}

// Reads m_displayText while building the label, so setDisplayText has to be called before the view
// loads; a later call changes the field but not the text on screen.
void QVComplainFinishController::createUI()
{
    platform::View *root = view();
    auto *icon = new platform::ImageView(QStringLiteral("icon_common_status_selected"), root);
    icon->setObjectName(QStringLiteral("statusIconView"));
    auto *label = new platform::Label(root);
    label->setObjectName(QStringLiteral("displayLabel"));
    label->setNumberOfLines(0);
    platform::AttributedString text(QStringLiteral("投诉成功"),
                                    {platform::Font::systemFont(18), Theme::textBlackColor()});
    text.append(QStringLiteral("\n"), {platform::Font::systemFont(18), Theme::textBlackColor()});
    text.append(m_displayText, {platform::Font::systemFont(14), Theme::textDarkGrayColor()});
    text.setLineSpacing(13);
    text.setAlignment(Qt::AlignHCenter);
    label->setAttributedText(text);
    label->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto *done = new QVGradientButton(root);
    done->setObjectName(QStringLiteral("doneBtn"));
    done->setTitle(QStringLiteral("完成"));
    done->setTitleColor(Qt::white);
    done->setClickedHandler([this] { clickDoneBtn(); });
    // The handler keeps plain pointers to the three views. They are created with root as their
    // parent, which ties their lifetime to the view that runs the handler.
    root->setLayoutHandler([icon, label, done](platform::View *v) {
        const double w = v->width();
        icon->setGeometry(int((w - kIconSide) / 2), int(kIconTop), int(kIconSide), int(kIconSide));
        const int lw = int(w - 2 * kLabelSide);
        // The 10000 is a generous height limit for measuring, so the text reports the height it
        // needs at this width. At a page width of 375 the label is 335 wide and starts at 72 + 53
        // + 15 = 140; if it measures 100, the button's top is 140 + 100 + 35 = 275.
        const int lh = label->sizeThatFits(QSize(lw, 10000)).height();
        const double labelTop = kIconTop + kIconSide + kLabelGap;
        label->setGeometry(int(kLabelSide), int(labelTop), lw, lh);
        done->setGeometry(int((w - kButtonWidth) / 2), int(labelTop + lh + kButtonGap), int(kButtonWidth),
                          int(kButtonHeight));
    });
}

void QVComplainFinishController::clickDoneBtn()
{
    // Without a navigation controller there is no stack to pop, and the tap does nothing.
    if (navigationController())
        navigationController()->popToRootViewController(true);
}
