/*
 * Lets the user pick a place from a map with a pin at its centre and a table that slides over it.
 * A located position or a map drag sets the centre, which starts a reverse geocode that fills
 * m_roundPois; typing fills m_tips instead. m_searchViewDisplayed decides which of the two lists
 * the table, the selection and the done button work on. Replies come back through delegate
 * methods, so the code keeps the last requested centre to drop stale ones. Confirming hands the
 * place to the callbacks and leaves the page.
 */
#include "venues/picker/QVLocationSearchController.h"

#include "platform/Device.h"
#include "platform/Logging.h"
#include "platform/Screen.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "sdk/KeyboardManager.h"
#include "ui/QVAlertControllerCommonStyle.h"
#include "ui/QVSearchBarView.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVHUD.h"
#include "ui/shell/SystemSettings.h"
#include "venues/picker/QVLocationSearchCell.h"
#include "venues/picker/QVMapGestureTableView.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

const QString kPointReuseId = QStringLiteral("pointReuseIndentifier");
constexpr double kMoveDuration = 0.3;

// True for a phone with a bottom safe area; the top buttons, the shade and the table's upper
// position then sit lower.
bool hasHomeIndicator()
{
    return platform::Device::isPhone() && platform::Screen::safeAreaInsets().bottom() > 0;
}

// Top corners rounded, as a mask made once from the view's frame.
void addRoundLayerForView(QWidget *view)
{
    QPainterPath path;
    // Winding fill joins the two overlapping shapes: the rectangle over the lower half squares off
    // the bottom corners, and the top ones stay round. The mask does not follow later size
    // changes, so the view needs its final size before the call.
    path.setFillRule(Qt::WindingFill);
    const QRectF r(0, 0, view->width(), view->height());
    path.addRoundedRect(r, 10, 10);
    path.addRect(QRectF(0, r.height() / 2.0, r.width(), r.height() / 2.0));
    view->setMask(QRegion(path.simplified().toFillPolygon().toPolygon()));
}

// Fades from 80 percent black at the top to clear at the bottom, as a backing for the white button
// titles over the map.
class TopShade : public platform::View {
public:
    using platform::View::View;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0, 0, 0, int(0.8 * 255)));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(rect(), g);
    }
};

// A point annotation: the pin at the map's centre.
class CentrePoint : public MapPointAnnotation {};

} // namespace

QVLocationSearchController::QVLocationSearchController(QObject *parent) : platform::ViewController(parent) {}

QVLocationSearchController::~QVLocationSearchController()
{
    // The map, the location manager and the search object can outlive this destructor's body, as
    // children are deleted later. Without this they could still call into a controller that is
    // half gone.
    if (m_mapView)
        m_mapView->setDelegate(nullptr);
    if (m_locationManager)
        m_locationManager->setDelegate(nullptr);
    if (m_search)
        m_search->setDelegate(nullptr);
}

// The order matters: the sizes come first because buildViews() reads them, and the search object
// must exist before requestLocation(), whose reply starts a search.
void QVLocationSearchController::viewDidLoad()
{
    view()->setObjectName(QStringLiteral("QVLocationSearchController"));
    if (navigationController()) {
        navigationController()->setBackSwipeEnabled(false);
        navigationController()->setNavigationBarHidden(true, false);
    }
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("位置"));
    const double W = platform::Screen::width();
    // The table's upper position. On a screen 360 wide without a home indicator it is 64 + 128 +
    // 40 = 232.
    m_topOriginY = float((hasHomeIndicator() ? 88 : 64) + std::ceil(float(W * 128 / 360)) + 40);
    // The table's lower position, where it starts: 380 + 44 = 424 at a width of 360. The map
    // reaches 10 further down, to 434.
    m_bottomOriginY = float(std::ceil(float(W * 380 / 360)) + 44);
    m_mapViewHeight = m_bottomOriginY + 10;
    // At a width of 360 this is (424 - 232) * 1.2 + 192 = 422.4, just above the table's lower
    // position.
    m_hideMenuY = (double(m_bottomOriginY) - m_topOriginY) * 1.2 + (double(m_topOriginY) - 40);
    // Set once for all reverse geocodes; searchPoiByCenterCoordinate() changes only the location.
    m_regeocodeRequest.radius = 3000;
    m_regeocodeRequest.requireExtension = true;

    buildViews();
    m_search = new PlaceSearch(this);
    m_search->setDelegate(this);
    // 0 stands for the lower position of the table and 1 for the upper one.
    m_topOrBottom = 0;
    // The gesture belongs to the table, so its handler holds a guarded pointer that reads null
    // once the controller is gone.
    QPointer<QVLocationSearchController> self(this);
    m_addressTable->addPanGesture([self](platform::GestureRecognizer *g) {
        if (self)
            self->handlePan(static_cast<platform::PanGestureRecognizer *>(g));
    });
    requestLocation();
}

