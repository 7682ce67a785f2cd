#pragma once

#include "platform/ui/ViewController.h"

#include <optional>

namespace platform {

class TabBar;
class TabBarController;

// Optional answers of a tab frame's delegate.
class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    // nullopt: does not answer (the tab is selected).
    virtual std::optional<bool> shouldSelectViewController(TabBarController *tabBarController,
                                                           ViewController *vc)
    {
        Q_UNUSED(tabBarController);
        Q_UNUSED(vc);
        return std::nullopt;
    }
    virtual void didSelectViewController(TabBarController *tabBarController, ViewController *vc)
    {
        Q_UNUSED(tabBarController);
        Q_UNUSED(vc);
    }
};

// Tabs of screens with a bar at the bottom. A tap asks the delegate's
// shouldSelectViewController; programmatic selection does not. The bar hides while the
// selected navigation stack holds a screen that hides the bottom bar.
class TabBarController : public ViewController {
    Q_OBJECT
public:
    explicit TabBarController(QObject *parent = nullptr);

    void setViewControllers(const QList<ViewController *> &vcs);
    QList<ViewController *> viewControllers() const;
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    ViewController *selectedViewController() const;
    void setSelectedViewController(ViewController *vc);
    ViewController *visibleChildViewController() const override { return selectedViewController(); }

    TabBarControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(TabBarControllerDelegate *d) { m_delegate = d; }

    TabBar *tabBar();
    bool isTabBarHidden() const { return m_barHidden; }
    // Re-reads whether the selected stack wants the bar hidden.
    void updateTabBarVisibility();
    // What a tap on the item at index does (tests and the bar call it).
    void tapItem(int index);

    void loadView() override;

protected:
    QList<ViewController *> childViewControllersForAppearance() const override;

private:
    void layoutContent();
    void select(int index, bool fromTap);
    QList<QPointer<ViewController>> m_tabs;
    int m_selected = -1;
    TabBarControllerDelegate *m_delegate = nullptr;
    TabBar *m_bar = nullptr;
    View *m_content = nullptr;
    bool m_barHidden = false;
};

} // namespace platform
