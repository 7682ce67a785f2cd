#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "platform/ui/View.h"
#include <algorithm>
#include <functional>

namespace platform {

class View;
class NavigationItem;
class TabBarItem;
class NavigationController;
class TabBarController;

enum class ModalPresentationStyle {
    FullScreen = 0,
    PageSheet = 1,
    FormSheet = 2,
    CurrentContext = 3,
    Custom = 4,
    OverFullScreen = 5,
    OverCurrentContext = 6,
    Automatic = -2, // a card over the presenter, as from iOS 13
};

// A screen: a lazily made view, the appearance calls, a navigation item, child
// controllers and modal presentation.
//
// Ownership: a controller without a QObject parent is adopted by whatever shows it
// (window, navigation stack, tab frame, presenter) and deleted once it stops being shown
// there (popped, replaced, dismissed); give it a parent of your own to keep it.
class ViewController : public QObject {
    Q_OBJECT
public:
    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    // The view, made on first use by loadView, then viewDidLoad.
    View *view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void loadViewIfNeeded() { view(); }

    QString title() const { return m_title; }
    // Also the navigation item's title.
    void setTitle(const QString &t);
    NavigationItem *navigationItem();
    TabBarItem *tabBarItem();

    // Life cycle, overridden by screens (call the base first, as on the phone).
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }

    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return m_appearance; }
    bool isVisible() const
    {
        return m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing;
    }
    // Containers drive their children with these; nested calls are ignored by state.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Child controllers.
    ViewController *parentViewController() const { return m_parent; }
    QList<ViewController *> childViewControllers() const;
    void addChildViewController(ViewController *child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController *parent) { Q_UNUSED(parent); }
    virtual void didMoveToParentViewController(ViewController *parent) { Q_UNUSED(parent); }
    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBar; }
    void setHidesBottomBarWhenPushed(bool on) { m_hidesBottomBar = on; }
    // How far from the left edge of the stack's content the back swipe may start on this
    // screen, in points; 0 (the default) lets it start anywhere.
    double interactivePopMaxAllowedInitialDistanceToLeftEdge() const { return m_popMaxStartDistance; }
    void setInteractivePopMaxAllowedInitialDistanceToLeftEdge(double d)
    {
        m_popMaxStartDistance = std::max(0.0, d);
    }

    // Presentation. The controller that presents is the top of this one's container chain;
    // it presents one controller at a time: a second request is refused (logged, no
    // completion). The presented view covers the window; completions run after the call
    // returns, once the transition has finished.
    void presentViewController(ViewController *vc, bool animated, std::function<void()> completion = {});
    // Dismisses what this controller (or its container chain) presents; called on a
    // presented controller or one inside it, dismisses that presented stack. The
    // completion runs after the call returns.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController *presentedViewController() const;
    ViewController *presentingViewController() const;
    bool isBeingPresented() const { return m_beingPresented; }
    bool isBeingDismissed() const { return m_beingDismissed; }

    // The style is asked once, when the controller is presented; a screen may override
    // the getter to keep its own style whatever is set.
    virtual ModalPresentationStyle modalPresentationStyle() const { return m_style; }
    void setModalPresentationStyle(ModalPresentationStyle s) { m_style = s; }
    // Runs on every presentation before the style is read (the app installs its
    // full-screen rule here).
    using PresentationHook = std::function<void(ViewController *presenter, ViewController *presented)>;
    static void setPresentationHook(PresentationHook hook);

    // Orientation and status bar answers: this app is portrait only.
    virtual bool shouldAutorotate() const { return false; }
    virtual int supportedInterfaceOrientations() const { return 2; }               // portrait mask
    virtual int preferredInterfaceOrientationForPresentation() const { return 1; } // portrait
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual int preferredStatusBarStyle() const { return 0; }

    // The child whose screen shows (navigation: top, tab frame: selected); nullptr for
    // plain screens. Used by look-ups.
    virtual ViewController *visibleChildViewController() const { return nullptr; }
    // The screen the user is looking at from root: through presented controllers and
    // containers' visible children.
    static ViewController *topViewController(ViewController *root);
    // The outermost controller of this one's container chain.
    ViewController *rootAncestor();

protected:
    // Sets the view (for loadView overrides).
    void setView(View *v);
    // Children that take part in this controller's appearance (default: all).
    virtual QList<ViewController *> childViewControllersForAppearance() const;
    // Adopts an unparented controller (see Ownership) and says whether it did.
    bool adopt(ViewController *vc);
    // Deletes vc later when this controller adopted it.
    void releaseAdopted(ViewController *vc);

private:
    friend class Window;
    void finishPresentation(ViewController *vc, bool hidPresenter, std::function<void()> completion);
    void finishDismissal(QList<ViewController *> chain, bool showedPresenter,
                         std::function<void()> completion);
    bool isAncestorOfLayer(QWidget *layer) const;

    QPointer<View> m_view;
    QString m_title;
    NavigationItem *m_navigationItem = nullptr;
    TabBarItem *m_tabBarItem = nullptr;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_lastAnimated = false;
    QPointer<ViewController> m_parent;
    QPointer<QObject> m_adopter;
    QList<QPointer<ViewController>> m_children;
    bool m_hidesBottomBar = false;
    double m_popMaxStartDistance = 0;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    QPointer<View> m_presentationHost;
    bool m_beingPresented = false;
    bool m_beingDismissed = false;
    bool m_hidesPresenter = false;
    ModalPresentationStyle m_style = ModalPresentationStyle::Automatic;
};

} // namespace platform
