/*
 * Turns drags and touches into brush calls and merges each finished stroke into one bitmap. Both
 * kinds of input are converted to layer coordinates and meet in strokeStep, which drives the brush
 * and asks for redraws. Undo and redo swap the whole bitmap for one from the shared store, then
 * update the flags that observers listen to.
 */
#include "media/paint/KXPaintLayer.h"

#include "media/paint/KXPaintImageManager.h"
#include "media/paint/KXPaintView.h"
#include "platform/ui/GestureRecognizer.h"

#include <QEventPoint>
#include <QPainter>

KXPaintLayer::KXPaintLayer(QObject *parent) : platform::Layer(parent)
{
    setDrawsContent(true);
}

QPointF KXPaintLayer::pointFromView(QWidget *view, const QPointF &pointInView) const
{
    // A paint canvas first maps the point into its own bounds, and the conversion then starts from
    // its layer. Points from other views are converted with no source layer.
    if (auto *canvas = qobject_cast<KXPaintView *>(view))
        return convertPointFromLayer(canvas->pointInBounds(pointInView), canvas->layer());
    return convertPointFromLayer(pointInView, nullptr);
}

void KXPaintLayer::panGestureAction(platform::GestureRecognizer *recognizer)
{
    if (!m_paintBrush || !recognizer)
        return;
    using S = platform::GestureRecognizer::State;
    Step step = Step::Other;
    switch (recognizer->state()) {
    case S::Began:
        step = Step::Began;
        break;
    case S::Changed:
        step = Step::Changed;
        break;
    case S::Ended:
    // A cancelled drag counts as finished: what was drawn so far is kept and gets its own undo
    // step.
    case S::Cancelled:
        step = Step::Ended;
        break;
    default:
        break;
    }
    QWidget *view = recognizer->view();
    strokeStep(step, pointFromView(view, recognizer->locationInView(view)));
}

void KXPaintLayer::touchAction(const QEventPoint &touch, QWidget *view)
{
    if (!m_paintBrush)
        return;
    Step step = Step::Other;
    switch (touch.state()) {
    case QEventPoint::Pressed:
        step = Step::Began;
        break;
    case QEventPoint::Updated:
        step = Step::Changed;
        break;
    case QEventPoint::Released:
        step = Step::Ended;
        break;
    default:
        break;
    }
    strokeStep(step, pointFromView(view, touch.position()));
}

void KXPaintLayer::strokeStep(Step step, const QPointF &p)
{
    if (!m_paintBrush)
        return;
    switch (step) {
    case Step::Began:
        m_brushShouldDraw = true;
        m_paintBrush->beginAtPoint(p);
        break;
    case Step::Changed:
        m_paintBrush->moveToPoint(p);
        break;
    case Step::Ended: {
        // What was marked but not yet shown is drawn while the brush still holds its path,
        // so the snapshot has the whole stroke.
        displayIfNeeded();
        m_paintBrush->end();
        // From here drawInContext leaves the brush out, so the stroke must already have been drawn
        // by displayIfNeeded above.
        m_brushShouldDraw = false;
        m_bitmap = renderedImage(false, contentsScale());
        // A new stroke drops what was undone; the flags follow the store, told after it.
        auto &store = KXPaintImageManager::sharedImageManger();
        store.addImage(m_bitmap);
        setCanUndo(true);
        setCanRedo(store.canRedo());
        break;
    }
    case Step::Other:
        break;
    }
    // Checked after each step, once the brush has taken in the new point, so the rectangle belongs
    // to its latest state.
    if (m_paintBrush->needsDraw())
        setNeedsDisplayInRect(m_paintBrush->redrawRect());
}

void KXPaintLayer::drawInContext(QPainter *context)
{
    // The finished strokes go underneath and the running one on top. The bitmap is null on a bare
    // canvas.
    if (!m_bitmap.isNull())
        context->drawImage(bounds().topLeft(), m_bitmap);
    if (m_brushShouldDraw && m_paintBrush)
        m_paintBrush->drawInContext(context);
}

void KXPaintLayer::undo()
{
    if (!canUndo())
        return;
    auto &store = KXPaintImageManager::sharedImageManger();
    // Undoing the only stroke gives a null image. Setting its pixel ratio does nothing, canUndo
    // turns false and the canvas is redrawn bare.
    m_bitmap = store.imageForUndo();
    // Stored snapshots come back without their scale; they are always at ours.
    m_bitmap.setDevicePixelRatio(contentsScale());
    setCanUndo(store.canUndo());
    setCanRedo(true);
    setNeedsDisplay();
}

void KXPaintLayer::redo()
{
    auto &store = KXPaintImageManager::sharedImageManger();
    // Only a snapshot the store still holds comes back; nothing else blanks the canvas.
    if (!canRedo() || !store.canRedo()) {
        // Setting the flag notifies observers even when the value stays the same, so it is touched
        // only when it really changes.
        if (canRedo())
            setCanRedo(false);
        return;
    }
    m_bitmap = store.imageForRedo();
    // At a scale of 3, a snapshot 1200 pixels wide must draw 400 points wide; with a ratio of 1 it
    // would cover 1200 points.
    m_bitmap.setDevicePixelRatio(contentsScale());
    setCanRedo(store.canRedo());
    setCanUndo(true);
    setNeedsDisplay();
}

void KXPaintLayer::clear()
{
    if (m_bitmap.isNull())
        return;
    m_bitmap = QImage();
    setCanUndo(false);
    setCanRedo(false);
    // The snapshots go along with the picture, so a clear cannot itself be undone.
    KXPaintImageManager::sharedImageManger().removeAllImages();
    setNeedsDisplay();
}
