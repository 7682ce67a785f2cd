#pragma once

#include "sdk/MapTypes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

class LocationService;

// Accuracies as the platform names them (metres; the two best are markers below 0).
inline constexpr double kLocationAccuracyBestForNavigation = -2;
inline constexpr double kLocationAccuracyBest = -1;
inline constexpr double kLocationAccuracyHundredMeters = 100;

// CoreLocation's authorisation states.
enum class LocationAuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Always = 3,
    WhenInUse = 4
};

struct LocationFix {
    LocationCoordinate2D coordinate;
    double horizontalAccuracy = 5;
};

struct LocationReGeocode {
    QString province;
    QString city;
    QString formattedAddress;
};

struct LocationError {
    int code = 0;
    QString message;
};

// Failure codes of the continuous location service.
inline constexpr int kLocationErrorLocateFailed = 4;
inline constexpr int kLocationErrorTimeOut = 7;
inline constexpr int kLocationErrorDenied = 12;

class LocationServiceDelegate {
public:
    virtual ~LocationServiceDelegate() = default;
    // Permission is not determined yet; the delegate asks the platform for it.
    virtual void locationServiceRequiresAuthorization(LocationService *service) { Q_UNUSED(service); }
    virtual void locationServiceDidFail(LocationService *service, const LocationError &error)
    {
        Q_UNUSED(service);
        Q_UNUSED(error);
    }
    virtual void locationServiceDidUpdate(LocationService *service, const std::optional<LocationFix> &fix,
                                          const std::optional<LocationReGeocode> &reGeocode)
    {
        Q_UNUSED(service);
        Q_UNUSED(fix);
        Q_UNUSED(reGeocode);
    }
};

// Where the simulated phone is for the continuous service. In the running app a started
// service gets one fix (queued) from the location library's simulated fix (its setting,
// default central 合肥), or a failure while permission is refused; tests switch to
// scripted delivery and hand out fixes and failures themselves. Permission is the
// platform's (sdk::SystemLocationManager).
class LocationSimulator {
public:
    static LocationSimulator &shared();
    LocationCoordinate2D currentCoordinate() const;
    void setCurrentCoordinate(std::optional<LocationCoordinate2D> coordinate); // none: the library's fix

    bool isScripted() const { return m_scripted; }
    void setScripted(bool on) { m_scripted = on; }
    // To every service that is updating now, at once, on the main thread.
    void deliverFix(LocationCoordinate2D coordinate);
    void deliverFailure(int code, const QString &message = QString());

    void reset();

private:
    friend class LocationService;
    LocationSimulator();
    QList<LocationService *> updatingServices() const;
    void add(LocationService *s);
    void remove(LocationService *s);

    std::optional<LocationCoordinate2D> m_override;
    bool m_scripted = false;
    QList<QPointer<LocationService>> m_services;
};

// The map provider's continuous location service.
class LocationService : public QObject {
    Q_OBJECT
public:
    explicit LocationService(QObject *parent = nullptr);
    ~LocationService() override;

    double desiredAccuracy() const { return m_accuracy; }
    void setDesiredAccuracy(double a) { m_accuracy = a; }
    int locationTimeout() const { return m_locationTimeout; }
    void setLocationTimeout(int seconds) { m_locationTimeout = seconds; }
    int reGeocodeTimeout() const { return m_reGeocodeTimeout; }
    void setReGeocodeTimeout(int seconds) { m_reGeocodeTimeout = seconds; }
    bool pausesLocationUpdatesAutomatically() const { return m_pauses; }
    void setPausesLocationUpdatesAutomatically(bool on) { m_pauses = on; }
    bool allowsBackgroundLocationUpdates() const { return m_background; }
    void setAllowsBackgroundLocationUpdates(bool on) { m_background = on; }
    bool locatingWithReGeocode() const { return m_reGeocode; }
    void setLocatingWithReGeocode(bool on) { m_reGeocode = on; }

    // Weak: the owner clears it before it goes.
    LocationServiceDelegate *delegate() const { return m_delegate; }
    void setDelegate(LocationServiceDelegate *d) { m_delegate = d; }

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return m_updating; }
    int startCount() const { return m_starts; }
    int stopCount() const { return m_stops; }

private:
    friend class LocationSimulator;
    void deliverFix(const LocationFix &fix);
    void deliverFailure(const LocationError &error);

    double m_accuracy = kLocationAccuracyHundredMeters;
    int m_locationTimeout = 10;
    int m_reGeocodeTimeout = 5;
    bool m_pauses = true;
    bool m_background = false;
    bool m_reGeocode = false;
    LocationServiceDelegate *m_delegate = nullptr;
    bool m_updating = false;
    int m_starts = 0;
    int m_stops = 0;
    quint64 m_generation = 0;
};
