/*
 * Shows activity, messages and result icons over a view, using one ProgressHUD that is reused from
 * state to state. Public calls get the panel from buildHUDIfNeed, set the mode, layout and text
 * for their state, and start a timed hide when given a positive duration. Without one the panel
 * stays until qv_hideHUD is called or a later state hides it. Since a reused panel keeps its
 * earlier settings, a new state has to set those it depends on.
 */
#include "ui/UIViewQVHUD.h"

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "ui/ProgressHUD.h"
#include "ui/UIColorXXKit.h"

#include <QWidget>

namespace QVHUD {

namespace {

constexpr double kIconPanelMargin = 8;
constexpr double kIconPanelMinSide = 110;
constexpr double kMessageMargin = 16;
constexpr double kMessageLineSpacing = 4;
constexpr double kDetailFontSize = 14;
constexpr double kLoadingImageSide = 42;
constexpr double kLoadingImageTop = 18;
constexpr double kLoadingLabelGap = 8;
constexpr double kLoadingLabelBottom = 10;
constexpr double kLoadingFontSize = 13;
constexpr double kLoadingFramesPerSecond = 20;

// Builds the animated picture with its text underneath, placed by hand. With a label of 120 x 16
// and enough room, the content is 120 wide and 18 + 42 + 8 + 16 + 10 = 94 high, the picture starts
// at x 39 and the label at y 68.
QWidget *loadingView(const QString &message, double maxWidth)
{
    auto *content = new platform::View;
    content->setObjectName(QStringLiteral("loadingView"));

    QList<QPixmap> frames;
    for (int i = 1; i <= kLoadingFrameCount; ++i) {
        const QPixmap frame = platform::Image::named(QStringLiteral("icon_loading_progress_%1").arg(i));
        // Frames that cannot be loaded are left out, so the animation runs on those that remain.
        if (!frame.isNull())
            frames.append(frame);
    }
    auto *imageView = new platform::ImageView(content);
    imageView->setObjectName(QStringLiteral("loadingImageView"));
    imageView->setContentMode(platform::ContentMode::ScaleAspectFit);
    if (!frames.isEmpty())
        imageView->setImage(frames.first());
    imageView->setAnimationImages(frames);
    // Worked out from the intended frame count at 20 a second, so one round lasts the same even
    // when some frames are left out.
    imageView->setAnimationDuration(double(kLoadingFrameCount) / kLoadingFramesPerSecond);

    auto *label = new platform::Label(content);
    label->setObjectName(QStringLiteral("loadingLabel"));
    label->setFont(platform::Font::systemFont(kLoadingFontSize));
    label->setTextColor(Qt::white);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setText(message);

    QSize labelSize = label->sizeThatFits(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // An empty message still gets the height of one text line, so the panel is not shorter without
    // text.
    if (labelSize.height() == 0)
        labelSize.setHeight(QFontMetrics(label->font()).height());
    // The inner max keeps the limit from going below 0 when the view is narrower than the margins
    // taken off by the caller.
    labelSize.setWidth(std::min(labelSize.width(), int(std::max(0.0, maxWidth))));
    // Never narrower than the picture, so a short or empty text does not give it a negative x.
    const double w = std::max(kLoadingImageSide, double(labelSize.width()));
    const double h =
        kLoadingImageTop + kLoadingImageSide + kLoadingLabelGap + labelSize.height() + kLoadingLabelBottom;
    content->resize(qRound(w), qRound(h));
    imageView->setFrame((w - kLoadingImageSide) / 2.0, kLoadingImageTop, kLoadingImageSide,
                        kLoadingImageSide);
    label->setFrame((w - labelSize.width()) / 2.0, kLoadingImageTop + kLoadingImageSide + kLoadingLabelGap,
                    labelSize.width(), labelSize.height());
    imageView->startAnimating();
    return content;
}

QWidget *iconView(const QString &imageName)
{
    auto *imageView = new platform::ImageView;
    imageView->setObjectName(imageName);
    const QPixmap image = platform::Image::named(imageName);
    // A missing image leaves an empty view rather than the visible placeholder.
    if (!image.isNull())
        imageView->setImage(image);
    imageView->resize(imageView->sizeHint().isValid() ? imageView->sizeHint() : QSize(0, 0));
    return imageView;
}

// Shared by the success and error states. The completion is handed over before the hide is
// scheduled, so it is in place when the panel goes.
void showIcon(QWidget *view, const QString &imageName, const QString &message, double duration,
              std::function<void()> completion, bool passTouches)
{
    ProgressHUD *hud = buildHUDIfNeed(view);
    if (!hud)
        return;
    hud->setMode(ProgressHUD::Mode::CustomView);
    hud->setCustomView(iconView(imageName));
    // A panel reused from qv_showVIZMessage was made square, which has to be undone for wider
    // texts.
    hud->setSquare(false);
    hud->setMargin(kIconPanelMargin);
    hud->setMinSize(QSizeF(kIconPanelMinSide, kIconPanelMinSide));
    if (passTouches)
        hud->setTouchesPassThrough(true);
    hud->setDetailsLabelText(message);
    hud->setCompletionBlock(std::move(completion));
    if (duration > 0)
        hud->hideAnimated(true, duration);
}

} // namespace

// Gives the view's existing panel, emptied of texts, custom view and pending hide, or a new one
// with the common look. Mode, margin, minimum size, squareness and touch handling are not reset on
// reuse. A null view gives null, which callers check before using the panel.
ProgressHUD *buildHUDIfNeed(QWidget *view)
{
    if (!view)
        return nullptr;
    if (ProgressHUD *hud = ProgressHUD::HUDForView(view)) {
        hud->setLabelText(QString());
        hud->setDetailsLabelText(QString());
        hud->setCustomView(nullptr);
        // A panel taken over by a new state must not vanish on the old state's timer.
        hud->cancelScheduledHide();
        return hud;
    }
    ProgressHUD *hud = ProgressHUD::showHUDAddedTo(view, true);
    hud->setBackgroundStyle(ProgressHUD::BackgroundStyle::SolidColor);
    // Black at 60 percent. The alpha is a separate argument because this parser accepts six digits
    // only.
    hud->setBezelColor(XXKit::colorWithHexString(QStringLiteral("#000000"), 0.6));
    hud->setContentColor(Qt::white);
    hud->setDetailsLabelFont(platform::Font::systemFont(kDetailFontSize));
    return hud;
}

ProgressHUD *qv_showActivity(QWidget *view)
{
    return qv_showActivityMessage(view, QString());
}

ProgressHUD *qv_showActivityMessage(QWidget *view, const QString &message)
{
    ProgressHUD *hud = buildHUDIfNeed(view);
    if (!hud)
        return nullptr;
    // No hide is scheduled here, so the caller has to end the activity, for example with
    // qv_hideHUD.
    hud->setMode(ProgressHUD::Mode::Indeterminate);
    hud->setDetailsLabelText(message);
    return hud;
}

ProgressHUD *qv_showVIZMessage(QWidget *view, const QString &message)
{
    ProgressHUD *hud = buildHUDIfNeed(view);
    if (!hud)
        return nullptr;
    hud->setMode(ProgressHUD::Mode::CustomView);
    hud->setSquare(true);
    hud->setMargin(kIconPanelMargin);
    hud->setMinSize(QSizeF(kIconPanelMinSide, kIconPanelMinSide));
    // Four margins of 8 are taken off, so a view 375 wide leaves the text at most 343.
    hud->setCustomView(loadingView(message, view->width() - 4 * kIconPanelMargin));
    return hud;
}

void qv_showMessage(QWidget *view, const QString &message, double duration, std::function<void()> completion)
{
    ProgressHUD *hud = buildHUDIfNeed(view);
    if (!hud)
        return;
    hud->setMode(ProgressHUD::Mode::Text);
    hud->setSquare(false);
    hud->setMargin(kMessageMargin);
    // Lifts the 110-point minimum that an icon or loading state may have left, so a short message
    // gets a small panel.
    hud->setMinSize(QSizeF(0, 0));
    hud->setTouchesPassThrough(true);
    platform::AttributedString text(message);
    text.setLineSpacing(kMessageLineSpacing);
    text.setAlignment(Qt::AlignHCenter);
    hud->setDetailsAttributedText(text);
    hud->setCompletionBlock(std::move(completion));
    if (duration > 0)
        hud->hideAnimated(true, duration);
}

void qv_showMessageWithGestureEnable(QWidget *view, const QString &message, double duration)
{
    if (!view)
        return;
    // An old panel is removed at once instead of reused, so none of its margins, sizes or colours
    // carry over to this message.
    if (ProgressHUD *old = ProgressHUD::HUDForView(view))
        old->removeNow();
    ProgressHUD *hud = buildHUDIfNeed(view);
    hud->setMode(ProgressHUD::Mode::Text);
    hud->setTouchesPassThrough(true);
    // Uses the main label, unlike qv_showMessage, which puts its text in the details label with
    // its own line spacing.
    hud->setLabelText(message);
    hud->setCompletionBlock(nullptr);
    if (duration > 0)
        hud->hideAnimated(true, duration);
}

void qv_showSuccess(QWidget *view, const QString &message, double duration, std::function<void()> completion)
{
    showIcon(view, QStringLiteral("icon_hud_success"), message, duration, std::move(completion), false);
}

void qv_showError(QWidget *view, const QString &message, double duration, std::function<void()> completion)
{
    // Long texts go without the icon, and kLongErrorDuration replaces the caller's duration. The
    // length is counted in UTF-16 units, so a character outside the basic plane, such as many
    // emoji, counts as two.
    if (message.size() >= kErrorIconTextLimit) {
        qv_showMessage(view, message, kLongErrorDuration, std::move(completion));
        return;
    }
    showIcon(view, QStringLiteral("icon_hud_failed"), message, duration, std::move(completion), true);
}

bool qv_hideHUD(QWidget *view)
{
    ProgressHUD *hud = ProgressHUD::HUDForView(view);
    if (!hud)
        return false;
    // The hide is animated, so true means that a panel was found and told to hide, not that it is
    // already gone.
    hud->hideAnimated(true);
    return true;
}

} // namespace QVHUD
