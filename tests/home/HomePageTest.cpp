#include "app/QVNavigationController.h"
#include "core/account/QVAccountManager.h"
#include "core/account/QVNotificationNames.h"
#include "core/services/QVLocationManager.h"
#include "devserver/lib/DevServer.h"
#include "home/QVHomePageController.h"
#include "home/QVHomePagePreBeginCell.h"
#include "home/QVStadiumListCell.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "sdk/MapLocation.h"
#include "support/DevServerClient.h"
#include "support/Pump.h"
#include "venues/model/QVMapStadiumItem.h"
#include "venues/model/QVMapStadiumServiceItem.h"
#include "venues/picker/QVLocationSearchController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace vesmar::test;
using sdk::LocationAuthorizationStatus;

namespace {

class HomePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        useForClientLibrary(server);
        // Sports without pictures: no download may outlive the test and decode at exit.
        server.setHandler(QStringLiteral("vm.basic.getIndexData"), [](const devserver::Request &) {
            QJsonArray balls;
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
        window.setRootViewController(nullptr);
        // Picture decoding still under way must not outlive the test (nor the process).
        platform::DispatchQueue::concurrent(QStringLiteral("com.vesmar.image.decode"))->waitForIdle();
        ConfigApi::setServerOverride(QString(), QString());
    }
    void open()
    {
        home = new QVHomePageController;
        nav = new QVNavigationController(home);
        window.setRootViewController(nav);
        pumpEvents();
    }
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
    const int before = server.requestCount("vm.basic.getIndexData");
    ASSERT_TRUE(picker->chooseMapPointFullBlock);
    picker->chooseMapPointFullBlock(32.0415, 118.7781, "江苏", "南京", "新街口", "秦淮区中山路");
    EXPECT_TRUE(QVLocationManager::shared().userAddressSetted());
    EXPECT_TRUE(QVLocationManager::shared().cityName().startsWith("南京"));
    EXPECT_EQ(QVLocationManager::shared().addressName(), "新街口");
    const QString chosen = QVLocationManager::shared().cityId();
    EXPECT_FALSE(chosen.isEmpty());
    // The home data is asked for the chosen city.
    EXPECT_TRUE(pumpUntil([&] {
        const auto last = server.lastRequest("vm.basic.getIndexData");
        return server.requestCount("vm.basic.getIndexData") > before && last &&
               last->param("city_id") == chosen;
    }));
}

TEST_F(HomePageTest, LoginAndLogoutReloadAndTheHomeDataIsCached)
{
    flags(false, false);
    open();
    ASSERT_TRUE(pumpUntil([] {
        return platform::UserDefaults::standard().objectForKey(QVUserDefaultsOfHomePageDataInfo).isValid();
    }));
    EXPECT_FALSE(QVAccountManager::allBallList().empty());
    EXPECT_EQ(QVLocationManager::shared().delegate(), home);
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
    home->setupOrderReadInfo(true, false);
    pumpEvents();
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(QVUserDefaultsOfOrderPlaceCount));
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(QVUserDefaultsOfOrderTeamCount));
}

TEST(HomePagePreBeginCell, CountdownEndCallsTheBlockWhenSet)
{
    QVHomePagePreBeginCell cell;
    cell.countDownDidFinished(); // none set: nothing
    int calls = 0;
    cell.timeCountFinishBlock = [&] { ++calls; };
    cell.countDownShouldLayoutContainert();
    cell.countDownDidFinished();
    EXPECT_EQ(calls, 1);
    // Its countdown reaching zero reports through the same road.
    cell.configCountDownTimeInterval(2);
    EXPECT_EQ(cell.countDownView()->delegate(), &cell);
    platform::Clock::advance(3);
    EXPECT_EQ(calls, 2);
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
        cell.resize(375, int(QVStadiumListCell::kHeight));
        cell.configList(venue, QStringLiteral("1"));
        cell.layoutSubviews();
        const auto tags = cell.tagView()->buttonArray();
        ASSERT_EQ(tags.size(), 3) << c.parkingFree;
        EXPECT_EQ(tags[0]->title(), c.parking);
        EXPECT_EQ(tags[0]->titleColor(), c.firstTitle) << c.parkingFree;
        EXPECT_EQ(tags[0]->borderColor(), c.firstBorder) << c.parkingFree;
        EXPECT_EQ(tags[1]->title(), QStringLiteral("淋浴"));
        EXPECT_EQ(tags[1]->titleColor(), blue);
        EXPECT_EQ(tags[1]->borderColor(), grey);
        EXPECT_EQ(tags[0]->height(), 14);
        EXPECT_EQ(tags[1]->x() - tags[0]->geometry().right() - 1, 4); // 4 points apart
    }
}
