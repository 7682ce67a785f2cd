/*
 * Builds the painting page and connects the editor's cancel and send callbacks to it. loadView
 * gives the root view its size first, because viewDidLoad creates the editor from that size and
 * from the picture set by then. Cancel either leaves the page or raises an alert, while send only
 * passes the painted picture on.
 */
#include "media/paint/KXPaintMainController.h"

#include "media/paint/KXPaintControllerView.h"
#include "media/paint/KXPaintStyle.h"
#include "platform/Screen.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

#include <QPointer>

KXPaintMainController::KXPaintMainController(QObject *parent) : platform::ViewController(parent) {}

void KXPaintMainController::loadView()
{
    // The page's view starts at the screen's size, as a loaded view does on the phone:
    // the editor's frames are fixed from it at creation.
    auto *v = new platform::View;
    v->resize(platform::Screen::size().toSize());
    setView(v);
}

void KXPaintMainController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setPrefersNavigationBarHidden(true);
    setInteractivePopDisabled(true);
    platform::View *root = view();
    root->setBackgroundColor(Qt::white);

    // The picture is handed over once, here; a later setEditImage does not reach this editor.
    m_paintControllerView =
        new KXPaintControllerView(QRectF(0, 0, root->width(), root->height()), m_editImage, root);
    m_paintControllerView->setBackgroundColor(KXPaintStyle::pageBackgroundColor());
    root->addSubview(m_paintControllerView);
    // The handler is kept by the root view, so it checks that the editor still exists before
    // resizing it.
    QPointer<KXPaintControllerView> pageView(m_paintControllerView);
    root->setLayoutHandler([pageView](platform::View *v) {
        if (pageView)
            pageView->setGeometry(v->rect());
    });

    // The editor holds these callbacks, and the guarded pointer turns them into no-ops once the
    // controller is gone.
    QPointer<KXPaintMainController> self(this);
    m_paintControllerView->didClickCancelBlock = [self](bool canUndo) {
        if (self)
            self->didClickCancel(canUndo);
    };
    m_paintControllerView->didClickSendBlock = [self](const QImage &painted) {
        if (self && self->didClickSendPaintedImageBlock)
            self->didClickSendPaintedImageBlock(painted);
    };
}

void KXPaintMainController::didClickCancel(bool canUndo)
{
    // With nothing to undo there is no work to lose, so the page closes without asking.
    if (!canUndo) {
        if (platform::NavigationController *nav = navigationController())
            nav->popViewController(true);
        return;
    }
    using platform::AlertAction;
    auto *alert = platform::AlertController::alertControllerWithTitle(
        kCancelAlertTitle, QString(), platform::AlertController::Style::Alert);
    // This choice has no handler, so the editor and its strokes stay as they are.
    alert->addAction(AlertAction::actionWithTitle(QStringLiteral("取消"), AlertAction::Style::Default));
    QPointer<KXPaintMainController> self(this);
    alert->addAction(AlertAction::actionWithTitle(
        QStringLiteral("退出"), AlertAction::Style::Default, [self](AlertAction *) {
            if (!self)
                return;
            // Looked up when the button is tapped, not when the alert is built, so it reflects
            // where the page is at that moment.
            if (platform::NavigationController *nav = self->navigationController())
                nav->popViewController(true);
        }));
    presentViewController(alert, true);
}
