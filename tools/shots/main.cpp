// vesmar-shots [DIR]: the app offscreen against the in-process local server, animations on,
// a PNG of each main screen once its transition has settled, numbered in the order they
// are walked (default DIR: build/shots).
#include "app/AppDelegate.h"
#include "app/QVTabBarController.h"
#include "booking/grid/QVCourtSelectController.h"
#include "core/account/QVAccountManager.h"
#include "devserver/lib/DevServer.h"
#include "media/capture/KXShortVideoController.h"
#include "media/scanner/QVCodeScanController.h"
#include "model/QVBaseBallItem.h"
#include "orders/QVAllOrderContainerController.h"
#include "orders/QVComplainController.h"
#include "orders/QVCourtOrderDetailController.h"
#include "photopicker/QVPhotoPickerPicListVC.h"
#include "photopicker/QVPhotoPickerPreviewVC.h"
#include "platform/Animations.h"
#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/Sandbox.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "sdk/CarrierLoginService.h"
#include "sdk/ConfigApi.h"
#include "sdk/ImagePickerController.h"
#include "sdk/LaunchGuideView.h"
#include "sdk/MapLocation.h"
#include "sdk/OutsideApps.h"
#include "sdk/QVLaunchAdManager.h"
#include "teams/join/QVTeamMakeController.h"
#include "teams/join/QVTeamMakeDetailController.h"
#include "teams/join/QVTeamMakeJoinController.h"
#include "teams/join/QVTeamMakeMemberController.h"
#include "teams/organize/QVTeamDetailController.h"
#include "teams/organize/QVTeamOrderDetailController.h"
#include "ui/shell/QVInterfaceConfig.h"
#include "venues/detail/QVStadiumDetailController.h"
#include "venues/detail/QVStadiumDetailHead.h"
#include "venues/list/QVHomePageStadiumController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>

namespace {

// Polls cond while running the event loop, since the app's own work needs this thread. On timeout
// it asks once more and returns that answer. Most callers ignore the result, so a screen that does
// not arrive costs the waiting time but does not stop the walk.
bool waitFor(const std::function<bool()> &cond, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!cond()) {
        if (deadline.hasExpired())
            return cond();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // A short sleep between rounds keeps the loop from taking a whole core.
        QThread::usleep(500);
    }
    return true;
}

// Runs events for the full time whatever happens, for effects that offer no condition to wait on.
void settle(int ms = 300)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(500);
    }
}

// Every transition has run: nothing is being presented or dismissed, and the screen on
// top and its containers have appeared (no push or pop under way).
bool settled(platform::Window *window)
{
    // Two walks are needed. The first follows the presentation chain, where a modal shows its
    // state; the second climbs from the top screen through its parents, where a push or pop shows
    // as not yet Appeared.
    platform::ViewController *root = window->rootViewController();
    for (platform::ViewController *vc = root; vc; vc = vc->presentedViewController())
        if (vc->isBeingPresented() || vc->isBeingDismissed())
            return false;
    for (platform::ViewController *vc = platform::ViewController::topViewController(root); vc;
         vc = vc->parentViewController())
        if (vc->appearance() != platform::ViewController::Appearance::Appeared)
            return false;
    return true;
}

// Searches all top-level widgets, not just the app window. In each it looks at the first child
// with the name, and a hidden one counts as not found, so waiting for null means waiting for a
// card to disappear.
template <class T = QWidget> T *find(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (T *w = top->findChild<T *>(name); w && w->isVisible())
            return w;
    return nullptr;
}

