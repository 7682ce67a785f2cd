/*
 * Keeps the user's current place and turns it into table ids, areas and distances. A place enters
 * through startLocation, whose answer goes to locationFinished, or directly through
 * cacheUserLocationInfo; both paths write the user defaults, and configCurrentCityData then
 * reloads names and coordinates from there and looks up ids and areas in m_provinceList. That list
 * must be loaded first, which setupData does on construction. The static distance and lookup
 * helpers read the same shared object. Failures reach the delegate through reportFailure and leave
 * the current place as it was.
 */
#include "core/services/QVLocationManager.h"

#include "core/util/Foundation.h"
#include "platform/Bundle.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/UserDefaults.h"
#include "sdk/MapTypes.h"

#include <QFile>
#include <QJsonDocument>
#include <cmath>

namespace {

// Keys of the cached place in the user defaults. Renaming one loses that field of places stored
// earlier.
const QString kProvinceName = QStringLiteral("kProvinceName");
const QString kCityName = QStringLiteral("kCityName");
const QString kAddressName = QStringLiteral("kAddressName");
const QString kLatitude = QStringLiteral("kLatitude");
const QString kLongitude = QStringLiteral("kLongitude");

// The place in use until one has been cached. Its names must also be found in the table, or its
// ids and areas stay empty.
const QString kDefaultProvince = QStringLiteral("安徽省");
const QString kDefaultCity = QStringLiteral("合肥市");
const QString kDefaultAddress = QStringLiteral("合肥");
constexpr double kDefaultLatitude = 31.820567;
constexpr double kDefaultLongitude = 117.227267;

// An empty name matches nothing (a text always "contains" the empty text).
bool nameMatches(const QString &tableName, const QString &name)
{
    // The table's name must contain the given one, not the reverse: "安徽" finds "安徽省", but "安徽省"
    // does not find an entry named "安徽".
    return !name.isEmpty() && tableName.contains(name);
}

// These provinces have no city level in the table: their sub list already holds the areas, so
// configCurrentCityData uses the province's id as the city id too.
bool isMunicipality(const QString &provinceName)
{
    for (const char *m : {"北京", "天津", "上海", "重庆"})
        if (provinceName.contains(QString::fromUtf8(m)))
            return true;
    return false;
}

} // namespace

QVLocationManager &QVLocationManager::shared()
{
    // Created on first use and not deleted, so callbacks that arrive late in the process still
    // find it.
    static QVLocationManager *manager = new QVLocationManager;
    return *manager;
}

QVLocationManager::QVLocationManager() : QObject(nullptr)
{
    setupData();
}

