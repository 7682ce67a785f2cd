/*
 * Drives the shared location manager through simulated permission prompts and fixes, and checks
 * the place, ids, cache and delegate calls that result. The player installed in SetUp answers
 * nothing, so a request stays pending until the test answers it, unless an outcome was scripted
 * beforehand. Results reach the delegate later, which is why tests pump events before counting
 * calls. The manager keeps its state between tests, so TearDown first brings it to rest and then
 * detaches the delegate.
 */
#include "core/services/QVLocationManager.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Window.h"
#include "sdk/OutsideAppSheet.h"
#include "sdk/OutsideApps.h"
#include "support/Pump.h"
#include "support/Ui.h"

#include <gtest/gtest.h>

using namespace vesmar::test;
using sdk::LocationAuthorizationStatus;
using sdk::OutsideApps;

namespace {

// Keeps the access flag of each failure in order and counts updates, so a test can tell one report
// from two. The checks inside the update callback cover all tests that use it: an update has to
// carry a location and no error.
struct RecordingDelegate : QVLocationManagerDelegate {
    QList<bool> failures;
    int updates = 0;
    void qvLocationManagerDidFailWithAccessDisable(bool accessDisable) override { failures << accessDisable; }
    void qvLocationManagerDidUpdateLocation(const std::optional<sdk::Location> &location,
                                            const std::optional<sdk::MapLocationError> &error) override
    {
        EXPECT_TRUE(location.has_value());
        EXPECT_FALSE(error.has_value());
        ++updates;
    }
};

class LocationManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OutsideApps::shared().reset();
        OutsideApps::shared().setPlayer({}, {});
        // Called without a status, this leaves the permission undecided, so a first start has to
        // ask for it.
        sdk::MapLocationManager::resetSimulation();
        manager().setDelegate(&delegate);
        // Loads the place into the manager again: the cached one if there is one, otherwise the
        // built-in city.
        manager().configCurrentCityData();
    }
    void TearDown() override
    {
        // Whatever is still outstanding fails now, so the next test starts idle.
        while (OutsideApps::shared().answer(QStringLiteral("location"), QStringLiteral("denied")) ||
               manager().isLocating())
            pumpEvents();
        // Detached after the loop above, whose failures still go to the delegate. It is a member
        // of the fixture and the manager outlives it.
        manager().setDelegate(nullptr);
        OutsideApps::shared().reset();
    }
    static QVLocationManager &manager() { return QVLocationManager::shared(); }
    static int requestsOfKind(const QString &kind)
    {
        int n = 0;
        // Goes through launched requests, not pending ones, so a request that has already been
        // answered still counts. Each comparison adds 1 or 0.
        for (const auto &r : OutsideApps::shared().launchedRequests())
            n += r.kind == kind;
        return n;
    }
    RecordingDelegate delegate;
};

} // namespace

TEST_F(LocationManagerTest, FirstStartUsesHefeiWithItsIdsAndAreas)
{
    EXPECT_FALSE(manager().userAddressSetted());
    EXPECT_EQ(manager().provinceName(), "安徽省");
    EXPECT_EQ(manager().cityName(), "合肥市");
    EXPECT_EQ(manager().addressName(), "合肥");
    EXPECT_EQ(manager().provinceId(), "7");
    EXPECT_EQ(manager().cityId(), "701");
    ASSERT_EQ(manager().areaList().size(), 9u);
    EXPECT_EQ(manager().areaList()[2]->name(), "蜀山区");
    EXPECT_DOUBLE_EQ(manager().latitude(), 31.820567);
    EXPECT_DOUBLE_EQ(manager().longitude(), 117.227267);
    EXPECT_TRUE(manager().enableDistance());
}