// Takes back what viewWillDisappear() gave up, as the page can return after another one covered
// it. The delegates must be set again here or the map and the location manager would stay silent.
void QVLocationSearchController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    if (navigationController()) {
        navigationController()->setNavigationBarHidden(true, animated);
        navigationController()->setBackSwipeEnabled(false);
    }
    // The keyboard manager is shared by the whole app, so it has to be turned on again when this
    // page leaves.
    KeyboardManager::sharedManager().setEnable(false);
    if (m_mapView)
        m_mapView->setDelegate(this);
    locationManager()->setDelegate(this);
}

void QVLocationSearchController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    if (navigationController()) {
        navigationController()->setNavigationBarHidden(false, animated);
        navigationController()->setBackSwipeEnabled(true);
    }
    KeyboardManager::sharedManager().setEnable(true);
    if (m_mapView)
        m_mapView->setDelegate(nullptr);
    // Goes to the member rather than through locationManager(), which would create a manager just
    // to clear its delegate. The search object keeps its delegate, so a reply that arrives while
    // the page is covered still fills the list.
    if (m_locationManager)
        m_locationManager->setDelegate(nullptr);
}

// Children added later lie above earlier ones, so the order here is also the stacking order: map,
// hide bar, table, locate button, shade, and the two top buttons last.
void QVLocationSearchController::buildViews()
{
    const int W = int(platform::Screen::width()), H = int(platform::Screen::height());
    QPointer<QVLocationSearchController> self(this);

    m_mapView = new MapView(view());
    m_mapView->setGeometry(0, 0, W, int(m_mapViewHeight));
    m_mapView->setUserTrackingMode(MapUserTrackingMode::Follow);
    m_mapView->setShowsUserLocation(false);
    m_mapView->setDelegate(this);

    m_hideMenuView = new platform::View(view());
    m_hideMenuView->setObjectName(QStringLiteral("hideMenuView"));
    m_hideMenuView->setBackgroundColor(Qt::white);
    m_hideMenuView->setGeometry(0, int(m_hideMenuY), W, 50);
    // Must follow setGeometry(), since the mask is cut from the current size.
    addRoundLayerForView(m_hideMenuView);
    auto *chevron = new platform::Button(m_hideMenuView);
    chevron->setObjectName(QStringLiteral("hideMenuChevron"));
    chevron->setImageNamed(QStringLiteral("icon_location_search_menu_hide"));
    chevron->setGeometry(int(W * 0.5 - 24), 16, 48, 24);
    chevron->setClickedHandler([self] {
        if (self)
            self->tapHideView();
    });

    m_addressTable = new QVMapGestureTableView(platform::TableView::Style::Plain, view());
    m_addressTable->setObjectName(QStringLiteral("addressTable"));
    // The height is right for the upper position, where the table ends at the screen's bottom
    // edge. At the lower one its end lies below the screen: on 360 by 640 it is 408 high and runs
    // from 424 to 832.
    m_addressTable->setGeometry(0, int(m_bottomOriginY), W, int(H - m_topOriginY));
    m_addressTable->setBackgroundColor(Qt::transparent);
    m_addressTable->setShowsVerticalScrollIndicator(false);
    m_addressTable->setShowsHorizontalScrollIndicator(false);
    m_addressTable->setSeparatorColor(Theme::tableViewSeparatorColor());
    m_addressTable->setTableFooterView(new platform::View);
    m_addressTable->setDataSource(this);
    m_addressTable->setDelegate(this);

    m_relocationBtn = new platform::Button(view());
    m_relocationBtn->setObjectName(QStringLiteral("relocationBtn"));
    m_relocationBtn->setBackgroundImage(platform::Image::named(QStringLiteral("icon_map_locate")));
    // Ends 16 above the hide bar: the button is 49 high and starts 65 higher.
    m_relocationBtn->setGeometry(W - 63, m_hideMenuView->y() - 65, 49, 49);
    m_relocationBtn->setClickedHandler([self] {
        if (self)
            self->clickRelocateBtn();
    });

    auto *shade = new TopShade(view());
    shade->setObjectName(QStringLiteral("topShadeView"));
    shade->setGeometry(0, 0, W, hasHomeIndicator() ? 118 : 94);
    // The shade lies over the map, so it must let drags and taps through.
    shade->setUserInteractionEnabled(false);

    const int buttonTop = hasHomeIndicator() ? 51 : 27;
    m_cancelButton = new platform::Button(view());
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setTitle(QStringLiteral("取消"));
    m_cancelButton->setTitleColor(Qt::white);
    m_cancelButton->setTitleFont(platform::Font::systemFont(17));
    m_cancelButton->setCornerRadius(5);
    m_cancelButton->setGeometry(10, buttonTop, 60, 30);
    m_cancelButton->setClickedHandler([self] {
        if (self)
            self->navLeftClick();
    });
    m_doneButton = new platform::Button(view());
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    m_doneButton->setTitle(QStringLiteral("确定"));
    m_doneButton->setTitleColor(Qt::white);
    m_doneButton->setTitleFont(platform::Font::systemFont(16));
    m_doneButton->setBackgroundColor(Theme::buttonNormalBackgroundColor());
    m_doneButton->setCornerRadius(5);
    m_doneButton->setGeometry(W - 16 - 60, buttonTop, 60, 30);
    m_doneButton->setClickedHandler([self] {
        if (self)
            self->navRightClick();
    });
}

