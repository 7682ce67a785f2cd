// The location page and its route sheet.
#include "platform/ui/AlertController.h"
#include "tests/venues/VenueTestSupport.h"
#include "venues/route/QVMapNavigateController.h"
#include "venues/route/QVTransformGCJ02ToBD09.h"

#include <QUrlQuery>

using namespace vesmar::test;

namespace {

// Latitude comes first, then longitude. The tests compare map centres and the launched destination
// with this exact value, so the page must pass it on unchanged.
const LocationCoordinate2D kVenue{31.8163, 117.2335};

// Fixture for the route tests. Navigation, taps, event pumping and screenshots come from the base
// class; this class adds the installed map apps, a page opener and readers for the sheet on show.
class VenueRouteTest : public VenueScreenTest {
protected:
    void SetUp() override
    {
        VenueScreenTest::SetUp();
        sdk::MapApps::setInstalledRouteApps(
            {QStringLiteral("百度地图"), QStringLiteral("高德地图"), QStringLiteral("腾讯地图")});
    }
    // Fills in title, address and destination before the push, so the page has all three by the
    // time it is shown. A test that needs other values passes them here.
    QVMapNavigateController *open(LocationCoordinate2D c,
                                  const QString &title = QStringLiteral("天鹅湖羽毛球馆"))
    {
        auto *page = new QVMapNavigateController;
        page->setMapTitle(title);
        page->setAddress(QStringLiteral("政务区 天鹅湖路 88 号"));
        page->setDestinationCoordinate(c);
        return push(page);
    }
    // Looks the sheet up afresh on each call and gives null when nothing, or something other than
    // an alert, is presented. Fetch it again after a tap instead of keeping the pointer.
    platform::AlertController *sheet()
    {
        return qobject_cast<platform::AlertController *>(nav->presentedViewController());
    }
    // Titles in action order, so a position in this list is also the index for tapAction. With no
    // sheet the list is empty.
    QStringList sheetTitles()
    {
        QStringList out;
        if (sheet())
            for (const auto &a : sheet()->actions())
                out << a->title();
        return out;
    }
};

// key -> value decoded once, from the URL's own encoded query.
QMap<QString, QString> queryOf(const QUrl &url)
{
    QMap<QString, QString> out;
    // The split happens while the query is still encoded, so an & inside a value, written %26,
    // cannot end its pair. Decoding first would break such a value in two. A repeated key keeps
    // only its last value, so size checks on the result count distinct keys.
    for (const QByteArray &pair : url.query(QUrl::FullyEncoded).toLatin1().split('&')) {
        const int eq = pair.indexOf('=');
        out.insert(QString::fromLatin1(pair.left(eq)), QUrl::fromPercentEncoding(pair.mid(eq + 1)));
    }
    return out;
}

TEST(QVTransformGCJ02ToBD09Test, KnownVectors)
{
    const struct {
        double lat, lon, bdLat, bdLon;
    } cases[] = {
        {31.820567, 117.227267, 31.826848, 117.233709},
        {0, 0, 0.006, 0.0065},
    };
    for (const auto &c : cases) {
        double lat = 0, lon = 0;
        // The two results come first in the argument list and the two inputs after them, latitude
        // before longitude in both.
        QVTransformGCJ02ToBD09(&lat, &lon, c.lat, c.lon);
        // Comparing the text from %f checks six decimals and ignores smaller floating-point
        // differences. For the input 0, 0 that means the texts 0.006000 and 0.006500.
        EXPECT_EQ(QString::asprintf("%f", lat), QString::asprintf("%f", c.bdLat));
        EXPECT_EQ(QString::asprintf("%f", lon), QString::asprintf("%f", c.bdLon));
    }
}

TEST_F(VenueRouteTest, SheetOffersTheInstalledAppsAndTheFirstOpensTheSystemMap)
{
    const struct {
        QStringList installed;
        QStringList sheet;
    } cases[] = {
        {{QStringLiteral("百度地图"), QStringLiteral("高德地图"), QStringLiteral("腾讯地图")},
         {QStringLiteral("苹果地图"), QStringLiteral("百度地图"), QStringLiteral("高德地图"),
          QStringLiteral("腾讯地图"), QStringLiteral("取消")}},
        {{QStringLiteral("高德地图")},
         {QStringLiteral("苹果地图"), QStringLiteral("高德地图"), QStringLiteral("取消")}},
        {{}, {QStringLiteral("苹果地图"), QStringLiteral("取消")}},
    };
    // One page serves all the cases while the installed list changes under it, so the sheet has to
    // reflect the apps present at the time of each tap, not those present when the page opened.
    auto *page = open(kVenue);
    for (const auto &c : cases) {
        sdk::MapApps::setInstalledRouteApps(c.installed);
        ASSERT_TRUE(tap(page->routeButton()));
        pumpEvents();
        ASSERT_NE(sheet(), nullptr);
        EXPECT_EQ(sheet()->message(), QStringLiteral("使用以下方式找到路线"));
        EXPECT_EQ(sheetTitles(), c.sheet);
        // Cancel is the last row whatever is installed: index 4 of five titles with three apps,
        // index 1 of two with none.
        sheet()->tapAction(int(c.sheet.size()) - 1); // 取消
        pumpEvents();
        EXPECT_EQ(sheet(), nullptr);
    }

    sdk::MapApps::setInstalledRouteApps({QStringLiteral("高德地图")});
    page->navigateHandle();
    pumpEvents();
    // With one app installed the rows are system map, that app, cancel, so index 1 is the app.
    sheet()->tapAction(1);
    pumpEvents();
    ASSERT_FALSE(sdk::OutsideApps::shared().openedUrls().isEmpty());
    EXPECT_EQ(sdk::OutsideApps::shared().openedUrls().last().scheme(), QStringLiteral("iosamap"));

    page->navigateHandle();
    pumpEvents();
    sheet()->tapAction(0);
    pumpEvents();
    // Exactly one launch also shows that the app chosen before it went out as a URL and did not
    // start the system map.
    ASSERT_EQ(sdk::MapApps::mapsLaunches().size(), 1);
    const auto launch = sdk::MapApps::mapsLaunches().first();
    // The order matters: the first item is the start, here the current location, and the second is
    // the destination.
    ASSERT_EQ(launch.items.size(), 2);
    EXPECT_TRUE(launch.items[0]->isCurrentLocation());
    EXPECT_EQ(launch.items[1]->name(), QStringLiteral("天鹅湖羽毛球馆"));
    EXPECT_EQ(launch.items[1]->placemark().coordinate, kVenue);
    EXPECT_EQ(launch.launchOptions.value(MKLaunchOptionsDirectionsModeKey).toString(),
              MKLaunchOptionsDirectionsModeDriving);
    EXPECT_TRUE(launch.launchOptions.value(MKLaunchOptionsShowsTrafficKey).toBool());
}

TEST_F(VenueRouteTest, AHostileNameStaysInsideItsValue)
{
    // The name carries characters that separate parts of a URL or of the destination value: & and
    // = for pairs, | and : and a comma inside the value, # for the fragment.
    const QString name = QStringLiteral("A&mode=walking|latlng:0,0#x=1 馆");
    auto *page = open({31.820567, 117.227267}, name);

    const QMap<QString, QString> baidu = queryOf(page->baiduMapUrl());
    // QMap returns its keys sorted, hence the alphabetical list. An unescaped & in the name would
    // add to or overwrite these entries, for instance turning mode into walking.
    EXPECT_EQ(baidu.keys(), (QStringList{"coord_type", "destination", "mode", "origin"}));
    EXPECT_EQ(baidu.value("mode"), QStringLiteral("driving"));
    EXPECT_EQ(baidu.value("origin"), QStringLiteral("{{我的位置}}"));
    // Only the separator between name and position may show up as | after one decoding. The name's
    // own | must still be encoded at this point, or the split would give three parts.
    const QStringList destination = baidu.value("destination").split(QLatin1Char('|'));
    ASSERT_EQ(destination.size(), 2);
    ASSERT_TRUE(destination[0].startsWith(QStringLiteral("name:")));
    // The name is encoded twice in this URL: queryOf removes one layer and this call the second.
    // mid(5) skips the five characters of "name:".
    EXPECT_EQ(QUrl::fromPercentEncoding(destination[0].mid(5).toLatin1()), name);
    // This URL carries the shifted position, the same pair as in the known vectors above, while
    // the other two URLs keep the coordinates as given.
    EXPECT_EQ(destination[1], QStringLiteral("latlng:31.826848,117.233709"));
    // A bare # in the name would cut the URL short and turn the rest into a fragment.
    EXPECT_TRUE(page->baiduMapUrl().fragment().isNull());

    const QMap<QString, QString> amap = queryOf(page->aMapUrl());
    EXPECT_EQ(amap.value("dname"), name);
    EXPECT_EQ(amap.value("dlat"), QStringLiteral("31.820567"));
    EXPECT_EQ(amap.value("dlon"), QStringLiteral("117.227267"));
    EXPECT_EQ(amap.value("sname"), QStringLiteral("我的位置"));
    EXPECT_EQ(amap.value("m"), QStringLiteral("0"));
    EXPECT_EQ(amap.size(), 10);

    const QMap<QString, QString> qq = queryOf(page->tencentMapUrl());
    EXPECT_EQ(qq.value("to"), name);
    EXPECT_EQ(qq.value("type"), QStringLiteral("drive"));
    EXPECT_EQ(qq.value("tocoord"), QStringLiteral("31.820567,117.227267"));
    EXPECT_EQ(qq.size(), 6);
    for (const QUrl &u : {page->baiduMapUrl(), page->aMapUrl(), page->tencentMapUrl()})
        EXPECT_TRUE(u.isValid()) << u.toString().toStdString();
}

TEST_F(VenueRouteTest, NoDestinationOnlyWhenBothAreZero)
{
    // A single zero is a real position on the equator or the prime meridian, so only the pair 0, 0
    // counts as no destination.
    const struct {
        LocationCoordinate2D c;
        bool panel;
    } cases[] = {{{0, 0}, false}, {{0, 117.2}, true}, {{31.8, 0}, true}};
    for (const auto &c : cases) {
        auto *page = open(c.c);
        EXPECT_EQ(page->panelView() != nullptr, c.panel);
        EXPECT_EQ(page->mapView()->annotations().size(), c.panel ? 1 : 0);
        // Without a panel the map reaches down to the bottom safe area of 34, on a screen 375
        // wide.
        if (!c.panel)
            EXPECT_EQ(page->mapView()->geometry(), QRect(0, 0, 375, page->view()->height() - 34))
                << "the safe area";
        nav->popViewController(false);
        pumpEvents();
    }
}

TEST_F(VenueRouteTest, PanelByDeviceProfileAndPlaceholderTitle)
{
    const struct {
        platform::Screen::Profile profile;
        int panel;
        const char *shot;
    } cases[] = {
        {platform::Screen::Profile::Notched, 124, "venue-route-notched"},
        {platform::Screen::Profile::Classic, 90, "venue-route-classic"},
    };
    // The profile is set before the window and page are built, and each case gets its own window
    // so that nothing laid out for the other profile is reused.
    for (const auto &c : cases) {
        platform::Screen::setProfile(c.profile);
        platform::Window w;
        auto *nav2 = new platform::NavigationController(new platform::ViewController);
        w.setRootViewController(nav2);
        w.makeKeyAndVisible();
        auto *page = new QVMapNavigateController;
        page->setMapTitle(QStringLiteral("天鹅湖羽毛球馆"));
        page->setAddress(QStringLiteral("政务区 天鹅湖路 88 号"));
        page->setDestinationCoordinate(kVenue);
        nav2->pushViewController(page, false);
        pumpEvents();
        EXPECT_EQ(page->panelView()->height(), c.panel);
        // QRect::bottom() is top + height - 1, so 1 is added to get the true edge. This line and
        // the next show panel and map meeting without gap or overlap.
        EXPECT_EQ(page->panelView()->geometry().bottom() + 1, page->view()->height());
        EXPECT_EQ(page->mapView()->geometry().bottom() + 1, page->panelView()->y());
        EXPECT_EQ(page->routeButton()->geometry(), QRect(375 - 10 - 42, 20, 42, 51));
        // Measured from the map's lower right corner, not the page's: x is 375 - 14 - 49 = 312,
        // and y follows the map's height, which changes with the panel.
        EXPECT_EQ(page->locateButton()->geometry(),
                  QRect(375 - 14 - 49, page->mapView()->height() - 14 - 49, 49, 49));
        EXPECT_EQ(page->mapView()->zoomLevel(), 16.5);
        EXPECT_EQ(page->mapView()->centerCoordinate(), kVenue);
        saveScreenshot(&w, QString::fromLatin1(c.shot));
    }
    // The profile is a static setting that outlives the loop, so it goes back to Notched before
    // the fixture's own window becomes key again.
    platform::Screen::setProfile(platform::Screen::Profile::Notched);
    window.makeKeyAndVisible();

    auto *untitled = open(kVenue, QString());
    EXPECT_EQ(untitled->titleLabel()->text(), QStringLiteral("[位置]"));
}

// One line of a long address shows, cut with an ellipsis.
TEST_F(VenueRouteTest, ALongAddressEndsInAnEllipsis)
{
    auto *page = open(kVenue);
    // Set on the label directly, after the page is up, so the text must be cut again when the
    // events run.
    page->addressLabel()->setText(
        QStringLiteral("安徽省合肥市蜀山区政务区天鹅湖路88号天鹅湖羽毛球馆二楼东侧入口旁停车场"));
    pumpEvents();
    const QStringList shown = page->addressLabel()->shownLines();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().endsWith(QStringLiteral("…"))) << shown.first().toStdString();
    saveScreenshot(page->view()->window(), "venue-route-long-address");
}

