/*
 * Runs a screen's life: it makes the view on first use, steps the appearance states, links child
 * controllers and presents or dismisses other screens. Presenting and dismissing both start at the
 * outermost container, which alone holds the link to the presented screen. Each begins the
 * appearance changes, animates the layer and ends the changes in a finish method, which runs at
 * once when nothing animates. Controllers and views are held through QPointer, since they may be
 * deleted while an animation runs. Completions are posted through Dispatch::toMain.
 */
#include "platform/ui/ViewController.h"

#include "platform/Dispatch.h"
#include "platform/Logging.h"
#include "platform/Screen.h"
#include "platform/ui/Animator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Palette.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QDebug>

namespace platform {

namespace {
// One hook shared by all controllers, empty until the app sets it and created on first use.
ViewController::PresentationHook &presentationHook()
{
    static ViewController::PresentationHook hook;
    return hook;
}

constexpr double kTransitionSeconds = 0.3;

// These styles take the presenter off screen once the new screen has come in; under the others it
// stays shown and gets no disappearance calls.
bool hidesPresenter(ModalPresentationStyle s)
{
    return s == ModalPresentationStyle::FullScreen || s == ModalPresentationStyle::CurrentContext;
}

bool isSheet(ModalPresentationStyle s)
{
    return s == ModalPresentationStyle::PageSheet || s == ModalPresentationStyle::FormSheet ||
           s == ModalPresentationStyle::Automatic;
}

QString describe(const ViewController *vc)
{
    if (!vc)
        return QStringLiteral("(null)");
    QString name = QString::fromLatin1(vc->metaObject()->className());
    if (!vc->objectName().isEmpty())
        name += QLatin1Char(' ') + vc->objectName();
    return name;
}
// The layer of a presented screen: a full-window view above everything the window shows so far.
View *makePresentationHost(View *presenterView, ModalPresentationStyle style)
{
    // A presenter whose view isn't inside a Window uses the key window; if there is none either,
    // the layer goes into the view's own top-level widget.
    QWidget *top = presenterView->window();
    Window *window = qobject_cast<Window *>(top);
    if (!window)
        window = Window::keyWindow();
    QWidget *hostParent = window ? static_cast<QWidget *>(window) : top;
    auto *host = new View(hostParent);
    host->setObjectName(QStringLiteral("presentationHost"));
    // Kept on the layer so the dismissal animates by the style used here, even if the controller's
    // style has changed since.
    host->setProperty("vesmarPresentationStyle", int(style));
    return host;
}

// The screen fills its layer, or as a sheet stands below the status bar over a dimmed backdrop.
void showInHost(View *host, View *content, bool sheet)
{
    host->addSubview(content);
    View *dim = nullptr;
    if (sheet) {
        dim = new View(host);
        dim->setObjectName(QStringLiteral("presentationDimming"));
        dim->setBackgroundColor(palette::presentDim);
        // The backdrop is created after the content was added, so it would otherwise cover it.
        dim->lower();
        content->setCornerRadius(10);
        content->setClipsToBounds(true);
    }
    host->setLayoutHandler([content, sheet, dim](View *h) {
        if (dim)
            dim->setGeometry(h->rect());
        if (sheet) {
            // With a status bar of 20 the sheet starts at 30, and in a layer 667 high it gets a
            // height of 637.
            const int top = int(Screen::statusBarHeight()) + 10;
            content->setGeometry(0, top, h->width(), h->height() - top);
        } else {
            content->setGeometry(h->rect());
        }
    });
    host->setGeometry(host->parentWidget()->rect());
    host->show();
    host->raise();
    // Places the content now, because the caller reads its position as the resting point of the
    // animation.
    host->layoutIfNeeded();
}

} // namespace

ViewController::ViewController(QObject *parent) : QObject(parent) {}

// A view still in its layer is deleted with the layer, which nulls m_view, so the second delete
// doesn't hit it again.
ViewController::~ViewController()
{
    if (m_presentationHost)
        delete m_presentationHost.data();
    if (m_view)
        delete m_view.data();
}

// The view is set before viewDidLoad runs, so that method can call view() without loading again.
// If the view gets deleted elsewhere, the next call builds a new one and runs viewDidLoad once
// more.
View *ViewController::view()
{
    if (!m_view) {
        loadView();
        if (!m_view)
            setView(new View);
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView()
{
    auto *v = new View;
    v->setBackgroundColor(palette::background);
    setView(v);
}

void ViewController::setView(View *v)
{
    m_view = v;
    if (v && v->objectName().isEmpty())
        v->setObjectName(QString::fromLatin1(metaObject()->className()) + QStringLiteral(".view"));
}

void ViewController::setPrefersNavigationBarHidden(bool on)
{
    m_prefersNavigationBarHidden = on;
    // Only the top screen decides about the bar, so a controller lower in the stack just stores
    // the value.
    if (NavigationController *nav = navigationController(); nav && nav->topViewController() == this)
        nav->updateBar();
}

void ViewController::setTitle(const QString &t)
{
    m_title = t;
    navigationItem()->setTitle(t);
}

NavigationItem *ViewController::navigationItem()
{
    if (!m_navigationItem) {
        m_navigationItem = new NavigationItem(this);
        m_navigationItem->setTitle(m_title);
    }
    return m_navigationItem;
}

// Takes the title as it stands on first use; setTitle itself updates only the navigation item.
TabBarItem *ViewController::tabBarItem()
{
    if (!m_tabBarItem) {
        m_tabBarItem = new TabBarItem(this);
        m_tabBarItem->setTitle(m_title);
    }
    return m_tabBarItem;
}

// ---- appearance

QList<ViewController *> ViewController::childViewControllersForAppearance() const
{
    return childViewControllers();
}

// The state changes before the callback, so a nested call for the same direction returns early.
// The controller hears of the change before its children do. Turning back midway is allowed: from
// Appearing it goes to Disappearing, and viewDidAppear is then never sent for that appearance.
void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    m_lastAnimated = animated;
    if (appearing) {
        if (m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared)
            return;
        // Loads the view first, so viewDidLoad comes before viewWillAppear.
        view();
        m_appearance = Appearance::Appearing;
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappearing || m_appearance == Appearance::Disappeared)
            return;
        m_appearance = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    for (ViewController *child : childViewControllersForAppearance())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_lastAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_lastAnimated);
    } else {
        return;
    }
    // Asks all children, not just those picked for appearance; one that has no transition under
    // way returns by its state.
    for (ViewController *child : childViewControllers())
        child->endAppearanceTransition();
}

