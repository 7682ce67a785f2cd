#pragma once

#include "media/paint/KXPaintBrustProtocal.h"
#include "platform/Observable.h"
#include "platform/ui/View.h"

#include <QImage>
#include <memory>

class KXPaintLayer;

namespace platform {
class GestureRecognizer;
class Layer;
class PanGestureRecognizer;
} // namespace platform

// The canvas: shows the picture on one layer and the strokes on a painting layer above
// it, so painting never changes the picture and the eraser uncovers it again. One-finger
// drags that begin on the picture go to the painting layer. A zoom scale (set by the
// canvas scroll view) enlarges what is shown without changing the canvas's own points.
class KXPaintView : public platform::View {
    Q_OBJECT
public:
    explicit KXPaintView(QWidget *parent = nullptr);
    ~KXPaintView() override;

    // Mirrors of the painting layer's flags; observers here are told whenever the
    // layer's flags are set.
    platform::ObservableFlag &canUndoFlag() { return m_canUndo; }
    platform::ObservableFlag &canRedoFlag() { return m_canRedo; }
    bool canUndo() const;
    bool canRedo() const;
    bool touchShouldBegin() const { return m_touchShouldBegin; }

    platform::Layer *layer() const { return m_layer; }
    platform::Layer *imageLayer() const { return m_imageLayer; }
    KXPaintLayer *paintingLayer() const { return m_paintingLayer; }

    // Shows a picture centred, fitted when it is larger than the canvas, and clears the
    // strokes. Nil when nothing is shown does nothing.
    void setBackgroundImage(const QImage &image);
    QImage backgroundImage() const;
    void setPaintBrush(std::shared_ptr<KXPaintBrustProtocal> brush);
    std::shared_ptr<KXPaintBrustProtocal> paintBrush() const;

    void clear();
    void undo();
    void redo();
    // The picture with its strokes, at the size shown times the screen's scale, opaque.
    QImage getPaintedImage();
    // Saves getPaintedImage to the photo album; nothing calls it.
    void saveToPhotosAlbum();

    // Ends observing and clears the history, then leaves the superview.
    void removeFromSuperview();

    // Geometry in points, exact (widgets round to whole points): the canvas's own size,
    // its centre in the superview and the zoom applied around that centre.
    QSizeF boundsSize() const { return m_boundsSize; }
    QRectF frameF() const;
    void setFrameF(const QRectF &frame);
    QPointF center() const { return m_center; }
    void setCenter(const QPointF &c);
    double zoomScale() const { return m_zoom; }
    void setZoomScale(double s);
    // A point of the widget in the canvas's own points.
    QPointF pointInBounds(const QPointF &widgetPoint) const;

    void panGestureDidResponse(platform::GestureRecognizer *recognizer);
    void layoutSubviews() override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    void p_commonInit();
    void removeObserver();
    void placeWidget();

    platform::ObservableFlag m_canUndo{false};
    platform::ObservableFlag m_canRedo{false};
    bool m_touchShouldBegin = false;
    bool m_observing = false;
    platform::Layer *m_layer = nullptr;
    platform::Layer *m_imageLayer = nullptr;
    KXPaintLayer *m_paintingLayer = nullptr;
    platform::PanGestureRecognizer *m_pan = nullptr;
    int m_undoObserver = 0;
    int m_redoObserver = 0;
    QSizeF m_boundsSize;
    QPointF m_center;
    double m_zoom = 1.0;
    bool m_placing = false;
};