TEST_F(VenueRouteTest, FixesCentreOnTheUserOnlyAfterTheLocateTap)
{
    // In scripted mode the test delivers fixes and failures itself, which keeps the service's
    // state between steps predictable.
    LocationSimulator::shared().setScripted(true);
    auto *page = open(kVenue);
    LocationService *service = page->locationManager();
    EXPECT_TRUE(service->isUpdating());
    EXPECT_EQ(service->desiredAccuracy(), kLocationAccuracyBestForNavigation);
    EXPECT_EQ(service->locationTimeout(), 5);
    EXPECT_EQ(service->reGeocodeTimeout(), 5);

    const LocationCoordinate2D user{31.8300, 117.2500};
    LocationSimulator::shared().deliverFix(user);
    EXPECT_FALSE(service->isUpdating()) << "a fix stops the updates";
    // The fix that follows opening is received but must not pull the map away from the venue,
    // since the user has not asked for it.
    EXPECT_EQ(page->mapView()->centerCoordinate(), kVenue);

    // The tap both marks the request as the user's and starts the stopped updates again; the next
    // fix may then move the map.
    ASSERT_TRUE(tap(page->locateButton()));
    EXPECT_TRUE(page->isUserLocate());
    EXPECT_TRUE(service->isUpdating());
    LocationSimulator::shared().deliverFix(user);
    EXPECT_EQ(page->mapView()->centerCoordinate(), user);
    EXPECT_TRUE(page->mapView()->lastChangeAnimated());

    // A failure moves nothing.
    page->startLocate();
    // Updates are started first so that the failure meets a running request. The centre must
    // remain at the last good fix.
    LocationSimulator::shared().deliverFailure(kLocationErrorTimeOut);
    EXPECT_EQ(page->mapView()->centerCoordinate(), user);
}

