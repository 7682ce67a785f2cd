/*
 * Lays out the camera page's controls and turns touches on them into action numbers, zoom factors
 * and focus points for a delegate; the camera itself is not driven from here. Frames are worked
 * out in layoutSubviews from a few stored numbers, and the review and focus animations change such
 * a number and run the layout again. Pinching and sliding up during a hold share the same zoom
 * fields, which go back to 1 when a hold ends. A finished hold leaves the record control hidden
 * until showConfirmView(false) brings it back.
 */
#include "media/capture/KXShortVideoView.h"

#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/Screen.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

#include <QPainter>
#include <cmath>

using namespace platform;

// The camera icon on the swap button; it turns with the device.
class KXCameraIconView : public ImageView {
public:
    explicit KXCameraIconView(QWidget *parent) : ImageView(QStringLiteral("btn_camera"), parent)
    {
        // The icon lies on top of the swap button, so presses have to pass through it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    double rotation = 0; // radians
    void paintEvent(QPaintEvent *e) override
    {
        // An exact test is enough: a turn back to upright ends on from + (0 - from) * 1, which is
        // exactly 0.
        if (rotation == 0) {
            ImageView::paintEvent(e);
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Move the origin to the centre, turn, then move it back; without the two moves the icon
        // would swing around its top left corner. A rotation of M_PI / 2 becomes 90 degrees,
        // clockwise on screen.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(rotation * 180.0 / M_PI);
        p.translate(-width() / 2.0, -height() / 2.0);
        p.drawPixmap(rect(), image());
    }
};

namespace {
// The tip's text with a soft black shadow behind it.
class KXShadowLabel : public Label {
public:
    explicit KXShadowLabel(QWidget *parent) : Label(parent) {}
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font());
        const QRect r = rect();
        p.setPen(QColor(0, 0, 0, 40));
        // Draws 24 faint copies, one for each offset in a 5 by 5 grid except the middle. They
        // overlap most near the letters, so the shadow fades outwards. The white text must come
        // last to lie on top.
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (dx || dy)
                    p.drawText(r.translated(dx, dy), Qt::AlignCenter, text());
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, text());
    }
};

constexpr double kRecordSize = 74;
constexpr double kMaxScale = 8.0;
// Keeps a zoom within 1 to kMaxScale: 0.4 gives 1, 3 stays 3 and 9.5 gives 8.
double clampScale(double s)
{
    return s < 1.0 ? 1.0 : (s > kMaxScale ? kMaxScale : s);
}
} // namespace

KXShortVideoView::KXShortVideoView(QWidget *parent) : View(parent)
{
    setObjectName(QStringLiteral("shortVideoView"));
    m_swapBtn = new Button(this);
    m_swapBtn->setObjectName(QStringLiteral("swapBtn"));
    m_swapBtn->setClickedHandler([this] { swapAction(); });
    m_cameraView = new KXCameraIconView(m_swapBtn);
    m_cameraView->setObjectName(QStringLiteral("cameraView"));

    auto makeButton = [this](const QString &name, const QString &image, std::function<void()> action) {
        auto *b = new Button(this);
        b->setObjectName(name);
        b->setImageNamed(image);
        // Each image needs a partner with this suffix, such as btn_confirm and
        // btn_confirm_pressed.
        b->setImageNamed(image + QStringLiteral("_pressed"), ControlState::Highlighted);
        b->setClickedHandler(std::move(action));
        return b;
    };
    m_revokeBtn =
        makeButton(QStringLiteral("revokeBtn"), QStringLiteral("btn_withdraw"), [this] { revokeAction(); });
    m_revokeBtn->setHidden(true);
    m_confirmBtn =
        makeButton(QStringLiteral("confirmBtn"), QStringLiteral("btn_confirm"), [this] { confirmAction(); });
    m_confirmBtn->setHidden(true);
    m_controlView = new KXSwitchProgressView(this);
    m_controlView->setDelegate(this);
    m_backBtn = makeButton(QStringLiteral("backBtn"), QStringLiteral("btn_white_downArrow"),
                           [this] { backAction(); });
    m_tipLabel = new KXShadowLabel(this);
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipLabel->setFont(Font::systemFont(14));
    m_tipLabel->setTextAlignment(Qt::AlignCenter);
    m_tipLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTipText(QStringLiteral("轻触拍照，按住摄像"));
    m_gestureView = new View(this);
    m_gestureView->setObjectName(QStringLiteral("gestureView"));
    // Put beneath its siblings, so that the buttons get their own touches first.
    m_gestureView->lower();
    m_tap = new TapGestureRecognizer(m_gestureView, [this](GestureRecognizer *g) { tapHandle(g); });
    m_pinch = new PinchGestureRecognizer(m_gestureView, [this](GestureRecognizer *g) {
        pinchHandle(static_cast<PinchGestureRecognizer *>(g));
    });
    m_pinch->setShouldBegin([this](GestureRecognizer *g) { return gestureRecognizerShouldBegin(g); });
    m_effectiveScale = m_beginGestureScale = m_preScaleNum = 1.0;
}