// ---- children

QList<ViewController *> ViewController::childViewControllers() const
{
    QList<ViewController *> out;
    for (const auto &c : m_children)
        if (c)
            out.append(c);
    return out;
}

// A child has one parent at a time, so it leaves the former one first. Adoption takes effect only
// if it has no QObject parent; otherwise its owner stays the same.
void ViewController::addChildViewController(ViewController *child)
{
    if (!child || child == this || child->m_parent == this)
        return;
    if (child->m_parent)
        child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    adopt(child);
    child->m_parent = this;
    m_children.append(child);
}

// Undoes the container link only. The QObject parent and the adopter remain, so the controller
// lives on until releaseAdopted or its owner deletes it.
void ViewController::removeFromParentViewController()
{
    ViewController *parent = m_parent;
    if (!parent)
        return;
    parent->m_children.removeAll(QPointer<ViewController>(this));
    m_parent = nullptr;
    didMoveToParentViewController(nullptr);
}

// Records the adopter beside the QObject parent, so a later release can tell an adopted controller
// from one whose parent was given by the caller.
bool ViewController::adopt(ViewController *vc)
{
    if (vc && !vc->parent()) {
        vc->setParent(this);
        vc->m_adopter = this;
        return true;
    }
    return false;
}

void ViewController::releaseAdopted(ViewController *vc)
{
    // Still being a child here or being presented from here counts as in use, and a controller
    // moved to another parent is no longer ours to delete.
    if (vc && vc->m_adopter == this && vc->parent() == this && vc->m_parent != this &&
        vc->m_presenting != this)
        vc->deleteLater();
}

