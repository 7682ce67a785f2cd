#pragma once

#include "platform/ui/ScrollView.h"

#include <QImage>

class KXPaintView;

namespace platform {
class ImageView;
}
namespace paint {
class PaintPinchRecognizer;
}

// Holds the canvas on the paint editor page: sizes it so the whole picture fits above the
// page's menus, centres it, hands it the picture and sets how far a pinch may zoom in.
// It does not scroll: one-finger drags paint; a two-finger pinch zooms the canvas.
class KXPaintScrollView : public platform::ScrollView {
    Q_OBJECT
public:
    explicit KXPaintScrollView(const QRectF &frame, QWidget *parent = nullptr);

    KXPaintView *paintingView() const { return m_paintingView; }
    platform::ImageView *originalView() const { return m_originalView; }
    platform::ImageView *mosaicView() const { return m_mosaicView; }

    void setContentImage(const QImage &image);
    QImage contentImage() const { return m_contentImage; }
    void changeImageViewSizeWithImage(const QImage &image);

    double zoomScale() const { return m_zoomScale; }
    // Zooms the canvas, keeping the content point under focus (in the view) in place.
    void setZoomScale(double scale, const QPointF &focus);
    void setZoomScale(double scale);
    double minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(double s) { m_minimumZoomScale = s; }
    double maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(double s) { m_maximumZoomScale = s; }
    bool isMultipleTouchEnabled() const { return m_multipleTouch; }

    KXPaintView *viewForZoomingInScrollView() const { return m_paintingView; }
    void scrollViewDidZoom();
    void didRecognizedPinchGes(paint::PaintPinchRecognizer *pinch);
    paint::PaintPinchRecognizer *pinchRecognizer() const { return m_pinch; }

    // The maximum zoom for a picture iw points wide shown at the display size.
    static double maximumZoomScaleFor(double imageWidth, const QSizeF &displaySize);
    // The canvas size for a picture of that size in points.
    static QSizeF canvasSizeFor(const QSizeF &imageSize);

private:
    void zoomWithPinch(paint::PaintPinchRecognizer *pinch);

    KXPaintView *m_paintingView = nullptr;
    platform::ImageView *m_originalView = nullptr; // declared; nothing creates it
    platform::ImageView *m_mosaicView = nullptr;   // declared; nothing creates it
    QImage m_contentImage;
    paint::PaintPinchRecognizer *m_pinch = nullptr;
    double m_zoomScale = 1.0;
    double m_zoomAtPinchStart = 1.0;
    double m_minimumZoomScale = 0.5;
    double m_maximumZoomScale = 2.0;
    bool m_multipleTouch = false;
};
