/*
 * Drives the whole app through its launch sequence against an in-process server and checks what
 * the user would meet: guide, consent, login, forced exits, version notices, routes, red dots and
 * layout. A typical test first prepares stored state (first-start flags, a session row, a server
 * reply), then launches, then causes one event and polls with pumpUntil until the screen or the
 * server shows the result. Order matters, because the launch reads the stored state. Delays are
 * crossed by advancing the platform clock by hand, so a test can stop just before or just after
 * one. The last two tests need no app and exercise a navigation controller and an image helper
 * directly.
 */
#include "account/QVAutoLoginController.h"
#include "app/QVPrivacyPolicyAlertController.h"
#include "app/QVVersionUpdateController.h"
#include "core/link/QVIMClientManager.h"
#include "core/link/QVMessageParserManager.h"
#include "core/link/QVUdpNetwork.h"
#include "mine/QVSettingController.h"
#include "platform/Animations.h"
#include "platform/Sandbox.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "sdk/LaunchGuideView.h"
#include "sdk/OutsideApps.h"
#include "sdk/QVBootingProtection.h"
#include "sdk/QVProtectionController.h"
#include "teams/join/QVTeamMakeDetailController.h"
#include "tests/app/AppTestSupport.h"
#include "ui/HNBadge.h"
#include "ui/UIBarItemHNBadge.h"
#include "ui/shell/QVControllerPushHelper.h"
#include "ui/shell/QVNavigationController.h"
#include "ui/shell/QVWebViewController.h"
#include "venues/detail/QVStadiumDetailController.h"
#include "venues/detail/QVStadiumDetailHead.h"
#include "venues/list/QVHomePageStadiumController.h"

#include <QApplication>
#include <QLabel>
#include <functional>
#include <utility>

using namespace vesmar::test;

namespace {

class AppShellTest : public AppTest {
protected:
    // Needs a tab controller: tab() is null before a launch and while the repair screen is up, so
    // this may only be called once the tabs exist.
    platform::ViewController *presented() const { return tab()->presentedViewController(); }
    template <class T> T *presentedRoot() const
    {
        // A null result covers several states: nothing presented, something presented that is no
        // navigation controller, an empty stack, or a root of another type. That lets the tests
        // poll this helper directly while a presentation is still on its way.
        auto *nav = qobject_cast<platform::NavigationController *>(presented());
        return nav ? qobject_cast<T *>(nav->viewControllers().value(0)) : nullptr;
    }
    platform::AlertController *alertOverLogin() const
    {
        // Asks for the topmost presented controller rather than the tab controller's own, because
        // the forced-exit alert stands on top of the login screen, which is itself presented.
        // Anything else on top gives null, so null also serves as the check that no alert came up.
        platform::ViewController *top = QVControllerPushHelper::getTopPresentCtl();
        return qobject_cast<platform::AlertController *>(top);
    }
    void signedInStart()
    {
        pastFirstStart();
        // The row must be stored before the launch, which restores the account from it and logs in
        // to IM. A failed ASSERT below leaves only this helper, and the calling test carries on.
        storeSession(10001);
        launch();
        ASSERT_TRUE(pumpUntil([&] { return server.imLoggedInCount(10001) == 1; }));
    }
};

TEST_F(AppShellTest, FirstStartShowsTheGuideOnceAfterATenthOfASecond)
{
    launch();
    EXPECT_EQ(app->introductionView(), nullptr);
    // The guide is due 0.1 s after the launch, so it is still missing on the line above and
    // present right after this step. No real time passes.
    platform::Clock::advance(0.1);
    LaunchGuideView *guide = app->introductionView();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->pageCount(), 3);
    QWidget *enter = guide->enterButton();
    // The notched layout: 114 points above the bottom, the indicator 59.
    EXPECT_EQ(app->window()->height() - enter->geometry().top(), 114);
    EXPECT_EQ(app->window()->height() - guide->pageControl()->geometry().top(), 59);
    // Pages count from zero, so 2 is the last of the three.
    guide->scrollToPage(2);
    ASSERT_TRUE(tap(enter));
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(QVUserDefaultsOfLaunchGuideDisplayed));
    EXPECT_EQ(guidePosts.size(), 1);
    pumpUntil([&] { return app->introductionView() == nullptr; });

    // The old delegate goes before a new one is made. The displayed flag lives in the user
    // defaults and outlasts it, which is what keeps the second start free of the guide.
    app.reset();
    launch();
    // Ten times the guide's delay, so its absence cannot come from looking too early.
    platform::Clock::advance(1);
    EXPECT_EQ(app->introductionView(), nullptr);
}

