#pragma once

#include "platform/ui/ViewController.h"

namespace platform {

class NavigationBar;

// A stack of screens under one navigation bar. The top screen's navigation item fills
// the bar; screens above the root get a back button unless they bring left items.
// Push and pop drive the appearance calls of the screens involved.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController *root = nullptr, QObject *parent = nullptr);

    virtual void pushViewController(ViewController *vc, bool animated);
    // Nothing to pop at the root: nullptr.
    virtual ViewController *popViewController(bool animated);
    virtual QList<ViewController *> popToRootViewController(bool animated);
    virtual QList<ViewController *> popToViewController(ViewController *vc, bool animated);
    virtual void setViewControllers(const QList<ViewController *> &vcs, bool animated = false);
    // `vc` takes `old`'s place on top of old's stack, animated; `vc` is deleted when `old`
    // is on no stack, so a page that finishes after leaving hands nothing on.
    static void replaceViewController(ViewController *old, ViewController *vc);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;
    // The top screen, or what is presented over the stack.
    ViewController *visibleViewController() const;
    ViewController *visibleChildViewController() const override { return topViewController(); }

    NavigationBar *navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // Answers of the top screen.
    bool shouldAutorotate() const override;
    int supportedInterfaceOrientations() const override;
    int preferredInterfaceOrientationForPresentation() const override;
    bool prefersStatusBarHidden() const override;
    int preferredStatusBarStyle() const override;

    // The full-screen back swipe: a drag to the right from anywhere on a pushed screen
    // pops it once past a third of the width. A scroll view under the finger that does
    // not allow it (ScrollView::allowsBackSwipe) keeps the drag.
    bool isBackSwipeEnabled() const { return m_backSwipeEnabled; }
    void setBackSwipeEnabled(bool on) { m_backSwipeEnabled = on; }

    // Called after every change of the stack (the tab frame listens to hide its bar).
    std::function<void(NavigationController *)> stackChanged;

    void loadView() override;

protected:
    QList<ViewController *> childViewControllersForAppearance() const override;

private:
    void layoutContent();
    // The explicit setting, or the top screen's own wish to hide the bar.
    bool barHiddenNow() const;
    friend class ViewController;
    void showTop(ViewController *from, ViewController *to, bool animated, bool forward,
                 QList<ViewController *> removed);
    void updateBar();
    void notifyStack();
    // A popped controller leaves its parent once it is off the stack for good.
    void detach(ViewController *vc);
    QList<QPointer<ViewController>> m_stack;
    NavigationBar *m_bar = nullptr;
    View *m_content = nullptr;
    bool m_barHidden = false;
    bool m_transitioning = false;
    bool m_backSwipeEnabled = true;
    friend class BackSwipe;
};

} // namespace platform