// Builds the header on the first call and returns the same one afterwards, so the search bar keeps
// its text and focus handlers across table reloads. It has no parent yet; viewForHeaderInSection()
// gives it one.
QWidget *QVLocationSearchController::headerView()
{
    if (m_headerView)
        return m_headerView;
    const int W = int(platform::Screen::width());
    QPointer<QVLocationSearchController> self(this);
    auto *header = new platform::View;
    header->setObjectName(QStringLiteral("locationHeaderView"));
    header->setBackgroundColor(Qt::white);
    header->resize(W, 55);
    addRoundLayerForView(header);
    auto *searchBtn = new platform::Button(header);
    searchBtn->setObjectName(QStringLiteral("searchButton"));
    searchBtn->setGeometry(16, 16, W - 32, 36);
    searchBtn->setBackgroundColor(RZAdd::colorWithHexString(QStringLiteral("#EDEDED")));
    searchBtn->setCornerRadius(4);
    searchBtn->setTitle(QStringLiteral("搜索地点"));
    searchBtn->setTitleFont(platform::Font::systemFont(16));
    searchBtn->setTitleColor(Theme::textPlaceholderColor());
    searchBtn->setImageNamed(QStringLiteral("icon_common_search"));
    searchBtn->setClickedHandler([self] {
        if (self)
            self->clickSearchBtn();
    });
    m_searchBgView = new platform::View(header);
    m_searchBgView->setObjectName(QStringLiteral("searchBgView"));
    m_searchBgView->setBackgroundColor(Qt::white);
    m_searchBgView->setGeometry(0, 0, W, 55);
    // The search layer covers the plain search button. It follows the current mode because the
    // header may be built after search mode has begun.
    m_searchBgView->setHidden(!m_searchViewDisplayed);
    m_searchBar = new QVSearchBarView(QRect(0, 16, W - 52, 36), m_searchBgView);
    m_searchBar->setObjectName(QStringLiteral("searchBar"));
    m_searchBar->setBarBackgroundColor(RZAdd::colorWithHexString(QStringLiteral("#EDEDED")));
    m_searchBar->setBarCornerRadius(4);
    m_searchBar->textDidBeginEditingBlock = [self](const QString &) {
        if (!self)
            return;
        // Done goes off once typing starts and comes back when a tip with a location is picked or
        // the search is cancelled.
        self->setDoneEnabled(false);
        self->clickSearchBtn();
    };
    m_searchBar->textDidChangedBlock = [self](const QString &text) {
        if (self)
            self->searchTextDidChange(text);
    };
    auto *cancel = new platform::Button(m_searchBgView);
    cancel->setObjectName(QStringLiteral("searchCancelButton"));
    cancel->setGeometry(W - 62, 16, 62, 36);
    cancel->setTitle(QStringLiteral("取消"));
    cancel->setTitleFont(platform::Font::systemFont(17));
    cancel->setTitleColor(RZAdd::colorWithHexString(QStringLiteral("#5B6A91")));
    cancel->setClickedHandler([self] {
        if (self)
            self->clickCancelSearchBtn();
    });
    m_headerView = header;
    return header;
}

