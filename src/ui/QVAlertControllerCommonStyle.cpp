/*
 * Builds two dialog headers by hand, with computed frames, and wraps them in alert controllers.
 * Both factories work from the top down: they style a label, measure its text at a fixed width,
 * and derive the header size, and in the confirmation dialog the button row, from the measured
 * height. The text must therefore be set before it is measured. bodyText supplies the shared
 * paragraph look and baseAlert the shared controller setup; the factories then add their own edge
 * distance. Presenting the result is left to the caller.
 */
#include "ui/QVAlertControllerCommonStyle.h"

#include "platform/Screen.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "ui/QVGradientButton.h"
#include "ui/UIButtonQVBlock.h"
#include "ui/UIColorTheme.h"
#include "ui/UIImageRZAdd.h"
#include "ui/UIViewControllerInterfaceOrientationsConfig.h"

namespace CommonStyle {

namespace {

constexpr double kTextFontSize = 16;
constexpr double kTitleFontSize = 18;
constexpr double kLineSpacing = 6;
// Message dialog
constexpr int kMessageInset = 30;
// Twice this plus twice kMessageInset makes the 160 taken off the screen width in
// factoryCommonAlertCtl: 2 * 50 + 2 * 30. Change one and the other has to follow.
constexpr int kMessageEdge = 50;
// Confirmation dialog
constexpr int kTitleTop = 24;
constexpr int kSideInset = 30;
constexpr int kTitleHeight = 23;
constexpr int kInfoTop = 22;
constexpr int kInfoMinHeight = 20;
constexpr int kButtonsTop = 26;
constexpr int kButtonsBottom = 26;
constexpr int kButtonEdge = 23;
// Two buttons and both edges leave the middle gap: 270 - 2 * 23 - 2 * 108 = 8 points. Buttons
// wider than 112 would overlap.
constexpr int kButtonWidth = 108;
constexpr int kButtonHeight = 44;
// Half of kButtonHeight, which makes the button ends full half circles.
constexpr double kButtonRadius = 22;
constexpr double kConfirmCornerRadius = 10;

platform::AlertController *baseAlert(QWidget *header)
{
    auto *alert =
        new platform::AlertController(QString(), QString(), platform::AlertController::Style::Alert);
    alert->setAnimationType(kAlertAnimationType);
    alert->setCustomHeaderView(header);
    alert->setModalPresentationStyle(platform::ModalPresentationStyle::Custom);
    // Opts out of the automatic presentation style, which keeps the Custom style set just above in
    // force.
    InterfaceOrientationsConfig::setQv_automaticallySetModalPresentationStyle(alert, false);
    alert->setTapBackgroundToDismiss(false);
    return alert;
}

// The font and colour travel with the text; the confirmation dialog's info label sets no text
// colour of its own and relies on the one given here.
platform::AttributedString bodyText(const QString &text, Qt::Alignment alignment)
{
    platform::AttributedString::Attributes attributes;
    attributes.font = platform::Font::systemFont(kTextFontSize);
    attributes.color = Theme::textBlackColor();
    platform::AttributedString s(text, attributes);
    s.setLineSpacing(kLineSpacing);
    s.setAlignment(alignment);
    return s;
}

} // namespace

platform::AlertController *factoryCommonAlertCtl(const QString &message)
{
    const int screenW = int(platform::Screen::width());
    // On a 375-point screen the label is 215 wide and the header 215 + 60 = 275, which leaves the
    // 50 points of kMessageEdge on both sides.
    const int labelW = screenW - 160;
    auto *header = new platform::View;
    header->setObjectName(QStringLiteral("commonAlertHeader"));
    auto *label = new platform::Label(header);
    label->setObjectName(QStringLiteral("messageLabel"));
    label->setFont(platform::Font::systemFont(kTextFontSize));
    label->setTextColor(Theme::textBlackColor());
    label->setNumberOfLines(0);
    label->setWrapsAnywhere(true); // a long number or address breaks too
    label->setAttributedText(bodyText(message, Qt::AlignLeft));
    // The width is fixed and the height practically unlimited, so the result is the height the
    // wrapped text needs.
    const int textH = label->sizeThatFits(QSize(labelW, QWIDGETSIZE_MAX)).height();
    label->setGeometry(kMessageInset, kMessageInset, labelW, textH);
    header->resize(labelW + 2 * kMessageInset, textH + 2 * kMessageInset);

    platform::AlertController *alert = baseAlert(header);
    alert->setMinimumDistanceToEdges(kMessageEdge);
    return alert;
}

platform::AlertController *factoryConfirmViewWithTitle(const QString &title, const QString &info,
                                                       const QString &leftTitle,
                                                       std::function<void(platform::Button *)> leftAction,
                                                       const QString &rightTitle,
                                                       std::function<void(platform::Button *)> rightAction)
{
    const int width = int(kConfirmWidth);
    auto *header = new platform::View;
    header->setObjectName(QStringLiteral("confirmAlertHeader"));

    auto *titleLabel = new platform::Label(header);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setFont(platform::Font::boldSystemFont(kTitleFontSize));
    titleLabel->setTextColor(Theme::textBlackColor());
    titleLabel->setTextAlignment(Qt::AlignCenter);
    titleLabel->setText(title);
    titleLabel->setGeometry(kSideInset, kTitleTop, width - 2 * kSideInset, kTitleHeight);

    auto *infoLabel = new platform::Label(header);
    infoLabel->setObjectName(QStringLiteral("infoLabel"));
    infoLabel->setFont(platform::Font::systemFont(kTextFontSize));
    infoLabel->setNumberOfLines(0);
    infoLabel->setTextAlignment(Qt::AlignHCenter);
    infoLabel->setAttributedText(bodyText(info, Qt::AlignHCenter));
    const int infoW = width - 2 * kSideInset;
    const int infoTop = kTitleTop + kTitleHeight + kInfoTop;
    // An empty info text is not measured and gets the minimum of 20, so the buttons keep their
    // distance from the title. With 20 the info starts at 24 + 23 + 22 = 69, the buttons at 115,
    // and the header ends up 185 high.
    const int infoH = std::max(
        kInfoMinHeight, info.isEmpty() ? 0 : infoLabel->sizeThatFits(QSize(infoW, QWIDGETSIZE_MAX)).height());
    infoLabel->setGeometry(kSideInset, infoTop, infoW, infoH);

    const int buttonsTop = infoTop + infoH + kButtonsTop;
    auto *rightBtn = new QVGradientButton(header);
    rightBtn->setObjectName(QStringLiteral("rightBtn"));
    rightBtn->setTitle(rightTitle);
    rightBtn->setMCornerRadius(kButtonRadius);
    rightBtn->setGeometry(width - kButtonEdge - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
    QVBlock::qv_addEventHandler(rightBtn, std::move(rightAction), QVBlock::ControlEventTouchUpInside);

    auto *leftBtn = new platform::Button(header);
    leftBtn->setObjectName(QStringLiteral("leftBtn"));
    leftBtn->setTitle(leftTitle);
    leftBtn->setTitleColor(Theme::textGreenColor());
    leftBtn->setTitleFont(platform::Font::systemFont(kTextFontSize));
    leftBtn->setBackgroundImage(RZAdd::imageWithColor(Theme::commonBackgroundColor()));
    leftBtn->setCornerRadius(kButtonRadius);
    leftBtn->setClipsToBounds(true);
    leftBtn->setBorderWidth(0.5);
    leftBtn->setBorderColor(Qt::transparent);
    leftBtn->setGeometry(kButtonEdge, buttonsTop, kButtonWidth, kButtonHeight);
    QVBlock::qv_addEventHandler(leftBtn, std::move(leftAction), QVBlock::ControlEventTouchUpInside);

    header->resize(width, buttonsTop + kButtonHeight + kButtonsBottom);

    platform::AlertController *alert = baseAlert(header);
    // Splits what the screen has beyond 270 points evenly, so the dialog keeps its exact width:
    // 375 gives 52.5 on either side.
    alert->setMinimumDistanceToEdges((platform::Screen::width() - kConfirmWidth) / 2.0);
    alert->setCornerRadius(kConfirmCornerRadius);
    return alert;
}

} // namespace CommonStyle