void KXShortVideoView::setDelegate(KXShortVideoViewDelegate *delegate, QObject *guard)
{
    m_delegate = delegate;
    m_delegateGuard = guard;
}

void KXShortVideoView::send(int action)
{
    // Both pointers must be set: with a null guard the view stays silent even if it has a
    // delegate.
    if (m_delegate && m_delegateGuard)
        m_delegate->shortVideoViewAction(this, action);
}

void KXShortVideoView::sendZoom(double scale)
{
    if (m_delegate && m_delegateGuard)
        m_delegate->shortVideoViewZoomLens(this, scale);
}

void KXShortVideoView::setTipText(const QString &text)
{
    // The tip's frame is measured from its text, so new text needs a new layout.
    m_tipLabel->setText(text);
    if (m_gestureView) // not while the controls are still being made
        layoutSubviews();
}

void KXShortVideoView::setOnlyTakePhoto(bool on)
{
    m_onlyTakePhoto = on;
    setTipText(on ? QStringLiteral("轻触拍照") : QStringLiteral("轻触拍照，按住摄像"));
}

bool KXShortVideoView::fullScreenPhone() const
{
    // A bottom inset marks a phone whose screen runs to the lower edge; layoutSubviews then moves
    // the swap button down from 20 to 44.
    return Device::isPhone() && Screen::safeAreaInsets().bottom() > 0;
}

void KXShortVideoView::setCurrentProgress(double progress)
{
    m_controlView->setCurrentProgress(progress);
}

void KXShortVideoView::layoutSubviews()
{
    View::layoutSubviews();
    const double W = width(), H = height();
    const bool full = fullScreenPhone();
    m_swapBtn->setFrame(W - 5 - 44, full ? 44 : 20, 44, 44);
    const QSizeF icon = Image::pointSize(m_cameraView->image());
    const QPointF iconCentre(W - 30, full ? 51 : 39);
    // The centre is given in this view's coordinates but the icon is a child of the button, so the
    // button's origin is taken off. At W = 375 the button starts at 326 and the centre, 345,
    // becomes 19.
    m_cameraView->setFrame(QRectF(iconCentre.x() - icon.width() / 2 - m_swapBtn->x(),
                                  iconCentre.y() - icon.height() / 2 - m_swapBtn->y(), icon.width(),
                                  icon.height()));
    const QRectF record((W - kRecordSize) / 2, H - 50 - kRecordSize, kRecordSize, kRecordSize);
    m_controlView->setLayoutFrame(record.toRect());
    const QPointF rc = record.center();
    m_backBtn->setFrame(W / 4 - 18 - 20, rc.y() - 20, 40, 40);
    auto place = [&](Button *b, double reviewCentreX) {
        const QSizeF s = Image::pointSize(b->image());
        // Slides from the record button's centre at spread 0 to the review place at spread 1. With
        // W = 375 and an image 70 wide, the revoke button goes from 187.5 to 75 and is at 131.25
        // halfway.
        const double cx = rc.x() + (reviewCentreX - rc.x()) * m_reviewSpread;
        b->setFrame(QRectF(cx - s.width() / 2, rc.y() - s.height() / 2, s.width(), s.height()));
    };
    const double rw = Image::pointSize(m_revokeBtn->image()).width();
    const double cw = Image::pointSize(m_confirmBtn->image()).width();
    place(m_revokeBtn, 40 + rw / 2);
    place(m_confirmBtn, W - 40 - cw / 2);
    // The padding leaves 4 at each side and 3 above and below, room enough for the shadow's offset
    // of 2.
    const QSize tip = QFontMetrics(m_tipLabel->font()).size(0, m_tipLabel->text()) + QSize(8, 6);
    m_tipLabel->setFrame(
        QRectF((W - tip.width()) / 2, record.top() - 25 - tip.height(), tip.width(), tip.height()));
    // Ends where the tip begins, so taps and pinches lower down do not focus or zoom through this
    // area. The tip must be placed first.
    m_gestureView->setFrame(QRectF(0, 0, W, m_tipLabel->y()));
    if (m_focusImageView) {
        const double s = 65 * m_focusScale;
        m_focusImageView->setFrame(QRectF(m_focusCentre.x() - s / 2, m_focusCentre.y() - s / 2, s, s));
    }
}

