/*
 * Declares a controller that joins a map, a sliding address table and a search bar, and takes the
 * table, map, place search and location callbacks in one object. A drag enters through handlePan,
 * reaches applyPan as a single step and ends in moveToTop or moveToBottom, while
 * scrollViewDidScroll reads the same panel state to decide whether the rows may move. Surrounding
 * places and keyword tips are kept in separate lists, each with its own selection. ViewController
 * has to stay the first base class, because moc expects the QObject-derived base there.
 */
#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "sdk/MapLocation.h"
#include "sdk/MapView.h"
#include "sdk/PlaceSearch.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Button;
class View;
} // namespace platform
#include "platform/ui/Button.h"
#include "ui/QVSearchBarView.h"
#include "venues/picker/QVMapGestureTableView.h"

// Pick a place on a map: the places around the map's centre, or keyword tips in the
// located city; "确定" hands the chosen place back and pops.
class QVLocationSearchController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public MapViewDelegate,
                                   public PlaceSearchDelegate,
                                   public sdk::MapLocationManagerDelegate {
    Q_OBJECT
public:
    using FullBlock =
        std::function<void(double latitude, double longitude, const QString &provinceName,
                           const QString &cityName, const QString &name, const QString &address)>;
    using ShortBlock =
        std::function<void(double latitude, double longitude, const QString &name, const QString &address)>;

    // Latitude and longitude in degrees of one point split over two constants, so change both
    // together.
    static constexpr double kFallbackLatitude = 31.820567;
    static constexpr double kFallbackLongitude = 117.227267;
    static constexpr double kZoomLevel = 16.5;

    explicit QVLocationSearchController(QObject *parent = nullptr);
    ~QVLocationSearchController() override;

    // The full callback also carries province and city, which the short one leaves out. Either may
    // be unset, and calling an empty std::function throws std::bad_function_call, so test it
    // before the call.
    FullBlock chooseMapPointFullBlock;
    ShortBlock chooseMapPointBlock;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Actions.
    void navLeftClick();
    void navRightClick();
    void clickRelocateBtn();
    void clickSearchBtn();
    void clickCancelSearchBtn();
    void tapHideView();
    void requestLocation();
    void searchPoiByCenterCoordinate(LocationCoordinate2D coordinate);
    void updateCenterCoordinate(LocationCoordinate2D coordinate);
    void searchTipsWithKey(const QString &key);
    // moveToBottom calls this with false once the panel is down and the search text is empty, so
    // it has to work when the panel already rests at the bottom.
    void hideSearchViewWithUpdateFrame(bool animate);
    void reloadMyTable();
    void displayNoDataView();
    void searchTextDidChange(const QString &text);

    // The drag of the panel: each call with the movement since the last one.
    void handlePan(platform::PanGestureRecognizer *pan);
    // Takes plain numbers, so the panel can be driven without a recogniser object. dy is the step
    // since the previous call, negative for upwards; Ended or Cancelled makes the panel settle at
    // one of its two places.
    void applyPan(double dy, platform::GestureRecognizer::State state);
    // Both arrangements place the table, map, strip and relocate button at once, without animation
    // or reload; the moves below add those.
    void setTopArrangement();
    void setBottomArrangement();
    // With animated false, the placing, the switching on of scrolling and the reload are all done
    // before the call returns.
    void moveToTop(bool animated = true);
    void moveToBottom(bool animated = true);

    // The district split: province and city of a tip's district text.
    static std::pair<QString, QString> splitDistrict(const QString &district, const QString &province,
                                                     const QString &city);

    // State.
    bool searchViewDisplayed() const { return m_searchViewDisplayed; }
    // Both lists are returned by reference and change when the controller's own lists do. Take a
    // copy to keep a result; QList shares its data, so that is cheap.
    const QList<PlacePOI> &roundPois() const { return m_roundPois; }
    const QList<PlaceTip> &tips() const { return m_tips; }
    std::optional<platform::IndexPath> selectedIndexPath() const { return m_selectedIndexPath; }
    std::optional<platform::IndexPath> searchSelectedIndexPath() const { return m_searchSelectedIndexPath; }
    std::optional<sdk::MapLocationReGeocode> userGeocode() const { return m_userGeocode; }
    QString regeoProvinceName() const { return m_regeoProvinceName; }
    QString regeoCityName() const { return m_regeoCityName; }
    unsigned topOrBottom() const { return m_topOrBottom; }
    float topOriginY() const { return m_topOriginY; }
    float bottomOriginY() const { return m_bottomOriginY; }
    double mapViewHeight() const { return m_mapViewHeight; }
    double hideMenuY() const { return m_hideMenuY; }
    bool alsoPanGesture() const { return m_alsoPanGesture; }
    // The widget getters hand out plain pointers read from QPointer members: null before the
    // widget is set and after it is destroyed.
    MapView *mapView() const { return m_mapView; }
    platform::View *hideMenuView() const { return m_hideMenuView; }
    QVMapGestureTableView *addressTable() const { return m_addressTable; }
    platform::Button *relocationBtn() const { return m_relocationBtn; }
    platform::Button *doneButton() const { return m_doneButton; }
    platform::View *searchBgView() const { return m_searchBgView; }
    QVSearchBarView *searchBar() const { return m_searchBar; }
    PlaceSearch *search() const { return m_search; }

    // Table.
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRow(platform::TableView *tableView,
                                       const platform::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(platform::TableView *tableView, int section) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    // Holds the list at offset zero unless the panel is at its top place, so that a drag elsewhere
    // moves the panel and not the rows.
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;
    // Map and search.
    MapAnnotationView *viewForAnnotation(MapView *mapView,
                                         const std::shared_ptr<MapAnnotation> &annotation) override;
    void regionDidChangeByUser(MapView *mapView, bool wasUserAction) override;
    void onReGeocodeSearchDone(PlaceSearch *search, const PlaceReGeocodeRequest &request,
                               const PlaceReGeocode &response) override;
    void onInputTipsSearchDone(PlaceSearch *search, const PlaceInputTipsRequest &request,
                               const QList<PlaceTip> &tips) override;
    void didFailWithError(PlaceSearch *search, const PlaceSearchError &error) override;
    // Location permission.
    void mapLocationManagerDoRequireLocationAuth(sdk::MapLocationManager *manager,
                                                 sdk::SystemLocationManager *locationManager) override;
    void mapLocationManagerDidChangeAuthorizationStatus(sdk::MapLocationManager *manager,
                                                        sdk::LocationAuthorizationStatus status) override;

protected:
    // Sees events only of objects on which this controller was installed as filter; returning true
    // stops the event from reaching the watched object.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildViews();
    QWidget *headerView();
    sdk::MapLocationManager *locationManager();
    void setDoneEnabled(bool on);
    void setFooter(bool noResult);
    void replaceFooter(QWidget *footer);

    bool m_searchViewDisplayed = false;
    QList<PlacePOI> m_roundPois;
    QList<PlaceTip> m_tips;
    std::optional<platform::IndexPath> m_selectedIndexPath, m_searchSelectedIndexPath;
    std::optional<sdk::MapLocationReGeocode> m_userGeocode;
    QString m_regeoProvinceName, m_regeoCityName;
    // 1 while the panel belongs at the top, 0 at the bottom. It tells applyPan from which place a
    // release is measured. moveToTop and moveToBottom don't change it, so code that calls them for
    // a change of place has to set it as well.
    unsigned m_topOrBottom = 0;
    // Table y at the two resting places, with top smaller than bottom, since applyPan limits the
    // drag to the range between them. They are cut to whole pixels when applied.
    float m_topOriginY = 0, m_bottomOriginY = 0;
    double m_mapViewHeight = 0, m_hideMenuY = 0;
    // Set by every handlePan and applyPan call. While it is false, scrollViewDidScroll puts any
    // scrolling of the list back to zero.
    bool m_alsoPanGesture = false;
    // QPointer turns null when its object is destroyed but doesn't delete it, so ownership lies
    // elsewhere. The arrangement methods use the map, table, strip and relocate button without a
    // null check, so these must exist before the panel is moved.
    QPointer<MapView> m_mapView;
    QPointer<platform::View> m_hideMenuView;
    QPointer<QVMapGestureTableView> m_addressTable;
    QPointer<platform::Button> m_relocationBtn, m_doneButton, m_cancelButton;
    QPointer<platform::View> m_headerView;
    QPointer<platform::View> m_searchBgView;
    QPointer<QVSearchBarView> m_searchBar;
    QPointer<PlaceSearch> m_search;
    QPointer<sdk::MapLocationManager> m_locationManager;
    PlaceInputTipsRequest m_tipRequest;
    PlaceReGeocodeRequest m_regeocodeRequest;
    // The centre the last reverse geocoding was asked for: older replies are dropped.
    std::optional<LocationCoordinate2D> m_regeoCentre;
};
