/*
 * Simulates the phone's location permission and the map library's single location request on one
 * process-wide state. A request is held as pending and takes one of three ways: a queued failure
 * when location is refused, a wait for permission, or a sheet whose outcome gives a fix or an
 * error. A permission answer is stored on disk and signalled, and managers that were waiting then
 * locate or fail. A generation number ties late answers to their own request, and complete frees
 * the slot before it calls back.
 */
#include "sdk/MapLocation.h"

#include "platform/Bundle.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Sandbox.h"
#include "sdk/OutsideApps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace sdk {

namespace {

const QString kAppId = QStringLiteral("location");

// Of these only the status outlives the process; the rest starts from the defaults at each launch.
struct Simulation {
    LocationAuthorizationStatus status = LocationAuthorizationStatus::NotDetermined;
    bool servicesOn = true;
    Location fix;
    MapLocationReGeocode place;
};

// Leaves the status undetermined; both callers put their own in.
Simulation defaultSimulation()
{
    Simulation s;
    s.fix.coordinate = {31.820567, 117.227267};
    s.place.country = QStringLiteral("中国");
    s.place.province = QStringLiteral("安徽省");
    s.place.city = QStringLiteral("合肥市");
    s.place.district = QStringLiteral("蜀山区");
    s.place.street = QStringLiteral("长江西路");
    s.place.POIName = QStringLiteral("合肥市体育中心");
    s.place.formattedAddress = QStringLiteral("安徽省合肥市蜀山区长江西路");
    s.place.citycode = QStringLiteral("0551");
    s.place.adcode = QStringLiteral("340104");
    return s;
}

// The phone keeps an app's location permission across launches: the last answer lives
// in the app's home, outside anything the app itself writes.
QString storedStatusPath()
{
    return QDir(platform::Sandbox::library())
        .filePath(QStringLiteral("SystemSettings/location-authorization"));
}

LocationAuthorizationStatus storedStatus()
{
    // A file that is missing or can't be opened means the question was never answered, so the app
    // may ask again.
    QFile f(storedStatusPath());
    if (!f.open(QIODevice::ReadOnly))
        return LocationAuthorizationStatus::NotDetermined;
    bool ok = false;
    const int v = QString::fromLatin1(f.readAll()).trimmed().toInt(&ok);
    // Text that is no number and values outside the range count as undetermined. The bounds are
    // the first and last status accepted, so a new status beyond them would be lost on relaunch.
    if (!ok || v < int(LocationAuthorizationStatus::NotDetermined) ||
        v > int(LocationAuthorizationStatus::AuthorizedWhenInUse))
        return LocationAuthorizationStatus::NotDetermined;
    return LocationAuthorizationStatus(v);
}

void storeStatus(LocationAuthorizationStatus status)
{
    const QString path = storedStatusPath();
    // If the directory can't be made, the answer holds for this run only.
    if (platform::Sandbox::ensureDir(QFileInfo(path).path()))
        platform::Sandbox::writeFile(path, QByteArray::number(int(status)));
}

Simulation launchSimulation()
{
    Simulation s = defaultSimulation();
    s.status = storedStatus();
    return s;
}

Simulation &simulation()
{
    // The stored permission is read on first use, not at program load.
    static Simulation s = launchSimulation();
    return s;
}

void registerLocationApp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    OutsideApps::shared().registerApp(
        {kAppId, QStringLiteral("定位服务"), QStringLiteral("com.apple.locationd"), {}, true});
}

bool isGranted(LocationAuthorizationStatus s)
{
    return s == LocationAuthorizationStatus::AuthorizedAlways ||
           s == LocationAuthorizationStatus::AuthorizedWhenInUse;
}

MapLocationError errorWithCode(int code)
{
    switch (code) {
    case MapLocationErrorLocateFailed:
        return {code, QStringLiteral("定位失败")};
    case MapLocationErrorReGeocodeFailed:
        return {code, QStringLiteral("逆地理编码失败")};
    case MapLocationErrorTimeOut:
        return {code, QStringLiteral("定位超时")};
    case MapLocationErrorCanceled:
        return {code, QStringLiteral("定位已取消")};
    case MapLocationErrorNotConnectedToInternet:
        return {code, QStringLiteral("网络未连接")};
    default:
        // An unlisted code is replaced by the unknown code, not passed through.
        return {MapLocationErrorUnknown, QStringLiteral("未知错误")};
    }
}

} // namespace