QVLocationManagerDelegate *QVLocationManager::delegate() const
{
    // A destroyed QObject delegate has emptied the QPointer while m_delegate still holds the old
    // address. The flag tells that case from a delegate that never was a QObject; such a delegate
    // must be unset by its owner before it goes.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void QVLocationManager::setDelegate(QVLocationManagerDelegate *delegate)
{
    m_delegate = delegate;
    // A cross-cast from the interface to the object's QObject side; it gives null for a plain
    // class and for a null delegate.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

sdk::MapLocationManager *QVLocationManager::locationManager()
{
    // Limits and delegate are set once, before the manager is handed out, so the first request
    // already runs with them and the permission callbacks arrive here.
    if (!m_locationManager) {
        m_locationManager = new sdk::MapLocationManager(this);
        m_locationManager->setDesiredAccuracy(100);
        m_locationManager->setLocationTimeout(5);
        m_locationManager->setReGeocodeTimeout(10);
        m_locationManager->setDelegate(this);
        m_locationManager->setLocatingWithReGeocode(true);
    }
    return m_locationManager;
}

void QVLocationManager::setupData()
{
    m_provinceList.clear();
    // A missing file or one that is not a JSON array leaves the list empty: names and coordinates
    // still load below, but ids and areas come out empty.
    QFile file(platform::Bundle::pathForResource(QStringLiteral("cityCode.json")));
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
        if (doc.isArray())
            m_provinceList = QVCityCodeItem::jsonMapper().listFromJson(doc.array());
    }
    configCurrentCityData();
}

void QVLocationManager::configCurrentCityData()
{
    auto &defaults = platform::UserDefaults::standard();
    // Whatever the fields held before is overwritten here, names given through the setters
    // included. To keep a new place, store it with cacheUserLocationInfo.
    if (defaults.boolForKey(QVLocationAllReadySetInfo)) {
        const QVariantMap cache = defaults.objectForKey(QVLocationCacheInfoDefaultKey).toMap();
        m_provinceName = cache.value(kProvinceName).toString();
        m_cityName = cache.value(kCityName).toString();
        m_addressName = cache.value(kAddressName).toString();
        // Read at full precision: a float keeps only about seven digits (tens of metres).
        m_latitude = Foundation::doubleValue(cache.value(kLatitude).toString());
        m_longitude = Foundation::doubleValue(cache.value(kLongitude).toString());
    } else {
        m_provinceName = kDefaultProvince;
        m_cityName = kDefaultCity;
        m_addressName = kDefaultAddress;
        m_latitude = kDefaultLatitude;
        m_longitude = kDefaultLongitude;
    }

    // The first matching entry in table order wins, so a short name that fits several provinces
    // takes the earliest.
    std::shared_ptr<QVCityCodeItem> province;
    for (const auto &p : m_provinceList) {
        if (p && nameMatches(p->name(), m_provinceName)) {
            province = p;
            break;
        }
    }
    // No match: the old place's ids and areas would describe somewhere else.
    if (!province) {
        m_provinceId.clear();
        m_cityId.clear();
        m_areaList.clear();
        return;
    }
    m_provinceId = province->mId();
    if (isMunicipality(province->name())) {
        m_cityId = province->mId();
        m_areaList = province->subList();
        return;
    }
    // For the default place this looks for "合肥市" below "安徽省" and takes that city's id and areas.
    for (const auto &c : province->subList()) {
        if (c && nameMatches(c->name(), m_cityName)) {
            m_cityId = c->mId();
            m_areaList = c->subList();
            return;
        }
    }
    // The province is known but the city is not: the province id stays, and only the city's data
    // is emptied.
    m_cityId.clear();
    m_areaList.clear();
}

bool QVLocationManager::userAddressSetted() const
{
    return platform::UserDefaults::standard().boolForKey(QVLocationAllReadySetInfo);
}

// Also true for the default city, which has a name although nobody located or picked it.
bool QVLocationManager::enableDistance() const
{
    return !m_cityName.isEmpty();
}

uint QVLocationManager::currentLocationStatus() const
{
    const auto status = sdk::SystemLocationManager::authorizationStatus();
    qCInfo(lcCore).noquote() << QStringLiteral("定位_定位权限获取 = %1").arg(int(status));
    // Tested before the services switch, so an undecided permission gives 0 even with location
    // services off.
    if (status == sdk::LocationAuthorizationStatus::NotDetermined)
        return 0;
    if (status == sdk::LocationAuthorizationStatus::Denied)
        return 2;
    return sdk::SystemLocationManager::locationServicesEnabled() ? 1 : 2;
}

void QVLocationManager::startLocation()
{
    if (m_locating)
        return;
    // The answer comes through a callback; the weak pointer turns it into nothing if this object
    // is gone by then.
    QPointer<QVLocationManager> self(this);
    const bool sent = locationManager()->requestLocationWithReGeocode(
        true, [self](const std::optional<sdk::Location> &location,
                     const std::optional<sdk::MapLocationReGeocode> &place,
                     const std::optional<sdk::MapLocationError> &error) {
            if (self)
                self->locationFinished(location, place, error);
        });
    m_locating = m_locating || sent;
}

void QVLocationManager::locationFinished(const std::optional<sdk::Location> &location,
                                         const std::optional<sdk::MapLocationReGeocode> &place,
                                         const std::optional<sdk::MapLocationError> &error)
{
    // Lowered before anyone is told, so a delegate that calls startLocation from its callback is
    // not turned away.
    m_locating = false;
    if (!location || error) {
        // An error counts as failure even when a location came with it. The permission is blamed
        // for the one code tested here; other errors, or no location and no error, report false.
        reportFailure(error && error->code == sdk::MapLocationErrorLocateFailed);
        return;
    }
    // A fix without a city would cache an empty place for good; it counts as failed.
    if (!place || place->city.isEmpty()) {
        reportFailure(false);
        return;
    }
    // Set on success alone, so failed attempts do not postpone the next refresh in
    // didApplicationWillEnterForeground.
    m_lastLocationDate = platform::Clock::now();
    m_provinceName = place->province;
    m_cityName = place->city;
    m_latitude = location->coordinate.latitude;
    m_longitude = location->coordinate.longitude;
    configCurrentCityData();
    // Storing is what makes the new place last: the reload at the end of this call reads names,
    // address and coordinates back from the cache.
    cacheUserLocationInfo(place->province, place->city, place->POIName, location->coordinate.latitude,
                          location->coordinate.longitude);
    // Told last, so the delegate can already read the new names, ids and areas from this object.
    if (QVLocationManagerDelegate *d = delegate())
        d->qvLocationManagerDidUpdateLocation(location, std::nullopt);
}

void QVLocationManager::reportFailure(bool accessDisable)
{
    if (QVLocationManagerDelegate *d = delegate())
        d->qvLocationManagerDidFailWithAccessDisable(accessDisable);
}

void QVLocationManager::cacheUserLocationInfo(const QString &provinceName, const QString &cityName,
                                              const QString &addressName, double latitude, double longitude)
{
    QVariantMap cache;
    cache.insert(kProvinceName, provinceName);
    cache.insert(kCityName, cityName);
    cache.insert(kAddressName, addressName);
    // Coordinates are kept as text, the form configCurrentCityData parses back.
    cache.insert(kLatitude, Foundation::formatNumber(latitude));
    cache.insert(kLongitude, Foundation::formatNumber(longitude));
    auto &defaults = platform::UserDefaults::standard();
    // Flag and map must both be written before the reload below: without the flag it would load
    // the default city instead.
    defaults.setBool(true, QVLocationAllReadySetInfo);
    defaults.setObject(cache, QVLocationCacheInfoDefaultKey);
    defaults.synchronize();
    configCurrentCityData();
}

qint64 QVLocationManager::calculateDistanceFromMyLocationWithLatitude(double latitude, double longitude)
{
    const QVLocationManager &m = shared();
    // A coordinate that is no place has no distance.
    if (m.m_cityName.isEmpty() || !LocationCoordinate2DIsValid({latitude, longitude}))
        return 0;
    sdk::Location mine;
    mine.coordinate = {m.m_latitude, m.m_longitude};
    sdk::Location other;
    other.coordinate = {latitude, longitude};
    // Truncated, so 999.9 gives 999. The finite check comes first because casting NaN or infinity
    // to an integer is undefined behaviour.
    const double d = mine.distanceFromLocation(other);
    return std::isfinite(d) ? qint64(d) : 0;
}

// Negative values also show as "0m". 999 gives "999m", 1000 gives "1.0km", and 12345 becomes
// 12.345 and shows as "12.3km".
QString QVLocationManager::calculateDistanceDisplay(qint64 metres)
{
    if (metres < 1)
        return QStringLiteral("0m");
    if (metres <= 999)
        return QStringLiteral("%1m").arg(metres);
    return QString::asprintf("%.1fkm", double(metres) / 1000.0);
}

// With no known city or an invalid coordinate the distance is 0, so the text reads "0m"; callers
// that must tell the cases apart need to check enableDistance and the coordinate themselves.
QString QVLocationManager::calculateDistanceWithLatitude(double latitude, double longitude)
{
    return calculateDistanceDisplay(calculateDistanceFromMyLocationWithLatitude(latitude, longitude));
}

std::shared_ptr<QVCityCodeItem> QVLocationManager::matchCityInfoWithProvinceName(const QString &provinceName,
                                                                                 const QString &cityName)
{
    for (const auto &p : shared().m_provinceList) {
        if (!p || !nameMatches(p->name(), provinceName))
            continue;
        for (const auto &c : p->subList())
            if (c && nameMatches(c->name(), cityName))
                return c;
        // The search ends with the first matching province; a city that is missing there is not
        // looked for in later ones.
        return nullptr;
    }
    return nullptr;
}

void QVLocationManager::didApplicationWillEnterForeground()
{
    // Without an earlier success nothing happens, and an age of exactly 300 s is still fresh
    // enough.
    if (m_lastLocationDate && platform::Clock::now() - *m_lastLocationDate > 300)
        startLocation();
}

void QVLocationManager::mapLocationManagerDoRequireLocationAuth(sdk::MapLocationManager *,
                                                                sdk::SystemLocationManager *locationManager)
{
    if (locationManager)
        locationManager->requestAlwaysAuthorization();
}

void QVLocationManager::mapLocationManagerDidChangeAuthorizationStatus(
    sdk::MapLocationManager *, sdk::LocationAuthorizationStatus status)
{
    // While a request waits on the prompt, its own answer reports the outcome once.
    if (m_locating)
        return;
    // Every status other than denied leads to a new request, whose own answer then reports success
    // or failure.
    if (status == sdk::LocationAuthorizationStatus::Denied)
        reportFailure(true);
    else
        startLocation();
}