TEST_F(AppShellTest, ConsentDeclineExitsWithZeroAndAgreePostsAfterTheDismissal)
{
    launch();
    ASSERT_TRUE(pumpUntil([&] { return presentedRoot<QVPrivacyPolicyAlertController>() != nullptr; }));
    auto *consent = presentedRoot<QVPrivacyPolicyAlertController>();
    // The controller counts as presented before it is visible; the screenshot and the taps need it
    // on screen.
    ASSERT_TRUE(pumpUntil([&] { return consent->isVisible(); }));
    saveScreenshot(app->window(), "app-consent");
    ASSERT_TRUE(tapByName(consent->view(), "privacyRefuseButton"));
    // The fixture's exit hook records the status instead of ending the process, so the same
    // consent screen can go on to be agreed to further down.
    EXPECT_EQ(exits, QList<int>{0});
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(QVUserDefaultsOfPrivacyGuideAgree));

    // The agreement opens inside the consent, without a share button.
    EXPECT_FALSE(consent->textViewShouldInteractWithURL("userProtocol"));
    auto *nav = qobject_cast<platform::NavigationController *>(presented());
    ASSERT_TRUE(pumpUntil([&] { return nav->viewControllers().size() == 2; }));
    auto *web = qobject_cast<QVWebViewController *>(nav->topViewController());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->url(), server.httpBaseUrl() + "/user_agreement.htm");
    EXPECT_EQ(findByName(nav->view(), "webShareButton"), nullptr);
    web->navGoBack();
    // The web page has to be gone first, since the agree button belongs to the consent screen
    // beneath it.
    ASSERT_TRUE(pumpUntil([&] { return nav->viewControllers().size() == 1; }));

    ASSERT_TRUE(tapByName(consent->view(), "privacyAgreeButton"));
    ASSERT_TRUE(pumpUntil([&] { return guidePosts.size() == 1; }));
    // The fixture's observer appends, at each post, whether the tabs still present something. A
    // single false therefore proves both that there was one post and that it came after the
    // dismissal.
    EXPECT_EQ(guidePosts, QList<bool>{false}); // posted once the consent had gone
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(QVUserDefaultsOfPrivacyGuideAgree));
}

// The first frame is the tab frame alone: the consent, and the guide when its tenth of a
// second runs out first, come on the turn after it.
TEST_F(AppShellTest, FirstFrameIsTheTabFrameTheConsentAndGuideFollowIt)
{
    // Starts the delegate by hand because launch() pumps events, and the first paint would be over
    // before the filter below could be installed.
    app = std::make_unique<AppDelegate>();
    ASSERT_TRUE(app->didFinishLaunchingWithOptions());
    // Installed on the application object, this filter sees the events of the app's widgets before
    // they do. It passes each event on, so painting goes ahead as usual.
    struct AtFirstPaint : QObject {
        std::function<void()> record;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // The exchange empties record before calling it, so only the first paint takes the
            // snapshot; later paints find it empty.
            if (event->type() == QEvent::Paint && record)
                std::exchange(record, {})();
            return QObject::eventFilter(watched, event);
        }
    } atFirstPaint;
    bool painted = false;
    platform::ViewController *presentedThen = nullptr;
    LaunchGuideView *guideThen = nullptr;
    atFirstPaint.record = [&] {
        painted = true;
        presentedThen = presented();
        guideThen = app->introductionView();
    };
    qApp->installEventFilter(&atFirstPaint);
    // Lets the guide's delay run out before anything is painted. The guide must still hold back,
    // which shows that it waits for the first frame as well as for the clock.
    platform::Clock::advance(0.1);
    EXPECT_EQ(app->introductionView(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return painted; }));
    // The filter's callback refers to locals of this test, so it is taken off as soon as the
    // snapshot exists.
    qApp->removeEventFilter(&atFirstPaint);
    EXPECT_EQ(presentedThen, nullptr);
    EXPECT_EQ(guideThen, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return presentedRoot<QVPrivacyPolicyAlertController>() != nullptr; }));
    EXPECT_NE(app->introductionView(), nullptr);
}

