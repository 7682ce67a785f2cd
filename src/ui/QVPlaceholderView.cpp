/*
 * Shows a centred picture, a text and, depending on the type, a button or a loading animation.
 * setType chooses the content and one of two vertical arrangements; computeFrames turns these into
 * rectangles, which both sizeThatFits and layoutSubviews use, so the measured size and the real
 * layout agree. The animation starts when the view gets a parent and stops when it loses it, so
 * the loading type has to be set before the view is added.
 */
#include "ui/QVPlaceholderView.h"

#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"

#include <QEvent>
#include <algorithm>

namespace {

constexpr double kTitleFontSize = 16;
constexpr int kTextGap = 25;  // picture bottom to text top; text bottom to button top
constexpr int kTextInset = 5; // text edges inside the placeholder
constexpr int kButtonWidth = 130;
constexpr int kButtonHeight = 40;
constexpr int kButtonRadius = 20;
constexpr int kAnimationOverText = 74; // animation top above the text top
constexpr int kLoadingFrames = 8;
constexpr double kLoadingCycleSeconds = 0.8;

// Both strings are UTF-8 literals and are read with QString::fromUtf8.
struct TypeLook {
    const char *image;
    const char *text;
};

// Types 1 to 8; type 0 (loading) is handled on its own.
const TypeLook kLooks[] = {
    {"icon_placeholder_noData", "暂无数据"},      {"icon_placeholder_noSearchData", "无搜索结果"},
    {"icon_placeholder_noRecommand", "暂无推荐"}, {"icon_placeholder_noInvite", "暂无邀请人"},
    {"icon_placeholder_noMessage", "暂无消息"},   {"icon_placeholder_noNet", "暂无网络"},
    {"icon_placeholder_noCoupon", "暂无优惠券"},  {"icon_placeholder_noData", "收藏夹空空如也"},
};

// A missing bundle picture leaves the image view empty.
void showNamed(platform::ImageView *view, const QString &name)
{
    view->setImage(platform::Image::named(name));
    // A pixmap does not carry its name, so the name is kept as a property; it is set even when no
    // picture was found.
    view->setProperty("imageName", name);
}

} // namespace

QVPlaceholderView::QVPlaceholderView(QWidget *parent) : platform::View(parent)
{
    setupViews();
}

QVPlaceholderView::~QVPlaceholderView() = default;

void QVPlaceholderView::setupViews()
{
    setObjectName(QStringLiteral("QVPlaceholderView"));

    m_indicatorView = new platform::ImageView(this);
    m_indicatorView->setObjectName(QStringLiteral("indicatorView"));
    m_indicatorView->setContentMode(platform::ContentMode::Center);
    // Picture and text start as a failed connection and stay so until setType is given a type from
    // 0 to 8.
    showNamed(m_indicatorView, QStringLiteral("pic_placeholder_noNet"));

    m_titleLabel = new platform::Label(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Font::systemFont(kTitleFontSize));
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setText(QStringLiteral("网络连接失败"));
    m_titleLabel->setTextColor(Theme::textLightGrayColor());

    m_expandBtn = new platform::Button(this);
    m_expandBtn->setObjectName(QStringLiteral("expandBtn"));
    m_expandBtn->setCornerRadius(kButtonRadius);
    m_expandBtn->setClipsToBounds(true);
    m_expandBtn->setBorderWidth(1);
    m_expandBtn->setBorderColor(RZAdd::colorWithHexString(QStringLiteral("#eaeaea")));
    m_expandBtn->setTitleColor(Theme::textLightGrayColor());
    // The button is a child of this view, so the captured pointer lasts as long as the button. The
    // tap handler is looked up at each tap, so it can be set or changed later.
    m_expandBtn->setClickedHandler([this] { expandBtnClicked(); });

    // Created last, so it stacks above the picture, which it can overlap while loading.
    m_animationView = new platform::ImageView(this);
    m_animationView->setObjectName(QStringLiteral("animationView"));
    m_animationView->setContentMode(platform::ContentMode::Center);
    showNamed(m_animationView, QStringLiteral("pic_placeholder_loading1"));
    m_animationView->setHidden(true);
    m_expandTopActive = true;
}

