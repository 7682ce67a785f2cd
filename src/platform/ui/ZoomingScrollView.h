#pragma once

#include "platform/ui/ScrollView.h"

#include <QPointer>
#include <functional>

namespace platform {

class Timer;

// A scroll view that zooms one child (the view for zooming): the child's frame is its
// unzoomed size times the zoom scale and the content size follows it. Pinches come from
// Ctrl+wheel in the app and from pinch() in tests. Taps on it are told apart: a double tap
// goes to its handler at once, a single tap only once the double-tap time has passed
// without a second tap (on platform::Timer, so the test clock drives it).
class ZoomingScrollView : public ScrollView {
    Q_OBJECT
public:
    static constexpr double kDoubleTapSeconds = 0.35;

    explicit ZoomingScrollView(QWidget *parent = nullptr);

    QWidget *viewForZooming() const { return m_zoomView; }
    // The child to zoom at its present, unzoomed size.
    void setViewForZooming(QWidget *view);
    // The unzoomed size; changing it keeps the scale.
    QSizeF zoomBaseSize() const { return m_baseSize; }
    void setZoomBaseSize(const QSizeF &size);

    double zoomScale() const { return m_scale; }
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return m_minScale; }
    void setMinimumZoomScale(double s) { m_minScale = s; }
    double maximumZoomScale() const { return m_maxScale; }
    void setMaximumZoomScale(double s) { m_maxScale = s; }
    bool bouncesZoom() const { return m_bouncesZoom; }
    void setBouncesZoom(bool on) { m_bouncesZoom = on; }
    // Zooms so that rect (in the zoomed view's unzoomed coordinates) fills the view.
    void zoomToRect(const QRectF &rect, bool animated = false);
    // One pinch step: the scale is multiplied by factor around a point of this view.
    void pinch(double factor, const QPointF &center);

    // After every change of the scale.
    void setDidZoomHandler(std::function<void(ZoomingScrollView *)> fn) { m_didZoom = std::move(fn); }
    // A single tap (after the double-tap time) and a double tap, at a point of the zoomed view.
    void setSingleTapHandler(std::function<void(const QPointF &)> fn) { m_singleTap = std::move(fn); }
    void setDoubleTapHandler(std::function<void(const QPointF &)> fn) { m_doubleTap = std::move(fn); }
    bool hasPendingSingleTap() const;

protected:
    void contentTapped(const QPointF &contentPoint) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    void applyScale(double scale, const QPointF &anchorInView);
    QPointF toZoomView(const QPointF &contentPoint) const;

    QPointer<QWidget> m_zoomView;
    QSizeF m_baseSize;
    double m_scale = 1;
    double m_minScale = 1;
    double m_maxScale = 1;
    bool m_bouncesZoom = true;
    std::function<void(ZoomingScrollView *)> m_didZoom;
    std::function<void(const QPointF &)> m_singleTap;
    std::function<void(const QPointF &)> m_doubleTap;
    Timer *m_tapTimer = nullptr;
    bool m_tapPending = false;
    QPointF m_pendingPoint;
};

} // namespace platform