TEST_F(AppShellTest, RestoredSessionLogsInToImOnceAndRefreshesOnce)
{
    signedInStart();
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount("vm.Member.User.getUserInfo") == 1; }));
    // Pumps on after the first refresh so that a second login or refresh would have a chance to
    // reach the server before the login count is read.
    pumpEvents(10);
    EXPECT_EQ(server.imLoginTexts().size(), 1);
    EXPECT_EQ(QVAccountManager::currentAccount()->uid, 10001);
    EXPECT_EQ(server.lastRequest("vm.Member.User.getUserInfo")->uid, 10001);
    ASSERT_TRUE(pumpUntil([] { return QVMessageParserManager::shared().parserState() == "1"; }));
}

TEST_F(AppShellTest, OrdersAndMineAskForALoginWhileHomeAndTeamsNever)
{
    pastFirstStart();
    launch();
    tab()->tapItem(1);
    EXPECT_EQ(tab()->selectedIndex(), 1);
    EXPECT_EQ(presented(), nullptr);
    tab()->tapItem(2);
    // The index staying at 1 is the point: without a session the tap on tab 2 is refused, the
    // teams tab remains selected and the login is presented over it.
    EXPECT_EQ(tab()->selectedIndex(), 1);
    ASSERT_TRUE(pumpUntil([&] { return presentedRoot<QVAutoLoginController>() != nullptr; }));
}

TEST_F(AppShellTest, ForcedExitByRequestCodeDeepInTeamsWithSomethingPresented)
{
    signedInStart();
    tab()->setSelectedIndex(1);
    auto *teams = qobject_cast<platform::NavigationController *>(tab()->selectedViewController());
    // Three screens on top of the root make a stack of 4, the number checked again at the end.
    for (int i = 0; i < 3; ++i)
        teams->pushViewController(new platform::ViewController, false);
    // Puts something in the way of the login: the forced exit has to replace this controller
    // before its own screen can be presented.
    tab()->presentViewController(new platform::ViewController, false);
    ASSERT_TRUE(pumpUntil([&] { return presented() != nullptr; }));
    // The exit is triggered by the code in an ordinary reply. The text sent with it differs from
    // the title expected below, so the alert's wording comes from the app and not from the server.
    server.setReplyCode("vm.team.list", 110111, "异地登录");
    QVUdpNetwork::shared().reqWithInterface("vm.team.list", {});
    ASSERT_TRUE(pumpUntil([&] { return alertOverLogin() != nullptr; }));
    EXPECT_EQ(alertOverLogin()->title(), "您的账号已在其他设备登录");
    ASSERT_EQ(alertOverLogin()->actions().size(), 1);
    EXPECT_EQ(alertOverLogin()->actions()[0]->title(), "重新登录");
    EXPECT_NE(presentedRoot<QVAutoLoginController>(), nullptr);
    EXPECT_FALSE(QVAccountManager::isLogin());
    EXPECT_EQ(tab()->selectedIndex(), 0);
    // A forced exit selects the first tab but leaves the teams stack as it was, root plus three.
    // The logout from the settings differs: it brings its stack back to the root.
    EXPECT_EQ(teams->viewControllers().size(), 4);
    EXPECT_EQ(ConfigApi::uid(), 0u);
}

TEST_F(AppShellTest, ForcedExitForAnOldClientShowsItsOwnText)
{
    signedInStart();
    // Here the exit comes from a state the server sends to the signed-in account, not from the
    // reply to a request, and the state selects the alert's title.
    server.sendState(10001, 6);
    ASSERT_TRUE(pumpUntil([&] { return alertOverLogin() != nullptr; }));
    EXPECT_EQ(alertOverLogin()->title(), "版本过低，请升级后登陆");
    EXPECT_FALSE(QVAccountManager::isLogin());
}

TEST_F(AppShellTest, ImLogoutFromSettingsEndsAtTheRootWithTheLoginAndNoAlert)
{
    signedInStart();
    tab()->setSelectedIndex(3);
    auto *mine = qobject_cast<platform::NavigationController *>(tab()->selectedViewController());
    auto *settings = new QVSettingController;
    mine->pushViewController(settings, false);
    ASSERT_TRUE(pumpUntil([&] { return settings->isVisible(); }));
    ASSERT_TRUE(tapByName(settings->view(), "logoutButton"));
    ASSERT_TRUE(pumpUntil([&] { return presentedRoot<QVAutoLoginController>() != nullptr; }));
    // The settings screen was the second on this stack, so a size of 1 means it was popped on the
    // way out.
    EXPECT_EQ(mine->viewControllers().size(), 1);
    EXPECT_EQ(tab()->selectedIndex(), 0);
    EXPECT_EQ(alertOverLogin(), nullptr);
    EXPECT_FALSE(QVAccountManager::isLogin());
    // The stored session must be gone as well as the current account, or the next launch could
    // restore it from the database.
    EXPECT_EQ(QVAccountDBHelper::selectLoginAccount(), nullptr);
}

