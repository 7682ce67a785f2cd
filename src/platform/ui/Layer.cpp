/*
 * Keeps a tree of rectangular layers, each placed in its superlayer by position and bounds, and
 * draws the tree with a QPainter. A layer can show either an image from setContents or a backing
 * image that drawInContext fills. Changes travel up: reportChange maps a rectangle past the root
 * and hands it to the root's callback. Redrawing takes two steps in order, because displayIfNeeded
 * repaints dirty backings while renderInContext only copies them as they stand.
 */
#include "platform/ui/Layer.h"

#include <QPainter>
#include <QTransform>
#include <cmath>

namespace platform {

namespace {
QSize pixelSize(const QRectF &bounds, double scale)
{
    // Sizes round up to whole pixels, except for rounding noise: 100.3 at scale 2 gives 201, while
    // 100.0000001 at scale 1 stays 100.
    return QSize(int(std::ceil(bounds.width() * scale - 1e-6)),
                 int(std::ceil(bounds.height() * scale - 1e-6)));
}
} // namespace

Layer::Layer(QObject *parent) : QObject(parent) {}

Layer::~Layer() = default;

void Layer::setPosition(const QPointF &p)
{
    if (p == m_position)
        return;
    const QRectF old = frame();
    m_position = p;
    // Old and new places both need repainting, so their union is reported. It is in the
    // superlayer's coordinates, hence the call there.
    if (m_superlayer)
        m_superlayer->reportChange(old.united(frame()));
    else
        reportChange(m_bounds);
}

void Layer::setBounds(const QRectF &b)
{
    if (b == m_bounds)
        return;
    const QRectF old = frame();
    m_bounds = b;
    if (m_drawsContent)
        ensureBacking();
    if (m_superlayer)
        m_superlayer->reportChange(old.united(frame()));
    else
        reportChange(m_bounds);
}

QRectF Layer::frame() const
{
    // The position is the centre: (50, 40) with a size of 20 by 10 gives a frame at (40, 35).
    return QRectF(m_position.x() - m_bounds.width() / 2, m_position.y() - m_bounds.height() / 2,
                  m_bounds.width(), m_bounds.height());
}

void Layer::setFrame(const QRectF &f)
{
    setBounds(QRectF(m_bounds.topLeft(), f.size()));
    setPosition(f.center());
}

void Layer::setContentsScale(double s)
{
    if (!(s > 0) || s == m_contentsScale)
        return;
    m_contentsScale = s;
    if (m_drawsContent)
        ensureBacking();
}

void Layer::setContents(const QImage &image)
{
    m_contents = image;
    reportChange(m_bounds);
}

QList<Layer *> Layer::sublayers() const
{
    QList<Layer *> out;
    for (const auto &l : m_sublayers)
        if (l)
            out.append(l);
    return out;
}

void Layer::addSublayer(Layer *layer)
{
    if (!layer || layer == this)
        return;
    // Leaving the old superlayer first keeps the layer in one list and reports the place it left;
    // adding it again to the same one moves it to the end, drawn last.
    layer->removeFromSuperlayer();
    layer->setParent(this);
    layer->m_superlayer = this;
    m_sublayers.append(layer);
    reportChange(layer->frame());
}

void Layer::removeFromSuperlayer()
{
    if (!m_superlayer)
        return;
    Layer *super = m_superlayer;
    super->m_sublayers.removeAll(QPointer<Layer>(this));
    m_superlayer = nullptr;
    super->reportChange(frame());
}

QTransform Layer::toSuperlayer() const
{
    const QRectF f = frame();
    // With the frame at (40, 35) and a bounds origin of (0, 10), the shift is (40, 25): inner
    // point (0, 10) lands on the frame's corner.
    return QTransform::fromTranslate(f.x() - m_bounds.x(), f.y() - m_bounds.y());
}

QTransform Layer::toAncestor(const Layer *ancestor) const
{
    QTransform t;
    // The child's shift is applied first, then each parent's. A null ancestor runs the loop
    // through the root itself, ending in the space the root's frame lies in.
    for (const Layer *l = this; l && l != ancestor; l = l->m_superlayer)
        t = t * l->toSuperlayer();
    return t;
}

QPointF Layer::convertPointFromLayer(const QPointF &p, const Layer *from) const
{
    // The space around the root is the common ground, so both layers need the same root; a null
    // from means p is already there.
    const QPointF inRoot = from ? from->toAncestor(nullptr).map(p) : p;
    return toAncestor(nullptr).inverted().map(inRoot);
}

QPointF Layer::convertPointToLayer(const QPointF &p, const Layer *to) const
{
    const QPointF inRoot = toAncestor(nullptr).map(p);
    return to ? to->toAncestor(nullptr).inverted().map(inRoot) : inRoot;
}

Layer *Layer::rootLayer()
{
    Layer *l = this;
    while (l->m_superlayer)
        l = l->m_superlayer;
    return l;
}

void Layer::reportChange(const QRectF &rectInLayer)
{
    if (rectInLayer.isEmpty())
        return;
    Layer *root = rootLayer();
    if (root->m_changed)
        root->m_changed(toAncestor(nullptr).mapRect(rectInLayer));
}

void Layer::setDrawsContent(bool on)
{
    m_drawsContent = on;
    if (on)
        ensureBacking();
    else
        m_backing = QImage();
}

void Layer::ensureBacking()
{
    const QSize size = pixelSize(m_bounds, m_contentsScale);
    // An unchanged size and scale keep the pixels already drawn; otherwise the new image starts
    // clear and wholly dirty.
    if (m_backing.size() == size && m_backing.devicePixelRatio() == m_contentsScale)
        return;
    if (size.isEmpty()) {
        m_backing = QImage();
        m_dirty = QRegion();
        return;
    }
    m_backing = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_backing.fill(Qt::transparent);
    m_backing.setDevicePixelRatio(m_contentsScale);
    m_dirty = QRegion(m_backing.rect());
}

void Layer::setNeedsDisplay()
{
    setNeedsDisplayInRect(m_bounds);
}

void Layer::setNeedsDisplayInRect(const QRectF &r)
{
    if (!m_drawsContent) {
        reportChange(r);
        return;
    }
    if (m_backing.isNull())
        return;
    const QRectF local = r.translated(-m_bounds.topLeft());
    // toAlignedRect grows to whole pixels: at scale 2 and a zero origin, x 10.3 and width 4 become
    // pixels 20 to 29, and 10 to 14.5 is reported.
    const QRect px = QRectF(local.x() * m_contentsScale, local.y() * m_contentsScale,
                            local.width() * m_contentsScale, local.height() * m_contentsScale)
                         .toAlignedRect()
                         .intersected(m_backing.rect());
    if (px.isEmpty())
        return;
    m_dirty += px;
    const double s = m_contentsScale;
    reportChange(
        QRectF(px.x() / s, px.y() / s, px.width() / s, px.height() / s).translated(m_bounds.topLeft()));
}

void Layer::displayIfNeeded()
{
    if (m_drawsContent && !m_dirty.isEmpty() && !m_backing.isNull()) {
        // Taken out before drawing, so anything drawInContext marks dirty is kept for the next
        // pass.
        const QRegion dirty = std::exchange(m_dirty, QRegion());
        // A few separate parts are redrawn one by one; many, as their bounding box.
        QList<QRect> parts(dirty.begin(), dirty.end());
        if (parts.size() > 4)
            parts = {dirty.boundingRect()};
        QPainter p(&m_backing);
        const double s = m_contentsScale;
        for (const QRect &px : std::as_const(parts)) {
            const QRectF part(px.x() / s, px.y() / s, px.width() / s, px.height() / s);
            p.save();
            // Source mode overwrites with transparency; blending a transparent fill over the old
            // pixels would leave them.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(part, Qt::transparent);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.setClipRect(part);
            // The clip is set first, since part counts from the backing's corner while
            // drawInContext works in bounds coordinates.
            p.translate(-m_bounds.topLeft());
            drawInContext(&p);
            p.restore();
        }
    }
    for (Layer *sub : sublayers())
        sub->displayIfNeeded();
}

void Layer::renderInContext(QPainter *painter) const
{
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (m_drawsContent) {
        if (!m_backing.isNull())
            painter->drawImage(m_bounds.topLeft(), m_backing);
    } else if (!m_contents.isNull()) {
        painter->drawImage(m_bounds, m_contents);
    }
    for (const auto &sub : m_sublayers) {
        if (!sub)
            continue;
        painter->save();
        painter->setTransform(sub->toSuperlayer(), true);
        sub->renderInContext(painter);
        painter->restore();
    }
    painter->restore();
}

QImage Layer::renderedImage(bool opaque, double scale) const
{
    const QSize size = pixelSize(m_bounds, scale);
    if (size.isEmpty())
        return {};
    QImage out(size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    out.fill(opaque ? Qt::black : Qt::transparent);
    out.setDevicePixelRatio(scale);
    QPainter p(&out);
    // Brings the bounds origin to the image's corner, as the bounds need not start at zero.
    p.translate(-m_bounds.topLeft());
    renderInContext(&p);
    p.end();
    return out;
}

} // namespace platform