TEST_F(LocationManagerTest, CachedPlacesMapToTheTableAndUnmatchedNamesClearTheOldMatch)
{
    struct Case {
        QString province, city, provinceId, cityId;
        size_t areas;
    };
    // Each place is cached after the previous one: an unmatched name must not keep its ids.
    const Case cases[] = {
        {"上海市", "上海市", "4", "4", 10}, // a municipality: its areas are the province's children
        {"江苏省", "苏州市", "5", "503", 4},
        {"安徽省", "不存在市", "7", "", 0}, // province matches, city does not
        {"重庆", "渝中区", "10", "10", 8},  // names match by containment
        {"火星省", "合肥市", "", "", 0},    // nothing matches
        {"安徽省", "合肥市", "7", "701", 9},
        {"", "", "", "", 0}, // an empty name matches nothing
    };
    for (const Case &c : cases) {
        // The city doubles as the address name, which this test does not check. The third row
        // shows the clearing: after 苏州市 left "503" and 4 areas, 不存在市 must give province "7", an
        // empty city id and 0 areas.
        manager().cacheUserLocationInfo(c.province, c.city, c.city, 30.5, 120.25);
        EXPECT_EQ(manager().provinceId(), c.provinceId) << c.province.toStdString();
        EXPECT_EQ(manager().cityId(), c.cityId) << c.province.toStdString();
        EXPECT_EQ(manager().areaList().size(), c.areas) << c.province.toStdString();
    }
    EXPECT_TRUE(manager().userAddressSetted());
    EXPECT_FALSE(manager().enableDistance()); // the last place has no city
}

TEST_F(LocationManagerTest, CachedCoordinatesComeBackAtDoublePrecision)
{
    manager().cacheUserLocationInfo("安徽省", "合肥市", "体育中心", 31.8205671234567, 117.2272671234567);
    // Spoils the value in memory, so the latitude below can only come from the cache.
    manager().setLatitude(0);
    manager().configCurrentCityData();
    // Compared exactly and not within a tolerance, as a cache that rounded the value would go
    // unnoticed otherwise.
    EXPECT_EQ(manager().latitude(), 31.8205671234567);
    EXPECT_EQ(manager().longitude(), 117.2272671234567);
    const QVariantMap cache =
        platform::UserDefaults::standard().objectForKey(QVLocationCacheInfoDefaultKey).toMap();
    EXPECT_EQ(cache.value("kAddressName").toString(), "体育中心");
    EXPECT_EQ(cache.value("kLatitude").toString().toDouble(), 31.8205671234567);
}

TEST_F(LocationManagerTest, DistanceTexts)
{
    // Below 1000 the distance is shown in whole metres and negative values become 0. From 1000 on
    // it is kilometres with one decimal: 1049 is 1.049 and gives "1.0km", 1051 is 1.051 and gives
    // "1.1km".
    const std::pair<qint64, QString> cases[] = {{-3, "0m"},      {0, "0m"},       {1, "1m"},
                                                {350, "350m"},   {999, "999m"},   {1000, "1.0km"},
                                                {1049, "1.0km"}, {1051, "1.1km"}, {12345, "12.3km"}};
    for (const auto &[m, text] : cases)
        EXPECT_EQ(QVLocationManager::calculateDistanceDisplay(m), text) << m;
}

TEST_F(LocationManagerTest, DistanceFromTheCurrentPlaceIsZeroWithoutACity)
{
    // 0.01° of latitude is about 1112 m anywhere.
    EXPECT_NEAR(QVLocationManager::calculateDistanceFromMyLocationWithLatitude(31.830567, 117.227267), 1112,
                2);
    EXPECT_EQ(QVLocationManager::calculateDistanceWithLatitude(31.820567, 117.227267), "0m");
    // The point below is hundreds of kilometres away, so a result of 0 can only come from the
    // missing city.
    manager().setCityName("");
    EXPECT_EQ(QVLocationManager::calculateDistanceFromMyLocationWithLatitude(40.0, 116.0), 0);
}