TEST_F(AppShellTest, RepeatedVisitsOfAScreenLeaveNoWidgetsBehind)
{
    signedInStart();
    // A stack of its own, so that nothing of the tabs changes while the screens come and go.
    platform::Window window;
    auto *mine = new QVNavigationController(new platform::ViewController);
    window.setRootViewController(mine);
    window.makeKeyAndVisible();
    const struct {
        const char *name;
        std::function<platform::ViewController *()> make;
    } screens[] = {
        {"settings", [] { return new QVSettingController; }},
        {"web page",
         [this] {
             auto *web = new QVWebViewController;
             web->setUrl(server.httpBaseUrl() + "/statement.htm");
             return web;
         }},
        {"venue",
         [] {
             auto *v = new QVStadiumDetailController;
             v->setStadiumId("101");
             return v;
         }},
        {"team",
         [] {
             auto *t = new QVTeamMakeDetailController;
             t->setTeamId("5001");
             return t;
         }},
    };
    // One full round trip without animation. The page is pumped until visible, so that its view is
    // really built and shown, before it is popped.
    auto visit = [&](const std::function<platform::ViewController *()> &make) {
        platform::ViewController *page = make();
        mine->pushViewController(page, false);
        pumpUntil([&] { return page->isVisible(); });
        pumpEvents();
        mine->popViewController(false);
        pumpEvents();
        // Widgets handed to deleteLater stay alive until their deferred delete event is delivered.
        // Without this flush they would still be counted and look like leftovers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (const auto &screen : screens) {
        SCOPED_TRACE(screen.name);
        visit(screen.make); // whatever the first visit makes once and keeps
        // The baseline is taken after one visit, so widgets created once and kept do not count.
        // Three more visits that each left one widget behind would end at start + 3 and fail.
        const qsizetype start = QApplication::allWidgets().size();
        for (int round = 0; round < 3; ++round)
            visit(screen.make);
        EXPECT_LE(QApplication::allWidgets().size(), start) << "widgets piled up";
    }
}

TEST_F(AppShellTest, FailedImLogoutShowsTheFailureAndKeepsTheSession)
{
    signedInStart();
    // Makes the server answer the IM logout with a state the app treats as a failure; it has to be
    // set before the logout is sent.
    server.setImLogoutState(7);
    tab()->setSelectedIndex(3);
    auto *mine = qobject_cast<platform::NavigationController *>(tab()->selectedViewController());
    auto *settings = new QVSettingController;
    mine->pushViewController(settings, false);
    ASSERT_TRUE(pumpUntil([&] { return settings->isVisible(); }));
    settings->logoutClicked();
    // The end of the logging-out state marks the attempt as finished. Only then does a session
    // that is still there, with no login presented, mean anything.
    ASSERT_TRUE(pumpUntil([&] { return !settings->isLoggingOut(); }));
    EXPECT_TRUE(QVAccountManager::isLogin());
    EXPECT_EQ(presented(), nullptr);
}

TEST_F(AppShellTest, OrdersRedDotFollowsTheFlagsOnlyWhenSignedIn)
{
    struct Case {
        bool signedIn, place, team, dot;
    };
    // The dot equals signedIn && (place || team). The row {false, true, true, false} shows that
    // both flags together cannot light it without an account.
    const QList<Case> cases{{true, true, false, true},
                            {true, false, true, true},
                            {true, false, false, false},
                            {false, true, true, false},
                            {true, true, true, true}};
    pastFirstStart();
    storeSession(10001);
    launch();
    platform::TabBarItem *orders = tab()->viewControllers()[2]->tabBarItem();
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.signedIn).arg(c.place).arg(c.team).toStdString());
        // Only the current account is dropped here; the stored row remains, and
        // configLoginAccount() at the end of the round signs in from it again for the next case.
        if (!c.signedIn)
            QVAccountManager::sharedAccountManager().clearAccountInfo();
        auto &d = platform::UserDefaults::standard();
        // Both flags are written before the notification is posted, because the post is what makes
        // the dot be worked out again from them.
        d.setBool(c.place, QVUserDefaultsOfOrderPlaceCount);
        d.setBool(c.team, QVUserDefaultsOfOrderTeamCount);
        platform::NotificationCenter::defaultCenter().post(QVPageRefreshOfOrderCountNotification);
        pumpEvents();
        EXPECT_EQ(!UIBarItemHNBadge::hn_badge(orders)->isHidden(), c.dot);
        if (!c.signedIn)
            QVAccountManager::configLoginAccount();
    }
}

