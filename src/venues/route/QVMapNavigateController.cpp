/*
 * Shows a place on a map with a panel naming it, and hands a driving route there to a map app.
 * Title, address and coordinate must be set before the view loads: buildViews() copies them once
 * into the labels and the pin, while the route methods read the members when tapped. The location
 * service starts on load and again on each appearance, and a fix stops it. The route button leads
 * through checkHasOwnApp() to a sheet whose actions open Apple Maps or a built URL. Delegates are
 * attached while the page shows and detached when it leaves.
 */
#include "venues/route/QVMapNavigateController.h"

#include "platform/Application.h"
#include "platform/Screen.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "sdk/MapApps.h"
#include "sdk/MapItem.h"
#include "sdk/MapLocation.h"
#include "ui/UIViewControllerInterfaceOrientationsConfig.h"
#include "ui/UIViewQVHUD.h"
#include "venues/route/QVTransformGCJ02ToBD09.h"

namespace {

constexpr double kZoomLevel = 16.5;
// In degrees: 0.0045 of latitude is about 500 m (0.0045 x 111 km).
constexpr double kRegionSpan = 0.0045;
// The same string must be used to dequeue a pin view and to create one, or no view is ever reused.
const QString kPointReuseIdentifier = QStringLiteral("pointReuseIndentifier");
// These names are both the titles on the sheet and the keys by which navigateHandle() tells the
// apps apart, so a title changed in one place only would leave its action doing nothing.
const QString kAppleMaps = QStringLiteral("苹果地图");
const QString kBaiduMap = QStringLiteral("百度地图");
const QString kAMap = QStringLiteral("高德地图");
const QString kTencentMap = QStringLiteral("腾讯地图");

// A query value as one URL component: nothing in it can end the value or start another.
QByteArray component(const QString &value)
{
    // The text is encoded as UTF-8 and everything but letters, digits and "-._~" is escaped: "&"
    // becomes "%26" and "," becomes "%2C".
    return QUrl::toPercentEncoding(value);
}

// Gives six decimals with a dot whatever the locale, so 39.9 becomes "39.900000". A decimal comma
// would break the "lat,lon" pairs built from it.
QString fixed6(double v)
{
    return QString::asprintf("%f", v);
}

bool hasHomeIndicator()
{
    return platform::Screen::safeAreaInsets().bottom() > 0;
}

} // namespace

QVMapNavigateController::QVMapNavigateController(QObject *parent) : platform::ViewController(parent) {}

// The controller is created without a parent, so the caller has to take it over. Single precision
// costs little: near longitude 116 a float moves in steps of 2^-17, about 0.0000076 degrees, which
// is less than a metre on the ground.
QVMapNavigateController *QVMapNavigateController::toStadium(const std::shared_ptr<QVMapStadiumItem> &item)
{
    auto *route = new QVMapNavigateController;
    if (!item)
        return route;
    route->setMapTitle(item->stadiumName());
    route->setAddress(item->area());
    // The coordinate goes through single precision, as the venue record keeps it.
    route->setDestinationCoordinate(
        LocationCoordinate2DMake(double(item->latitude().toFloat()), double(item->longitude().toFloat())));
    return route;
}

QVMapNavigateController::~QVMapNavigateController()
{
    // The map view is not owned by this class and may outlive it, so it must not keep a pointer to
    // a destroyed delegate. The QPointer is null if the view went first.
    if (m_mapView)
        m_mapView->setDelegate(nullptr);
    // The member is tested directly because locationManager() would create a service just to stop
    // it. The delegate goes first, so that stopping cannot call back into an object being
    // destroyed.
    if (m_locationManager) {
        m_locationManager->setDelegate(nullptr);
        m_locationManager->stopUpdatingLocation();
    }
}

// Creates and configures the service on first use with this page as its delegate, and does not
// return null. Code that must not create one tests m_locationManager instead.
LocationService *QVMapNavigateController::locationManager()
{
    if (!m_locationManager) {
        m_locationManager = std::make_unique<LocationService>();
        m_locationManager->setDesiredAccuracy(kLocationAccuracyBestForNavigation);
        m_locationManager->setLocationTimeout(5);
        m_locationManager->setReGeocodeTimeout(5);
        m_locationManager->setDelegate(this);
        m_locationManager->setPausesLocationUpdatesAutomatically(false);
        m_locationManager->setAllowsBackgroundLocationUpdates(false);
    }
    return m_locationManager.get();
}

// Created on first use and without a parent; buildViews() gives it to the map view. Because the
// member is a QPointer, a call after the button has been deleted makes a new one that is not yet
// in any view.
platform::Button *QVMapNavigateController::locateButton()
{
    if (!m_locateButton) {
        m_locateButton = new platform::Button;
        m_locateButton->setObjectName(QStringLiteral("locateButton"));
        m_locateButton->setBackgroundImage(platform::Image::named(QStringLiteral("icon_map_locate")));
        m_locateButton->setClickedHandler([this] { startLocate(); });
    }
    return m_locateButton;
}

