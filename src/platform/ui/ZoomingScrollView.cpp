/*
 * Zooms by resizing one child to its base size times the scale. Base size changes, zoom calls and
 * pinches meet in applyScale, which sets the child's size, the content size and the offset, then
 * calls the did-zoom handler. Taps follow a separate path: contentTapped holds the first one back
 * on a timer when a double-tap handler is set.
 */
#include "platform/ui/ZoomingScrollView.h"

#include "platform/Timer.h"

#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// The upper limit is raised to the lower one where it is smaller, since std::clamp is undefined
// for crossed limits: with lo 0 and hi -50 the result is 0.
QPointF within(const QPointF &p, const QPointF &lo, const QPointF &hi)
{
    return QPointF(std::clamp(p.x(), lo.x(), std::max(lo.x(), hi.x())),
                   std::clamp(p.y(), lo.y(), std::max(lo.y(), hi.y())));
}
} // namespace

ZoomingScrollView::ZoomingScrollView(QWidget *parent) : ScrollView(parent), m_tapTimer(new Timer(this)) {}

void ZoomingScrollView::setViewForZooming(QWidget *view)
{
    m_zoomView = view;
    m_baseSize = view ? QSizeF(view->size()) : QSizeF();
    m_scale = 1;
}

void ZoomingScrollView::setZoomBaseSize(const QSizeF &size)
{
    m_baseSize = size;
    applyScale(m_scale, QPointF(width() / 2.0, height() / 2.0));
}

void ZoomingScrollView::setZoomScale(double scale, bool animated)
{
    Q_UNUSED(animated); // zoom animations end at once, as all animations do headless
    applyScale(scale, QPointF(width() / 2.0, height() / 2.0));
}

void ZoomingScrollView::applyScale(double scale, const QPointF &anchorInView)
{
    scale = std::clamp(scale, m_minScale, std::max(m_minScale, m_maxScale));
    // A NaN passes through std::clamp unchanged and would spoil the size and offset from here on.
    if (!std::isfinite(scale))
        scale = 1;
    // Keep the content point under the anchor where it was.
    const QPointF anchorContent = contentOffset() + anchorInView;
    // Example for one axis: offset 100 and anchor 150 give content point 250. Going from scale 1
    // to 2 moves it to 500, so the new offset is 500 - 150 = 350, if the limits allow it.
    const double ratio = m_scale > 0 ? scale / m_scale : 1;
    m_scale = scale;
    const QSizeF zoomed = m_baseSize * scale;
    if (m_zoomView)
        m_zoomView->resize(qRound(zoomed.width()), qRound(zoomed.height()));
    setContentSize(zoomed);
    setContentOffset(
        within(anchorContent * ratio - anchorInView, minimumContentOffset(), maximumContentOffset()));
    if (m_didZoom)
        m_didZoom(this);
}

void ZoomingScrollView::zoomToRect(const QRectF &rect, bool animated)
{
    Q_UNUSED(animated);
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const double scale = std::clamp(std::min(width() / rect.width(), height() / rect.height()), m_minScale,
                                    std::max(m_minScale, m_maxScale));
    // The anchor does not matter, as the offset is set again below; the did-zoom handler runs
    // before that second offset.
    applyScale(scale, QPointF(0, 0));
    const QPointF centre = rect.center() * scale;
    setContentOffset(within(centre - QPointF(width() / 2.0, height() / 2.0), minimumContentOffset(),
                            maximumContentOffset()));
}

void ZoomingScrollView::pinch(double factor, const QPointF &center)
{
    if (factor > 0 && std::isfinite(factor))
        applyScale(m_scale * factor, center);
}

QPointF ZoomingScrollView::toZoomView(const QPointF &contentPoint) const
{
    if (!m_zoomView || m_scale <= 0)
        return contentPoint;
    return (contentPoint - QPointF(m_zoomView->pos())) / m_scale;
}

bool ZoomingScrollView::hasPendingSingleTap() const
{
    return m_tapPending;
}

void ZoomingScrollView::contentTapped(const QPointF &contentPoint)
{
    const QPointF p = toZoomView(contentPoint);
    if (m_tapPending) {
        m_tapPending = false;
        m_tapTimer->stop();
        if (m_doubleTap)
            m_doubleTap(p);
        return;
    }
    if (!m_doubleTap) {
        if (m_singleTap)
            m_singleTap(p);
        return;
    }
    m_tapPending = true;
    // Kept in unzoomed coordinates, so a zoom during the wait does not shift the reported point.
    m_pendingPoint = p;
    m_tapTimer->start(kDoubleTapSeconds, false, [this] {
        m_tapPending = false;
        if (m_singleTap)
            m_singleTap(m_pendingPoint);
    });
}

void ZoomingScrollView::wheelEvent(QWheelEvent *e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        // One notch of 120 gives factor 1.1 and -120 gives 1/1.1, so a notch back undoes a notch
        // forward within the scale limits.
        pinch(std::pow(1.1, e->angleDelta().y() / 120.0), e->position());
        e->accept();
        return;
    }
    ScrollView::wheelEvent(e);
}

} // namespace platform