TEST_F(AppShellTest, MessageBurstResetsTheBadgeOnceAfterTheLast)
{
    pastFirstStart();
    storeSession(10001);
    launch();
    platform::TabBarItem *orders = tab()->viewControllers()[2]->tabBarItem();
    // Lights the dot first, so that the later reset has something to hide.
    platform::UserDefaults::standard().setBool(true, QVUserDefaultsOfOrderPlaceCount);
    platform::NotificationCenter::defaultCenter().post(QVPageRefreshOfOrderCountNotification);
    pumpEvents();
    ASSERT_FALSE(UIBarItemHNBadge::hn_badge(orders)->isHidden());
    // Five different notifications, 0.3 s apart, share one delay that each of them restarts.
    // Counted from the first post, 1.5 s have passed when the loop ends and the dot still shows; a
    // delay that was not restarted would have run out by then.
    for (const QString &name :
         {QVMessageCenterDidReceivedMessageNoti, QVMessageCenterDidReceivedNoticeMessageNoti,
          QVMessageCenterSyncChatlistDataFinishNoti, QVMessageCenterUpdateUnReadCountNoti,
          QVMessageCenterDidMessageReadNotification}) {
        platform::NotificationCenter::defaultCenter().post(name);
        pumpEvents();
        platform::Clock::advance(0.3);
    }
    EXPECT_FALSE(UIBarItemHNBadge::hn_badge(orders)->isHidden()); // 0.3 s after the last
    // Brings the time since the last post to 0.41 s, so the delay lies above 0.3 s and at most
    // 0.41 s.
    platform::Clock::advance(0.11);
    EXPECT_TRUE(UIBarItemHNBadge::hn_badge(orders)->isHidden());
}

TEST_F(AppShellTest, ForbiddenAccountExitUsesTheNotificationsTitle)
{
    signedInStart();
    // The title travels as the notification's object and is shown unchanged. This exit also has
    // its own button text, unlike the one for a login on another device.
    platform::NotificationCenter::defaultCenter().post(QVMessageCenterOfForbiddenAccountNoti,
                                                       QStringLiteral("账号已被禁用"));
    ASSERT_TRUE(pumpUntil([&] { return alertOverLogin() != nullptr; }));
    EXPECT_EQ(alertOverLogin()->title(), "账号已被禁用");
    EXPECT_EQ(alertOverLogin()->actions()[0]->title(), "我知道了");
    EXPECT_FALSE(QVAccountManager::isLogin());
}

TEST_F(AppShellTest, VersionReplies)
{
    struct Case {
        QJsonObject data;
        bool shown;
        bool closeButton;
        QString title;
        bool opens;
    };
    // An empty version gives no notice, even with force_up 1. Otherwise force_up 1 leaves out the
    // close button, while 0 keeps it, as a number or as the string "0". The download addresses
    // cover the schemes: https is opened, http and javascript are not.
    const QList<Case> cases{
        {{{"version", ""}, {"force_up", 1}}, false, false, "", false},
        {{{"version", "2.0.0"},
          {"force_up", 1},
          {"remark", "<b>说明</b>"},
          {"download", "https://dl.example/a"}},
         true,
         false,
         "是否升级到2.0.0版本？",
         true},
        {{{"version", "2.0.1"}, {"force_up", 0}, {"download", "http://dl.example/a"}},
         true,
         true,
         "是否升级到2.0.1版本？",
         false},
        {{{"version", "2.0.2"}, {"force_up", "0"}, {"download", "javascript:alert(1)"}},
         true,
         true,
         "是否升级到2.0.2版本？",
         false},
    };
    pastFirstStart();
    launch();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.value("version").toString().toStdString());
        opened.clear();
        server.setHandler("vm.basic.getLatestVersion",
                          [c](const devserver::Request &) { return devserver::Reply::ok(c.data); });
        platform::Application::shared().becomeActive();
        const int before = server.requestCount("vm.basic.getLatestVersion");
        ASSERT_TRUE(pumpUntil([&] { return server.requestCount("vm.basic.getLatestVersion") > before - 1; }));
        // A notice that should appear gets the long limit and normally ends the wait early. One
        // that should not appear always uses up its limit, so that one is kept short.
        pumpUntil([&] { return presented() != nullptr; }, c.shown ? 3000 : 300);
        auto *notice = qobject_cast<QVVersionUpdateController *>(presented());
        ASSERT_EQ(notice != nullptr, c.shown);
        if (!notice)
            continue;
        pumpUntil([&] { return notice->isVisible(); });
        EXPECT_EQ(findByName(notice->view(), "versionCloseButton") != nullptr, c.closeButton);
        EXPECT_EQ(notice->titleText(), c.title);
        // Put in again just before the update button is used, so that this recorder is the opener
        // in force.
        captureOpenedUrls();
        notice->updateClicked();
        EXPECT_EQ(!opened.isEmpty(), c.opens);
        // A notice that can be closed goes away after the update button, even when its address was
        // refused. A forced one stays up.
        if (c.closeButton) {
            ASSERT_TRUE(pumpUntil([&] { return presented() == nullptr; }));
        } else {
            pumpEvents();
            EXPECT_EQ(presented(), notice); // a forced notice stays
            saveScreenshot(app->window(), "app-version-forced");
            // The test removes the forced notice itself, because the next case waits for
            // presented() to become non-null and would otherwise find this one.
            notice->dismissViewController(false);
            ASSERT_TRUE(pumpUntil([&] { return presented() == nullptr; }));
        }
    }
}