// Switches between the review buttons and the capture controls. Showing spreads the two buttons
// out over 0.3 seconds; hiding is immediate.
void KXShortVideoView::showConfirmView(bool show)
{
    QPointer<KXShortVideoView> self(this);
    if (show) {
        m_reviewing = true;
        m_tipLabel->setHidden(true);
        m_revokeBtn->setHidden(false);
        m_confirmBtn->setHidden(false);
        m_swapBtn->setHidden(true);
        m_controlView->setHidden(true);
        Animator::animate(0.3, this, [self](double t) {
            self->m_reviewSpread = t;
            self->layoutSubviews();
        });
        return;
    }
    m_reviewing = false;
    m_revokeBtn->setHidden(true);
    m_confirmBtn->setHidden(true);
    m_swapBtn->setHidden(false);
    // Hidden by switchProgressView when a photo or a hold began.
    m_backBtn->setHidden(false);
    m_controlView->setHidden(false);
    // Back to the centre, so that the next review spreads out from there again.
    m_reviewSpread = 0;
    tipLabelAnimation();
    layoutSubviews();
}

// Makes the mark on first use and keeps it; between uses it is only made transparent.
ImageView *KXShortVideoView::focusImageView()
{
    if (!m_focusImageView) {
        m_focusImageView = new ImageView(QStringLiteral("视频焦点"), this);
        m_focusImageView->setObjectName(QStringLiteral("focusImageView"));
        m_focusImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_focusImageView->setAlpha(0);
        m_focusImageView->resize(65, 65);
        // Qt does not show a child added to a parent that is already visible until it is told to.
        m_focusImageView->show();
        m_focusImageView->raise();
    }
    return m_focusImageView;
}

// Shows the mark at 81.25 (65 * 1.25), shrinks it to 65 in half a second, then hides it half a
// second later. A call during that second is ignored, so the running animation keeps its centre.
void KXShortVideoView::showFocusImageAtPoint(const QPointF &point)
{
    if (m_isShowFocus)
        return;
    m_isShowFocus = true;
    ImageView *mark = focusImageView();
    m_focusCentre = point;
    m_focusScale = 1.25;
    mark->setAlpha(1);
    layoutSubviews();
    QPointer<KXShortVideoView> self(this);
    Animator::animate(
        0.5, this,
        [self](double t) {
            self->m_focusScale = 1.25 - 0.25 * t;
            self->layoutSubviews();
        },
        [self] {
            // Clearing the flag here, as the last step, is what lets the next mark appear.
            Dispatch::after(0.5, self, [self] {
                self->m_focusImageView->setAlpha(0);
                self->m_isShowFocus = false;
            });
        });
}

// Waits 0.5 seconds, fades the tip in over 0.3, holds it for 1 and fades it out over 1, so 2.8 in
// all. Only the alpha changes, so a tip hidden for review meanwhile stays hidden.
void KXShortVideoView::tipLabelAnimation()
{
    m_tipLabel->setHidden(false);
    QPointer<KXShortVideoView> self(this);
    Dispatch::after(0.5, this, [self] {
        // Read after the wait, so the fade starts from whatever the tip shows then, without a
        // jump.
        const double a0 = self->m_tipLabel->alpha();
        Animator::animate(
            0.3, self, [self, a0](double t) { self->m_tipLabel->setAlpha(a0 + (1.0 - a0) * t); },
            [self] {
                Dispatch::after(1.0, self, [self] {
                    Animator::animate(1.0, self, [self](double t) { self->m_tipLabel->setAlpha(1.0 - t); });
                });
            });
    });
}

