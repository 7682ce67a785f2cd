#pragma once

#include "core/services/QVCityCodeItem.h"
#include "sdk/MapLocation.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

inline const QString QVLocationAllReadySetInfo = QStringLiteral("QVLocationAllReadySetInfo");
inline const QString QVLocationCacheInfoDefaultKey = QStringLiteral("QVLocationCacheInfoDefaultKey");

// What the home page hears of locating. Both operations are optional.
class QVLocationManagerDelegate {
public:
    virtual ~QVLocationManagerDelegate() = default;
    // Locating failed; accessDisable says the permission looks switched off.
    virtual void qvLocationManagerDidFailWithAccessDisable(bool accessDisable) {}
    virtual void qvLocationManagerDidUpdateLocation(const std::optional<sdk::Location> &location,
                                                    const std::optional<sdk::MapLocationError> &error)
    {
    }
};

// Where the user is, in the server's terms: province and city by name and id, the
// address text, the coordinates and the current city's areas. Starts from a default
// city, replaced by a located or picked place cached in the user defaults.
class QVLocationManager : public QObject, public sdk::MapLocationManagerDelegate {
    Q_OBJECT
public:
    static QVLocationManager &shared();

    // Weak: a delegate that is a QObject is forgotten when it is destroyed.
    QVLocationManagerDelegate *delegate() const;
    void setDelegate(QVLocationManagerDelegate *delegate);

    QString provinceName() const { return m_provinceName; }
    void setProvinceName(const QString &v) { m_provinceName = v; }
    QString cityName() const { return m_cityName; }
    void setCityName(const QString &v) { m_cityName = v; }
    QString addressName() const { return m_addressName; }
    void setAddressName(const QString &v) { m_addressName = v; }
    QString provinceId() const { return m_provinceId; }
    void setProvinceId(const QString &v) { m_provinceId = v; }
    QString cityId() const { return m_cityId; }
    void setCityId(const QString &v) { m_cityId = v; }
    double latitude() const { return m_latitude; }
    void setLatitude(double v) { m_latitude = v; }
    double longitude() const { return m_longitude; }
    void setLongitude(double v) { m_longitude = v; }
    const std::vector<std::shared_ptr<QVCityCodeItem>> &areaList() const { return m_areaList; }
    void setAreaList(std::vector<std::shared_ptr<QVCityCodeItem>> v) { m_areaList = std::move(v); }
    // The library's manager, made on first use.
    sdk::MapLocationManager *locationManager();
    // Seconds since 1970 of the last successful location; none before.
    std::optional<double> lastLocationDate() const { return m_lastLocationDate; }
    void setLastLocationDate(std::optional<double> v) { m_lastLocationDate = v; }
    const std::vector<std::shared_ptr<QVCityCodeItem>> &provinceList() const { return m_provinceList; }
    void setProvinceList(std::vector<std::shared_ptr<QVCityCodeItem>> v) { m_provinceList = std::move(v); }

    // Reads "cityCode.json", then configCurrentCityData.
    void setupData();
    // The current place from the cache or the defaults, then its ids and areas.
    void configCurrentCityData();
    bool userAddressSetted() const;
    // Yes when a city is known: lists then send the coordinates and ids.
    bool enableDistance() const;
    // 0 not determined, 2 denied or location services off, 1 otherwise.
    uint currentLocationStatus() const;
    // One location with reverse geocoding; nothing while one is outstanding.
    void startLocation();
    bool isLocating() const { return m_locating; }
    // Stores a place (located, or picked on the home page) and makes it current.
    void cacheUserLocationInfo(const QString &provinceName, const QString &cityName,
                               const QString &addressName, double latitude, double longitude);

    // Metres from the current place, truncated; 0 when no city is known.
    static qint64 calculateDistanceFromMyLocationWithLatitude(double latitude, double longitude);
    // "0m", "350m", "1.0km", "12.3km".
    static QString calculateDistanceDisplay(qint64 metres);
    static QString calculateDistanceWithLatitude(double latitude, double longitude);
    // The first city of the first province whose names contain the given ones; null when none.
    static std::shared_ptr<QVCityCodeItem> matchCityInfoWithProvinceName(const QString &provinceName,
                                                                         const QString &cityName);
    // Locates again when the last location is more than 300 s old.
    void didApplicationWillEnterForeground();

    // The library's permission callbacks.
    void mapLocationManagerDoRequireLocationAuth(sdk::MapLocationManager *manager,
                                                 sdk::SystemLocationManager *locationManager) override;
    void mapLocationManagerDidChangeAuthorizationStatus(sdk::MapLocationManager *manager,
                                                        sdk::LocationAuthorizationStatus status) override;

private:
    QVLocationManager();
    void locationFinished(const std::optional<sdk::Location> &location,
                          const std::optional<sdk::MapLocationReGeocode> &place,
                          const std::optional<sdk::MapLocationError> &error);
    void reportFailure(bool accessDisable);

    QVLocationManagerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    QString m_provinceName;
    QString m_cityName;
    QString m_addressName;
    QString m_provinceId;
    QString m_cityId;
    double m_latitude = 0;
    double m_longitude = 0;
    std::vector<std::shared_ptr<QVCityCodeItem>> m_areaList;
    sdk::MapLocationManager *m_locationManager = nullptr;
    std::optional<double> m_lastLocationDate;
    std::vector<std::shared_ptr<QVCityCodeItem>> m_provinceList;
    bool m_locating = false;
};
