/*
 * Drives the home page in a real window against an in-process server, and checks two of its list
 * cells on their own. Each page test sets the stored flags or the account it needs, opens the
 * page, then calls it directly or posts a notification, and pumps events until the effect shows in
 * the views, in the stored defaults or in the server's request log. Defaults, account and location
 * are shared by the process, so a test has to set those it depends on.
 */
#include "core/account/QVAccountManager.h"
#include "core/account/QVNotificationNames.h"
#include "core/link/QVUdpConfig.h"
#include "core/services/QVLocationManager.h"
#include "core/util/QVCurrentUser.h"
#include "devserver/lib/DevServer.h"
#include "home/QVHomePageController.h"
#include "home/QVHomePagePreBeginCell.h"
#include "model/QVMapStadiumItem.h"
#include "model/QVMapStadiumServiceItem.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "sdk/MapLocation.h"
#include "support/DevServerClient.h"
#include "support/Pump.h"
#include "ui/list/QVStadiumListCell.h"
#include "ui/shell/QVNavigationController.h"
#include "venues/picker/QVLocationSearchController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace vesmar::test;
using sdk::LocationAuthorizationStatus;

namespace {

// Gives each test its own server and window, with location permission denied unless the test
// changes it.
class HomePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        useForClientLibrary(server);
        // Sports without pictures: no download may outlive the test and decode at exit.
        server.setHandler(QStringLiteral("vm.basic.getIndexData"), [](const devserver::Request &) {
            QJsonArray balls;
            // The ids follow from the array's size before the append, so they run from 1 to 4.
            for (const char *name : {"羽毛球", "篮球", "乒乓球", "网球"})
                balls.append(QJsonObject{{QStringLiteral("ball_id"), QString::number(balls.size() + 1)},
                                         {QStringLiteral("ball_name"), QString::fromUtf8(name)}});
            return devserver::Reply::ok(QJsonObject{{QStringLiteral("ball"), balls}});
        });
        sdk::MapLocationManager::resetSimulation(LocationAuthorizationStatus::Denied);
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The page goes first, so that it no longer asks for anything while the rest is taken
        // down.
        window.setRootViewController(nullptr);
        // Picture decoding still under way must not outlive the test (nor the process).
        platform::DispatchQueue::concurrent(QStringLiteral("com.vesmar.image.decode"))->waitForIdle();
        ConfigApi::setServerOverride(QString(), QString());
    }
    // Shows a new home page as the root of the window. Calling it again replaces the page, and
    // home and nav then point to the new one. The flags have to be set before, because opening
    // already starts the locating.
    void open()
    {
        home = new QVHomePageController;
        nav = new QVNavigationController(home);
        window.setRootViewController(nav);
        pumpEvents();
    }
    // Sets the two launch flags that decide whether the page may ask for a place: guide shown and
    // privacy terms accepted.
    static void flags(bool guide, bool consent)
    {
        auto &d = platform::UserDefaults::standard();
        d.setBool(guide, QVUserDefaultsOfLaunchGuideDisplayed);
        d.setBool(consent, QVUserDefaultsOfPrivacyGuideAgree);
    }
    devserver::DevServer server;
    platform::Window window;
    QVHomePageController *home = nullptr;
    QVNavigationController *nav = nullptr;
};

TEST_F(HomePageTest, ManualPlaceChoiceOnlyAfterGuideAndConsentWithPermissionOffAndNoPlace)
{
    struct Case {
        bool guide, consent;
        LocationAuthorizationStatus status;
        bool placeCached;
        bool pushed;
    };
    // The first row meets every condition and is the one that pushes. Each row after it changes a
    // single condition, so a failure names the check that is missing.
    const QList<Case> cases{
        {true, true, LocationAuthorizationStatus::Denied, false, true},
        {false, true, LocationAuthorizationStatus::Denied, false, false},
        {true, false, LocationAuthorizationStatus::Denied, false, false},
        {true, true, LocationAuthorizationStatus::NotDetermined, false, false},
        {true, true, LocationAuthorizationStatus::Denied, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3 %4")
                         .arg(c.guide)
                         .arg(c.consent)
                         .arg(int(c.status))
                         .arg(c.placeCached)
                         .toStdString());
        flags(c.guide, c.consent);
        platform::UserDefaults::standard().setBool(c.placeCached, QVLocationAllReadySetInfo);
        sdk::MapLocationManager::resetSimulation(c.status);
        open();
        home->qvLocationManagerDidFailWithAccessDisable(true);
        home->qvLocationManagerDidFailWithAccessDisable(false); // never pushes
        pumpEvents();
        // Two controllers are the home page and the picker. An exact count also catches a second
        // picker, since opening the page may have asked already.
        EXPECT_EQ(nav->viewControllers().size(), c.pushed ? 2u : 1u);
    }
}