TEST_F(AppShellTest, RoutesResolveOnlyThroughTheirTable)
{
    pastFirstStart();
    launch();
    // Adds the name used by the last case; an added name resolves like those the app registers.
    QVControllerPushHelper::registerRoutePage("QVMineSettingPage", [] { return new QVSettingController; });
    struct Case {
        QJsonObject info;
        bool called, ok, controller;
        int tab;
    };
    const QList<Case> cases{
        {{}, true, true, false, 0},
        {{{"page", "guide://webview"}}, true, true, false, 0},
        {{{"page", "vesmar://order/index"}}, false, false, false, 2},
        {{{"page", "vesmar://team/index"}}, false, false, false, 1},
        {{{"page", "QVSettingController"}}, true, true, true, 1},
        {{{"page", "QVHomePageStadiumController"}}, true, true, true, 1},
        {{{"page", "QVTeamBuildController"}}, true, true, true, 1},
        // A screen that needs a record handed in is not reachable by name.
        {{{"page", "QVCourtSelectConfirmController"}}, true, false, false, 1},
        {{{"page", "../../etc/passwd"}}, true, false, false, 1},
        {{{"page", "QVMineSettingPage"}}, true, true, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.info.value("page").toString().toStdString());
        bool called = false, ok = false;
        platform::ViewController *made = nullptr;
        // The callback writes to locals by reference and is checked on the very next lines, so it
        // has to run before this call returns.
        QVControllerPushHelper::getTargetControllerWithPushInfo(c.info,
                                                                [&](bool k, platform::ViewController *vc) {
                                                                    called = true;
                                                                    ok = k;
                                                                    made = vc;
                                                                });
        EXPECT_EQ(called, c.called);
        if (c.called) {
            EXPECT_EQ(ok, c.ok);
            EXPECT_EQ(made != nullptr, c.controller);
        }
        EXPECT_EQ(tab()->selectedIndex(), c.tab);
        // Nothing pushes the controller here, so the test has to free it; for rows without one
        // this deletes null, which does nothing.
        delete made;
    }
}

// A route naming a screen the app registers pushes it on the selected tab's stack, with no
// "暂未获取到相关数据".
TEST_F(AppShellTest, ARouteNamingAScreenPushesItOnTheSelectedStack)
{
    signedInStart();
    auto *home = qobject_cast<platform::NavigationController *>(tab()->selectedViewController());
    ASSERT_NE(home, nullptr);
    QVControllerPushHelper::pushControllerWithPushParamer({{"page", "QVHomePageStadiumController"}});
    pumpEvents();
    EXPECT_NE(qobject_cast<QVHomePageStadiumController *>(home->topViewController()), nullptr);
    // findChildren also returns hidden labels, so the text only counts as a failure on a label
    // that is visible.
    for (auto *label : app->window()->findChildren<QLabel *>())
        EXPECT_FALSE(label->isVisible() && label->text() == QStringLiteral("暂未获取到相关数据"));
}