// Turns the icon to half a turn for 2, a quarter clockwise for 3 and a quarter the other way for
// 4; other values set it upright.
void KXShortVideoView::cameraImageRotateToOrientation(int orientation)
{
    double angle = 0;
    switch (orientation) {
    case 2:
        angle = M_PI;
        break;
    case 3:
        angle = M_PI / 2;
        break;
    case 4:
        angle = -M_PI / 2;
        break;
    default:
        angle = 0;
        break;
    }
    // Starting from the present angle keeps the turn smooth: from a quarter turn to upright it
    // passes 45 degrees halfway.
    const double from = m_cameraView->rotation;
    QPointer<KXCameraIconView> icon(m_cameraView);
    Animator::animate(0.2, m_cameraView, [icon, from, angle](double t) {
        icon->rotation = from + (angle - from) * t;
        icon->update();
    });
}

double KXShortVideoView::cameraIconRotation() const
{
    return m_cameraView->rotation;
}

void KXShortVideoView::backAction()
{
    send(Back);
}

void KXShortVideoView::swapAction()
{
    send(Swap);
}

void KXShortVideoView::revokeAction()
{
    send(Revoke);
}

void KXShortVideoView::confirmAction()
{
    send(Confirm);
}

void KXShortVideoView::tapHandle(GestureRecognizer *g)
{
    if (m_delegate && m_delegateGuard)
        m_delegate->shortVideoViewFocusAtPoint(this, g->locationInView(m_gestureView));
}

// Never refuses a pinch; it serves as the hook that notes the zoom at the start. From 2x, a pinch
// of 1.5 then gives 3x rather than 1.5x.
bool KXShortVideoView::gestureRecognizerShouldBegin(GestureRecognizer *)
{
    m_beginGestureScale = m_effectiveScale;
    return true;
}

void KXShortVideoView::pinchHandle(PinchGestureRecognizer *g)
{
    m_effectiveScale = clampScale(m_beginGestureScale * g->scale());
    // Skips repeats, so pinching on beyond the 8x limit sends nothing more.
    if (m_effectiveScale != m_preScaleNum) {
        sendZoom(m_effectiveScale);
        m_preScaleNum = m_effectiveScale;
    }
}

// Handles both gestures of the record control. A tap takes a photo, and is dealt with before the
// photo-only test so that it works in that mode too; the rest is treated as the hold.
void KXShortVideoView::switchProgressView(KXSwitchProgressView *view, GestureRecognizer *g)
{
    if (qobject_cast<TapGestureRecognizer *>(g)) {
        send(TakePhoto);
        m_backBtn->setHidden(true);
        return;
    }
    if (m_onlyTakePhoto)
        return;
    using State = GestureRecognizer::State;
    const State state = view->holdRecognizer()->reportedState();
    switch (state) {
    case State::Began:
        m_backBtn->setHidden(true);
        send(StartRecording);
        break;
    case State::Changed: {
        const double y = g->locationInView(this).y();
        const double top = view->frame().top(); // the held look's frame
        // Only a finger level with or above the control's top edge changes the zoom; lower down
        // the last value stays.
        if (y - top <= 0) {
            // Adds 4x over the whole way up to the view's top. With top = 540, y = 270 and a begin
            // scale of 1, that is 0.5 * 4 + 1 = 3x.
            m_effectiveScale = std::abs((y - top) / top * 4.0) + m_beginGestureScale;
            m_effectiveScale = clampScale(m_effectiveScale);
            if (m_effectiveScale != m_preScaleNum) {
                sendZoom(m_effectiveScale);
                m_preScaleNum = m_effectiveScale;
            }
        }
        break;
    }
    case State::Ended:
    case State::Cancelled:
        // A cancelled touch ends the recording just as a lifted finger does, so it does not run on
        // with nobody holding.
        send(StopRecording);
        m_swapBtn->setHidden(true);
        m_controlView->setHidden(true);
        m_controlView->setCurrentProgress(0);
        // The three are reset together, so the next gesture counts from 1x and is compared with
        // 1x.
        m_effectiveScale = m_beginGestureScale = m_preScaleNum = 1.0;
        break;
    default:
        break;
    }
}