TEST_F(VenueRouteTest, UpdatesStopOnLeavingAndRestartOnReturn)
{
    LocationSimulator::shared().setScripted(true);
    auto *page = open(kVenue);
    LocationService *service = page->locationManager();
    ASSERT_TRUE(service->isUpdating());
    EXPECT_FALSE(nav->isBackSwipeEnabled());
    // Covering the page, not closing it: the page stays on the stack, so the same pointer is
    // checked again after the pop. While covered it gives up both the updates and its place as the
    // map's delegate.
    push(new platform::ViewController);
    EXPECT_FALSE(service->isUpdating());
    EXPECT_EQ(page->mapView()->delegate(), nullptr);
    nav->popViewController(false);
    pumpEvents();
    EXPECT_TRUE(service->isUpdating());
    EXPECT_EQ(page->mapView()->delegate(), page);
}

TEST_F(VenueRouteTest, PinViewsAreReusedAndPermissionIsAskedForAlways)
{
    // The status has to be undecided before the page opens, as the permission request comes from
    // opening it.
    sdk::MapLocationManager::resetSimulation(sdk::LocationAuthorizationStatus::NotDetermined);
    LocationSimulator::shared().setScripted(true);
    auto *page = open(kVenue);
    const auto requests = sdk::OutsideApps::shared().launchedRequests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.last().kind, QStringLiteral("permission"));
    EXPECT_EQ(requests.last().choices.first().outcome, sdk::MapLocationManager::kOutcomeAlways);

    MapView *map = page->mapView();
    auto pin = map->annotations().first();
    MapAnnotationView *view = map->viewForAnnotation(pin.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->reuseIdentifier(), QStringLiteral("pointReuseIndentifier"));
    // Removing the pin frees its view for reuse. The next point must get the same pointer back,
    // not merely a view with an equal identifier.
    map->removeAnnotation(pin);
    auto other = std::make_shared<MapPointAnnotation>();
    other->setCoordinate({31.82, 117.24});
    map->addAnnotation(other);
    EXPECT_EQ(map->viewForAnnotation(other.get()), view) << "the pin view comes back for the next point";
    // The user's position is an annotation too, but it must not receive the pin view; an empty
    // identifier shows that it did not.
    EXPECT_EQ(map->viewForAnnotation(map->userLocation())->reuseIdentifier(), QString())
        << "the map's own view";
}

