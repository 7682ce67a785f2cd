/*
 * Gives a navigation stack its bar look and equips screens above the root with a back button. The
 * look is applied once the view has loaded. Both ways of adding screens, pushing one and replacing
 * the list, prepare the newcomers through giveBackButton before the base class shows them, and the
 * button's tap ends in navGoBack, which pops one screen.
 */
#include "ui/shell/QVNavigationController.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "ui/UIColorTheme.h"
#include "ui/UINavigationBarHideLineUti.h"

#include <QPointer>

QVNavigationController::QVNavigationController(platform::ViewController *root, QObject *parent)
    : platform::NavigationController(root, parent)
{
}

void QVNavigationController::viewDidLoad()
{
    platform::NavigationController::viewDidLoad();
    navigationBar()->setItemEdgeSpacing(kBarItemEdgeSpace);
    configureNavBarTheme();
}

void QVNavigationController::configureNavBarTheme()
{
    platform::NavigationBar *bar = navigationBar();
    bar->setTranslucent(false);
    bar->setTintColor(Theme::textBlackColor());
    HideLineUti::setBottomHairlineColor(bar, Theme::navBottomLineColor());
    bar->setTitleColor(Theme::textBlackColor());
    bar->setTitleFont(platform::Font::boldSystemFont(18));
    // The net look: an opaque white bar whose shadow is white, so no line shows.
    bar->setBarTintColor(Qt::white);
    bar->setHairlineColor(Qt::white);
}

void QVNavigationController::giveBackButton(platform::ViewController *vc)
{
    vc->setHidesBottomBarWhenPushed(true);
    auto *back = new platform::Button;
    back->setObjectName(QStringLiteral("navBackButton"));
    back->resize(40, 44);
    back->setImageNamed(QStringLiteral("icon_nav_back_normal"), platform::ControlState::Normal);
    back->setImageNamed(QStringLiteral("icon_nav_back_high"), platform::ControlState::Highlighted);
    // The button belongs to the screen's item and may outlive this stack; the guarded pointer then
    // turns a tap into nothing.
    QPointer<QVNavigationController> self(this);
    back->setClickedHandler([self] {
        if (self)
            self->navGoBack();
    });
    vc->navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(back, vc->navigationItem()));
}

void QVNavigationController::pushViewController(platform::ViewController *vc, bool animated)
{
    // Checked before the base push, while an empty stack still tells that vc becomes the root and
    // needs no way back.
    if (vc && !viewControllers().isEmpty())
        giveBackButton(vc);
    platform::NavigationController::pushViewController(vc, animated);
}

void QVNavigationController::setViewControllers(const QList<platform::ViewController *> &vcs, bool animated)
{
    const QList<platform::ViewController *> current = viewControllers();
    // Index 0 is the root and is skipped. Replacing [A, B] with [A, B, C] prepares C alone; B
    // keeps the bar item it already has.
    for (qsizetype i = 1; i < vcs.size(); ++i)
        if (vcs[i] && !current.contains(vcs[i]))
            giveBackButton(vcs[i]);
    platform::NavigationController::setViewControllers(vcs, animated);
}

void QVNavigationController::navGoBack()
{
    popViewController(true);
}

int QVNavigationController::supportedInterfaceOrientations() const
{
    // While an alert is the visible controller the answer is fixed, whatever the base class would
    // report.
    if (qobject_cast<platform::AlertController *>(visibleViewController()))
        return 2;
    return platform::NavigationController::supportedInterfaceOrientations();
}
