#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <functional>

class QPainter;

namespace platform {

// A drawing layer: a rectangle placed in its superlayer by position (its centre) and
// bounds, showing a contents image scaled into its bounds, or what drawInContext paints
// into its own backing store, with sublayers over it. The backing store is premultiplied
// ARGB at the contents scale and keeps what was drawn: setNeedsDisplayInRect marks a
// part, and the next display clears and redraws only the marked parts, clipped to them.
// A view shows a root layer by rendering it; the root tells the view which of its parts
// changed. Changes are never animated. Main thread only.
class Layer : public QObject {
    Q_OBJECT
public:
    explicit Layer(QObject *parent = nullptr);
    ~Layer() override;

    QPointF position() const { return m_position; }
    void setPosition(const QPointF &p);
    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF &b);
    // Position and bounds together: the rectangle in the superlayer's coordinates.
    QRectF frame() const;
    void setFrame(const QRectF &f);

    double contentsScale() const { return m_contentsScale; }
    void setContentsScale(double s);

    QImage contents() const { return m_contents; }
    void setContents(const QImage &image);

    Layer *superlayer() const { return m_superlayer; }
    QList<Layer *> sublayers() const;
    // The layer is kept by this one (its QObject parent) until removed.
    void addSublayer(Layer *layer);
    void removeFromSuperlayer();

    // Point conversion between layers of one tree.
    QPointF convertPointFromLayer(const QPointF &p, const Layer *from) const;
    QPointF convertPointToLayer(const QPointF &p, const Layer *to) const;

    // A layer that draws owns a backing store; others show their contents.
    bool drawsContent() const { return m_drawsContent; }
    void setDrawsContent(bool on);
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const QRectF &r);
    bool needsDisplay() const { return !m_dirty.isEmpty(); }
    // Redraws the marked parts of this layer and its sublayers now.
    void displayIfNeeded();
    // Drawing hook, in the layer's points; the painter is clipped to the part redrawn,
    // which is transparent when it is called.
    virtual void drawInContext(QPainter *context) { Q_UNUSED(context); }
    // The backing store as it was last displayed (null for a layer that does not draw).
    QImage backingStore() const { return m_backing; }

    // Paints the layer as displayed (contents or backing store, then sublayers) into the
    // painter, in this layer's coordinates.
    void renderInContext(QPainter *painter) const;
    // The layer rendered alone into an image of its bounds at the scale: opaque (black
    // under what is transparent) or transparent.
    QImage renderedImage(bool opaque, double scale) const;

    // Root layers: told of each part that changed, in the root's coordinates.
    void setChangeHandler(std::function<void(const QRectF &)> fn) { m_changed = std::move(fn); }
    // Redraws marked parts before a root is shown or rendered (views call it when painting).
    Layer *rootLayer();

private:
    QTransform toSuperlayer() const;
    QTransform toAncestor(const Layer *ancestor) const;
    void reportChange(const QRectF &rectInLayer);
    void ensureBacking();

    QPointF m_position;
    QRectF m_bounds;
    double m_contentsScale = 1.0;
    QImage m_contents;
    QPointer<Layer> m_superlayer;
    QList<QPointer<Layer>> m_sublayers;
    bool m_drawsContent = false;
    QImage m_backing;
    QRegion m_dirty; // in backing-store pixels
    std::function<void(const QRectF &)> m_changed;
};

} // namespace platform