// The search starts at the parent, so a navigation controller gets the one around it, not itself.
NavigationController *ViewController::navigationController() const
{
    for (ViewController *p = m_parent; p; p = p->m_parent)
        if (auto *nav = qobject_cast<NavigationController *>(p))
            return nav;
    return nullptr;
}

TabBarController *ViewController::tabBarController() const
{
    for (ViewController *p = m_parent; p; p = p->m_parent)
        if (auto *tab = qobject_cast<TabBarController *>(p))
            return tab;
    return nullptr;
}

// Follows container links only and doesn't cross from a presented screen to its presenter.
ViewController *ViewController::rootAncestor()
{
    ViewController *r = this;
    while (r->m_parent)
        r = r->m_parent;
    return r;
}

// A presented screen wins over visible children, and one on its way out is passed over. With a tab
// frame holding a stack that shows a screen, the walk goes frame, stack, screen; if the frame
// presents a sheet, it goes straight to the sheet and on from there. Returns nullptr only for a
// null root.
ViewController *ViewController::topViewController(ViewController *root)
{
    ViewController *vc = root;
    while (vc) {
        ViewController *r = vc->rootAncestor();
        if (r->m_presented && !r->m_presented->m_beingDismissed) {
            vc = r->m_presented;
            continue;
        }
        ViewController *child = vc->visibleChildViewController();
        if (!child)
            return vc;
        vc = child;
    }
    return nullptr;
}

// ---- presentation

void ViewController::setPresentationHook(PresentationHook hook)
{
    presentationHook() = std::move(hook);
}

ViewController *ViewController::presentedViewController() const
{
    const ViewController *r = this;
    while (r->m_parent)
        r = r->m_parent;
    return r->m_presented;
}

ViewController *ViewController::presentingViewController() const
{
    const ViewController *r = this;
    while (r->m_parent)
        r = r->m_parent;
    return r->m_presenting;
}

void ViewController::presentViewController(ViewController *vc, bool animated,
                                           std::function<void()> completion)
{
    ViewController *presenter = rootAncestor();
    // Refuses a controller that is already presented, sits in a container or belongs to this same
    // chain. Refusals return without running the completion.
    if (!vc || vc == this || vc->rootAncestor() == presenter || vc->m_presenting || vc->m_parent) {
        qCWarning(lcPlatform).noquote()
            << "refused to present" << describe(vc) << "from" << describe(this) << ": already shown";
        return;
    }
    if (presenter->m_presented) {
        qCWarning(lcPlatform).noquote() << "refused to present" << describe(vc) << "on" << describe(presenter)
                                        << "which is already presenting" << describe(presenter->m_presented);
        return;
    }
    // A screen on its way out takes nothing over it: what it presented would stay on the
    // window after it has gone.
    for (ViewController *p = presenter; p; p = p->m_presenting ? p->m_presenting->rootAncestor() : nullptr)
        if (p->m_beingDismissed) {
            qCWarning(lcPlatform).noquote() << "refused to present" << describe(vc) << "on"
                                            << describe(presenter) << "which is being dismissed";
            return;
        }
    if (presentationHook())
        presentationHook()(this, vc);
    const ModalPresentationStyle style = vc->modalPresentationStyle();

    // The links are set before the view is made, so viewDidLoad and the appearance calls can
    // already see who presents.
    presenter->m_presented = vc;
    vc->m_presenting = presenter;
    presenter->adopt(vc);
    vc->m_beingPresented = true;
    vc->m_hidesPresenter = hidesPresenter(style);

    View *host = makePresentationHost(presenter->view(), style);
    vc->m_presentationHost = host;
    View *content = vc->view();
    const bool sheet = isSheet(style);
    showInHost(host, content, sheet);

    vc->beginAppearanceTransition(true, animated);
    // The presenter isn't hidden when its own view contains the new layer, as that would hide the
    // new screen too.
    const bool hide = vc->m_hidesPresenter && presenter->isVisible() && !presenter->isAncestorOfLayer(host);
    if (hide)
        presenter->beginAppearanceTransition(false, animated);

    // If either controller is deleted before the animation ends, nothing is finished and the
    // completion doesn't run.
    QPointer<ViewController> self(presenter);
    QPointer<ViewController> presented(vc);
    auto done = [self, presented, hide, completion] {
        if (self && presented)
            self->finishPresentation(presented, hide, completion);
    };
    if (Animator::willAnimate(animated, kTransitionSeconds)) {
        QPointer<View> c(content);
        // Styles that leave the presenter visible fade in, except sheets, which slide up like full
        // screens.
        const bool fade = !sheet && !vc->m_hidesPresenter;
        // Each frame places the screen from where its layout puts it, never from where the
        // last frame left it.
        const QPoint rest = content->pos();
        Animator::animate(
            kTransitionSeconds, host,
            [c, fade, host, rest](double t) {
                if (!c)
                    return;
                // Sliding from below: with rest at 30 and a layer 667 high, t = 0.5 gives 30 + 333
                // = 363, and t = 1 gives 30.
                if (fade)
                    c->setAlpha(t);
                else
                    c->move(rest.x(), rest.y() + int((1.0 - t) * host->height()));
            },
            done);
    } else {
        done();
    }
}