TEST_F(LocationManagerTest, AFixIsCachedThenReportedOnce)
{
    // With the permission already granted no prompt comes first, and the start goes straight to a
    // "locate" request.
    sdk::MapLocationManager::resetSimulation(LocationAuthorizationStatus::AuthorizedWhenInUse);
    sdk::Location fix;
    fix.coordinate = {31.2304, 121.4737};
    sdk::MapLocationReGeocode place;
    place.province = "上海市";
    place.city = "上海市";
    place.POIName = "东方体育中心";
    sdk::MapLocationManager::setSimulatedFix(fix, place);
    // Scripted before the start, so that the request finds its answer waiting.
    OutsideApps::shared().scriptOutcome("location", "fix");

    manager().startLocation();
    manager().startLocation(); // one location at a time
    ASSERT_TRUE(pumpUntil([&] { return delegate.updates > 0; }));
    // Pumps on after the first update, so that a second report would be seen.
    pumpEvents();
    EXPECT_EQ(delegate.updates, 1);
    EXPECT_TRUE(delegate.failures.isEmpty());
    EXPECT_EQ(requestsOfKind("locate"), 1);
    EXPECT_EQ(manager().provinceId(), "4");
    EXPECT_EQ(manager().cityId(), "4");
    EXPECT_EQ(manager().addressName(), "东方体育中心");
    EXPECT_EQ(manager().latitude(), 31.2304);
    // The exact comparison relies on the clock standing still between calls to advance().
    EXPECT_EQ(manager().lastLocationDate(), platform::Clock::now());
    const QVariantMap cache =
        platform::UserDefaults::standard().objectForKey(QVLocationCacheInfoDefaultKey).toMap();
    EXPECT_EQ(cache.value("kCityName").toString(), "上海市");
    EXPECT_TRUE(manager().userAddressSetted());

    // Back in the foreground: again only after 300 s.
    platform::Clock::advance(200);
    manager().didApplicationWillEnterForeground();
    EXPECT_EQ(requestsOfKind("locate"), 1);
    // 200 + 101 makes 301 s since the fix, just past the limit. The refused attempt at 200 s must
    // not restart the interval, or these 101 s would be too few.
    platform::Clock::advance(101);
    manager().didApplicationWillEnterForeground();
    EXPECT_EQ(requestsOfKind("locate"), 2);
}

TEST_F(LocationManagerTest, FailuresKeepThePlaceAndSayWhetherAccessLooksOff)
{
    // Access is granted for both failures, so the flag reported to the delegate has to come from
    // the error itself.
    sdk::MapLocationManager::resetSimulation(LocationAuthorizationStatus::AuthorizedAlways);
    OutsideApps::shared().scriptOutcome("location", "4"); // time-out
    manager().startLocation();
    ASSERT_TRUE(pumpUntil([&] { return delegate.failures.size() == 1; }));
    OutsideApps::shared().scriptOutcome("location", "2"); // locate failed
    manager().startLocation();
    ASSERT_TRUE(pumpUntil([&] { return delegate.failures.size() == 2; }));
    // A time-out (4) says nothing about access and gives false, while a failed location (2) hints
    // that access is off and gives true.
    EXPECT_EQ(delegate.failures, (QList<bool>{false, true}));
    EXPECT_EQ(delegate.updates, 0);
    // Both failures leave the built-in city in place and do not mark the address as set by the
    // user.
    EXPECT_EQ(manager().cityId(), "701");
    EXPECT_FALSE(manager().userAddressSetted());
}

TEST_F(LocationManagerTest, AFixWithoutACityIsAFailureAndCachesNothing)
{
    sdk::MapLocationManager::resetSimulation(LocationAuthorizationStatus::AuthorizedAlways);
    // The coordinates are fine but the place is empty. Without a city name there is nothing to
    // match against the table, so the fix counts as a failure.
    sdk::MapLocationManager::setSimulatedFix(sdk::MapLocationManager::simulatedLocation(), {});
    OutsideApps::shared().scriptOutcome("location", "fix");
    manager().startLocation();
    ASSERT_TRUE(pumpUntil([&] { return delegate.failures.size() == 1; }));
    EXPECT_FALSE(delegate.failures.first());
    EXPECT_FALSE(manager().userAddressSetted());
    EXPECT_EQ(manager().cityName(), "合肥市");
}

TEST_F(LocationManagerTest, FirstLocationAsksForPermissionThenLocatesOnce)
{
    // Nothing answers the prompt by itself, so it stays pending and its choices can be inspected.
    manager().startLocation();
    auto pending = OutsideApps::shared().pendingRequests();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.first().kind, "permission");
    EXPECT_EQ(pending.first().choices.first().outcome, "always"); // asked for "always"
    // 0 stands for an undecided permission. The tests below get 1 once access is allowed, and 2
    // when it is denied or location services are off.
    EXPECT_EQ(manager().currentLocationStatus(), 0u);

    OutsideApps::shared().answer("location", "whenInUse");
    // The prompt is gone and one new request has taken its place: granting access starts the
    // location without another startLocation().
    ASSERT_TRUE(pumpUntil([] { return OutsideApps::shared().pendingRequests().size() == 1; }));
    EXPECT_EQ(OutsideApps::shared().pendingRequests().first().kind, "locate");
    OutsideApps::shared().answer("location", "fix");
    ASSERT_TRUE(pumpUntil([&] { return delegate.updates == 1; }));
    pumpEvents();
    EXPECT_EQ(delegate.updates, 1);
    // The waiting start and the permission change could each launch a request, but one must do for
    // both.
    EXPECT_EQ(requestsOfKind("locate"), 1);
    EXPECT_EQ(manager().currentLocationStatus(), 1u);
}

