// The map view, the continuous location service and the map apps of the outside-app registry.
#include "platform/Application.h"
#include "platform/UserDefaults.h"
#include "sdk/LocationService.h"
#include "sdk/MapApps.h"
#include "sdk/MapLocation.h"
#include "sdk/MapView.h"
#include "sdk/OutsideApps.h"
#include "support/Pump.h"

#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace vesmar::test;

namespace {

// Marker views as large as the venue list's (160 x 57), counted as they are made.
struct WideMarkers : MapViewDelegate {
    int made = 0;
    MapAnnotationView *viewForAnnotation(MapView *, const std::shared_ptr<MapAnnotation> &a) override
    {
        ++made;
        // Made without a parent; the map takes the view in as its child, which the stacking test
        // relies on when it walks the map's children.
        auto *v = new MapAnnotationView(a, QString());
        v->resize(160, 57);
        return v;
    }
};

TEST(MapViewTest, RegionZoomAndProjection)
{
    MapView map;
    map.resize(375, 600);
    const LocationCoordinate2D centre{31.8163, 117.2335};
    map.setRegion(CoordinateRegionMake(centre, {0.0045, 0.0045}));
    EXPECT_EQ(map.centerCoordinate(), centre);
    // The span fits the narrower side: 375 points show at least 0.0045° of longitude.
    EXPECT_GE(map.region().span.longitudeDelta, 0.0045 - 1e-12);
    EXPECT_LT(map.region().span.longitudeDelta, 0.0046);
    map.setZoomLevel(16.5);
    // Half of 375 x 600: the centre coordinate falls on the middle of the widget.
    EXPECT_EQ(map.convertCoordinate(centre), QPointF(187.5, 300));
    // A hundred points' worth of degrees to the east moves x from 187.5 to 287.5.
    const QPointF east =
        map.convertCoordinate({centre.latitude, centre.longitude + map.degreesPerPoint() * 100});
    EXPECT_NEAR(east.x(), 287.5, 1e-6);
    // North is up while y grows downwards, so 50 points north takes y from 300 to 250. The same
    // degreesPerPoint serves both axes.
    const QPointF north =
        map.convertCoordinate({centre.latitude + map.degreesPerPoint() * 50, centre.longitude});
    EXPECT_NEAR(north.y(), 250, 1e-6);
    // A zoom beyond the range is held at the maximum, not refused.
    map.setZoomLevel(40);
    EXPECT_EQ(map.zoomLevel(), MapView::kMaxZoom);
}

TEST(MapViewTest, PinsStandOnTheirPointAndTheUserGetsTheDefaultView)
{
    // The simulator is shared by the whole process, so it is reset before the test and again at
    // its end.
    LocationSimulator::shared().reset();
    LocationSimulator::shared().setCurrentCoordinate(LocationCoordinate2D{31.82, 117.23});
    MapView map;
    map.resize(300, 300);
    map.show();
    // The centre is the pin's own coordinate, which puts its point at (150, 150) in the 300 x 300
    // map.
    map.setCenterCoordinate({31.82, 117.23});
    auto pin = std::make_shared<MapPointAnnotation>();
    pin->setCoordinate({31.82, 117.23});
    map.addAnnotation(pin);
    MapAnnotationView *v = map.viewForAnnotation(pin.get());
    ASSERT_NE(v, nullptr);
    // QRect::bottom() is the last row inside the rectangle, so one more gives the lower edge. At
    // 150 the view stands on its point instead of being centred over it.
    EXPECT_EQ(v->geometry().bottom() + 1, 150);
    // QRect::center() rounds down: a view of even width w around 150 runs from 150 - w/2 to 149 +
    // w/2, and half of that sum, 299, is 149.
    EXPECT_EQ(v->geometry().center().x(), 149);
    EXPECT_EQ(map.viewForAnnotation(map.userLocation()), nullptr) << "not shown yet";
    map.setShowsUserLocation(true);
    MapAnnotationView *user = map.viewForAnnotation(map.userLocation());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->geometry().center(), QPoint(149, 149)) << "the dot is centred on the phone";
    LocationSimulator::shared().reset();
}

