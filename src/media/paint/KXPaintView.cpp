/*
 * Builds a tree of three layers, root, picture and strokes, and passes drags on to the strokes.
 * The geometry lives in m_boundsSize, m_center and m_zoom as exact points; the setters change
 * these, then placeWidget derives the rounded widget rectangle and the root layer's bounds from
 * them. Layer changes come back through a handler that schedules a repaint, and paintEvent draws
 * the tree under the zoom. The undo and redo flags are copied from the painting layer until
 * removeObserver ends that.
 */
#include "media/paint/KXPaintView.h"

#include "media/paint/KXPaintLayer.h"
#include "platform/Dispatch.h"
#include "platform/Screen.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Layer.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

KXPaintView::KXPaintView(QWidget *parent) : platform::View(parent)
{
    p_commonInit();
}

// After removeFromSuperview m_observing is already false, so the observers are not removed twice.
KXPaintView::~KXPaintView()
{
    // Leaving with the page clears the history as a removal does.
    if (m_observing)
        removeObserver();
    // With the observers gone, a flag change caused by this clear no longer reaches the mirrors.
    m_paintingLayer->clear();
}

void KXPaintView::p_commonInit()
{
    m_layer = new platform::Layer(this);
    m_imageLayer = new platform::Layer;
    m_paintingLayer = new KXPaintLayer;
    m_imageLayer->setContentsScale(platform::Screen::scale());
    m_paintingLayer->setContentsScale(platform::Screen::scale());
    m_layer->addSublayer(m_imageLayer);
    m_imageLayer->addSublayer(m_paintingLayer);
    // The handler gets canvas points but update wants widget points. At zoom 2 a change at (10,
    // 10) sized 5 by 5 becomes (20, 20) sized 10 by 10, then grows by one on each side to cover
    // edge pixels.
    m_layer->setChangeHandler([this](const QRectF &r) {
        const QRectF shown(r.x() * m_zoom, r.y() * m_zoom, r.width() * m_zoom, r.height() * m_zoom);
        update(shown.toAlignedRect().adjusted(-1, -1, 1, 1));
    });

    m_undoObserver = m_paintingLayer->canUndoFlag().addObserver(this, [this](bool on) { m_canUndo.set(on); });
    m_redoObserver = m_paintingLayer->canRedoFlag().addObserver(this, [this](bool on) { m_canRedo.set(on); });
    m_observing = true;

    m_pan = new platform::PanGestureRecognizer(
        this, [this](platform::GestureRecognizer *g) { panGestureDidResponse(g); });
    m_boundsSize = QSizeF(width(), height());
    m_center = QPointF(x() + width() / 2.0, y() + height() / 2.0);
}

bool KXPaintView::canUndo() const
{
    return m_paintingLayer->canUndo();
}

bool KXPaintView::canRedo() const
{
    return m_paintingLayer->canRedo();
}

void KXPaintView::removeObserver()
{
    m_paintingLayer->canUndoFlag().removeObserver(m_undoObserver);
    m_paintingLayer->canRedoFlag().removeObserver(m_redoObserver);
    m_observing = false;
}

// Once the parent is null no Qt parent owns the view, so its holder must delete it.
void KXPaintView::removeFromSuperview()
{
    if (m_observing)
        removeObserver();
    m_paintingLayer->clear();
    hide();
    setParent(nullptr);
}

void KXPaintView::setBackgroundImage(const QImage &image)
{
    if (image.isNull() && m_imageLayer->contents().isNull())
        return;
    m_paintingLayer->clear();
    const double W = m_boundsSize.width(), H = m_boundsSize.height();
    // Sizes are compared in points: 600 pixels at a ratio of 2 count as 300.
    const double dpr = image.isNull() ? 1.0 : image.devicePixelRatio();
    const double iw = image.width() / dpr, ih = image.height() / dpr;
    double w = iw, h = ih;
    // Fits the width first, then the height if that is still too tall. On a 300 by 400 canvas a
    // 600 by 1000 picture first gives 300 by 500, then 240 by 400.
    if (!(iw <= W && ih <= H)) {
        w = W;
        h = W * ih / iw;
        if (h > H) {
            w = H * iw / ih;
            h = H;
        }
        w = std::trunc(w);
        h = std::trunc(h);
    }
    // A null image measures 0 by 0, so removing the picture gives the layer the full canvas size
    // again.
    if (w == 0)
        w = W;
    if (h == 0)
        h = H;
    m_imageLayer->setPosition(QPointF(W / 2, H / 2));
    m_imageLayer->setBounds(QRectF(0, 0, w, h));
    // The painting layer is a child of the image layer, so its frame is the parent's bounds, which
    // must be set first.
    m_paintingLayer->setFrame(m_imageLayer->bounds());
    m_imageLayer->setContents(image);
}

QImage KXPaintView::backgroundImage() const
{
    return m_imageLayer->contents();
}

void KXPaintView::setPaintBrush(std::shared_ptr<KXPaintBrustProtocal> brush)
{
    m_paintingLayer->setPaintBrush(std::move(brush));
}

std::shared_ptr<KXPaintBrustProtocal> KXPaintView::paintBrush() const
{
    return m_paintingLayer->paintBrush();
}

void KXPaintView::clear()
{
    m_paintingLayer->clear();
}