// Created on first use and then kept. Callers that need a manager go through here; the destructor
// and viewWillDisappear() read the member, which may be null.
sdk::MapLocationManager *QVLocationSearchController::locationManager()
{
    if (!m_locationManager) {
        m_locationManager = new sdk::MapLocationManager(this);
        m_locationManager->setDesiredAccuracy(1000);
        m_locationManager->setLocationTimeout(5);
        m_locationManager->setReGeocodeTimeout(5);
        m_locationManager->setDelegate(this);
    }
    return m_locationManager;
}

void QVLocationSearchController::setDoneEnabled(bool on)
{
    if (m_doneButton)
        m_doneButton->setEnabled(on);
}

// ---- locating

void QVLocationSearchController::requestLocation()
{
    QVHUD::qv_showActivityMessage(view(), QStringLiteral("定位中.."));
    QPointer<QVLocationSearchController> self(this);
    locationManager()->requestLocationWithReGeocode(
        true, [self](const std::optional<sdk::Location> &location,
                     const std::optional<sdk::MapLocationReGeocode> &geo,
                     const std::optional<sdk::MapLocationError> &error) {
            if (!self)
                return;
            // A reply with neither an error nor a location is treated as a failure.
            if (!error && location) {
                // The user's own address, which can be empty even on success; searchTipsWithKey()
                // takes the city from it. A failed attempt leaves the earlier one in place.
                self->m_userGeocode = geo;
                self->m_mapView->setZoomLevel(kZoomLevel, true);
                const LocationCoordinate2D c{location->coordinate.latitude, location->coordinate.longitude};
                self->searchPoiByCenterCoordinate(c);
                self->updateCenterCoordinate(c);
                QVHUD::qv_hideHUD(self->view());
                return;
            }
            self->m_mapView->setZoomLevel(kZoomLevel, false);
            // The fallback comes before the error is looked at, so the page has a pin and a search
            // running behind whatever message follows.
            const LocationCoordinate2D fallback{kFallbackLatitude, kFallbackLongitude};
            self->searchPoiByCenterCoordinate(fallback);
            self->updateCenterCoordinate(fallback);
            // A failure that brings no error object counts as unknown and so ends in the general
            // message.
            const int code = error ? error->code : sdk::MapLocationErrorUnknown;
            if (code == sdk::MapLocationErrorLocateFailed) {
                QVHUD::qv_hideHUD(self->view());
                // Only a denied permission gets the alert with the way to the settings; other
                // causes of this error just end the progress message.
                if (sdk::SystemLocationManager::authorizationStatus() ==
                    sdk::LocationAuthorizationStatus::Denied) {
                    auto *alert = CommonStyle::factoryCommonAlertCtl(
                        QStringLiteral("无法获取你的位置信息。请到手机系统的[设置]->[隐私]->[定位服务]"
                                       "中打开定位服务，并允许微信使用定位服务。"));
                    alert->addAction(platform::AlertAction::actionWithTitle(
                        QStringLiteral("取消"), platform::AlertAction::Style::Default));
                    SystemSettings::registerApp();
                    alert->addAction(platform::AlertAction::actionWithTitle(
                        QStringLiteral("去设置"), platform::AlertAction::Style::Default,
                        [](platform::AlertAction *) { SystemSettings::open(); }));
                    self->presentViewController(alert, true);
                }
                return;
            }
            QVHUD::qv_showError(self->view(), QStringLiteral("获取位置失败"), 1.0);
        });
}

void QVLocationSearchController::mapLocationManagerDoRequireLocationAuth(
    sdk::MapLocationManager *, sdk::SystemLocationManager *locationManager)
{
    locationManager->requestAlwaysAuthorization();
}

void QVLocationSearchController::mapLocationManagerDidChangeAuthorizationStatus(
    sdk::MapLocationManager *, sdk::LocationAuthorizationStatus status)
{
    // Any status but denied starts locating again, so a user who grants permission while the page
    // is open need not press the locate button.
    if (status != sdk::LocationAuthorizationStatus::Denied)
        requestLocation();
}

void QVLocationSearchController::clickRelocateBtn()
{
    requestLocation();
}

// ---- places

void QVLocationSearchController::searchPoiByCenterCoordinate(LocationCoordinate2D coordinate)
{
    m_regeocodeRequest.location = coordinate;
    // Remembered before the request goes out, so that onReGeocodeSearchDone() can tell this reply
    // from an earlier one. If the map is dragged to A and then to B, the reply for A no longer
    // matches and is dropped.
    m_regeoCentre = coordinate;
    m_search->reGeocodeSearch(m_regeocodeRequest);
}

