/*
 * Draws the loading indicator by hand in paintEvent: disc, ring, then either the pie or the cross.
 * setProgress stores the value, clears the error and caches the pie's path, while showError only
 * sets the flag; both then ask for a repaint. The ring and the cross are rebuilt from the view's
 * size when painted.
 */
#include "ui/QVCircleProgressView.h"

#include <QPainter>
#include <QtMath>

namespace {
constexpr double kSide = 50;
constexpr double kRingRadius = 25;
constexpr double kPieInset = 2.5;
constexpr double kBarLength = 30;
constexpr double kBarThickness = 5;
const QColor kWhite80(255, 255, 255, 204);
const QColor kBlack20(0, 0, 0, 51);
} // namespace

QVCircleProgressView::QVCircleProgressView(QWidget *parent)
    : QVCircleProgressView(QRectF(0, 0, kSide, kSide), parent)
{
}

QVCircleProgressView::QVCircleProgressView(const QRectF &frame, QWidget *parent) : platform::View(parent)
{
    setFrame(QRectF(frame.topLeft(), QSizeF(kSide, kSide)));
    setupUI();
}

void QVCircleProgressView::setupUI()
{
    setObjectName(QStringLiteral("QVCircleProgressView"));
    setAttribute(Qt::WA_TranslucentBackground);
}

void QVCircleProgressView::setProgress(double progress)
{
    m_progress = progress;
    updateProgressLayer();
}

void QVCircleProgressView::updateProgressLayer()
{
    m_errorShown = false;
    m_fanshaped = pathForProgress(m_progress);
    update();
}

void QVCircleProgressView::showError()
{
    m_errorShown = true;
    update();
}

QPainterPath QVCircleProgressView::circlePath() const
{
    QPainterPath path;
    path.addEllipse(QPointF(width() / 2.0, height() / 2.0), kRingRadius, kRingRadius);
    return path;
}

QPainterPath QVCircleProgressView::pathForProgress(double progress) const
{
    const QPointF c(width() / 2.0, height() / 2.0);
    // With a height of 50 the pie's radius is 25 - 2.5 = 22.5, which leaves a gap inside the ring.
    // A progress of 0.25 sweeps -90 degrees, from 12 to 3 o'clock; 0 sweeps nothing and the path
    // encloses no area.
    const double r = height() / 2.0 - kPieInset;
    QPainterPath path(c);
    path.lineTo(c.x(), c.y() - r);
    // Qt angles run counter-clockwise from 3 o'clock; the pie runs clockwise from 12.
    path.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 90, -progress * 360.0);
    path.closeSubpath();
    return path;
}

QPainterPath QVCircleProgressView::errorPath() const
{
    const double w = width();
    QPainterPath vertical, horizontal;
    vertical.addRect(QRectF(w / 2 - kBarThickness / 2, (w - kBarLength) / 2, kBarThickness, kBarLength));
    horizontal.addRect(QRectF((w - kBarLength) / 2, w / 2 - kBarThickness / 2, kBarLength, kBarThickness));
    // Uniting the bars matters: as two rectangles in one path, their overlap would be left
    // unpainted under Qt's default odd-even fill.
    return vertical.united(horizontal);
}

void QVCircleProgressView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring's stroke is centred on the 25-point circle, so half of it falls outside
    // the view, as on the phone where the layer does not clip.
    p.fillPath(circlePath(), kBlack20);
    p.setPen(QPen(kWhite80, 1));
    p.drawPath(circlePath());
    p.setPen(Qt::NoPen);
    if (!m_errorShown) {
        p.fillPath(m_fanshaped, kWhite80);
    } else {
        // Rotation turns about the painter's origin, so the origin goes to the centre first and
        // back afterwards; the plus becomes a cross in place.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(45);
        p.translate(-width() / 2.0, -height() / 2.0);
        p.fillPath(errorPath(), kWhite80);
    }
}