TEST_F(HomePageTest, TheChosenCityIsCachedAndTheHomeDataAskedAgain)
{
    flags(true, true);
    open();
    // Locating with the permission off has already asked for the choice, or this does.
    home->pushManualLocationChoiceIfNeeded();
    pumpEvents();
    EXPECT_FALSE(home->pushManualLocationChoiceIfNeeded()); // never two on top of each other
    auto *picker = qobject_cast<QVLocationSearchController *>(nav->topViewController());
    ASSERT_NE(picker, nullptr);
    // Opening the page has already asked for the home data, so the count is taken just before the
    // choice.
    const int before = server.requestCount("vm.basic.getIndexData");
    ASSERT_TRUE(picker->chooseMapPointFullBlock);
    // Calls the block the picker would call on a tap, so no map or search is needed.
    picker->chooseMapPointFullBlock(32.0415, 118.7781, "江苏", "南京", "新街口", "秦淮区中山路");
    EXPECT_TRUE(QVLocationManager::shared().userAddressSetted());
    EXPECT_TRUE(QVLocationManager::shared().cityName().startsWith("南京"));
    EXPECT_EQ(QVLocationManager::shared().addressName(), "新街口");
    // The block is given no city id, so the id has to be found from the names or the position.
    const QString chosen = QVLocationManager::shared().cityId();
    EXPECT_FALSE(chosen.isEmpty());
    // The home data is asked for the chosen city.
    EXPECT_TRUE(pumpUntil([&] {
        // A higher count alone could come from a request sent before the choice, so the city of
        // the last request is compared too.
        const auto last = server.lastRequest("vm.basic.getIndexData");
        return server.requestCount("vm.basic.getIndexData") > before && last &&
               last->param("city_id") == chosen;
    }));
}

TEST_F(HomePageTest, LoginAndLogoutReloadAndTheHomeDataIsCached)
{
    // With both flags off no place picker is pushed over the page.
    flags(false, false);
    open();
    ASSERT_TRUE(pumpUntil([] {
        return platform::UserDefaults::standard().objectForKey(QVUserDefaultsOfHomePageDataInfo).isValid();
    }));
    EXPECT_FALSE(QVAccountManager::allBallList().empty());
    EXPECT_EQ(QVLocationManager::shared().delegate(), home);
    // The notifications are posted by hand, with no real login or logout behind them; the page has
    // to reload on each.
    platform::NotificationCenter::defaultCenter().post(QVUserDidLoginSuccessNotification);
    platform::NotificationCenter::defaultCenter().post(QVUserDidUDPExistSuccessNotification);
    pumpEvents();
    EXPECT_EQ(home->refreshCount(), 2);
}

TEST_F(HomePageTest, UnreadOrderFlagsAreStoredAndAnnounced)
{
    open();
    int posts = 0;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(
        &owner, QVPageRefreshOfOrderCountNotification, [&](const platform::Notification &) { ++posts; });
    // The first argument is the court order flag and the second the team order flag. They differ,
    // so that a mix-up of the two would show.
    home->setupOrderReadInfo(true, false);
    pumpEvents();
    // One announcement for the call, not one for each flag.
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(QVUserDefaultsOfOrderPlaceCount));
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(QVUserDefaultsOfOrderTeamCount));
}