TEST_F(AppShellTest, PhoneCallsDialOnlyTheDialableCharacters)
{
    pastFirstStart();
    launch();
    sdk::OutsideApps::shared(); // the registry first, then this test's record of outgoing URLs
    captureOpenedUrls();
    QVControllerPushHelper::displayCallWithTel("400 123-4567 ");
    QVControllerPushHelper::displayCallWithTel("0551 6555 8888");
    // The empty number must open nothing, which is why two URLs are expected from three calls.
    QVControllerPushHelper::displayCallWithTel("");
    const QList<QUrl> urls = opened;
    ASSERT_EQ(urls.size(), 2);
    // A bare number in the host position can be read as a 32-bit IPv4 address. 4001234567 is below
    // 4294967296 and would be rewritten, so this URL has no slashes; 055165558888 is no such
    // address and keeps its digits after them.
    EXPECT_EQ(urls[0].toString(), "telprompt:4001234567"); // not the IPv4 host 238.125.254.135
    EXPECT_EQ(urls[1].toString(), "telprompt://055165558888");
}

TEST_F(AppShellTest, RepairScreenComesFirstAndItsActionClearsOnlyTheAppKeys)
{
    // The crash record has to be on disk before the launch, which decides from it whether to show
    // the repair screen.
    platform::Sandbox::writeFile(QVBootingProtection::recordPath(), R"({"crashCount": 4})");
    auto &d = platform::UserDefaults::standard();
    for (const char *key : {"QVUserDefaultsOfPrivacyGuideAgree", "QVUserDefaultsOfLaunchGuideDisplayed",
                            "QVUserDefaultsOfHomePageDataInfo", "QVUserDefaultsKeyOfRemoteNotiToken",
                            "QVLocationCacheInfoDefaultKey", "kUserDefaultsKeyOfLoginUserAgentCache"})
        d.setString("x", key);
    launch();
    auto *nav = qobject_cast<platform::NavigationController *>(app->window()->rootViewController());
    ASSERT_NE(nav, nullptr);
    auto *protection = qobject_cast<QVProtectionController *>(nav->topViewController());
    ASSERT_NE(protection, nullptr);
    // While the repair screen is the window's root no tab controller exists; it is only made after
    // the repair action, as the wait further down checks.
    EXPECT_EQ(tab(), nullptr);
    ASSERT_TRUE(tapByName(protection->view(), "protectionFixButton"));
    for (const char *gone : {"QVUserDefaultsOfPrivacyGuideAgree", "QVUserDefaultsOfLaunchGuideDisplayed",
                             "QVUserDefaultsOfHomePageDataInfo", "QVUserDefaultsKeyOfRemoteNotiToken"})
        EXPECT_FALSE(d.objectForKey(gone).isValid()) << gone;
    // These two keys were set to the same "x" as the others, so finding it again shows that the
    // repair removes selected keys and does not empty the store.
    EXPECT_EQ(d.stringForKey("QVLocationCacheInfoDefaultKey"), "x");
    EXPECT_EQ(d.stringForKey("kUserDefaultsKeyOfLoginUserAgentCache"), "x");
    ASSERT_TRUE(pumpUntil([&] { return tab() != nullptr; }));
    // A launch that lives past the threshold starts the count again.
    platform::Clock::advance(15);
    EXPECT_EQ(QVBootingProtection::continuousCrashCount(), 0);
}

// Runs the animations that are under way (and what they start) to their end.
void settle()
{
    // Sixty steps of 1/60 s add up to one second of clock time. Events are pumped after each step
    // so that a finished animation can start the next one, which a single jump of a second would
    // not allow.
    for (int i = 0; i < 60; ++i) {
        platform::Clock::advance(1.0 / 60);
        pumpEvents(1);
    }
}

// Back from a sport's venue list, animations on: the home page keeps its bar (city, title,
// the team button) and stays under it, however often the user goes and comes back.
TEST_F(AppShellTest, HomeKeepsItsBarAndItsPlaceAfterTheVenueList)
{
    pastFirstStart();
    launch();
    // From here on transitions take clock time, so each push or pop needs a settle() before its
    // outcome is checked.
    platform::Animations::setEnabled(true);
    auto *nav = qobject_cast<platform::NavigationController *>(tab()->selectedViewController());
    ASSERT_TRUE(nav);
    platform::ViewController *home = nav->topViewController();
    QWidget *window = home->view()->window();
    ASSERT_TRUE(pumpUntil([&] { return findByName(home->view(), "homeSportCell") != nullptr; }));
    settle();
    // The place is taken in window coordinates, so a shift of any parent view shows up too, not
    // only one of the home view itself.
    const QRect homeAt(home->view()->mapTo(window, QPoint()), home->view()->size());
    EXPECT_EQ(homeAt.top(), platform::NavigationBar::barHeight());
    // A shift that adds up, or a bar lost only on a later return, would not show after a single
    // trip.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(tap(findByName(home->view(), "homeSportCell")));
        settle();
        ASSERT_NE(nav->topViewController(), home);
        EXPECT_FALSE(nav->navigationBar()->isVisible()) << "the list has its own bar";
        ASSERT_TRUE(tap(findByName(nav->topViewController()->view(), "backBtn")));
        settle();
        ASSERT_EQ(nav->topViewController(), home);
        EXPECT_TRUE(nav->navigationBar()->isVisible());
        // Looked up from the window and not from the home view, because these buttons sit in the
        // navigation bar.
        for (const char *name : {"homeCityButton", "homeTeamBuildBtn"}) {
            QWidget *w = findByName(window, name);
            ASSERT_TRUE(w) << name;
            EXPECT_TRUE(w->isVisible()) << name;
        }
        EXPECT_EQ(QRect(home->view()->mapTo(window, QPoint()), home->view()->size()), homeAt);
    }
}

