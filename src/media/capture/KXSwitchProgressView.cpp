#include "media/capture/KXSwitchProgressView.h"

#include "platform/Application.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Animator.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"

#include <QPainter>
#include <QPainterPath>

using namespace platform;

namespace {
const QString kGrey = QStringLiteral("#d9d4d1");
constexpr double kHeldButtonScale = 1.62;
constexpr double kHeldInnerScale = 0.48;
} // namespace

KXSwitchProgressView::KXSwitchProgressView(QWidget *parent) : View(parent), m_topView(new View(this))
{
    setObjectName(QStringLiteral("controlView"));
    setBackgroundColor(Qt::transparent);
    m_topView->setObjectName(QStringLiteral("topView"));
    m_topView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_topView->hide(); // painted by the button, so the ring can lie above it
    // The tap first, so the hold's filter (installed later, asked first) keeps a held
    // release from also counting as a tap.
    m_tap = new TapGestureRecognizer(this, [this](GestureRecognizer *g) { tapAction(g); });
    m_hold = new HoldGestureRecognizer(this, [this](GestureRecognizer *g) { longPress(g); });
    // The system cancels a hold when the app stops being active.
    NotificationCenter::defaultCenter().addObserver(this, UIApplicationWillResignActiveNotification,
                                                    [this](const Notification &) { m_hold->cancel(); });
}

void KXSwitchProgressView::setCurrentProgress(double progress)
{
    m_progress = progress;
    update(); // no implicit animation: the ring jumps to the value
}

void KXSwitchProgressView::setLayoutFrame(const QRect &frame)
{
    m_layoutFrame = frame;
    applyLook(m_buttonScale, m_innerScale);
}

double KXSwitchProgressView::ringRadius() const
{
    return (baseWidth() - kRingWidth) / 2.0;
}

void KXSwitchProgressView::applyLook(double buttonScale, double innerScale)
{
    m_buttonScale = buttonScale;
    m_innerScale = innerScale;
    if (m_layoutFrame.isValid()) {
        const QPointF c = QRectF(m_layoutFrame).center();
        const double w = m_layoutFrame.width() * buttonScale;
        const double h = m_layoutFrame.height() * buttonScale;
        setFrame(QRectF(c.x() - w / 2, c.y() - h / 2, w, h));
    }
    update();
}

void KXSwitchProgressView::tapAction(GestureRecognizer *g)
{
    if (m_delegate)
        m_delegate->switchProgressView(this, g);
}

void KXSwitchProgressView::longPress(GestureRecognizer *g)
{
    if (m_delegate)
        m_delegate->switchProgressView(this, g);
    const auto state = m_hold->reportedState();
    QPointer<KXSwitchProgressView> self(this);
    if (state == GestureRecognizer::State::Began) {
        Animator::animate(0.3, this, [self](double t) {
            self->applyLook(1.0 + (kHeldButtonScale - 1.0) * t, 1.0 + (kHeldInnerScale - 1.0) * t);
        });
    } else if (state == GestureRecognizer::State::Ended || state == GestureRecognizer::State::Cancelled) {
        // A cancelled hold comes back too: the button must not stay grown.
        const double b0 = m_buttonScale, i0 = m_innerScale;
        Animator::animate(0.3, this, [self, b0, i0](double t) {
            self->applyLook(b0 + (1.0 - b0) * t, i0 + (1.0 - i0) * t);
        });
    }
}

void KXSwitchProgressView::layoutSubviews()
{
    View::layoutSubviews();
    const double w = baseWidth(), h = baseHeight();
    m_topView->setFrame(QRectF((w - (w - 20)) / 2, (h - (h - 20)) / 2, w - 20, h - 20));
    update();
}

void KXSwitchProgressView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = baseWidth(), h = baseHeight();
    // Paint in the button's own points, scaled by the held look.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(m_buttonScale, m_buttonScale);
    p.translate(-w / 2.0, -h / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(RZAdd::colorWithHexString(kGrey));
    p.drawEllipse(QRectF(0, 0, w, h));
    const double iw = (w - 20) * m_innerScale, ih = (h - 20) * m_innerScale;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF((w - iw) / 2, (h - ih) / 2, iw, ih));
    if (m_progress > 0) {
        QPen pen(Theme::textGreenColor(), kRingWidth);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const double r = ringRadius();
        const QPointF c(float(w / 2), float(h / 2));
        // From the top, clockwise: Qt counts degrees anticlockwise from 3 o'clock.
        const double span = std::min(1.0, m_progress) * 360.0;
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 90 * 16, -int(std::lround(span * 16)));
    }
}