bool ViewController::isAncestorOfLayer(QWidget *layer) const
{
    return m_view && layer && (layer == m_view || m_view->isAncestorOf(layer));
}

// Called on the presenter. Its layer is hidden only now, because it had to stay visible behind the
// incoming screen.
void ViewController::finishPresentation(ViewController *vc, bool hidPresenter,
                                        std::function<void()> completion)
{
    vc->m_beingPresented = false;
    // Dismissed while it came in: the dismissal, under way, ends both appearances and
    // leaves the presenter shown.
    if (!vc->m_beingDismissed) {
        // The screen where its layout puts it, whatever the last frame did.
        if (vc->m_presentationHost) {
            vc->m_presentationHost->setNeedsLayout();
            vc->m_presentationHost->layoutIfNeeded();
        }
        vc->endAppearanceTransition();
        if (hidPresenter) {
            // A presenter that is itself presented is hidden with its whole layer, backdrop
            // included; otherwise its view is hidden.
            QWidget *layer = m_presentationHost ? static_cast<QWidget *>(m_presentationHost.data())
                                                : static_cast<QWidget *>(m_view.data());
            if (layer)
                layer->hide();
            endAppearanceTransition();
        }
    }
    if (completion)
        Dispatch::toMain(completion);
}

// What this chain presents goes first; only if it presents nothing does it dismiss itself. If A
// presents B and B presents C, a call on A removes C and B, while a call on B or on C removes just
// C.
void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    ViewController *r = rootAncestor();
    ViewController *presenter = nullptr;
    if (r->m_presented)
        presenter = r;
    else if (r->m_presenting)
        presenter = r->m_presenting;
    // Nothing to dismiss still counts as done, so the completion runs.
    if (!presenter || !presenter->m_presented) {
        if (completion)
            Dispatch::toMain(completion);
        return;
    }
    // Everything presented above the presenter goes, the top one first.
    QList<ViewController *> chain;
    for (ViewController *p = presenter->m_presented; p; p = p->m_presented)
        chain.prepend(p);
    // A second request during a dismissal is dropped along with its completion.
    if (chain.first()->m_beingDismissed) {
        qCWarning(lcPlatform).noquote()
            << "refused to dismiss" << describe(chain.first()) << ": already being dismissed";
        return;
    }
    // All are marked before any callback runs, so a viewWillDisappear that tries to present over
    // one of them is refused.
    for (ViewController *vc : chain)
        vc->m_beingDismissed = true;
    for (ViewController *vc : chain)
        vc->beginAppearanceTransition(false, animated);
    // The last in the chain sits directly on the presenter, so its style tells whether the
    // presenter was hidden. The presenter is shown before the animation to be visible behind the
    // departing screen.
    ViewController *bottom = chain.last();
    const bool showPresenter = bottom->m_hidesPresenter && !presenter->isVisible();
    if (showPresenter) {
        QWidget *layer = presenter->m_presentationHost
                             ? static_cast<QWidget *>(presenter->m_presentationHost.data())
                             : static_cast<QWidget *>(presenter->m_view.data());
        if (layer)
            layer->show();
        presenter->beginAppearanceTransition(true, animated);
    }
    // Intermediate layers vanish at once; the top one slides away.
    for (int i = 1; i < chain.size(); ++i)
        if (chain[i]->m_presentationHost)
            chain[i]->m_presentationHost->hide();

    // Controllers deleted during the animation drop out of the list. If the presenter is gone, the
    // finish and the completion are skipped.
    QPointer<ViewController> self(presenter);
    QList<QPointer<ViewController>> guarded;
    for (ViewController *vc : chain)
        guarded.append(vc);
    auto done = [self, guarded, showPresenter, completion] {
        if (!self)
            return;
        QList<ViewController *> live;
        for (const auto &g : guarded)
            if (g)
                live.append(g);
        self->finishDismissal(live, showPresenter, completion);
    };
    ViewController *top = chain.first();
    View *host = top->m_presentationHost;
    if (host && top->isViewLoaded() && Animator::willAnimate(animated, kTransitionSeconds)) {
        QPointer<View> c(top->view());
        // Starts from where the screen is now, which may be partway in. From 30 in a layer 667
        // high it ends at 697, below the edge.
        const int startY = c->y();
        const bool fade =
            !isSheet(ModalPresentationStyle(host->property("vesmarPresentationStyle").toInt())) &&
            !top->m_hidesPresenter;
        Animator::animate(
            kTransitionSeconds, host,
            [c, fade, host, startY](double t) {
                if (!c)
                    return;
                if (fade)
                    c->setAlpha(1.0 - t);
                else
                    c->move(c->x(), startY + int(t * host->height()));
            },
            done);
    } else {
        done();
    }
}