// Exactly (0, 0) stands for "no destination". A single zero still counts as a place, for example
// latitude 0 with longitude 116.4.
bool QVMapNavigateController::hasDestination() const
{
    return !(m_destinationCoordinate.latitude == 0 && m_destinationCoordinate.longitude == 0);
}

void QVMapNavigateController::viewDidLoad()
{
    view()->setObjectName(QStringLiteral("QVMapNavigateController"));
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("位置"));
    sdk::MapApps::registerApps();
    // Must come before the map calls below, since it creates m_mapView.
    buildViews();
    locationManager()->startUpdatingLocation();
    m_mapView->setShowsUserLocation(true);
    // Set again because buildViews() sets the region after its own zoom call; this way the last
    // word is the zoom level and not the region's span.
    m_mapView->setZoomLevel(kZoomLevel);
}

// Builds one of two pages. Without a destination there is just the map with the locate button, and
// the panel pointers stay null, which is what layoutPage() goes by.
void QVMapNavigateController::buildViews()
{
    platform::View *root = view();
    m_mapView = new MapView(root);
    m_mapView->setGeometry(root->rect());
    m_mapView->setZoomLevel(kZoomLevel);
    m_mapView->setShowsUserLocation(true);
    m_mapView->setShowsCompass(false);
    m_mapView->setShowsScale(false);
    m_mapView->setDelegate(this);

    m_mapView->addSubview(locateButton());

    if (hasDestination()) {
        m_mapView->setCenterCoordinate(m_destinationCoordinate);
        m_mapView->setRegion(CoordinateRegionMake(m_destinationCoordinate, {kRegionSpan, kRegionSpan}));
        m_destinationAnnotation = std::make_shared<MapPointAnnotation>();
        m_destinationAnnotation->setCoordinate(m_destinationCoordinate);
        m_mapView->addAnnotation(m_destinationAnnotation);

        m_panelView = new platform::View(root);
        m_panelView->setObjectName(QStringLiteral("panelView"));
        m_panelView->setBackgroundColor(Qt::white);
        m_titleLabel = new platform::Label(m_panelView);
        m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
        m_titleLabel->setTextColor(Qt::black);
        m_titleLabel->setFont(platform::Font::systemFont(20));
        // The placeholder is for the label alone; routeName() still passes on the empty title.
        m_titleLabel->setText(m_mapTitle.isEmpty() ? QStringLiteral("[位置]") : m_mapTitle);
        m_addressLabel = new platform::Label(m_panelView);
        m_addressLabel->setObjectName(QStringLiteral("addressLabel"));
        m_addressLabel->setTextColor(QColor(136, 136, 136));
        m_addressLabel->setFont(platform::Font::systemFont(12));
        m_addressLabel->setNumberOfLines(0);
        m_addressLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_addressLabel->setText(m_address);
        m_routeButton = new platform::Button(m_panelView);
        m_routeButton->setObjectName(QStringLiteral("routeButton"));
        m_routeButton->setImageNamed(QStringLiteral("icon_map_route_normal"));
        m_routeButton->setClickedHandler([this] { navigateHandle(); });
    }
    // The handler serves later layouts; the direct call after it places the views now.
    root->setLayoutHandler([this](platform::View *v) { layoutPage(v); });
    layoutPage(root);
}

// Places the views by hand. For a page 375 wide and 700 high with a home indicator, the panel
// takes 124 and the map 576, the route button sits at x 323, the title is 296 wide (323 - 5 - 22),
// and the locate button lands at (312, 513) inside the map.
void QVMapNavigateController::layoutPage(platform::View *v)
{
    if (!m_mapView)
        return;
    const int w = v->width(), h = v->height();
    if (!m_panelView) {
        // The safe area: below the bar already, above the home indicator.
        m_mapView->setGeometry(0, 0, w, h - int(platform::Screen::safeAreaInsets().bottom()));
    } else {
        const int panelHeight = hasHomeIndicator() ? 124 : 90;
        m_panelView->setGeometry(0, h - panelHeight, w, panelHeight);
        m_mapView->setGeometry(0, 0, w, h - panelHeight);
        // Placed before the labels, because their widths are measured from this button's x.
        m_routeButton->setGeometry(w - 10 - 42, 20, 42, 51);
        m_titleLabel->setGeometry(22, 26, m_routeButton->x() - 5 - 22, 20);
        // 13 high, so one line shows; Noto CJK needs a little more for its descenders.
        const int addressHeight = std::max(13, QFontMetrics(m_addressLabel->font()).height());
        m_addressLabel->setGeometry(22, 54, m_routeButton->x() - 5 - 22, addressHeight);
    }
    // Uses the map's size, so it has to follow the setGeometry() call of either branch above. The
    // coordinates are relative to the map view, the button's parent.
    m_locateButton->setGeometry(m_mapView->width() - 14 - 49, m_mapView->height() - 14 - 49, 49, 49);
    m_locateButton->raise();
}