// The row of today: the signed-in user's first booking that has not ended, from the
// server's seed (team order 700103 under way, so no countdown); a later court order counts
// down to its start; signed out the placeholder stays and nothing is asked.
TEST_F(HomePageTest, TodaysRowShowsTheFirstUnfinishedBookingOfTheSignedInUser)
{
    // The labels are looked up by object name at each call, so the text read is that of the label
    // on the page at that moment.
    auto title = [&] { return home->view()->findChild<platform::Label *>("preBeginTitleLabel")->text(); };
    auto detail = [&] { return home->view()->findChild<platform::Label *>("preBeginDetailLabel")->text(); };
    open();
    EXPECT_EQ(title(), QStringLiteral("今天暂无待开始的球局"));
    EXPECT_EQ(server.requestCount("vm.member.team.todayRelevant"), 0);

    const QString session = server.createSession(10001);
    // Signing in by hand takes the cookie and uid of the link, the current user and the account.
    // They must be in place before the notification is posted, because the page reads them when it
    // reloads.
    QVUdpConfig::setupCookie(QStringLiteral("session_id=") + session);
    QVUdpConfig::setupUid(10001);
    QVCurrentUser::setUid(10001);
    auto account = std::make_shared<QVAccount>();
    account->uid = 10001;
    account->sessionId = session;
    QVAccountManager::sharedAccountManager().setAccount(account);
    platform::NotificationCenter::defaultCenter().post(QVUserDidLoginSuccessNotification);
    ASSERT_TRUE(pumpUntil([&] { return title() != QStringLiteral("今天暂无待开始的球局"); }));
    EXPECT_TRUE(title().contains(QStringLiteral("羽毛球畅打3"))) << title().toStdString();
    EXPECT_TRUE(detail().endsWith(QStringLiteral("09:00-11:00"))) << detail().toStdString();
    auto *countdown = home->view()->findChild<QWidget *>("preBeginCountDownView");
    // The countdown view may not have been made yet, and that is as good as hidden.
    EXPECT_TRUE(!countdown || countdown->isHidden());
    // Without a countdown the detail takes the row's whole width.
    auto *row = home->view()->findChild<QWidget *>("homePreBeginCell");
    // The 32 points are what the row keeps free beside the detail.
    EXPECT_EQ(home->view()->findChild<platform::Label *>("preBeginDetailLabel")->width(), row->width() - 32);
    const auto last = server.lastRequest("vm.member.team.todayRelevant");
    ASSERT_TRUE(last);
    // The date asked for comes from the test clock, not from the real day.
    EXPECT_EQ(last->param("date"), QStringLiteral("2026-03-02"));

    // A court order later today shows with a countdown to its start.
    server.setHandler(QStringLiteral("vm.member.team.todayRelevant"), [](const devserver::Request &) {
        // The times are taken from the clock when the request comes: 7200 seconds is two hours
        // ahead and 10800 three. The row is expected to read 12:00-13:00, so the clock stands at
        // 10:00, which is also why the team order of 09:00-11:00 was under way.
        return devserver::Reply::ok(QJsonObject{
            {"team", QJsonArray{}},
            {"place", QJsonArray{QJsonObject{
                          {"gym_name", "天鹅湖羽毛球馆"},
                          {"place_name", "3号场"},
                          {"start_time", QString::number(qint64(platform::Clock::now()) + 7200)},
                          {"end_time", QString::number(qint64(platform::Clock::now()) + 10800)}}}}});
    });
    home->refreshData();
    ASSERT_TRUE(pumpUntil([&] { return title() == QStringLiteral("天鹅湖羽毛球馆"); }));
    EXPECT_EQ(detail(), QStringLiteral("3号场 12:00-13:00"));
    countdown = home->view()->findChild<QWidget *>("preBeginCountDownView");
    ASSERT_NE(countdown, nullptr);
    EXPECT_FALSE(countdown->isHidden());
    // 182 is 150 more than without a countdown; that is the room the detail gives up for it.
    EXPECT_EQ(home->view()->findChild<platform::Label *>("preBeginDetailLabel")->width(), row->width() - 182);

    // Signed out again: the placeholder, without a request.
    QVUdpConfig::setupCookie(QString());
    // All traces of the user are cleared before the notification, or the reload would still find
    // somebody signed in and ask the server.
    QVUdpConfig::setupUid(0);
    QVCurrentUser::setUid(0);
    QVAccountManager::sharedAccountManager().clearAccountInfo();
    const int asked = server.requestCount("vm.member.team.todayRelevant");
    platform::NotificationCenter::defaultCenter().post(QVUserDidUDPExistSuccessNotification);
    pumpEvents();
    EXPECT_EQ(title(), QStringLiteral("今天暂无待开始的球局"));
    // The same view as before: it is hidden, not deleted, so the pointer is still good.
    EXPECT_TRUE(countdown->isHidden());
    EXPECT_EQ(server.requestCount("vm.member.team.todayRelevant"), asked);
}