void QVLocationSearchController::onReGeocodeSearchDone(PlaceSearch *, const PlaceReGeocodeRequest &request,
                                                       const PlaceReGeocode &response)
{
    // Only the last centre's places: a slow reply for an earlier centre would list
    // places the pin is no longer on.
    if (!m_regeoCentre || !(request.location == *m_regeoCentre))
        return;
    // Kept even when no places came back: navRightClick() passes them on for a nearby place and
    // uses them as defaults when it splits a tip's district.
    m_regeoProvinceName = response.province;
    m_regeoCityName = response.city;
    if (!response.pois.isEmpty()) {
        // The first place is selected again for each new list, as the old row would now point to a
        // different place.
        m_selectedIndexPath = platform::IndexPath{0, 0};
        m_roundPois = response.pois;
        reloadMyTable();
    } else {
        // m_selectedIndexPath stays as it was and may point past the end, so code that looks up a
        // place by it must compare the row with the list's size first.
        m_roundPois.clear();
        displayNoDataView();
    }
}

void QVLocationSearchController::didFailWithError(PlaceSearch *, const PlaceSearchError &error)
{
    // Failures are only logged; the list, the pin and the selection stay as they were.
    qCDebug(lcApp).noquote() << QStringLiteral("Error: %1").arg(error.message);
}

// Moves the map and replaces its pin, but starts no search. Callers that want new nearby places
// call searchPoiByCenterCoordinate() as well, while picking a row only moves the pin.
void QVLocationSearchController::updateCenterCoordinate(LocationCoordinate2D coordinate)
{
    m_mapView->setCenterCoordinate(coordinate, true);
    // Removes every annotation first, so there is one pin at a time.
    m_mapView->removeAnnotations(m_mapView->annotations());
    auto pin = std::make_shared<CentrePoint>();
    pin->setCoordinate(coordinate);
    m_mapView->addAnnotation(pin);
}

MapAnnotationView *
QVLocationSearchController::viewForAnnotation(MapView *mapView,
                                              const std::shared_ptr<MapAnnotation> &annotation)
{
    // Null for other kinds of annotation leaves their appearance to the map.
    if (!std::dynamic_pointer_cast<CentrePoint>(annotation))
        return nullptr;
    MapAnnotationView *v = mapView->dequeueReusableAnnotationView(kPointReuseId);
    if (!v) {
        v = new MapPinAnnotationView(annotation, kPointReuseId);
        v->setObjectName(QStringLiteral("centrePinView"));
        v->setImage(platform::Image::named(QStringLiteral("icon_location_search_location")));
    }
    // A reused view still holds the pin it was last used for, so the annotation is set in both
    // cases.
    v->setAnnotation(annotation);
    return v;
}

void QVLocationSearchController::regionDidChangeByUser(MapView *mapView, bool wasUserAction)
{
    // updateCenterCoordinate() moves the map as well. Without this test such a move could start a
    // search of its own, and picking a row would replace the list it was picked from.
    if (!wasUserAction)
        return;
    const LocationCoordinate2D c = mapView->centerCoordinate();
    searchPoiByCenterCoordinate(c);
    updateCenterCoordinate(c);
}

// ---- search mode

void QVLocationSearchController::clickSearchBtn()
{
    // Set before headerView(), which reads it when it has to build the header.
    m_searchViewDisplayed = true;
    headerView();
    // The bar's begin-editing block calls this method too. Focusing only on the change from hidden
    // to shown keeps the two from calling each other again and again.
    if (m_searchBgView && m_searchBgView->isHidden()) {
        m_searchBgView->setHidden(false);
        m_searchBar->inputViewBecomeFirstResponder();
    }
    m_topOrBottom = 1;
    moveToTop();
}

void QVLocationSearchController::searchTextDidChange(const QString &text)
{
    // The picked row belonged to the old tips; in the next list the same row is another place.
    m_searchSelectedIndexPath.reset();
    if (!text.isEmpty()) {
        setDoneEnabled(false);
        searchTipsWithKey(text);
    } else {
        // Empty text starts no request: the tips go and the table shows a plain footer instead of
        // the no-result text.
        m_tips.clear();
        reloadMyTable();
    }
}