double Location::distanceFromLocation(const Location &other) const
{
    // Haversine formula on a sphere, in metres. One degree of latitude on the same meridian gives
    // 6371008.8 × 0.0174533, about 111195. The earth's flattening is ignored.
    constexpr double kEarthRadius = 6371008.8;
    constexpr double kRad = M_PI / 180.0;
    const double lat1 = coordinate.latitude * kRad;
    const double lat2 = other.coordinate.latitude * kRad;
    const double dLat = lat2 - lat1;
    const double dLon = (other.coordinate.longitude - coordinate.longitude) * kRad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadius * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

// --- the platform's permission

SystemLocationManager &SystemLocationManager::shared()
{
    static SystemLocationManager *m = new SystemLocationManager;
    return *m;
}

LocationAuthorizationStatus SystemLocationManager::authorizationStatus()
{
    return simulation().status;
}

bool SystemLocationManager::locationServicesEnabled()
{
    return simulation().servicesOn;
}

void SystemLocationManager::setAuthorizationStatus(LocationAuthorizationStatus status)
{
    if (simulation().status == status)
        return;
    // State and file change before the signal, so a listener that asks for the status or starts a
    // request sees the new one.
    simulation().status = status;
    storeStatus(status);
    emit shared().authorizationStatusChanged(status);
}

void SystemLocationManager::setLocationServicesEnabled(bool on)
{
    // Neither stored nor signalled: the next request or query sees it, and a request already
    // waiting isn't woken.
    simulation().servicesOn = on;
}

void SystemLocationManager::requestAlwaysAuthorization()
{
    prompt(true);
}

void SystemLocationManager::requestWhenInUseAuthorization()
{
    prompt(false);
}

void SystemLocationManager::prompt(bool always)
{
    // Asks only while undetermined and with no sheet up. A request for permanent access made
    // during the other sheet is dropped, not queued.
    if (authorizationStatus() != LocationAuthorizationStatus::NotDetermined || m_prompting)
        return;
    registerLocationApp();
    OutsideAppRequest r;
    r.appId = kAppId;
    r.kind = QStringLiteral("permission");
    r.title = QStringLiteral("允许“%1”使用你的位置？").arg(platform::Bundle::displayName());
    r.detail = QStringLiteral("用于查找附近的场馆和球队");
    if (always)
        r.choices.append({MapLocationManager::kOutcomeAlways, QStringLiteral("始终允许")});
    r.choices.append({MapLocationManager::kOutcomeWhenInUse, QStringLiteral("使用App期间允许")});
    r.choices.append({MapLocationManager::kOutcomeDenied, QStringLiteral("不允许")});
    m_prompting = OutsideApps::shared().launch(r, [](const QString &outcome) {
        shared().m_prompting = false;
        // An outcome other than the two grants, even an unlisted one, counts as a refusal.
        if (outcome == MapLocationManager::kOutcomeAlways)
            setAuthorizationStatus(LocationAuthorizationStatus::AuthorizedAlways);
        else if (outcome == MapLocationManager::kOutcomeWhenInUse)
            setAuthorizationStatus(LocationAuthorizationStatus::AuthorizedWhenInUse);
        else
            setAuthorizationStatus(LocationAuthorizationStatus::Denied);
    });
}

// --- the map vendor's location manager

MapLocationManager::MapLocationManager(QObject *parent) : QObject(parent)
{
    registerLocationApp();
    connect(&SystemLocationManager::shared(), &SystemLocationManager::authorizationStatusChanged, this,
            &MapLocationManager::authorizationChanged);
}

MapLocationManager::~MapLocationManager() = default;

bool MapLocationManager::requestLocationWithReGeocode(bool withReGeocode, Completion completion)
{
    // One request at a time: on false the new completion is dropped and won't be called.
    if (m_pending)
        return false;
    // The pending function doubles as the busy flag, so an empty completion is swapped for one
    // that does nothing; otherwise the manager would look free.
    m_pending = completion ? std::move(completion) : Completion([](auto &, auto &, auto &) {});
    m_pendingWithReGeocode = withReGeocode;
    const quint64 generation = ++m_generation;
    const LocationAuthorizationStatus status = SystemLocationManager::authorizationStatus();
    if (!SystemLocationManager::locationServicesEnabled() || status == LocationAuthorizationStatus::Denied ||
        status == LocationAuthorizationStatus::Restricted) {
        // Queued, so the caller has its true before the completion runs.
        platform::Dispatch::toMain(this, [this, generation] {
            if (generation == m_generation)
                complete(std::nullopt, std::nullopt, errorWithCode(MapLocationErrorLocateFailed));
        });
        return true;
    }
    if (status == LocationAuthorizationStatus::NotDetermined) {
        // Set before asking, because a delegate may change the status at once, and that signal
        // comes back into authorizationChanged during the call.
        m_waitingForPermission = true;
        if (m_delegate)
            m_delegate->mapLocationManagerDoRequireLocationAuth(this, &SystemLocationManager::shared());
        else
            SystemLocationManager::shared().requestWhenInUseAuthorization();
        return true;
    }
    locateNow();
    return true;
}

void MapLocationManager::locateNow()
{
    const Simulation &s = simulation();
    OutsideAppRequest r;
    r.appId = kAppId;
    r.kind = QStringLiteral("locate");
    r.title = QStringLiteral("获取当前位置");
    r.detail = s.place.province + QLatin1Char(' ') + s.place.city + QLatin1Char(' ') + s.place.POIName;
    r.choices = {{kOutcomeFix, QStringLiteral("使用此位置")},
                 {QString::number(MapLocationErrorTimeOut), QStringLiteral("定位超时")},
                 {QString::number(MapLocationErrorLocateFailed), QStringLiteral("定位失败")}};
    // The sheet can outlast the manager, so its callback holds a guarded pointer and the
    // generation, and ignores an answer for a request that is over.
    QPointer<MapLocationManager> self(this);
    const quint64 generation = m_generation;
    OutsideApps::shared().launch(r, [self, generation](const QString &outcome) {
        if (!self || generation != self->m_generation || !self->m_pending)
            return;
        if (outcome == kOutcomeFix) {
            // Taken when the answer comes: a simulated fix changed while the sheet is open is the
            // one delivered, though the sheet still shows the earlier place.
            Location l = simulation().fix;
            l.timestamp = platform::Clock::now();
            std::optional<MapLocationReGeocode> place;
            if (self->m_pendingWithReGeocode)
                place = simulation().place;
            self->complete(l, place, std::nullopt);
        } else {
            // The failure choices carry their error code as text, which is turned back into a
            // number here.
            self->complete(std::nullopt, std::nullopt, errorWithCode(outcome.toInt()));
        }
    });
}

void MapLocationManager::complete(const std::optional<Location> &l,
                                  const std::optional<MapLocationReGeocode> &r,
                                  const std::optional<MapLocationError> &e)
{
    // Emptying the slot first lets the completion start a new request at once. No member is
    // touched after the call, so it may also delete the manager.
    Completion c = std::exchange(m_pending, nullptr);
    m_waitingForPermission = false;
    if (c)
        c(l, r, e);
}

void MapLocationManager::authorizationChanged(LocationAuthorizationStatus status)
{
    QPointer<MapLocationManager> self(this);
    if (m_delegate)
        m_delegate->mapLocationManagerDidChangeAuthorizationStatus(this, status);
    // The delegate may have deleted the manager or ended the request, so the guard is tested
    // before any member is read.
    if (!self || !m_waitingForPermission || !m_pending)
        return;
    // Cleared before locating, so a second status change can't open another sheet for the same
    // request.
    m_waitingForPermission = false;
    if (isGranted(status))
        locateNow();
    else if (status != LocationAuthorizationStatus::NotDetermined)
        complete(std::nullopt, std::nullopt, errorWithCode(MapLocationErrorLocateFailed));
}

void MapLocationManager::setSimulatedFix(const Location &location, const MapLocationReGeocode &place)
{
    simulation().fix = location;
    simulation().place = place;
}

Location MapLocationManager::simulatedLocation()
{
    return simulation().fix;
}

MapLocationReGeocode MapLocationManager::simulatedPlace()
{
    return simulation().place;
}

void MapLocationManager::resetSimulation(LocationAuthorizationStatus status)
{
    // No signal is sent, so waiting managers don't react; clearing the prompt flag lets a new
    // permission sheet open.
    simulation() = defaultSimulation();
    simulation().status = status;
    storeStatus(status);
    SystemLocationManager::shared().m_prompting = false;
}

void MapLocationManager::simulateRelaunch()
{
    // Only the permission comes back, from disk. The fix, the place and the services switch return
    // to their defaults.
    simulation() = launchSimulation();
    SystemLocationManager::shared().m_prompting = false;
}

} // namespace sdk
