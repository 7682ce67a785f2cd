#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

// Stand-in for the map vendor's location library and the platform's location
// permission: a one-shot location with reverse geocoding, answered from a settable fix
// (the "location" outside app chooses between the fix and a failure), permission states
// whose prompt is the same outside app, and the library's error codes.
namespace sdk {

struct LocationCoordinate {
    double latitude = 0;
    double longitude = 0;
};

struct Location {
    LocationCoordinate coordinate;
    double horizontalAccuracy = 65;
    double timestamp = 0; // seconds since 1970
    // Great-circle distance in metres.
    double distanceFromLocation(const Location &other) const;
};

// The platform's permission states, with its numbers.
enum class LocationAuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

// The place a location was reverse-geocoded to.
struct MapLocationReGeocode {
    QString formattedAddress;
    QString country;
    QString province;
    QString city;
    QString district;
    QString street;
    QString POIName;
    QString citycode;
    QString adcode;
};

// The library's error codes.
enum MapLocationErrorCode {
    MapLocationErrorUnknown = 1,
    MapLocationErrorLocateFailed = 2, // also: no permission or location services off
    MapLocationErrorReGeocodeFailed = 3,
    MapLocationErrorTimeOut = 4,
    MapLocationErrorCanceled = 5,
    MapLocationErrorNotConnectedToInternet = 8,
};

struct MapLocationError {
    int code = MapLocationErrorUnknown;
    QString localizedDescription;
};

// The platform's location manager: the permission state and its prompt.
class SystemLocationManager : public QObject {
    Q_OBJECT
public:
    static SystemLocationManager &shared();
    static LocationAuthorizationStatus authorizationStatus();
    static bool locationServicesEnabled();

    // The prompt, only while the state is not determined; the answer changes the state.
    void requestAlwaysAuthorization();
    void requestWhenInUseAuthorization();

    // The user changing the permission in the system settings (and tests).
    static void setAuthorizationStatus(LocationAuthorizationStatus status);
    static void setLocationServicesEnabled(bool on);

signals:
    void authorizationStatusChanged(sdk::LocationAuthorizationStatus status);

private:
    friend class MapLocationManager;
    SystemLocationManager() = default;
    void prompt(bool always);
    bool m_prompting = false;
};

class MapLocationManager;

class MapLocationManagerDelegate {
public:
    virtual ~MapLocationManagerDelegate() = default;
    // The library needs permission; the delegate asks the platform manager it is given.
    virtual void mapLocationManagerDoRequireLocationAuth(MapLocationManager *manager,
                                                         SystemLocationManager *locationManager)
    {
    }
    virtual void mapLocationManagerDidChangeAuthorizationStatus(MapLocationManager *manager,
                                                                LocationAuthorizationStatus status)
    {
    }
};

class MapLocationManager : public QObject {
    Q_OBJECT
public:
    explicit MapLocationManager(QObject *parent = nullptr);
    ~MapLocationManager() override;

    void setDesiredAccuracy(double metres) { m_desiredAccuracy = metres; }
    double desiredAccuracy() const { return m_desiredAccuracy; }
    void setLocationTimeout(int seconds) { m_locationTimeout = seconds; }
    int locationTimeout() const { return m_locationTimeout; }
    void setReGeocodeTimeout(int seconds) { m_reGeocodeTimeout = seconds; }
    int reGeocodeTimeout() const { return m_reGeocodeTimeout; }
    void setLocatingWithReGeocode(bool on) { m_locatingWithReGeocode = on; }
    bool locatingWithReGeocode() const { return m_locatingWithReGeocode; }
    // Weak: the owner outlives the manager or clears it.
    void setDelegate(MapLocationManagerDelegate *delegate) { m_delegate = delegate; }
    MapLocationManagerDelegate *delegate() const { return m_delegate; }

    using Completion = std::function<void(const std::optional<Location> &location,
                                          const std::optional<MapLocationReGeocode> &regeocode,
                                          const std::optional<MapLocationError> &error)>;
    // One location; the completion runs later on the main thread, exactly once (not
    // after the manager is gone). False when a request is already outstanding.
    bool requestLocationWithReGeocode(bool withReGeocode, Completion completion);
    bool isLocating() const { return bool(m_pending); }

    // The fix the library answers with (the running app's and the tests' setting).
    static void setSimulatedFix(const Location &location, const MapLocationReGeocode &place);
    static Location simulatedLocation();
    static MapLocationReGeocode simulatedPlace();
    // Tests: the permission as the app finds it at launch (no change is reported),
    // services on, the default fix (Hefei).
    static void
    resetSimulation(LocationAuthorizationStatus status = LocationAuthorizationStatus::NotDetermined);
    // Tests: the app launched again: the defaults, and the permission the phone kept from
    // the last answer (or setting).
    static void simulateRelaunch();
    // Outcome keys of the "location" outside app.
    static inline const QString kOutcomeFix = QStringLiteral("fix");
    static inline const QString kOutcomeAlways = QStringLiteral("always");
    static inline const QString kOutcomeWhenInUse = QStringLiteral("whenInUse");
    static inline const QString kOutcomeDenied = QStringLiteral("denied");

private:
    void authorizationChanged(LocationAuthorizationStatus status);
    void locateNow();
    void complete(const std::optional<Location> &l, const std::optional<MapLocationReGeocode> &r,
                  const std::optional<MapLocationError> &e);
    double m_desiredAccuracy = 100;
    int m_locationTimeout = 10;
    int m_reGeocodeTimeout = 5;
    bool m_locatingWithReGeocode = false;
    MapLocationManagerDelegate *m_delegate = nullptr;
    Completion m_pending;
    bool m_pendingWithReGeocode = false;
    bool m_waitingForPermission = false;
    quint64 m_generation = 0;
};

} // namespace sdk