// Works from the top screen down. Each gets viewDidDisappear while its view is still in the layer,
// and its links are cleared afterwards so it can be presented again.
void ViewController::finishDismissal(QList<ViewController *> chain, bool showedPresenter,
                                     std::function<void()> completion)
{
    for (ViewController *vc : chain) {
        vc->endAppearanceTransition();
        // The view leaves its layer so the controller can be shown again.
        if (vc->m_view) {
            vc->m_view->hide();
            // Deleting the layer would delete the view as its child, so the view is detached
            // first. Its alpha is restored because a fade leaves it at 0.
            vc->m_view->setParent(nullptr);
            vc->m_view->setAlpha(1.0);
        }
        if (vc->m_presentationHost)
            delete vc->m_presentationHost.data();
        vc->m_beingDismissed = false;
        ViewController *from = vc->m_presenting;
        vc->m_presenting = nullptr;
        if (from)
            from->m_presented = nullptr;
    }
    if (showedPresenter)
        endAppearanceTransition();

    // Adopted controllers go after the completion, which may still look at them.
    QList<QPointer<ViewController>> release;
    for (ViewController *vc : chain)
        release.append(vc);
    Dispatch::toMain([completion, release] {
        if (completion)
            completion();
        for (const auto &vc : release) {
            // The completion may have presented the controller again or put it in a container;
            // then it is kept.
            if (!vc || vc->m_presenting || vc->m_parent)
                continue;
            // Only a controller still owned by its adopter is deleted; one with a parent of its
            // own stays.
            if (vc->m_adopter && vc->parent() == vc->m_adopter)
                vc->deleteLater();
        }
    });
}

} // namespace platform