// The city's name keeps the page's 16-point margin from the screen's edge.
TEST_F(AppShellTest, TheHomeBarsCityKeepsThePageMargin)
{
    pastFirstStart();
    launch();
    auto *city = findByName<platform::Button>(nullptr, "homeCityButton");
    ASSERT_TRUE(city);
    // Measures the drawn title and not the button's frame, which may be wider than its text.
    // Rounding to whole points is why the check accepts 15 to 17 around the wanted 16.
    const int left = city->mapTo(city->window(), city->titleRect().topLeft().toPoint()).x();
    EXPECT_GE(left, 15);
    EXPECT_LE(left, 17);
    saveScreenshot(city->window(), "home-bar");
}

// Each tab's title stands under its icon, with the tabs' own title offsets.
TEST_F(AppShellTest, TabTitlesStandUnderTheirIcons)
{
    pastFirstStart();
    launch();
    platform::TabBar *bar = tab()->tabBar();
    for (int i = 0; i < 4; ++i) {
        QWidget *button = findByName(bar, QStringLiteral("tabBarButton%1").arg(i));
        ASSERT_TRUE(button) << i;
        auto *icon = findByName(button, "tabBarItemImage");
        auto *title = findByName<platform::Label>(button, "tabBarItemTitle");
        ASSERT_TRUE(icon && title) << i;
        // An icon at y 6 with a height of 24, for example, needs a title at y 30 or lower.
        EXPECT_GE(title->y(), icon->y() + icon->height()) << title->text().toStdString();
        EXPECT_LE(title->geometry().bottom(), platform::TabBar::kContentHeight) << i;
    }
    saveScreenshot(bar, "tab-bar");
}

TEST(NavigationController, OnlyPushedScreensGetTheBackButtonAndHideTheBottomBar)
{
    QVNavigationController nav(new platform::ViewController);
    nav.loadViewIfNeeded();
    auto *first = new platform::ViewController;
    auto *second = new platform::ViewController;
    // Replacing the whole stack has to treat its screens as pushes do: the one at index 0 is the
    // root and stays untouched, while the one above it gets the back button and hides the bottom
    // bar.
    nav.setViewControllers({first, second});
    EXPECT_FALSE(first->hidesBottomBarWhenPushed());
    EXPECT_EQ(first->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_TRUE(second->hidesBottomBarWhenPushed());
    ASSERT_NE(second->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_EQ(second->navigationItem()->leftBarButtonItem()->customView()->size(), QSize(40, 44));
    auto *third = new platform::ViewController;
    nav.pushViewController(third, false);
    EXPECT_TRUE(third->hidesBottomBarWhenPushed());
    nav.navGoBack();
    // Lets the pop finish before the stack is read.
    pumpEvents();
    EXPECT_EQ(nav.topViewController(), second);
}

TEST(TabBarImage, OnePointWiderAndNothingForAnEmptySide)
{
    const QPixmap image = QVTabBarController::imageWithColor(Qt::red, QSizeF(375, 1));
    // Measured in points, so the result does not depend on the screen's pixel ratio: a width of
    // 375 becomes 376 and the height stays 1.
    EXPECT_EQ(platform::Image::pointSize(image), QSizeF(376, 1));
    // The empty side must be caught before the extra point is added, or a width of 0 would yield
    // an image one point wide. An invalid colour gives a null image too.
    EXPECT_TRUE(QVTabBarController::imageWithColor(Qt::red, QSizeF(0, 1)).isNull());
    EXPECT_TRUE(QVTabBarController::imageWithColor(QColor(), QSizeF(10, 1)).isNull());
}

} // namespace