QVPlaceholderView *QVPlaceholderView::placeholderWithType(QVPlaceholderType type, const QString &title,
                                                          std::function<void()> expandHandle)
{
    // The order matters. The handler comes first, because setType checks for it when deciding on
    // the no-data button; the title comes last, because setType writes the type's own text. The
    // view is returned without a parent, so the caller has to give it one or delete it.
    auto *view = new QVPlaceholderView;
    view->setExpandTapHandler(std::move(expandHandle));
    view->setType(type);
    if (!title.isEmpty())
        view->m_titleLabel->setText(title);
    return view;
}

QVPlaceholderView *QVPlaceholderView::placeholderWithType(QVPlaceholderType type, const QString &title)
{
    return placeholderWithType(type, title, nullptr);
}

QVPlaceholderView *QVPlaceholderView::placeholderWithType(QVPlaceholderType type,
                                                          std::function<void()> expandHandle)
{
    // The empty title keeps the text that belongs to the type.
    return placeholderWithType(type, QString(), std::move(expandHandle));
}

QList<QPixmap> QVPlaceholderView::indicatorAnimationImages()
{
    // Numbers run from 1 to 8 and a missing or unreadable picture is skipped, so the list can be
    // shorter or empty but holds no null frame, and the rest stay in order.
    QList<QPixmap> frames;
    for (int i = 1; i <= kLoadingFrames; ++i) {
        const QString name = QStringLiteral("pic_placeholder_loading%1").arg(i);
        if (!platform::Image::exists(name))
            continue;
        const QPixmap frame = platform::Image::named(name);
        if (!frame.isNull())
            frames.append(frame);
    }
    return frames;
}

void QVPlaceholderView::setType(QVPlaceholderType type)
{
    m_type = type;
    if (type == QVPlaceholderTypeLoading) {
        // Selects the loading arrangement in computeFrames, where the animation sets the height
        // and not the button.
        m_expandTopActive = false;
        m_animationView->setHidden(false);
        m_titleLabel->setTextColor(Theme::textGreenColor());
        showNamed(m_indicatorView, QStringLiteral("pic_placeholder_Logo"));
        m_animationView->setAnimationImages(indicatorAnimationImages());
        m_animationView->setAnimationDuration(kLoadingCycleSeconds);
        m_titleLabel->setText(QStringLiteral("正在加载"));
        m_expandBtn->setHidden(true);
    } else {
        m_expandTopActive = true;
        m_animationView->setHidden(true);
        m_titleLabel->setTextColor(Theme::textLightGrayColor());
        // The table starts at type 1, so type 6 reads kLooks[5], the no-network entry. A type
        // above 8 leaves the picture, the text and the button as they were.
        if (type >= 1 && type <= 8) {
            const TypeLook &look = kLooks[type - 1];
            showNamed(m_indicatorView, QString::fromUtf8(look.image));
            m_titleLabel->setText(QString::fromUtf8(look.text));
            if (type == QVPlaceholderTypeNoNetwork) {
                m_expandBtn->setTitle(QStringLiteral("重新加载"));
                m_expandBtn->setHidden(false);
            } else if (type == QVPlaceholderTypeNoData && m_expandTapHandler) {
                m_expandBtn->setTitle(QStringLiteral("刷新列表"));
                m_expandBtn->setHidden(false);
            } else {
                m_expandBtn->setHidden(true);
            }
        }
    }
    // A new picture, text or arrangement changes the wanted size, so the parent's layout is told
    // to ask again, and the pieces here are marked for placing anew.
    updateGeometry();
    setNeedsLayout();
}

void QVPlaceholderView::expandBtnClicked()
{
    if (m_expandTapHandler) {
        // The call runs on a copy, because the handler may replace m_expandTapHandler or delete
        // this view, which would destroy the function while it is still running.
        auto handler = m_expandTapHandler;
        handler();
    }
}

