#pragma once

#include "media/paint/KXPaintBrustProtocal.h"
#include "platform/Observable.h"
#include "platform/ui/Layer.h"

#include <QImage>
#include <memory>

class QEventPoint;
class QWidget;

namespace platform {
class GestureRecognizer;
}

// The strokes over the picture: runs the current brush over a drag, keeps every finished
// stroke in one transparent bitmap at the screen's scale, hands a snapshot of it to the
// undo store at the end of each stroke and steps through the store on undo and redo.
// During a stroke only the brush's redraw rectangle is redisplayed.
class KXPaintLayer : public platform::Layer {
    Q_OBJECT
public:
    explicit KXPaintLayer(QObject *parent = nullptr);

    // Told on every set, even to the same value.
    platform::ObservableFlag &canUndoFlag() { return m_canUndo; }
    platform::ObservableFlag &canRedoFlag() { return m_canRedo; }
    bool canUndo() const { return m_canUndo.value(); }
    void setCanUndo(bool on) { m_canUndo.set(on); }
    bool canRedo() const { return m_canRedo.value(); }
    void setCanRedo(bool on) { m_canRedo.set(on); }

    bool brushShouldDraw() const { return m_brushShouldDraw; }
    std::shared_ptr<KXPaintBrustProtocal> paintBrush() const { return m_paintBrush; }
    void setPaintBrush(std::shared_ptr<KXPaintBrustProtocal> brush) { m_paintBrush = std::move(brush); }
    QImage bitmap() const { return m_bitmap; }

    // One step of a stroke from the recogniser's state; its view is the canvas.
    void panGestureAction(platform::GestureRecognizer *recognizer);
    // The same from a touch's state (pressed, moved, released, cancelled), at a point in
    // the canvas view's coordinates.
    void touchAction(const QEventPoint &touch, QWidget *view);

    void drawInContext(QPainter *context) override;
    void clear();
    void undo();
    void redo();

    enum class Step { Began, Changed, Ended, Other };
    // The stroke step itself, at a point in this layer's coordinates.
    void strokeStep(Step step, const QPointF &point);

private:
    QPointF pointFromView(QWidget *view, const QPointF &pointInView) const;

    platform::ObservableFlag m_canUndo{false};
    platform::ObservableFlag m_canRedo{false};
    bool m_brushShouldDraw = false;
    std::shared_ptr<KXPaintBrustProtocal> m_paintBrush;
    QImage m_bitmap;
};
