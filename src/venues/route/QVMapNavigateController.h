/*
 * Declares a page that is its own delegate for both the map view and the location service, and so
 * has to detach itself from them before it goes. The view pointers start null and are filled when
 * the view loads, so accessors such as mapView() return null until then. In contrast,
 * locationManager() and locateButton() create their object on first use. The URL builders are
 * const and depend on the title and coordinate alone, so they work without a loaded view.
 */
#pragma once

#include "model/QVMapStadiumItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "sdk/LocationService.h"
#include "sdk/MapView.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <memory>

namespace platform {
class AlertController;
} // namespace platform

// "位置": one destination on the map with a panel naming it, and a sheet that hands the
// route to the system map app or an installed map app.
class QVMapNavigateController : public platform::ViewController,
                                public MapViewDelegate,
                                public LocationServiceDelegate {
    Q_OBJECT
public:
    explicit QVMapNavigateController(QObject *parent = nullptr);
    ~QVMapNavigateController() override;
    // The route to item's venue: its name, address and coordinate (all empty without item).
    static QVMapNavigateController *toStadium(const std::shared_ptr<QVMapStadiumItem> &item);

    QString mapTitle() const { return m_mapTitle; }
    void setMapTitle(const QString &t) { m_mapTitle = t; }
    QString address() const { return m_address; }
    void setAddress(const QString &a) { m_address = a; }
    LocationCoordinate2D destinationCoordinate() const { return m_destinationCoordinate; }
    // Whether there is a panel and a pin is settled from this value when the view loads. A later
    // call changes the routes but not the page.
    void setDestinationCoordinate(LocationCoordinate2D c) { m_destinationCoordinate = c; }

    MapView *mapView() const { return m_mapView; }
    LocationService *locationManager();
    platform::Button *locateButton();
    bool isUserLocate() const { return m_isUserLocate; }
    // Null without a destination, and so are the two labels and the route button.
    platform::View *panelView() const { return m_panelView; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *addressLabel() const { return m_addressLabel; }
    platform::Button *routeButton() const { return m_routeButton; }

    QStringList checkHasOwnApp() const;
    void navigateHandle();
    void startLocate();

    // The route URLs for the three map apps (what the sheet's actions open).
    QUrl baiduMapUrl() const;
    QUrl aMapUrl() const;
    QUrl tencentMapUrl() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Map view.
    MapAnnotationView *viewForAnnotation(MapView *mapView,
                                         const std::shared_ptr<MapAnnotation> &annotation) override;
    // Location service.
    void locationServiceRequiresAuthorization(LocationService *service) override;
    void locationServiceDidFail(LocationService *service, const LocationError &error) override;
    void locationServiceDidUpdate(LocationService *service, const std::optional<LocationFix> &fix,
                                  const std::optional<LocationReGeocode> &reGeocode) override;

private:
    void buildViews();
    bool hasDestination() const;
    void openAppleMaps();
    void openUrl(const QUrl &url);
    QString routeName() const;
    void layoutPage(platform::View *v);

    QString m_mapTitle;
    QString m_address;
    LocationCoordinate2D m_destinationCoordinate;
    // The views belong to their parents in the view tree; these pointers turn null when a view is
    // deleted.
    QPointer<MapView> m_mapView;
    // Owned here, unlike the views, and null until locationManager() is first called.
    std::unique_ptr<LocationService> m_locationManager;
    QPointer<platform::Button> m_locateButton;
    QPointer<platform::View> m_panelView;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_addressLabel;
    QPointer<platform::Button> m_routeButton;
    std::shared_ptr<MapPointAnnotation> m_destinationAnnotation;
    // Turned on by startLocate() and not turned off again, so fixes after a return to the page
    // centre the map as well.
    bool m_isUserLocate = false;
};