// Works in coordinates that start at the content's own top left; layoutSubviews then shifts the
// result into the view. Nothing is moved here, so it can be called just to measure.
QVPlaceholderView::Frames QVPlaceholderView::computeFrames() const
{
    Frames f;
    const QSize picture = m_indicatorView->image().isNull()
                              ? QSize(0, 0)
                              : platform::Image::pointSize(m_indicatorView->image()).toSize();
    // The limit comes from the screen and not from this view's width, so the wanted size does not
    // depend on the current one. A screen 375 wide leaves 365 for the text, which wraps to any
    // height.
    const int maxText = std::max(0, int(platform::Screen::width()) - 2 * kTextInset);
    QSize text = m_titleLabel->sizeThatFits(QSize(maxText, QWIDGETSIZE_MAX));
    text.setWidth(std::min(text.width(), maxText));
    QPixmap frame = m_animationView->image();
    const QSize animation = frame.isNull() ? QSize(0, 0) : platform::Image::pointSize(frame).toSize();

    // Hidden pieces keep their rules, as constraints do: the width fits every piece.
    const int width =
        std::max({picture.width(), text.width() + 2 * kTextInset, kButtonWidth, animation.width()});
    const int textTop = picture.height() + kTextGap;
    int height;
    int buttonTop;
    int animationTop;
    // With a picture 100 high, text 20 high and an animation 60 high, the text starts at 125, the
    // button at 170, the height is 210 and the hidden animation ends level with the button.
    if (m_expandTopActive) {
        buttonTop = textTop + text.height() + kTextGap;
        height = buttonTop + kButtonHeight;
        animationTop = height - animation.height();
    } else {
        // The same sizes put the animation at 51, over the lower part of the picture, and give a
        // height of 111. The hidden button ends level with the animation, at 71 to 111.
        animationTop = textTop - kAnimationOverText;
        height = animationTop + animation.height();
        buttonTop = height - kButtonHeight;
    }
    auto centred = [width](int top, QSize s) {
        return QRect((width - s.width()) / 2, top, s.width(), s.height());
    };
    f.picture = centred(0, picture);
    // The text spans the placeholder less its insets; it is centred within that.
    f.text = QRect(kTextInset, textTop, width - 2 * kTextInset, text.height());
    f.button = centred(buttonTop, QSize(kButtonWidth, kButtonHeight));
    f.animation = centred(animationTop, animation);
    // While loading, the text can reach below the animation: in that example it ends at 145, so
    // 145 is taken over 111.
    f.size = QSize(width, std::max(height, textTop + text.height()));
    return f;
}

// The offered size is ignored; the content has one natural size.
QSize QVPlaceholderView::sizeThatFits(const QSize &) const
{
    return computeFrames().size;
}

void QVPlaceholderView::layoutSubviews()
{
    const Frames f = computeFrames();
    // Centres the content in the view. If the view is smaller than the content, the offset is
    // negative and the content sticks out about equally on both sides.
    const QPoint offset((width() - f.size.width()) / 2, (height() - f.size.height()) / 2);
    m_indicatorView->setGeometry(f.picture.translated(offset));
    m_titleLabel->setGeometry(f.text.translated(offset));
    m_expandBtn->setGeometry(f.button.translated(offset));
    m_animationView->setGeometry(f.animation.translated(offset));
}

bool QVPlaceholderView::event(QEvent *e)
{
    // The base class handles the event first. Qt sends ParentChange after the change, so
    // parentWidget() below already gives the new parent, or null after removal.
    const bool result = platform::View::event(e);
    if (e->type() == QEvent::ParentChange)
        didMoveToSuperview();
    return result;
}

void QVPlaceholderView::didMoveToSuperview()
{
    if (parentWidget()) {
        if (m_type == QVPlaceholderTypeLoading)
            m_animationView->startAnimating();
    } else {
        m_animationView->stopAnimating();
        // The frames are released with the parent, so a loading view that is added again needs
        // another setType before that to have frames to play.
        m_animationView->setAnimationImages({});
    }
}
