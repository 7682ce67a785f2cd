/*
 * Keeps a stack of child view controllers and shows the last one under a navigation bar, sliding
 * screens sideways on push and pop. Each operation edits m_stack first and then hands the old top,
 * the new top and the removed controllers to showTop. That method swaps the views, sends the
 * appearance calls, refreshes the bar and, once the transition ends, detaches what was removed.
 * m_transitioning marks a running slide; layout and the back swipe both respect it. An
 * application-wide event filter turns a rightward drag into a pop.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/Animator.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"

#include "platform/Logging.h"
#include "platform/ui/Palette.h"
#include "platform/ui/ScrollView.h"

#include <QApplication>
#include <QDebug>
#include <QMouseEvent>

namespace platform {

namespace {
constexpr double kPushSeconds = 0.3;
}

// Watches mouse events on the stack's screens for the back swipe.
class BackSwipe : public QObject {
public:
    // A child of the controller, so it is destroyed with it, and Qt then drops the event filter.
    explicit BackSwipe(NavigationController *nav) : QObject(nav), m_nav(nav)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // As a filter on the application this sees the events of every object, so the cheap type
        // test comes first and events outside the content view are let through.
        const QEvent::Type t = event->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !m_nav->m_content || !(w == m_nav->m_content || m_nav->m_content->isAncestorOf(w)))
            return false;
        auto *e = static_cast<QMouseEvent *>(event);
        const QPointF pos = e->globalPosition();
        if (t == QEvent::MouseButtonPress) {
            m_active = false;
            ViewController *top = m_nav->topViewController();
            // Whether a drag may become a swipe is decided once, at the press. The press itself is
            // passed on, so the widget under it still reacts normally.
            m_candidate = e->button() == Qt::LeftButton && m_nav->m_backSwipeEnabled &&
                          !(top && top->interactivePopDisabled()) && m_nav->viewControllers().size() > 1 &&
                          !m_nav->m_transitioning && allowedFrom(w) &&
                          withinStartDistance(e->globalPosition());
            m_start = pos;
            return false;
        }
        if (!m_candidate)
            return false;
        ViewController *top = m_nav->topViewController();
        const QPointF d = pos - m_start;
        if (t == QEvent::MouseMove) {
            if (!m_active) {
                // Starts after 10 points to the right, and only if the drag is at least twice as
                // wide as it is high: (12, 5) starts it, (12, 7) does not. Until then moves still
                // reach the widgets.
                if (d.x() < 10 || std::abs(d.x()) < 2 * std::abs(d.y()))
                    return false;
                m_active = true;
            }
            // The screen follows the drag but is held at 0 when the pointer goes back left of the
            // start. Moves are consumed from here on.
            if (top && top->isViewLoaded())
                top->view()->move(int(std::max(0.0, d.x())), 0);
            return true;
        }
        // Release.
        m_candidate = false;
        // The drag never became a swipe, so the release goes through as an ordinary click.
        if (!m_active)
            return false;
        m_active = false;
        // Put back at 0 before the pop, whose slide starts from there. The pop needs more than a
        // third of the width: over 130 points when the content is 390 wide.
        if (top && top->isViewLoaded())
            top->view()->move(0, 0);
        if (d.x() > m_nav->m_content->width() / 3.0)
            m_nav->popViewController(true);
        return true;
    }

private:
    bool withinStartDistance(const QPointF &globalPos) const
    {
        // A limit of 0 or less allows the swipe from anywhere. A limit of 40 refuses a press at x
        // 41, measured in the content view.
        ViewController *top = m_nav->topViewController();
        const double limit = top ? top->interactivePopMaxAllowedInitialDistanceToLeftEdge() : 0;
        return limit <= 0 || m_nav->m_content->mapFromGlobal(globalPos).x() <= limit;
    }
    bool allowedFrom(QWidget *w) const
    {
        // Walks up from the pressed widget to the content view; one scroll view on the way that
        // disallows the back swipe is enough to refuse it.
        for (QWidget *p = w; p && p != m_nav->m_content; p = p->parentWidget())
            if (auto *sv = qobject_cast<ScrollView *>(p); sv && !sv->allowsBackSwipe())
                return false;
        return true;
    }
    NavigationController *m_nav;
    bool m_candidate = false;
    bool m_active = false;
    QPointF m_start;
};

NavigationController::NavigationController(ViewController *root, QObject *parent) : ViewController(parent)
{
    // No view exists yet, so this only records the root and makes it a child; loadView places its
    // view later.
    if (root)
        pushViewController(root, false);
}

void NavigationController::loadView()
{
    auto *v = new View;
    v->setBackgroundColor(palette::background);
    m_content = new View(v);
    m_content->setObjectName(QStringLiteral("navigationContent"));
    m_bar = new NavigationBar(v);
    m_bar->setBackHandler([this] { popViewController(true); });
    // layoutContent returns early until setView below has run, so a layout before that does
    // nothing.
    v->setLayoutHandler([this](View *) { layoutContent(); });
    setView(v);
    new BackSwipe(this);
    // Controllers stacked before the view existed get their views placed here, with only the last
    // one visible.
    for (const auto &vc : std::as_const(m_stack)) {
        if (vc) {
            vc->view()->setParent(m_content);
            vc->view()->setVisible(vc == m_stack.last());
        }
    }
    updateBar();
}

NavigationBar *NavigationController::navigationBar()
{
    // Asks for the view first, because m_bar is created in loadView.
    view();
    return m_bar;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    Q_UNUSED(animated);
    // Before the view is loaded only the flag is kept. Afterwards layoutContent has the final
    // word: with hidden false, the bar still stays hidden if the top controller prefers that.
    m_barHidden = hidden;
    if (isViewLoaded()) {
        m_bar->setHidden(hidden);
        layoutContent();
    }
}

void NavigationController::layoutContent()
{
    if (!isViewLoaded())
        return;
    View *v = view();
    const bool hidden = barHiddenNow();
    const int barH = hidden ? 0 : NavigationBar::barHeight();
    // The bar keeps its full height even when hidden; it is the content view that moves up to 0
    // and takes over the space.
    m_bar->setGeometry(0, 0, v->width(), NavigationBar::barHeight());
    m_bar->setHidden(hidden);
    m_bar->raise();
    m_content->setGeometry(0, barH, v->width(), std::max(0, v->height() - barH));
    // During a slide the animation owns the screens' positions, and resetting them here would make
    // them jump. The end of the transition calls this again.
    if (!m_transitioning) {
        for (const auto &vc : std::as_const(m_stack))
            if (vc && vc->isViewLoaded())
                vc->view()->setGeometry(m_content->rect());
    }
}

void NavigationController::detach(ViewController *vc)
{
    // Checked again at the end of a transition: a controller that was put back on the stack
    // meanwhile keeps its parent.
    if (vc && vc->parentViewController() == this && !m_stack.contains(QPointer<ViewController>(vc)))
        vc->removeFromParentViewController();
}

QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> out;
    // Stack entries are guarded pointers, so controllers destroyed elsewhere are left out, and
    // counts taken from this list cover live ones only.
    for (const auto &vc : m_stack)
        if (vc)
            out.append(vc);
    return out;
}

ViewController *NavigationController::topViewController() const
{
    for (int i = m_stack.size() - 1; i >= 0; --i)
        if (m_stack[i])
            return m_stack[i];
    return nullptr;
}

ViewController *NavigationController::visibleViewController() const
{
    if (ViewController *p = presentedViewController())
        return p;
    return topViewController();
}

QList<ViewController *> NavigationController::childViewControllersForAppearance() const
{
    // Only the top controller takes part in appearance changes; those below it are covered.
    ViewController *top = topViewController();
    return top ? QList<ViewController *>{top} : QList<ViewController *>{};
}

bool NavigationController::barHiddenNow() const
{
    ViewController *top = topViewController();
    return m_barHidden || (top && top->prefersNavigationBarHidden());
}

void NavigationController::updateBar()
{
    if (!m_bar)
        return;
    // The content's top edge depends on whether the bar shows, so a new top with another
    // preference needs a new layout. isHidden() reads the bar's own flag, whether or not its
    // window is on screen.
    if (m_bar->isHidden() != barHiddenNow())
        layoutContent();
    ViewController *top = topViewController();
    m_bar->showItem(top ? top->navigationItem() : nullptr, viewControllers().size() > 1);
}

void NavigationController::notifyStack()
{
    // The bar is brought up to date first, so a stackChanged handler already finds it showing the
    // new top.
    updateBar();
    if (stackChanged)
        stackChanged(this);
    if (TabBarController *tab = tabBarController())
        tab->updateTabBarVisibility();
}

void NavigationController::showTop(ViewController *from, ViewController *to, bool animated, bool forward,
                                   QList<ViewController *> removed)
{
    // Read once and captured below, so that each begin call is matched by an end call even if
    // visibility changes during the slide.
    const bool live = isVisible();
    // Nothing to slide when the view is not loaded or the top stays the same, so the removed
    // controllers are let go at once.
    if (!isViewLoaded() || from == to) {
        for (ViewController *r : removed) {
            detach(r);
            if (r->isViewLoaded())
                r->view()->hide();
            releaseAdopted(r);
        }
        notifyStack();
        return;
    }
    View *toView = to ? to->view() : nullptr;
    if (toView) {
        toView->setParent(m_content);
        toView->setGeometry(m_content->rect());
        toView->show();
        // On a push the new screen slides in over the old one; on a pop the old one stays above
        // and uncovers the new.
        if (forward)
            toView->raise();
        else if (from && from->isViewLoaded())
            from->view()->raise();
    }
    if (live) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    notifyStack();
    // Guarded pointers, because controllers may be destroyed while the slide is running.
    QPointer<ViewController> f(from), t(to);
    QList<QPointer<ViewController>> gone;
    for (ViewController *r : removed)
        gone.append(r);
    // Ends the transition, at once or after the slide. The flag is cleared first, or layoutContent
    // below would leave the screens where the slide put them. releaseAdopted comes last, when the
    // removed controllers have had their end calls and their views are hidden.
    auto finish = [this, f, t, gone, live] {
        m_transitioning = false;
        for (const auto &r : gone)
            if (r)
                detach(r);
        if (f && f != t && f->isViewLoaded())
            f->view()->hide();
        if (live) {
            if (f)
                f->endAppearanceTransition();
            if (t)
                t->endAppearanceTransition();
        }
        layoutContent();
        for (const auto &r : gone) {
            if (!r)
                continue;
            if (r->isViewLoaded())
                r->view()->hide();
            releaseAdopted(r);
        }
    };
    // A slide needs a visible stack and a screen at both ends; a first push, for example, finishes
    // immediately.
    if (live && Animator::willAnimate(animated, kPushSeconds) && from && to) {
        m_transitioning = true;
        const int w = m_content->width();
        QPointer<View> fv(from->view()), tv(toView);
        Animator::animate(
            kPushSeconds, this,
            [fv, tv, w, forward](double p) {
                // The upper screen travels the full width and the lower one a third of it. Halfway
                // through at width 390, a push has the new screen at 195 and the old one at -65; a
                // pop has the old one at 195 and the new one at -65.
                if (forward) {
                    if (tv)
                        tv->move(int((1 - p) * w), 0);
                    if (fv)
                        fv->move(int(-p * w / 3), 0);
                } else {
                    if (fv)
                        fv->move(int(p * w), 0);
                    if (tv)
                        tv->move(int(-(1 - p) * w / 3), 0);
                }
            },
            finish);
    } else {
        finish();
    }
}

void NavigationController::pushViewController(ViewController *vc, bool animated)
{
    // A controller may have one parent and one place in the stack, so null, stacked or already
    // parented ones are refused and the stack is left as it was.
    if (!vc || viewControllers().contains(vc) || vc->parentViewController()) {
        qCWarning(lcPlatform) << "refused to push a controller that is already shown";
        return;
    }
    // Read before the append, which makes vc the top.
    ViewController *from = topViewController();
    addChildViewController(vc);
    m_stack.append(vc);
    vc->didMoveToParentViewController(this);
    showTop(from, vc, animated, true, {});
}

ViewController *NavigationController::popViewController(bool animated)
{
    QList<ViewController *> vcs = viewControllers();
    // The root is never popped; with fewer than two controllers the result is null.
    if (vcs.size() < 2)
        return nullptr;
    ViewController *from = vcs.last();
    // Removed before showTop's arguments are read, so topViewController() already gives the screen
    // underneath.
    m_stack.removeAll(QPointer<ViewController>(from));
    // It leaves its parent when its transition ends: until then (its will-disappear
    // included) it still has its navigation controller, as on the phone.
    from->willMoveToParentViewController(nullptr);
    showTop(from, topViewController(), animated, false, {from});
    return from;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    QList<ViewController *> vcs = viewControllers();
    if (vcs.size() < 2)
        return {};
    return popToViewController(vcs.first(), animated);
}

QList<ViewController *> NavigationController::popToViewController(ViewController *target, bool animated)
{
    QList<ViewController *> vcs = viewControllers();
    const int idx = int(vcs.indexOf(target));
    // Nothing to do when the target is not in the stack or is already the top. With A, B, C, D and
    // target B the index is 1 and C and D are popped: C is hidden at once and D slides away.
    if (idx < 0 || idx == vcs.size() - 1)
        return {};
    QList<ViewController *> popped = vcs.mid(idx + 1);
    ViewController *from = vcs.last();
    for (ViewController *vc : popped) {
        m_stack.removeAll(QPointer<ViewController>(vc));
        vc->willMoveToParentViewController(nullptr);
        // Screens between the top and the target leave without showing.
        if (vc != from && vc->isViewLoaded())
            vc->view()->hide();
    }
    showTop(from, target, animated, false, popped);
    return popped;
}

void NavigationController::replaceViewController(ViewController *old, ViewController *vc)
{
    // Takes charge of vc: without a navigation controller to put it in, it is deleted here.
    // Otherwise the new list goes through setViewControllers, where a controller not yet in the
    // stack slides in as a push.
    NavigationController *nav = old ? old->navigationController() : nullptr;
    if (!nav) {
        delete vc;
        return;
    }
    QList<ViewController *> stack = nav->viewControllers();
    stack.removeAll(old);
    stack.append(vc);
    nav->setViewControllers(stack, true);
}

void NavigationController::setViewControllers(const QList<ViewController *> &list, bool animated)
{
    QList<ViewController *> old = viewControllers();
    ViewController *from = old.isEmpty() ? nullptr : old.last();
    QList<ViewController *> removed;
    // Controllers missing from the new list are told they are leaving now, but stay children until
    // showTop or the branch below detaches them.
    for (ViewController *vc : old) {
        if (!list.contains(vc)) {
            m_stack.removeAll(QPointer<ViewController>(vc));
            vc->willMoveToParentViewController(nullptr);
            removed.append(vc);
        }
    }
    m_stack.clear();
    for (ViewController *vc : list) {
        // The stack is rebuilt from empty, so this test skips nulls and the second occurrence of a
        // controller.
        if (!vc || viewControllers().contains(vc))
            continue;
        // Controllers kept from the old stack are already children and are not told again that
        // they moved.
        if (vc->parentViewController() != this) {
            addChildViewController(vc);
            vc->didMoveToParentViewController(this);
        }
        m_stack.append(vc);
        if (vc != list.last() && vc->isViewLoaded())
            vc->view()->hide();
    }
    ViewController *to = topViewController();
    // The direction depends on whether the new top was in the old stack: from A, B, C to A, D
    // slides forward, to A alone slides back.
    const bool forward = !old.contains(to);
    // The same top means no transition, so controllers removed from below it are released
    // directly.
    if (from == to) {
        for (ViewController *r : removed) {
            detach(r);
            if (r->isViewLoaded())
                r->view()->hide();
            releaseAdopted(r);
        }
        notifyStack();
        return;
    }
    showTop(removed.contains(from) || old.contains(from) ? from : nullptr, to, animated, forward, removed);
}

bool NavigationController::shouldAutorotate() const
{
    // This and the four queries below answer for the top controller, so each screen decides its
    // own rotation and status bar; an empty stack falls back to the base class.
    ViewController *top = topViewController();
    return top ? top->shouldAutorotate() : ViewController::shouldAutorotate();
}

int NavigationController::supportedInterfaceOrientations() const
{
    ViewController *top = topViewController();
    return top ? top->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

int NavigationController::preferredInterfaceOrientationForPresentation() const
{
    ViewController *top = topViewController();
    return top ? top->preferredInterfaceOrientationForPresentation()
               : ViewController::preferredInterfaceOrientationForPresentation();
}

bool NavigationController::prefersStatusBarHidden() const
{
    ViewController *top = topViewController();
    return top ? top->prefersStatusBarHidden() : ViewController::prefersStatusBarHidden();
}

int NavigationController::preferredStatusBarStyle() const
{
    ViewController *top = topViewController();
    return top ? top->preferredStatusBarStyle() : ViewController::preferredStatusBarStyle();
}

} // namespace platform
