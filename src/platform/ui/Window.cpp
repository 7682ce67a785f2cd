/*
 * Keeps one root controller's view filling a fixed-size window and tells that controller when it
 * appears and disappears. A root set while the window is hidden gets its appearance calls from
 * showEvent; one set while the window is on screen gets them in setRootViewController, as no show
 * event of the window follows. layoutSubviews stretches the root view and the presentation layers
 * to the window.
 */
#include "platform/ui/Window.h"

#include "platform/Bundle.h"
#include "platform/Screen.h"
#include "platform/ui/Palette.h"
#include "platform/ui/ViewController.h"

namespace platform {

namespace {
QPointer<Window> &keyWindowRef()
{
    static QPointer<Window> w;
    return w;
}
} // namespace

Window::Window(QWidget *parent) : View(parent)
{
    setObjectName(QStringLiteral("window"));
    setBackgroundColor(palette::background);
    setAttribute(Qt::WA_StyledBackground, false);
    setFixedSize(Screen::size().toSize());
    const QString name = Bundle::displayName();
    setWindowTitle(name.isEmpty() ? QStringLiteral("Vesmar") : name);
}

Window::~Window()
{
    // A root with another parent belongs to that parent; m_root is null if the controller was
    // deleted earlier.
    if (m_root && m_root->parent() == this)
        delete m_root.data();
}

Window *Window::keyWindow()
{
    return keyWindowRef();
}

void Window::setRootViewController(ViewController *vc)
{
    if (m_root == vc)
        return;
    ViewController *old = m_root;
    const bool visible = isVisible();
    if (old) {
        if (visible)
            old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded())
            old->view()->hide();
        if (visible)
            old->endAppearanceTransition();
        // Detached, the old view is no longer deleted as a child of this window. An owned
        // controller goes through deleteLater, so a call that came from its own code can still
        // return.
        if (old->isViewLoaded())
            old->view()->setParent(nullptr);
        if (old->parent() == this)
            old->deleteLater();
    }
    m_root = vc;
    if (!vc)
        return;
    if (!vc->parent())
        vc->setParent(this);
    View *v = vc->view();
    v->setParent(this);
    v->setGeometry(rect());
    // Below its siblings, so presentation layers already open stay above the new root.
    v->lower();
    v->show();
    if (visible) {
        vc->beginAppearanceTransition(true, false);
        vc->endAppearanceTransition();
    }
}

void Window::makeKeyAndVisible()
{
    keyWindowRef() = this;
    show();
}

QList<View *> Window::presentationLayers() const
{
    QList<View *> out;
    for (QObject *child : children()) {
        auto *v = qobject_cast<View *>(child);
        if (v && v->objectName() == QLatin1String("presentationHost"))
            out.append(v);
    }
    return out;
}

void Window::layoutSubviews()
{
    if (m_root && m_root->isViewLoaded())
        m_root->view()->setGeometry(rect());
    for (View *layer : presentationLayers())
        layer->setGeometry(rect());
}

void Window::showEvent(QShowEvent *e)
{
    // The base class runs the layout first, so the root view has its size before its controller
    // hears that it appears.
    View::showEvent(e);
    if (m_root) {
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
}

void Window::hideEvent(QHideEvent *e)
{
    View::hideEvent(e);
    if (m_root && m_root->isVisible()) {
        m_root->beginAppearanceTransition(false, false);
        m_root->endAppearanceTransition();
    }
}

} // namespace platform