void QVMapNavigateController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Paired with viewWillDisappear(): the setting belongs to the navigation controller, so
    // leaving it off would also affect its other pages. There is no navigation controller when the
    // page is shown without one.
    if (navigationController())
        navigationController()->setBackSwipeEnabled(false);
    if (m_mapView)
        m_mapView->setDelegate(this);
    // Undoes what viewWillDisappear() detached; without it a page that is returned to would get no
    // more fixes.
    locationManager()->setDelegate(this);
    locationManager()->startUpdatingLocation();
}

void QVMapNavigateController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    if (navigationController())
        navigationController()->setBackSwipeEnabled(true);
    if (m_mapView)
        m_mapView->setDelegate(nullptr);
    // Tested directly so that leaving the page does not create a service.
    if (m_locationManager) {
        m_locationManager->setDelegate(nullptr);
        m_locationManager->stopUpdatingLocation();
    }
}

// Supplies the pin for point annotations, such as the destination; for other kinds it returns null
// and so offers no view of its own.
MapAnnotationView *
QVMapNavigateController::viewForAnnotation(MapView *mapView, const std::shared_ptr<MapAnnotation> &annotation)
{
    if (!std::dynamic_pointer_cast<MapPointAnnotation>(annotation))
        return nullptr;
    MapAnnotationView *v = mapView->dequeueReusableAnnotationView(kPointReuseIdentifier);
    // The icon is set on creation alone: views under this identifier share one icon, so a reused
    // view already has it.
    if (!v) {
        v = new MapPinAnnotationView(annotation, kPointReuseIdentifier);
        v->setImage(platform::Image::named(QStringLiteral("icon_location_search_location")));
    }
    return v;
}

void QVMapNavigateController::locationServiceRequiresAuthorization(LocationService *)
{
    sdk::SystemLocationManager::shared().requestAlwaysAuthorization();
}

// A failure just takes the HUD away and shows no message; the destination and its route stay
// usable without the user's position.
void QVMapNavigateController::locationServiceDidFail(LocationService *, const LocationError &)
{
    QVHUD::qv_hideHUD(view());
}

void QVMapNavigateController::locationServiceDidUpdate(LocationService *service,
                                                       const std::optional<LocationFix> &fix,
                                                       const std::optional<LocationReGeocode> &)
{
    // An update without a fix leaves the service running and the HUD as it is, so that a later
    // update can still bring the position.
    if (!fix)
        return;
    // One fix is enough for each start, which is why startLocate() and viewWillAppear() start the
    // service anew.
    service->stopUpdatingLocation();
    QVHUD::qv_hideHUD(view());
    if (m_mapView)
        m_mapView->updateUserLocation(fix->coordinate);
    // The map moves to the user only after a tap on the locate button. Otherwise the fix requested
    // on load would pull the map away from the destination.
    if (m_isUserLocate && m_mapView)
        m_mapView->setCenterCoordinate(fix->coordinate, true);
}

void QVMapNavigateController::startLocate()
{
    // Set before the restart, so that the fix it brings already centres the map.
    m_isUserLocate = true;
    // Stopping first makes this a new request even when updates are still running.
    locationManager()->stopUpdatingLocation();
    locationManager()->startUpdatingLocation();
}

// Lists the system map first and then the apps that can be opened, in a fixed order. With Baidu
// and Tencent but no AMap, Tencent is at index 2 and not 3, so beyond index 0 a position does not
// identify an app.
QStringList QVMapNavigateController::checkHasOwnApp() const
{
    // Called here too, as this public method can run before viewDidLoad().
    sdk::MapApps::registerApps();
    auto &app = platform::Application::shared();
    QStringList list{kAppleMaps};
    if (app.canOpenURL(QUrl(QStringLiteral("baidumap://map/"))))
        list.append(kBaiduMap);
    if (app.canOpenURL(QUrl(QStringLiteral("iosamap://"))))
        list.append(kAMap);
    if (app.canOpenURL(QUrl(QStringLiteral("qqmap://map/"))))
        list.append(kTencentMap);
    return list;
}