void QVLocationSearchController::searchTipsWithKey(const QString &key)
{
    if (key.isEmpty())
        return;
    // This also stops a reverse geocode that is still running, so its centre is forgotten in the
    // next step and a late reply finds nothing to match.
    m_search->cancelAllRequests();
    m_regeoCentre.reset();
    m_tipRequest.keywords = key;
    // Tips are looked up for the city the user was located in, not the one under the pin, and for
    // "北京市" when no address is known.
    m_tipRequest.city = m_userGeocode ? m_userGeocode->city : QStringLiteral("北京市");
    m_search->inputTipsSearch(m_tipRequest);
}

void QVLocationSearchController::onInputTipsSearchDone(PlaceSearch *, const PlaceInputTipsRequest &,
                                                       const QList<PlaceTip> &tips)
{
    // The reply is not compared with the text now in the bar; it relies on searchTipsWithKey()
    // cancelling the earlier request before each new one.
    if (!tips.isEmpty()) {
        m_tips = tips;
        reloadMyTable();
    } else {
        m_tips.clear();
        displayNoDataView();
    }
}

void QVLocationSearchController::clickCancelSearchBtn()
{
    hideSearchViewWithUpdateFrame(true);
}

// Puts the keyboard away and slides the table down, but stays in search mode: the text, the tips
// and the picked tip remain.
void QVLocationSearchController::tapHideView()
{
    if (m_searchBar)
        m_searchBar->inputViewResignFirstResponder();
    m_topOrBottom = 0;
    moveToBottom();
}

// Leaves search mode and returns to the nearby places. The mode changes at once, but the text and
// tips are cleared only at the end, which with animation is 0.3 seconds later.
void QVLocationSearchController::hideSearchViewWithUpdateFrame(bool animate)
{
    m_searchViewDisplayed = false;
    setDoneEnabled(true);
    if (m_searchBar)
        m_searchBar->inputViewResignFirstResponder();
    if (m_searchBgView)
        m_searchBgView->setHidden(true);
    const int row = m_selectedIndexPath ? m_selectedIndexPath->row : 0;
    // Picking tips may have moved the pin, so it goes back to the nearby place selected before.
    // The size check covers an empty list.
    if (row < m_roundPois.size())
        updateCenterCoordinate(m_roundPois.at(row).location);
    // Holds a bare this, so it may only run directly or after the guarded pointer has been
    // checked, as both callers do.
    auto finish = [this] {
        if (m_searchBar)
            m_searchBar->setText(QString());
        m_tips.clear();
    };
    if (!animate) {
        finish();
        if (m_roundPois.isEmpty())
            displayNoDataView();
        return;
    }
    m_topOrBottom = 0;
    QPointer<QVLocationSearchController> self(this);
    const double from = m_addressTable->y();
    platform::Animator::animate(
        kMoveDuration, this,
        [self, from](double t) {
            if (!self)
                return;
            self->setBottomArrangement();
            Q_UNUSED(from);
            Q_UNUSED(t);
        },
        [self, finish] {
            if (!self)
                return;
            // Clears before the reload, so the table is rebuilt with the search already gone.
            finish();
            self->m_addressTable->setScrollEnabled(true);
            self->reloadMyTable();
            // Comes after reloadMyTable(), which would put a plain footer here. It also turns the
            // done button off again, as there is nothing to confirm.
            if (self->m_roundPois.isEmpty())
                self->displayNoDataView();
        });
}

// ---- list

void QVLocationSearchController::setFooter(bool noResult)
{
    const int W = int(platform::Screen::width());
    auto *footer = new platform::View;
    footer->setBackgroundColor(Qt::white);
    footer->resize(W, 200);
    if (noResult) {
        footer->setObjectName(QStringLiteral("noResultFooter"));
        auto *l = new platform::Label(QStringLiteral("无结果"), footer);
        l->setObjectName(QStringLiteral("noResultLabel"));
        l->setFont(platform::Font::boldSystemFont(18));
        l->setTextColor(Theme::textLightGrayColor());
        l->setTextAlignment(Qt::AlignCenter);
        l->setGeometry(W / 2 - 100, 40, 200, 24);
    } else {
        footer->setObjectName(QStringLiteral("plainFooter"));
    }
    replaceFooter(footer);
}

void QVLocationSearchController::replaceFooter(QWidget *footer)
{
    // The old footer goes later; it must not cover the rows meanwhile.
    if (QWidget *old = m_addressTable->tableFooterView())
        old->hide();
    m_addressTable->setTableFooterView(footer);
}