TEST(HomePagePreBeginCell, CountdownEndCallsTheBlockWhenSet)
{
    QVHomePagePreBeginCell cell;
    cell.countDownDidFinished(); // none set: nothing
    int calls = 0;
    cell.timeCountFinishBlock = [&] { ++calls; };
    // The layout callback must not count as an end, so the next check still expects one call.
    cell.countDownShouldLayoutContainert();
    cell.countDownDidFinished();
    EXPECT_EQ(calls, 1);
    // Its countdown reaching zero reports through the same road.
    cell.configCountDownTimeInterval(2);
    EXPECT_EQ(cell.countDownView()->delegate(), &cell);
    platform::Clock::advance(3);
    EXPECT_EQ(calls, 2);
    // Reuse must drop the block, or a recycled cell would report to the row it showed before.
    cell.prepareForReuse();
    cell.countDownDidFinished();
    EXPECT_EQ(calls, 2);
}

} // namespace

TEST(StadiumListCell, FacilityTagsFlowWithFreeParkingFirstInOrange)
{
    struct Case {
        int parkingFree;
        QString parking;
        QColor firstTitle, firstBorder;
    };
    const QColor blue(0x5D, 0x77, 0xA5), grey(0xC8, 0xD2, 0xE1), orange(0xFF, 0x9F, 0x1F);
    // The same venue with free and with paid parking. Paid parking still comes first but takes the
    // colours of the other tags.
    for (const Case &c : {Case{1, QStringLiteral("免费停车"), orange, orange},
                          Case{0, QStringLiteral("有偿停车"), blue, grey}}) {
        auto venue = std::make_shared<QVMapStadiumItem>();
        venue->setParkingFree(c.parkingFree);
        std::vector<std::shared_ptr<QVMapStadiumServiceItem>> services;
        for (const char *name : {"淋浴", "更衣室"}) {
            services.push_back(std::make_shared<QVMapStadiumServiceItem>());
            services.back()->setName(QString::fromUtf8(name));
        }
        venue->setStadiumServiceList(services);
        QVStadiumListCell cell;
        // The size has to be set before the layout, since the tags are placed within the cell's
        // width.
        cell.resize(375, int(QVStadiumListCell::kHeight));
        cell.configList(venue, QStringLiteral("1"));
        cell.layoutSubviews();
        const auto tags = cell.tagView()->buttonArray();
        // One parking tag and the two services. The check stops the test here because the lines
        // below index into the list.
        ASSERT_EQ(tags.size(), 3) << c.parkingFree;
        EXPECT_EQ(tags[0]->title(), c.parking);
        EXPECT_EQ(tags[0]->titleColor(), c.firstTitle) << c.parkingFree;
        EXPECT_EQ(tags[0]->borderColor(), c.firstBorder) << c.parkingFree;
        EXPECT_EQ(tags[1]->title(), QStringLiteral("淋浴"));
        EXPECT_EQ(tags[1]->titleColor(), blue);
        EXPECT_EQ(tags[1]->borderColor(), grey);
        EXPECT_EQ(tags[0]->height(), 14);
        // QRect::right() is the last column inside the rectangle, one less than x plus width,
        // hence the extra 1. A tag at 0 that is 50 wide has right() 49, and with the next one at
        // 54 the gap is 54 - 49 - 1 = 4.
        EXPECT_EQ(tags[1]->x() - tags[0]->geometry().right() - 1, 4); // 4 points apart
    }
}
