#pragma once

#include "platform/ui/NavigationController.h"

// The app's navigation stack: white bar, black bold 18 titles, no visible hairline, the
// app's 40 x 44 back button and a hidden bottom bar on every screen above the root.
class QVNavigationController : public platform::NavigationController {
    Q_OBJECT
public:
    explicit QVNavigationController(platform::ViewController *root = nullptr, QObject *parent = nullptr);

    void viewDidLoad() override;
    void configureNavBarTheme();
    void pushViewController(platform::ViewController *vc, bool animated) override;
    // New screens of the list get the back button, except the one that becomes the root.
    void setViewControllers(const QList<platform::ViewController *> &vcs, bool animated = false) override;
    void navGoBack();

    int supportedInterfaceOrientations() const override;

    static constexpr double kBarItemEdgeSpace = 4.0;

private:
    void giveBackButton(platform::ViewController *vc);
};