void QVLocationSearchController::reloadMyTable()
{
    // Looks at the list of the current mode only. With rows present the footer is an empty view;
    // otherwise it is the plain white block.
    const bool rows = m_searchViewDisplayed ? !m_tips.isEmpty() : !m_roundPois.isEmpty();
    if (rows) {
        auto *empty = new platform::View;
        empty->setObjectName(QStringLiteral("emptyFooter"));
        replaceFooter(empty);
    } else {
        setFooter(false);
    }
    m_addressTable->reloadData();
}

// Does not clear a list itself, and the row count still comes from it, so callers empty the
// current list first.
void QVLocationSearchController::displayNoDataView()
{
    setDoneEnabled(false);
    setFooter(true);
    m_addressTable->reloadData();
}

int QVLocationSearchController::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_searchViewDisplayed ? m_tips.size() : m_roundPois.size());
}

platform::TableViewCell *QVLocationSearchController::cellForRow(platform::TableView *tableView,
                                                                const platform::IndexPath &indexPath)
{
    auto *cell = qobject_cast<QVLocationSearchCell *>(
        tableView->dequeueReusableCell(QVLocationSearchCell::kReuseIdentifier));
    if (!cell)
        cell = new QVLocationSearchCell;
    const int row = indexPath.row;
    // The mode can change before the table reloads, as when a search is cancelled with animation.
    // A row past the end of the current list therefore leaves the cell unconfigured instead of
    // reading outside it.
    if (m_searchViewDisplayed) {
        if (row < m_tips.size())
            cell->configList(m_tips.at(row), m_searchBar ? m_searchBar->text() : QString(),
                             m_searchSelectedIndexPath && m_searchSelectedIndexPath->row == row);
    } else if (row < m_roundPois.size()) {
        cell->configList(m_roundPois.at(row), m_selectedIndexPath && m_selectedIndexPath->row == row);
    }
    return cell;
}

std::optional<double> QVLocationSearchController::heightForRow(platform::TableView *,
                                                               const platform::IndexPath &)
{
    return 64;
}

std::optional<double> QVLocationSearchController::heightForHeaderInSection(platform::TableView *, int)
{
    // Equal to the height headerView() gives the header and its search layer; the values have to
    // change together.
    return 55;
}

QWidget *QVLocationSearchController::viewForHeaderInSection(platform::TableView *, int)
{
    // The table deletes its section headers on every reload; the page keeps its one
    // header (and the search text in it) and hands out a holder for it each time.
    QWidget *header = headerView();
    auto *holder = new platform::View;
    holder->setObjectName(QStringLiteral("locationHeaderHolder"));
    holder->resize(header->size());
    // Taking the header out of its former holder means that holder's deletion no longer affects
    // it. Qt hides a widget when its parent changes, so it has to be shown again.
    header->setParent(holder);
    header->move(0, 0);
    header->show();
    // Lets eventFilter() see when this holder is about to be deleted.
    holder->installEventFilter(this);
    return holder;
}

bool QVLocationSearchController::eventFilter(QObject *watched, QEvent *event)
{
    // Deleting a holder deletes its children, so the header is moved to the page's view just
    // before. If it already sits in a newer holder the parent differs and nothing is done. This
    // depends on deleteLater(); a holder deleted directly sends no such event.
    if (event->type() == QEvent::DeferredDelete && m_headerView && m_headerView->parent() == watched) {
        m_headerView->hide();
        m_headerView->setParent(view());
    }
    // Passed on as usual, so the holder's own deletion goes ahead.
    return platform::ViewController::eventFilter(watched, event);
}

void QVLocationSearchController::didSelectRow(platform::TableView *tableView,
                                              const platform::IndexPath &indexPath)
{
    tableView->deselectRow(indexPath, true);
    const int row = indexPath.row;
    if (m_searchViewDisplayed) {
        if (row >= m_tips.size())
            return;
        m_searchSelectedIndexPath = indexPath;
        // A tip without a location (a district, a bus line) names no point to go to.
        const auto &tip = m_tips.at(row);
        if (tip.location)
            updateCenterCoordinate(*tip.location);
        // Reloads to move the mark to the picked row. tip still refers into m_tips afterwards, as
        // the reload leaves that list unchanged.
        reloadMyTable();
        // A tip without a location can be marked but not confirmed.
        setDoneEnabled(tip.location.has_value());
        return;
    }
    if (row >= m_roundPois.size())
        return;
    m_selectedIndexPath = indexPath;
    // Moves the pin without a new search, so the list the user is choosing from stays.
    updateCenterCoordinate(m_roundPois.at(row).location);
    reloadMyTable();
}