bool click(const QString &name)
{
    // A button that is missing or hidden gives false instead of an error, so the walk can go on
    // when a card did not come up.
    auto *b = find<QAbstractButton>(name);
    if (!b)
        return false;
    b->click();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: vesmar-shots [DIR]\n");
        return 2;
    }
    // A platform chosen by the caller is kept; offscreen is the default. This has to precede
    // QApplication, which loads the platform plugin.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QString dir =
        QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/shots")).absolutePath();
    QDir().mkpath(dir);
    // Pictures of an earlier walk go, so the folder holds exactly this one.
    for (const QString &old : QDir(dir).entryList({QStringLiteral("[0-9][0-9]-*.png")}, QDir::Files))
        QFile::remove(QDir(dir).filePath(old));
    // A fresh home for each walk, removed at exit, so the app starts as on a first launch. It is
    // set before the photo library is installed and the app launched.
    QTemporaryDir home;
    platform::Sandbox::setHome(home.path());
    platform::photos::PhotoLibrary::installAtFirstLaunch(platform::Bundle::samplePhotoLibraryPath());
    // Granted in advance, because the walk has no step that answers a photo permission prompt.
    platform::photos::PhotoLibrary::setAuthorizationStatus(platform::photos::AuthorizationStatusAuthorized);
    // As a user sees it: animations on, each picture taken once its transition has run.
    platform::Animations::setEnabled(true);

    // Declared before delegate, so the server is destroyed after it.
    devserver::DevServer server;
    if (!server.start()) {
        std::fprintf(stderr, "vesmar-shots: the local server did not start\n");
        return 1;
    }
    // The addresses are known once the server has started, and must be in place before the
    // delegate launches and the first requests go out.
    ConfigApi::setServerOverride(server.reqAddress(), server.imAddress());
    QVInterfaceConfig::shared().resetForHost(server.httpBaseUrl());
    // The walk expects the guide first and has no step for closing an advertisement.
    QVLaunchAdManager::shared().setEnabled(false);
    // An empty hook, so a request to exit from within the app does not end the walk.
    platform::Application::shared().setExitHook([](int) {});

    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    platform::Window *window = delegate.window();
    // taken counts attempts and numbers the files; saved counts pictures written. The exit code
    // compares the two.
    int saved = 0, taken = 0;
    // Numbered, so a folder listing shows the screens in the order of the walk.
    auto shot = [&](const QString &name) {
        // A transition that is still running after five seconds is reported, but the picture is
        // taken anyway.
        if (!waitFor([&] { return settled(window); }))
            std::fprintf(stderr, "vesmar-shots: %s: a transition was still running\n", qPrintable(name));
        settle();
        // The number advances even when saving fails, so later pictures keep their numbers. The
        // first file is 01-guide.png.
        const QString file = QStringLiteral("%1-%2.png").arg(++taken, 2, 10, QLatin1Char('0')).arg(name);
        if (window->grab().save(QDir(dir).filePath(file), "PNG"))
            ++saved;
        std::printf("vesmar-shots: %s\n", qPrintable(file));
    };
    // The selected tab's navigation stack, back at its root.
    auto stack = [&](QVTabBarController *tab, int index) {
        // Tapping comes first, since the stack is read from whichever tab is then selected. The
        // result is null if that is no navigation controller, and the callers skip their part.
        tab->tapItem(index);
        auto *nav = qobject_cast<platform::NavigationController *>(tab->selectedViewController());
        if (nav)
            nav->popToRootViewController(false);
        return nav;
    };

    waitFor([&] { return delegate.introductionView() != nullptr; });
    shot(QStringLiteral("guide"));
    // Asked for again, as the wait above may have timed out without a guide.
    if (LaunchGuideView *guide = delegate.introductionView())
        guide->enter();
    waitFor([&] { return find(QStringLiteral("privacyCard")) != nullptr; });
    shot(QStringLiteral("consent"));
    click(QStringLiteral("privacyAgreeButton"));
    // The card must be gone before the next step, or it would still cover the screen.
    waitFor([&] { return find(QStringLiteral("privacyCard")) == nullptr; });
    // The outside location app: allow while in use, then take the offered place.
    for (const QString &outcome :
         {sdk::MapLocationManager::kOutcomeWhenInUse, sdk::MapLocationManager::kOutcomeFix}) {
        // One pass for the permission, one for the position. Each waits up to two seconds for its
        // own request, because the second is expected only after the first is answered.
        waitFor(
            [] {
                for (const auto &r : sdk::OutsideApps::shared().pendingRequests())
                    if (r.appId == QLatin1String("location"))
                        return true;
                return false;
            },
            2000);
        sdk::OutsideApps::shared().answer(QStringLiteral("location"), outcome);
    }

    platform::Application::shared().becomeActive(); // asks for the version notice again
    waitFor([&] { return find(QStringLiteral("versionCard")) != nullptr; });
    shot(QStringLiteral("version"));
    click(QStringLiteral("versionCloseButton"));
    // Waits for the card to go, so that it does not cover the home picture.
    waitFor([&] { return find(QStringLiteral("versionCard")) == nullptr; });

    QVTabBarController *tab = delegate.tabBarController();
    // The sport name is a sign that the home page has content, beyond its transition being over.
    waitFor([&] { return find(QStringLiteral("homeSportName")) != nullptr; });
    shot(QStringLiteral("tab-home"));
    tab->tapItem(1);
    shot(QStringLiteral("tab-team"));
    tab->tapItem(2); // signed out: the login
    waitFor([&] { return CarrierLoginService::authorizationPage() != nullptr; });
    shot(QStringLiteral("login"));
    click(QStringLiteral("carrierLoginButton"));
    // The login page going away marks the end of signing in, which gets eight seconds instead of
    // five.
    waitFor([&] { return tab->presentedViewController() == nullptr; }, 8000);
    // Tapped a second time, because the first tap led to the login and not to the orders.
    tab->tapItem(2);
    shot(QStringLiteral("tab-orders"));
    tab->tapItem(3);
    shot(QStringLiteral("tab-mine"));

    // Booking: the badminton venues, venue 101, its court grid.
    std::shared_ptr<QVBaseBallItem> ball;
    // Takes the first sport as a fallback and replaces it with any badminton entry. From A,
    // badminton, C it picks A, then badminton, and keeps that; among several badminton entries the
    // last wins.
    for (const auto &b : QVAccountManager::allBallList())
        if (!ball || b->isBadminton())
            ball = b;
    if (auto *nav = stack(tab, 0); nav && ball) {
        auto *list = new QVHomePageStadiumController;
        list->setCurrentBallItem(ball);
        nav->pushViewController(list, false);
        // Waits for the data, as the page can finish its transition with the list still empty.
        waitFor([&] { return !list->dataList().empty(); });
        shot(QStringLiteral("venue-list"));
        auto *detail = new QVStadiumDetailController;
        detail->setStadiumId(QStringLiteral("101"));
        detail->setCurrentBallItem(ball);
        nav->pushViewController(detail, false);
        waitFor([&] { return detail->stadiumItem() != nullptr; });
        shot(QStringLiteral("venue-detail"));
        auto *grid = new QVCourtSelectController;
        // The grid takes the stadium that the detail page has loaded, which is why the wait above
        // comes first.
        grid->setStadiumItem(detail->stadiumItem());
        grid->setCurrentBallItem(ball);
        nav->pushViewController(grid, false);
        waitFor([&] { return !grid->placeList().empty(); });
        shot(QStringLiteral("booking-grid"));
    }

    // Orders: an order's detail, its complaint form and the form's camera.
    if (auto *nav = stack(tab, 2)) {
        // The detail and the complaint form use the same order number, so both pictures belong to
        // one order.
        auto *detail = new QVCourtOrderDetailController;
        detail->setOrderId(QStringLiteral("200101"));
        nav->pushViewController(detail, false);
        waitFor([&] { return detail->orderItem() != nullptr; });
        shot(QStringLiteral("order-detail"));
        auto *complain = new QVComplainController;
        complain->setOrderId(QStringLiteral("200101"));
        complain->setComplainType(1);
        nav->pushViewController(complain, false);
        shot(QStringLiteral("complaint"));
        complain->showCameraCtl();
        // Looks the page up anew on each call: it appears some time after showCameraCtl and is
        // gone once the picker closes, so a stored pointer could be stale.
        auto camera = [&]() -> KXShortVideoController * {
            auto *picker = qobject_cast<sdk::ImagePickerController *>(complain->presentedViewController());
            return picker ? qobject_cast<KXShortVideoController *>(picker->cameraPage()) : nullptr;
        };
        waitFor([&] { return camera() != nullptr; });
        settle(2000); // the camera picture fades in
        shot(QStringLiteral("complaint-camera"));
        if (KXShortVideoController *page = camera())
            page->shortVideoViewAction(page->shortVideoView(), 0);
        // The form must be free of its modal before it presents the photo picker.
        waitFor([&] { return complain->presentedViewController() == nullptr; });

        // The form's photo picker on the sample library, and its preview of the first photo.
        complain->showPhotoPickerCtl();
        auto pickerNav = [&] {
            return qobject_cast<platform::NavigationController *>(complain->presentedViewController());
        };
        // Read once, without waiting: the picker is expected to be presented by the time
        // showPhotoPickerCtl returns. Otherwise grid is null and both pictures are skipped.
        auto *grid =
            pickerNav() ? qobject_cast<QVPhotoPickerPicListVC *>(pickerNav()->topViewController()) : nullptr;
        if (grid) {
            // The index used below is the last one, so the list must be filled first.
            waitFor([&] { return !grid->allArray().isEmpty(); });
            shot(QStringLiteral("photo-picker"));
            // The newest photo (in view at the grid's end), then the bar's "预览".
            grid->didSelectItem(grid->photoListView(),
                                platform::IndexPath{0, int(grid->allArray().size()) - 1});
            grid->bottomBarDidClickPreviewBtn();
            // The preview is pushed on the picker's own stack, not on the tab's.
            waitFor([&] { return qobject_cast<QVPhotoPickerPreviewVC *>(pickerNav()->topViewController()); });
            shot(QStringLiteral("photo-preview"));
        }
        // Runs whether or not the grid was found, so no modal is left over the tabs for the team
        // screens.
        complain->dismissViewController(false);
        waitFor([&] { return complain->presentedViewController() == nullptr; });
    }

    // Teams: the tab signed in, team 5001, its join page and members.
    if (auto *nav = stack(tab, 1)) {
        // The picture taken before login showed this tab signed out; now it waits for the list to
        // hold teams.
        if (auto *teams = qobject_cast<QVTeamMakeController *>(nav->topViewController()))
            waitFor([&] { return !teams->dataList().empty(); });
        shot(QStringLiteral("team-list"));
        auto *detail = new QVTeamMakeDetailController;
        detail->setTeamId(QStringLiteral("5001"));
        nav->pushViewController(detail, false);
        waitFor([&] { return detail->detailItem() != nullptr; });
        shot(QStringLiteral("team-detail"));
        // Join page and members both need the loaded team, so they are skipped if it did not
        // arrive.
        if (auto team = detail->detailItem()) {
            auto *join = new QVTeamMakeJoinController;
            join->setDetailItem(team);
            join->setPayTypeList(detail->payTypeList());
            nav->pushViewController(join, false);
            shot(QStringLiteral("team-join"));
            // Removes the join page, so the members open from the detail page, as they would for a
            // user.
            nav->popViewController(false);
            detail->openMembers(team);
            shot(QStringLiteral("team-members"));
        }
    }

    // The organiser: the team form and team management from the mine tab, team 5101.
    if (auto *nav = stack(tab, 3)) {
        click(QStringLiteral("mineTeamBuildRow"));
        shot(QStringLiteral("team-form"));
        // The next row is on the tab's first page, and click ignores hidden buttons, so the form
        // has to go first.
        nav->popToRootViewController(false);
        click(QStringLiteral("mineTeamManageRow"));
        // No condition is at hand for this page, so it gets a fixed time to load. The same holds
        // for the team orders below.
        settle(800);
        shot(QStringLiteral("team-manage"));
        // Pushed on top of the management page, with the team set directly instead of picked from
        // its list.
        auto *mine = new QVTeamDetailController;
        mine->setTeamId(QStringLiteral("5101"));
        nav->pushViewController(mine, false);
        waitFor([&] { return mine->detailItem() != nullptr; });
        shot(QStringLiteral("team-organiser-detail"));
    }

    // Team orders: the orders tab's team page and order 700001.
    if (auto *nav = stack(tab, 2)) {
        // Page 1 is the team page. The cast guards against a different controller at the root of
        // the tab.
        if (auto *orders = qobject_cast<QVAllOrderContainerController *>(nav->topViewController()))
            orders->selectPage(1);
        settle(800);
        shot(QStringLiteral("team-orders"));
        auto *order = new QVTeamOrderDetailController;
        order->setOrderId(QStringLiteral("700001"));
        nav->pushViewController(order, false);
        waitFor([&] { return order->orderItem() != nullptr; });
        shot(QStringLiteral("team-order-detail"));
    }

    // The camera page on its own, then the scanner page.
    if (auto *nav = stack(tab, 3)) {
        // Presented directly from the navigation stack, without the image picker that wraps it in
        // the complaint form.
        auto *camera = new KXShortVideoController;
        nav->presentViewController(camera, false);
        settle(2000); // the camera picture fades in
        shot(QStringLiteral("camera"));
        nav->dismissViewController(false);
        // The dismissal has to finish before the scanner is pushed, or the two transitions would
        // overlap.
        waitFor([&] { return nav->presentedViewController() == nullptr; });
        auto *scan = new QVCodeScanController;
        nav->pushViewController(scan, false);
        settle(1000);
        shot(QStringLiteral("scanner"));
        nav->popToRootViewController(false);
    }

    // Back home signed in: the row of today shows the booking under way.
    stack(tab, 0);
    settle(800);
    shot(QStringLiteral("home-today"));

    std::printf("vesmar-shots: %d pictures in %s\n", saved, qPrintable(dir));
    // Lets queued background work finish while the server, the temporary home and the delegate
    // still exist; they are destroyed on return.
    platform::DispatchQueue::waitForAllIdle();
    // Fails if any picture could not be saved. A timeout on the way does not change the exit code.
    return saved == taken ? 0 : 1;
}