void QVMapNavigateController::navigateHandle()
{
    const QStringList entries = checkHasOwnApp();
    auto *sheet = new platform::AlertController(QString(), QStringLiteral("使用以下方式找到路线"),
                                                platform::AlertController::Style::ActionSheet);
    sheet->setObjectName(QStringLiteral("routeSheet"));
    sheet->setCornerRadius(12);
    InterfaceOrientationsConfig::setQv_automaticallySetModalPresentationStyle(sheet, false);
    sheet->setModalPresentationStyle(platform::ModalPresentationStyle::Custom);
    // The sheet's actions run later, when this page may already be gone; the QPointer lets them
    // notice and do nothing.
    QPointer<QVMapNavigateController> self(this);
    for (int i = 0; i < entries.size(); ++i) {
        // Copied into the action, because the list is destroyed when this method returns.
        const QString title = entries.at(i);
        sheet->addAction(platform::AlertAction::actionWithTitle(title, platform::AlertAction::Style::Default,
                                                                [self, i, title](platform::AlertAction *) {
                                                                    if (!self)
                                                                        return;
                                                                    // Index 0 is the system map by the order of
                                                                    // checkHasOwnApp(); the others are matched by title,
                                                                    // as their positions vary.
                                                                    if (i == 0)
                                                                        self->openAppleMaps();
                                                                    else if (title == kBaiduMap)
                                                                        self->openUrl(self->baiduMapUrl());
                                                                    else if (title == kAMap)
                                                                        self->openUrl(self->aMapUrl());
                                                                    else if (title == kTencentMap)
                                                                        self->openUrl(self->tencentMapUrl());
                                                                }));
    }
    sheet->addAction(
        platform::AlertAction::actionWithTitle(QStringLiteral("取消"), platform::AlertAction::Style::Cancel));
    presentViewController(sheet, true);
}

// The title as it was set, so an empty one goes to the map apps as an empty name and not as the
// label's placeholder.
QString QVMapNavigateController::routeName() const
{
    return m_mapTitle;
}

void QVMapNavigateController::openAppleMaps()
{
    auto current = MapItem::mapItemForCurrentLocation();
    auto destination = std::make_shared<MapItem>(Placemark{m_destinationCoordinate, {}});
    destination->setName(routeName());
    // The order gives the direction: from the current location to the destination.
    MapItem::openMapsWithItems({current, destination},
                               {{MKLaunchOptionsDirectionsModeKey, MKLaunchOptionsDirectionsModeDriving},
                                {MKLaunchOptionsShowsTrafficKey, true}});
}

// Converts the coordinate to BD-09, which has to agree with coord_type=bd09 in the text. The name
// is encoded twice: "A|B" becomes "A%7CB" and then "A%257CB", so after the outer decoding its bar
// still cannot be taken for the one before "latlng:".
QUrl QVMapNavigateController::baiduMapUrl() const
{
    double bdLat = 0, bdLon = 0;
    QVTransformGCJ02ToBD09(&bdLat, &bdLon, m_destinationCoordinate.latitude,
                           m_destinationCoordinate.longitude);
    // The name is a component inside the destination value, which is a component itself.
    const QString destination = QStringLiteral("name:") + QString::fromLatin1(component(routeName())) +
                                QStringLiteral("|latlng:") + fixed6(bdLat) + QLatin1Char(',') + fixed6(bdLon);
    const QByteArray text = "baidumap://map/direction?origin=" + component(QStringLiteral("{{我的位置}}")) +
                            "&destination=" + component(destination) + "&mode=driving&coord_type=bd09";
    // The text is already encoded. Strict mode takes it as it stands and yields an invalid URL for
    // malformed text instead of repairing it.
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

// Sends latitude and longitude as two separate values and, unlike baiduMapUrl(), without
// conversion.
QUrl QVMapNavigateController::aMapUrl() const
{
    const QByteArray text = "iosamap://path?sourceApplication=applicationName&sid=BGVIS1&sname=" +
                            component(QStringLiteral("我的位置")) +
                            "&did=BGVIS2&dlat=" + component(fixed6(m_destinationCoordinate.latitude)) +
                            "&dlon=" + component(fixed6(m_destinationCoordinate.longitude)) +
                            "&dname=" + component(routeName()) + "&dev=0&m=0&t=0";
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

// Latitude and longitude form one value here, latitude first, and the comma between them is
// escaped with it: 39.9 and 116.4 give "39.900000%2C116.400000". No conversion takes place.
QUrl QVMapNavigateController::tencentMapUrl() const
{
    const QByteArray text = "qqmap://map/routeplan?from=" + component(QStringLiteral("我的位置")) +
                            "&type=drive&tocoord=" +
                            component(fixed6(m_destinationCoordinate.latitude) + QLatin1Char(',') +
                                      fixed6(m_destinationCoordinate.longitude)) +
                            "&to=" + component(routeName()) + "&coord_type=2&policy=0";
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

void QVMapNavigateController::openUrl(const QUrl &url)
{
    platform::Application::shared().openURL(url);
}