// Markers as wide as the venue list's (160 x 57) at the corners of the fitted area: every
// view, not just its point, ends inside the padding.
TEST(MapViewTest, FittingKeepsWholeMarkerViewsInside)
{
    WideMarkers wide;
    MapView map;
    map.resize(375, 500);
    map.show();
    map.setDelegate(&wide);
    QList<std::shared_ptr<MapAnnotation>> markers;
    for (const auto &c : {LocationCoordinate2D{31.80, 117.20}, LocationCoordinate2D{31.80, 117.26},
                          LocationCoordinate2D{31.84, 117.20}, LocationCoordinate2D{31.84, 117.26}}) {
        auto pin = std::make_shared<MapPointAnnotation>();
        pin->setCoordinate(c);
        markers.append(pin);
    }
    map.addAnnotations(markers);
    map.showAnnotations(markers, QMarginsF(20, 20, 20, 20), false);
    // One pixel less than the padding of 20, as slack for rounding views to whole pixels.
    const QRect inside = map.rect().adjusted(19, 19, -19, -19);
    for (const auto &m : markers) {
        const QRect r = map.viewForAnnotation(m.get())->geometry();
        EXPECT_TRUE(inside.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
    map.setDelegate(nullptr);
}

// A map its owner keeps hidden makes no marker views until it is shown, and then fits them
// whole; later only new markers get views. Views stack in the order they were added, the
// selected one over the rest.
TEST(MapViewTest, MarkerViewsWaitForTheHiddenMapAndStackInTheirOrder)
{
    WideMarkers counting;
    QWidget page;
    page.resize(375, 500);
    auto *map = new MapView(&page);
    map->resize(375, 500);
    map->setDelegate(&counting);
    // Hidden explicitly before the page is shown, because showing a parent widget also shows
    // children that were not hidden themselves.
    map->setHidden(true);
    page.show();
    auto markers = [](int from, int n) {
        QList<std::shared_ptr<MapAnnotation>> out;
        for (int i = from; i < from + n; ++i) {
            auto pin = std::make_shared<MapPointAnnotation>();
            // Five latitudes per column, then the next longitude: index 7 lies at 31.82, 117.212.
            // Indices 20 to 24 form a new column, so the markers added later share no place with
            // the first 20.
            pin->setCoordinate({31.80 + (i % 5) * 0.01, 117.20 + (i / 5) * 0.012});
            out.append(pin);
        }
        return out;
    };
    const auto first = markers(0, 20);
    map->addAnnotations(first);
    map->showAnnotations(map->annotations(), QMarginsF(20, 20, 20, 20), false);
    EXPECT_EQ(counting.made, 0);
    // Asking for a view does not create one; the count is still exactly 20 once the map is shown.
    EXPECT_EQ(map->viewForAnnotation(first[0].get()), nullptr);

    map->setHidden(false);
    EXPECT_EQ(counting.made, 20);
    const QRect inside = map->rect().adjusted(19, 19, -19, -19);
    for (const auto &m : first) {
        const QRect r = map->viewForAnnotation(m.get())->geometry();
        EXPECT_TRUE(inside.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
    map->addAnnotations(markers(20, 5));
    EXPECT_EQ(counting.made, 25) << "only the new markers";
    // Hiding and showing again has to reuse the existing views, so the count stays at 25.
    map->setHidden(true);
    map->setHidden(false);
    EXPECT_EQ(counting.made, 25);

    // Qt keeps sibling widgets in the children list from bottom to top and moves them there when
    // they are raised, so this list is the stacking order. Children that are not annotation views
    // are skipped.
    auto stacked = [&] {
        QList<const MapAnnotation *> order;
        for (QObject *child : map->children())
            if (auto *v = qobject_cast<MapAnnotationView *>(child); v && v->annotation())
                order.append(v->annotation().get());
        return order;
    };
    QList<const MapAnnotation *> added;
    for (const auto &a : map->annotations())
        added.append(a.get());
    EXPECT_EQ(stacked(), added);
    map->selectAnnotation(first[3], false);
    map->setCenterCoordinate({31.82, 117.23}); // placed and stacked again
    // Moving entry 3 to the end shifts the later ones down by one and keeps their relative order,
    // as raising one view does.
    added.move(3, added.size() - 1);
    EXPECT_EQ(stacked(), added) << "the selected one on top";
    map->setDelegate(nullptr);
}

TEST(MapViewTest, CoordinatesOutsideTheEarthAreNoPlace)
{
    MapView map;
    map.resize(300, 300);
    map.show();
    const LocationCoordinate2D home{31.82, 117.23};
    auto good = std::make_shared<MapPointAnnotation>();
    good->setCoordinate(home);
    map.addAnnotation(good);
    // Where the real place alone puts the map (the marker's own reach shifts it off the point).
    map.showAnnotations(map.annotations(), QMarginsF(20, 20, 20, 20), false);
    const LocationCoordinate2D fitted = map.centerCoordinate();
    const double inf = std::numeric_limits<double>::infinity();
    // Huge values, values just past the limits such as 90.5 and -180.01, NaN and infinity. NaN
    // compares false with everything, so a check that merely looks for values beyond a limit would
    // let it through.
    const LocationCoordinate2D cases[] = {
        {1e300, 0}, {0, 1e300}, {7e11, -7e11}, {90.5, 117}, {31, -180.01}, {std::nan(""), 117}, {inf, inf},
    };
    for (const LocationCoordinate2D &c : cases) {
        SCOPED_TRACE(QString("%1,%2").arg(c.latitude).arg(c.longitude).toStdString());
        EXPECT_FALSE(LocationCoordinate2DIsValid(c));
        auto bad = std::make_shared<MapPointAnnotation>();
        bad->setCoordinate(c);
        map.addAnnotation(bad);
        // A pin without a valid place still gets its view, but hidden, so callers find one to look
        // up.
        MapAnnotationView *v = map.viewForAnnotation(bad.get());
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->isHidden());
        map.showAnnotations(map.annotations(), QMarginsF(20, 20, 20, 20), false);
        EXPECT_NEAR(map.centerCoordinate().latitude, fitted.latitude, 1e-9) << "only the real place counts";
        EXPECT_NEAR(map.centerCoordinate().longitude, fitted.longitude, 1e-9);
        // A bad centre must leave the map where it is, even when the region's span is usable.
        map.setCenterCoordinate(c);
        map.setRegion(CoordinateRegionMake(c, {0.01, 0.01}));
        EXPECT_NEAR(map.centerCoordinate().latitude, fitted.latitude, 1e-9);
        EXPECT_FALSE(map.viewForAnnotation(good.get())->isHidden());
        // Taken out again so that the next round has just the real pin and its own bad one.
        map.removeAnnotation(bad);
    }
    // The limits themselves still count as places.
    EXPECT_TRUE(LocationCoordinate2DIsValid({-90, 180}));
}

class LocationServiceTest : public ::testing::Test {
protected:
    // These simulators are shared and keep their state between tests. Each test therefore starts
    // with permission granted and changes that itself where it needs to.
    void SetUp() override
    {
        LocationSimulator::shared().reset();
        sdk::MapLocationManager::resetSimulation(sdk::LocationAuthorizationStatus::AuthorizedAlways);
        sdk::OutsideApps::shared().reset();
        sdk::OutsideApps::shared().setPlayer({}, {});
    }
    struct Recorder : LocationServiceDelegate {
        int permissionAsks = 0;
        QList<LocationCoordinate2D> fixes;
        QList<int> failures;
        void locationServiceRequiresAuthorization(LocationService *) override { ++permissionAsks; }
        void locationServiceDidFail(LocationService *, const LocationError &e) override
        {
            failures << e.code;
        }
        void locationServiceDidUpdate(LocationService *, const std::optional<LocationFix> &f,
                                      const std::optional<LocationReGeocode> &) override
        {
            // An update may come without a fix; only real coordinates are recorded.
            if (f)
                fixes << f->coordinate;
        }
    } recorder;
};

TEST_F(LocationServiceTest, TheRunningAppGetsOneFixFromTheSetting)
{
    LocationService service;
    service.setDelegate(&recorder);
    service.startUpdatingLocation();
    EXPECT_TRUE(recorder.fixes.isEmpty()) << "queued, not inside start";
    // The fix arrives through the event loop, so nothing is recorded until events are pumped.
    pumpEvents();
    ASSERT_EQ(recorder.fixes.size(), 1);
    // The two coordinates are of different types, hence the conversion field by field.
    const auto fix = sdk::MapLocationManager::simulatedLocation().coordinate;
    EXPECT_EQ(recorder.fixes.first(), (LocationCoordinate2D{fix.latitude, fix.longitude}));

    // Stopped before the fix arrives: nothing comes.
    service.startUpdatingLocation();
    service.stopUpdatingLocation();
    pumpEvents();
    EXPECT_EQ(recorder.fixes.size(), 1);
    EXPECT_EQ(recorder.permissionAsks, 0);
}

TEST_F(LocationServiceTest, PermissionAndScriptedDelivery)
{
    // Overrides the permission from SetUp. A denial reaches the delegate as a failure, not as a
    // request for permission.
    sdk::MapLocationManager::resetSimulation(sdk::LocationAuthorizationStatus::Denied);
    LocationService service;
    service.setDelegate(&recorder);
    service.startUpdatingLocation();
    pumpEvents();
    EXPECT_EQ(recorder.failures, QList<int>{kLocationErrorDenied});

    sdk::MapLocationManager::resetSimulation(sdk::LocationAuthorizationStatus::NotDetermined);
    // From here the test itself hands out fixes and failures. They reach the delegate inside the
    // deliver call, so no events are pumped before checking.
    LocationSimulator::shared().setScripted(true);
    service.startUpdatingLocation();
    EXPECT_EQ(recorder.permissionAsks, 1);
    LocationSimulator::shared().deliverFix({1, 2});
    LocationSimulator::shared().deliverFailure(kLocationErrorTimeOut);
    EXPECT_EQ(recorder.fixes, (QList<LocationCoordinate2D>{LocationCoordinate2D{1, 2}}));
    // The first entry is left from the denied start above; the recorder is not cleared between the
    // two parts.
    EXPECT_EQ(recorder.failures, (QList<int>{kLocationErrorDenied, kLocationErrorTimeOut}));
    service.stopUpdatingLocation();
    LocationSimulator::shared().deliverFix({3, 4});
    EXPECT_EQ(recorder.fixes.size(), 1) << "a stopped service hears nothing";
}

TEST(MapAppsTest, InstalledRouteAppsAnswerTheirSchemes)
{
    sdk::OutsideApps::shared().reset();
    sdk::OutsideApps::shared().setPlayer({}, {});
    auto &app = platform::Application::shared();
    // Only this app is installed after the reset, so the schemes of the other two must be turned
    // down.
    sdk::MapApps::setInstalledRouteApps({QStringLiteral("腾讯地图")});
    EXPECT_FALSE(app.canOpenURL(QUrl(QStringLiteral("baidumap://map/"))));
    EXPECT_FALSE(app.canOpenURL(QUrl(QStringLiteral("iosamap://"))));
    EXPECT_TRUE(app.canOpenURL(QUrl(QStringLiteral("qqmap://map/"))));
    ASSERT_TRUE(app.openURL(QUrl(QStringLiteral("qqmap://map/routeplan?to=A"))));
    // The canOpenURL questions above leave no trace here: just the one openURL call counts as a
    // launch, and it carries the full URL as its detail.
    const auto launched = sdk::OutsideApps::shared().launchedRequests();
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched.first().appId, sdk::MapApps::kTencentMapId);
    EXPECT_EQ(launched.first().detail, QStringLiteral("qqmap://map/routeplan?to=A"))
        << "what the app received";
    sdk::OutsideApps::shared().reset();
}

} // namespace