// Splits a tip's district text into province and city by the characters that end such names. The
// given province and city, taken from the last reverse geocode, fill in when the text is empty or
// has no known ending.
std::pair<QString, QString> QVLocationSearchController::splitDistrict(const QString &district,
                                                                      const QString &province,
                                                                      const QString &city)
{
    if (district.isEmpty())
        return {province, city};
    // The city is what stands before the first "市"; without one, the given city is used.
    auto cityOf = [&city](const QString &rest) {
        return rest.contains(QStringLiteral("市")) ? rest.left(rest.indexOf(QStringLiteral("市"))) : city;
    };
    // Regions whose name ends in 自治区 or 特别行政区 keep it; the city follows it.
    for (const QString &suffix : {QStringLiteral("特别行政区"), QStringLiteral("自治区")}) {
        const int at = int(district.indexOf(suffix));
        // A "省" before the suffix means the text starts with a province, so it is left to the
        // split further down. The test for more than 0 demands a name before the suffix.
        if (at > 0 && !district.left(at).contains(QStringLiteral("省"))) {
            const QString region = district.left(at + suffix.size());
            const QString rest = district.mid(at + suffix.size());
            // "香港特别行政区" has no city after it and serves as both parts.
            if (suffix == QStringLiteral("特别行政区") && !rest.contains(QStringLiteral("市")))
                return {region, region};
            // "广西壮族自治区南宁市青秀区" gives "广西壮族自治区" and "南宁".
            return {region, cityOf(rest)};
        }
    }
    if (district.contains(QStringLiteral("省"))) {
        const QStringList parts = district.split(QStringLiteral("省"));
        // "广东省深圳市南山区" gives "广东" and "深圳"; here the endings are dropped.
        return {parts.first(), cityOf(parts.last())};
    }
    if (district.contains(QStringLiteral("市"))) {
        // "北京市朝阳区" gives "北京" for both, as a city with no province before it stands for both
        // levels.
        const QString first = district.split(QStringLiteral("市")).first();
        return {first, first};
    }
    return {province, city};
}

// Leaves the page without calling either callback, which is how the caller sees that nothing was
// chosen.
void QVLocationSearchController::navLeftClick()
{
    if (navigationController())
        navigationController()->popViewController(true);
}

void QVLocationSearchController::navRightClick()
{
    if (m_searchViewDisplayed) {
        // With no row picked the first one counts; an empty list ends the method in the next
        // check.
        const int row = m_searchSelectedIndexPath ? m_searchSelectedIndexPath->row : 0;
        if (row >= m_tips.size())
            return;
        // A copy, so its values hold even if a callback changes m_tips.
        const PlaceTip tip = m_tips.at(row);
        // A tip without a location would hand back (0, 0): not a place to keep.
        if (!tip.location)
            return;
        const double lat = tip.location->latitude, lon = tip.location->longitude;
        // When both callbacks are set both are called, this one first, and the page closes after
        // them.
        if (chooseMapPointBlock)
            chooseMapPointBlock(lat, lon, tip.name, tip.address);
        if (chooseMapPointFullBlock) {
            // A tip carries its district as one text, so province and city have to be split out of
            // it.
            const auto [province, city] = splitDistrict(tip.district, m_regeoProvinceName, m_regeoCityName);
            chooseMapPointFullBlock(lat, lon, province, city, tip.name, tip.address);
        }
        if (navigationController())
            navigationController()->popViewController(true);
        return;
    }
    const int row = m_selectedIndexPath ? m_selectedIndexPath->row : 0;
    // Without a nearby place the user gets a message and the page stays open.
    if (row >= m_roundPois.size()) {
        QVHUD::qv_showError(view(), QStringLiteral("抱歉，无法检测到您的位置"), 0.8);
        return;
    }
    const PlacePOI poi = m_roundPois.at(row);
    if (chooseMapPointBlock)
        chooseMapPointBlock(poi.location.latitude, poi.location.longitude, poi.name, poi.address);
    // Province and city come from the last accepted reverse geocode, the same reply that brought
    // the list this place is in.
    if (chooseMapPointFullBlock)
        chooseMapPointFullBlock(poi.location.latitude, poi.location.longitude, m_regeoProvinceName,
                                m_regeoCityName, poi.name, poi.address);
    if (navigationController())
        navigationController()->popViewController(true);
}