void KXPaintView::undo()
{
    m_paintingLayer->undo();
}

void KXPaintView::redo()
{
    m_paintingLayer->redo();
}

QImage KXPaintView::getPaintedImage()
{
    // Brings pending strokes into the layers before they are rendered.
    m_layer->displayIfNeeded();
    const double scale = platform::Screen::scale();
    // With a picture only its layer is rendered, which leaves out the empty margins; without one
    // the whole canvas is.
    if (m_imageLayer->contents().isNull())
        return m_layer->renderedImage(true, scale);
    return m_imageLayer->renderedImage(true, scale);
}

void KXPaintView::saveToPhotosAlbum()
{
    const QImage image = getPaintedImage();
    // No photo album on this platform: the save is handed off and reports nothing.
    platform::DispatchQueue::concurrent(QStringLiteral("default"))->async([image] { Q_UNUSED(image); });
}

// Zoom grows the frame around the centre: 300 by 400 centred at (150, 200) at zoom 2 gives (-150,
// -200) sized 600 by 800.
QRectF KXPaintView::frameF() const
{
    const QSizeF s = m_boundsSize * m_zoom;
    return QRectF(m_center.x() - s.width() / 2, m_center.y() - s.height() / 2, s.width(), s.height());
}

void KXPaintView::setFrameF(const QRectF &frame)
{
    // The frame is the size as shown, so the zoom is divided out: 600 wide at zoom 2 means 300
    // canvas points.
    m_boundsSize = frame.size() / m_zoom;
    m_center = frame.center();
    placeWidget();
}

void KXPaintView::setCenter(const QPointF &c)
{
    m_center = c;
    placeWidget();
}

void KXPaintView::setZoomScale(double s)
{
    // Rejects zero, negatives and NaN, since setFrameF and pointInBounds divide by m_zoom.
    if (!(s > 0))
        return;
    m_zoom = s;
    placeWidget();
    update();
}

void KXPaintView::placeWidget()
{
    const QRectF f = frameF();
    // Marks the resize as our own, so that a layoutSubviews call during setGeometry does not
    // replace the exact size with the rounded one.
    m_placing = true;
    setGeometry(QRect(int(std::round(f.x())), int(std::round(f.y())), int(std::round(f.width())),
                      int(std::round(f.height()))));
    m_placing = false;
    m_layer->setBounds(QRectF(QPointF(0, 0), m_boundsSize));
    m_layer->setPosition(QPointF(m_boundsSize.width() / 2, m_boundsSize.height() / 2));
    layoutSubviews();
}

QPointF KXPaintView::pointInBounds(const QPointF &widgetPoint) const
{
    return widgetPoint / m_zoom;
}

// Compares with the rounded size, so a canvas 300.4 wide in a widget of 300 is not taken for a
// resize. At other zooms the widget's size is the enlarged one and cannot be adopted.
void KXPaintView::layoutSubviews()
{
    // A plain resize (not through setFrameF) at zoom 1 gives the canvas that size.
    if (!m_placing && m_zoom == 1.0 && QSizeF(width(), height()) != m_boundsSize.toSize()) {
        m_boundsSize = QSizeF(width(), height());
        m_center = QPointF(x() + width() / 2.0, y() + height() / 2.0);
        m_layer->setBounds(QRectF(QPointF(0, 0), m_boundsSize));
        m_layer->setPosition(QPointF(m_boundsSize.width() / 2, m_boundsSize.height() / 2));
    }
    // Gives both layers the whole canvas while the image layer has no area, so strokes have room
    // without a picture. A frame already set is left alone.
    if (m_imageLayer->frame().isEmpty()) {
        const QRectF b(QPointF(0, 0), m_boundsSize);
        m_imageLayer->setFrame(b);
        m_paintingLayer->setFrame(b);
    }
}

void KXPaintView::panGestureDidResponse(platform::GestureRecognizer *recognizer)
{
    using S = platform::GestureRecognizer::State;
    switch (recognizer->state()) {
    case S::Began: {
        const QPointF inView = pointInBounds(recognizer->locationInView(this));
        const QPointF inImage = m_imageLayer->convertPointFromLayer(inView, m_layer);
        // Decided once per drag: one that starts in the margin is ignored even if it crosses the
        // picture later, and one that starts on the picture goes on outside it.
        m_touchShouldBegin = m_imageLayer->bounds().contains(inImage);
        if (m_touchShouldBegin)
            m_paintingLayer->panGestureAction(recognizer);
        break;
    }
    case S::Changed:
    case S::Ended:
    case S::Cancelled:
        if (m_touchShouldBegin)
            m_paintingLayer->panGestureAction(recognizer);
        break;
    default:
        break;
    }
}

void KXPaintView::paintEvent(QPaintEvent *e)
{
    platform::View::paintEvent(e);
    m_layer->displayIfNeeded();
    QPainter p(this);
    p.setClipRect(e->rect());
    // Layers draw in canvas points; only the painter knows the zoom.
    p.scale(m_zoom, m_zoom);
    m_layer->renderInContext(&p);
}

void KXPaintView::mousePressEvent(QMouseEvent *e)
{
    // Keep the drag: its moves come here for the pan recogniser.
    e->setAccepted(e->button() == Qt::LeftButton);
}