// The phone keeps the answer given at the first launch: the location page of a later
// launch does not ask again, and locates at once.
TEST_F(VenueRouteTest, APermissionGivenAtAnEarlierLaunchIsNotAskedAgain)
{
    auto &apps = sdk::OutsideApps::shared();
    sdk::MapLocationManager::resetSimulation(sdk::LocationAuthorizationStatus::NotDetermined);
    sdk::SystemLocationManager::shared().requestWhenInUseAuthorization();
    ASSERT_TRUE(apps.answer(QStringLiteral("location"), sdk::MapLocationManager::kOutcomeWhenInUse));
    pumpEvents();
    ASSERT_EQ(sdk::SystemLocationManager::authorizationStatus(),
              sdk::LocationAuthorizationStatus::AuthorizedWhenInUse);

    sdk::MapLocationManager::simulateRelaunch();
    // Counted after the relaunch and before the page opens, so the request answered above is
    // included and only a new one would change the number.
    const auto before = apps.launchedRequests().size();
    auto *page = open(kVenue);
    pumpEvents();
    EXPECT_EQ(apps.launchedRequests().size(), before) << "asked again";
    EXPECT_TRUE(apps.pendingRequests().isEmpty());
    EXPECT_EQ(sdk::SystemLocationManager::authorizationStatus(),
              sdk::LocationAuthorizationStatus::AuthorizedWhenInUse);
    // Scripted mode is not switched on here, so a fix arrives by itself while events run, and the
    // first fix stops the updates.
    EXPECT_FALSE(page->locationManager()->isUpdating()) << "the first fix came and ended the updates";
}

} // namespace
