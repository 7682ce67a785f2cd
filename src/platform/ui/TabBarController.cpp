/*
 * Runs a set of child screens of which one, at m_selected, shows above a tab bar. A tap travels
 * from the bar's handler to tapItem, which consults the delegate and then calls select;
 * programmatic selection enters select directly. select swaps the child views, sends the
 * appearance transitions and updates the bar. Before the view is loaded only the tabs and the
 * index are recorded, and loadView applies them later.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Palette.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

namespace platform {

TabBarController::TabBarController(QObject *parent) : ViewController(parent) {}

void TabBarController::loadView()
{
    auto *v = new View;
    v->setBackgroundColor(palette::background);
    m_content = new View(v);
    m_content->setObjectName(QStringLiteral("tabBarContent"));
    m_bar = new TabBar(v);
    m_bar->setTapHandler([this](int i) { tapItem(i); });
    v->setLayoutHandler([this](View *) { layoutContent(); });
    setView(v);
    QList<TabBarItem *> items;
    // A destroyed screen still contributes a null item, because taps come back as an index into
    // m_tabs and both lists must line up.
    for (const auto &vc : std::as_const(m_tabs))
        items.append(vc ? vc->tabBarItem() : nullptr);
    m_bar->setItems(items);
    m_bar->setSelectedIndex(m_selected);
    if (ViewController *sel = selectedViewController()) {
        sel->view()->setParent(m_content);
        sel->view()->show();
    }
    updateTabBarVisibility();
}

TabBar *TabBarController::tabBar()
{
    // Asking for the view makes sure loadView has run and m_bar exists.
    view();
    return m_bar;
}

void TabBarController::layoutContent()
{
    // updateTabBarVisibility can be called before the view is loaded; going on to view() would
    // force it to load.
    if (!isViewLoaded())
        return;
    View *v = view();
    const int barH = TabBar::barHeight();
    m_bar->setGeometry(0, v->height() - barH, v->width(), barH);
    m_bar->setHidden(m_barHidden);
    m_bar->raise();
    // With a bottom inset of 34 the bar is 49 + 34 = 83 high, so an 800 high view leaves 717 for
    // the content, or all 800 while the bar is hidden.
    m_content->setGeometry(0, 0, v->width(), m_barHidden ? v->height() : v->height() - barH);
    if (ViewController *sel = selectedViewController())
        sel->view()->setGeometry(m_content->rect());
}

void TabBarController::setViewControllers(const QList<ViewController *> &vcs)
{
    ViewController *old = selectedViewController();
    const bool live = isVisible();
    for (ViewController *vc : viewControllers()) {
        if (!vcs.contains(vc)) {
            // The screen on display gets its disappearance calls while it is still a child, before
            // its view is hidden and it is removed.
            if (vc == old && live) {
                vc->beginAppearanceTransition(false, false);
                vc->endAppearanceTransition();
            }
            if (vc->isViewLoaded())
                vc->view()->hide();
            vc->removeFromParentViewController();
            releaseAdopted(vc);
        }
    }
    m_tabs.clear();
    for (ViewController *vc : vcs) {
        if (!vc)
            continue;
        // Screens kept from the previous list are already children, so they are not added or
        // notified again.
        if (vc->parentViewController() != this) {
            addChildViewController(vc);
            vc->didMoveToParentViewController(this);
        }
        m_tabs.append(vc);
    }
    // Clearing the index keeps select from returning early when the kept screen lands on the same
    // index; the rebuilt bar still needs its selection set.
    m_selected = -1;
    if (isViewLoaded()) {
        QList<TabBarItem *> items;
        for (ViewController *vc : viewControllers())
            items.append(vc->tabBarItem());
        m_bar->setItems(items);
    }
    if (!m_tabs.isEmpty())
        select(vcs.indexOf(old) >= 0 ? int(vcs.indexOf(old)) : 0, false);
}

QList<ViewController *> TabBarController::viewControllers() const
{
    QList<ViewController *> out;
    for (const auto &vc : m_tabs)
        if (vc)
            out.append(vc);
    return out;
}

ViewController *TabBarController::selectedViewController() const
{
    return m_selected >= 0 && m_selected < m_tabs.size() ? m_tabs[m_selected].data() : nullptr;
}

void TabBarController::setSelectedIndex(int index)
{
    select(index, false);
}

void TabBarController::setSelectedViewController(ViewController *vc)
{
    const int i = int(viewControllers().indexOf(vc));
    if (i >= 0)
        select(i, false);
}

QList<ViewController *> TabBarController::childViewControllersForAppearance() const
{
    ViewController *sel = selectedViewController();
    return sel ? QList<ViewController *>{sel} : QList<ViewController *>{};
}

void TabBarController::tapItem(int index)
{
    if (index < 0 || index >= m_tabs.size() || !m_tabs[index])
        return;
    ViewController *vc = m_tabs[index];
    if (m_delegate) {
        // Only an explicit false stops the tap, and then neither the selection nor the bar
        // changes.
        const std::optional<bool> ok = m_delegate->shouldSelectViewController(this, vc);
        if (ok.has_value() && !*ok)
            return;
    }
    if (index == m_selected) {
        // Tapping the selected tab takes its stack back to the root, as on the phone.
        if (auto *nav = qobject_cast<NavigationController *>(vc))
            nav->popToRootViewController(true);
    } else {
        select(index, true);
    }
    // Also sent when the selected tab is tapped again, after its stack was popped.
    if (m_delegate)
        m_delegate->didSelectViewController(this, vc);
}

void TabBarController::select(int index, bool fromTap)
{
    Q_UNUSED(fromTap);
    if (index < 0 || index >= m_tabs.size())
        return;
    ViewController *from = selectedViewController();
    ViewController *to = m_tabs[index];
    if (from == to && m_selected == index)
        return;
    m_selected = index;
    if (isViewLoaded()) {
        const bool live = isVisible();
        // Transitions are sent only while this frame is itself visible. Both screens begin before
        // either ends, so the view swap falls between the begin and end calls.
        if (live && from)
            from->beginAppearanceTransition(false, false);
        View *tv = to->view();
        // Qt hides a widget when its parent changes, so show must come after setParent. The new
        // view is up before the old one is hidden, which avoids baring the background.
        tv->setParent(m_content);
        tv->setGeometry(m_content->rect());
        tv->show();
        if (live)
            to->beginAppearanceTransition(true, false);
        if (from && from != to && from->isViewLoaded())
            from->view()->hide();
        if (live) {
            if (from)
                from->endAppearanceTransition();
            to->endAppearanceTransition();
        }
        m_bar->setSelectedIndex(index);
        // The new tab's stack may want the bar hidden where the old one did not, so this is
        // decided anew and the content laid out again.
        updateTabBarVisibility();
    }
}

void TabBarController::updateTabBarVisibility()
{
    bool hidden = false;
    if (auto *nav = qobject_cast<NavigationController *>(selectedViewController())) {
        // One such screen anywhere in the stack is enough, not just the top one. A tab that is not
        // a navigation stack always shows the bar.
        for (ViewController *vc : nav->viewControllers())
            hidden = hidden || vc->hidesBottomBarWhenPushed();
    }
    m_barHidden = hidden;
    layoutContent();
}

} // namespace platform
