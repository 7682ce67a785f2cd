#pragma once

#include "platform/ui/ViewController.h"

#include <QImage>
#include <functional>

class KXPaintControllerView;

// The paint editor page: pushed with the picture to paint on, it shows the painting
// interface full screen (no status bar, no navigation bar, no back swipe) and hands the
// painted picture to didClickSendPaintedImageBlock. It does not close itself on a send;
// the opener does. Cancel pops it, asking first while there is something to undo.
class KXPaintMainController : public platform::ViewController {
    Q_OBJECT
public:
    explicit KXPaintMainController(QObject *parent = nullptr);

    // Must be set before the view loads.
    QImage editImage() const { return m_editImage; }
    void setEditImage(const QImage &image) { m_editImage = image; }
    std::function<void(const QImage &painted)> didClickSendPaintedImageBlock;
    KXPaintControllerView *paintControllerView() const { return m_paintControllerView; }

    void loadView() override;
    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }

    static inline const QString kCancelAlertTitle = QStringLiteral("编辑尚未保存，确定要退出吗？");

private:
    void didClickCancel(bool canUndo);

    QImage m_editImage;
    KXPaintControllerView *m_paintControllerView = nullptr;
};