TEST_F(LocationManagerTest, DenyingThePromptReportsOnce)
{
    manager().startLocation();
    OutsideApps::shared().answer("location", "denied");
    ASSERT_TRUE(pumpUntil([&] { return !delegate.failures.isEmpty(); }));
    // Gives a second report time to arrive, since the refusal could surface both as a status
    // change and as a failed start.
    pumpEvents();
    EXPECT_EQ(delegate.failures, QList<bool>{true});
    EXPECT_EQ(manager().currentLocationStatus(), 2u);
}

TEST_F(LocationManagerTest, PermissionChangesInTheSettings)
{
    // Called for its effect, before the status changes that the manager has to hear.
    manager().locationManager();
    sdk::SystemLocationManager::setAuthorizationStatus(LocationAuthorizationStatus::Denied);
    // Checked without pumping: the status change reaches the delegate within the call.
    EXPECT_EQ(delegate.failures, QList<bool>{true});
    sdk::SystemLocationManager::setAuthorizationStatus(LocationAuthorizationStatus::AuthorizedWhenInUse);
    EXPECT_EQ(requestsOfKind("locate"), 1);

    // The authorisation itself stays at "when in use". The switch overrides it while off, and the
    // status returns to 1 as soon as it is on again.
    sdk::SystemLocationManager::setLocationServicesEnabled(false);
    EXPECT_EQ(manager().currentLocationStatus(), 2u);
    sdk::SystemLocationManager::setLocationServicesEnabled(true);
    EXPECT_EQ(manager().currentLocationStatus(), 1u);
}

TEST_F(LocationManagerTest, ADestroyedDelegateHearsNothing)
{
    // The QObject base makes its destruction something the manager can notice. A plain delegate
    // such as the fixture's has to be unset by hand.
    struct ObjectDelegate : QObject, RecordingDelegate {};
    auto *d = new ObjectDelegate;
    manager().setDelegate(d);
    delete d;
    EXPECT_EQ(manager().delegate(), nullptr);
    sdk::MapLocationManager::resetSimulation(LocationAuthorizationStatus::AuthorizedAlways);
    OutsideApps::shared().scriptOutcome("location", "2");
    manager().startLocation();
    // Waiting for the manager to become idle proves that the failure was processed to its end with
    // no delegate to tell.
    ASSERT_TRUE(pumpUntil([&] { return !manager().isLocating(); }));
}

TEST_F(LocationManagerTest, ThePromptAndTheFixArePlayedBySheets)
{
    OutsideApps::shared().reset(); // the sheets
    platform::Window window;
    // The window has to be showing before the start, because the sheet is looked up inside it
    // right afterwards.
    window.makeKeyAndVisible();
    manager().startLocation();
    auto *sheet = findByName<sdk::OutsideAppSheet>(&window, "outsideAppSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(saveScreenshot(&window, "bridge-location-permission").isEmpty());
    ASSERT_TRUE(tapByName(sheet, "outsideAppChoice_whenInUse"));
    ASSERT_TRUE(pumpUntil([&] { return OutsideApps::shared().pendingRequests().size() == 1; }));
    pumpEvents();
    EXPECT_EQ(sdk::SystemLocationManager::authorizationStatus(),
              LocationAuthorizationStatus::AuthorizedWhenInUse);
    // Searches visible sheets only, so the answered permission sheet cannot be mistaken for the
    // new one.
    auto sheets = findAllVisibleByName<sdk::OutsideAppSheet>(&window, "outsideAppSheet");
    ASSERT_EQ(sheets.size(), 1);
    auto *fixSheet = sheets.first();
    EXPECT_FALSE(saveScreenshot(&window, "bridge-location-locate").isEmpty());
    ASSERT_TRUE(tapByName(fixSheet, "outsideAppChoice_fix"));
    ASSERT_TRUE(pumpUntil([&] { return delegate.updates == 1; }));
}
