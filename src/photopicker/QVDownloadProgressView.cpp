/*
 * Paints a dark mask with a round hole and keeps a percentage disc centred in it. startAnima
 * pulses the disc, setProgress updates the text, and progress of 1.0 or more runs the finish,
 * which ends with the view hidden and the mask back at its starting hole. Pulse and finish both
 * write m_centerScale and then call placeCenter, so the finish removes the pulse before it shrinks
 * the disc.
 */
#include "photopicker/QVDownloadProgressView.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Font.h"
#include "platform/ui/KeyframeAnimation.h"

#include <QPainter>
#include <cfloat>
#include <cmath>

QVDownloadProgressView::QVDownloadProgressView(const QRect &frame, QWidget *parent) : platform::View(parent)
{
    setObjectName(QStringLiteral("downloadView"));
    if (!frame.isNull())
        setGeometry(frame);
    // Comes after setGeometry, because the mask path is computed from the view's size at that
    // moment.
    setup();
}

void QVDownloadProgressView::setup()
{
    setClipsToBounds(true);
    setBackgroundColor(QColor(255, 255, 255, 51));
    m_edgePath = bezierWithRadius(showRadius(), 0);
    addSubview(centerView());
}

double QVDownloadProgressView::showRadius() const
{
    return std::min(width(), height()) / 2.0;
}

// The rectangle and the circle share one path, and the odd-even rule leaves their overlap
// unfilled, which makes the hole. In a 100 x 100 view the radius argument is 50, so the hole
// starts at R = 32.5 and reaches 132.5 at progressValue 1, past the corners at about 70.7, so no
// mask is left inside the view.
QPainterPath QVDownloadProgressView::bezierWithRadius(double radius, double progressValue) const
{
    const double W = width(), H = height();
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(QRectF(0, 0, W, H));
    const double R = radius * 0.65 + W * progressValue;
    path.moveTo(W / 2 + R, H / 2);
    path.addEllipse(QPointF(W / 2, H / 2), R, R);
    return path;
}

platform::View *QVDownloadProgressView::centerView()
{
    if (!m_centerView) {
        m_centerView = new platform::View(this);
        m_centerView->setObjectName(QStringLiteral("centerView"));
        m_centerView->setClipsToBounds(true);
        m_centerView->setBackgroundColor(QColor(0, 0, 0, 178));
        m_centerView->addSubview(progressLabel());
    }
    return m_centerView;
}

platform::Label *QVDownloadProgressView::progressLabel()
{
    if (!m_progressLabel) {
        m_progressLabel = new platform::Label;
        m_progressLabel->setObjectName(QStringLiteral("progressLabel"));
        m_progressLabel->setTextColor(Qt::white);
        m_progressLabel->setTextAlignment(Qt::AlignCenter);
        m_progressLabel->setFont(platform::Font::boldSystemFont(15));
    }
    return m_progressLabel;
}

// The percentage is cut, not rounded: 0.756 shows "75%". At 1.0 or above the text is cleared at
// once by animationComplete, so "100%" does not stay on screen.
void QVDownloadProgressView::setProgress(double progress)
{
    m_progress = progress;
    progressLabel()->setText(QString::asprintf("%d%%", int(progress * 100)));
    if (progress >= 1.0)
        animationComplete();
}

bool QVDownloadProgressView::isPulsing() const
{
    return m_pulse && m_pulse->isRunning();
}

void QVDownloadProgressView::startAnima()
{
    // Removes a pulse left from an earlier call, so that two do not write m_centerScale in turn.
    if (m_pulse)
        m_pulse->remove();
    auto *pulse = new platform::KeyframeAnimation({0.9, 1.1, 0.95, 1.05}, 1.0, true, -1, this);
    QPointer<QVDownloadProgressView> self(this);
    pulse->step = [self](double v) {
        if (self) {
            self->m_centerScale = v;
            self->placeCenter();
        }
    };
    m_pulse = pulse;
    pulse->start();
}

void QVDownloadProgressView::animationComplete()
{
    progressLabel()->setText(QString());
    if (m_pulse)
        m_pulse->remove();
    m_pulse = nullptr;
    m_centerScale = 1.0;
    placeCenter();
    // Numbers this finish. If a second one starts before the first ends, the first one's
    // completions hold 1 while m_finishRun is 2, so they pass false and do not hide the view.
    const int run = ++m_finishRun;
    const QColor from = backgroundColor();
    QPointer<QVDownloadProgressView> self(this);
    platform::Animator::animate(0.3, this, [self, from](double t) {
        if (self)
            self->setBackgroundColor(QColor(255, 255, 255, int(from.alpha() * (1 - t))));
    });
    // The disc shrinks away in 0.3 s; the hole opens in 0.7 s. Neither keeps its end state.
    platform::Animator::animate(
        0.3, this,
        [self](double t) {
            if (self) {
                self->m_centerScale = 1.0 - t;
                self->placeCenter();
            }
        },
        [self, run] {
            if (!self)
                return;
            // Back to full size, so the disc is whole when the view is shown again.
            self->m_centerScale = 1.0;
            self->placeCenter();
            self->animationDidStop(run == self->m_finishRun);
        });
    const double r = showRadius();
    platform::Animator::animate(
        0.7, this,
        [self, r](double t) {
            if (self) {
                self->m_edgePath = self->bezierWithRadius(r, t);
                self->update();
            }
        },
        [self, run] {
            if (self)
                self->animationDidStop(run == self->m_finishRun);
        });
}

void QVDownloadProgressView::animationDidStop(bool finished)
{
    if (!finished)
        return;
    setHidden(true);
    resetState();
}

void QVDownloadProgressView::resetState()
{
    m_edgePath = bezierWithRadius(showRadius(), 0);
    update();
}

// Derives the disc from the height and the current scale. At height 100 and scale 1 the diameter
// is 58.5, a radius of 29.25 inside the 32.5 hole of a square view, which leaves a ring of 3.25.
// The label's frame starts at 0, 0 because it lives inside the disc.
void QVDownloadProgressView::placeCenter()
{
    const double D = 0.6 * height() - 1.5;
    const double s = std::max(0.0, m_centerScale) * D;
    centerView()->setFrame(QRectF(width() / 2.0 - s / 2, height() / 2.0 - s / 2, s, s));
    centerView()->setCornerRadius(s / 2);
    progressLabel()->setFrame(QRectF(0, 0, s, s));
}

void QVDownloadProgressView::layoutSubviews()
{
    platform::View::layoutSubviews();
    placeCenter();
}

void QVDownloadProgressView::paintEvent(QPaintEvent *e)
{
    platform::View::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(m_edgePath, QColor(0, 0, 0, 178));
}
