#include "sdk/LocationService.h"

#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"

namespace {
const QString kLatitudeKey = QStringLiteral("VesmarSimulatedLatitude");
const QString kLongitudeKey = QStringLiteral("VesmarSimulatedLongitude");
const QString kPermissionKey = QStringLiteral("VesmarLocationPermission");
} // namespace

LocationSimulator &LocationSimulator::shared()
{
    static LocationSimulator s;
    return s;
}

LocationSimulator::LocationSimulator() = default;

LocationCoordinate2D LocationSimulator::currentCoordinate() const
{
    if (m_override)
        return *m_override;
    auto &d = platform::UserDefaults::standard();
    if (d.objectForKey(kLatitudeKey).isValid() && d.objectForKey(kLongitudeKey).isValid())
        return {d.doubleForKey(kLatitudeKey), d.doubleForKey(kLongitudeKey)};
    return {kDefaultLatitude, kDefaultLongitude};
}

void LocationSimulator::setCurrentCoordinate(std::optional<LocationCoordinate2D> coordinate)
{
    m_override = coordinate;
}

QList<LocationService *> LocationSimulator::updatingServices() const
{
    QList<LocationService *> out;
    for (const auto &s : m_services)
        if (s && s->isUpdating())
            out.append(s);
    return out;
}

void LocationSimulator::add(LocationService *s)
{
    m_services.append(s);
}

void LocationSimulator::remove(LocationService *s)
{
    m_services.removeIf([s](const QPointer<LocationService> &p) { return !p || p == s; });
}

void LocationSimulator::deliverFix(LocationCoordinate2D coordinate)
{
    for (LocationService *s : updatingServices())
        s->deliverFix({coordinate, 5});
}

void LocationSimulator::deliverFailure(int code, const QString &message)
{
    for (LocationService *s : updatingServices())
        s->deliverFailure({code, message});
}

void LocationSimulator::requestAlwaysAuthorization()
{
    ++m_alwaysRequests;
    if (m_status != LocationAuthorizationStatus::NotDetermined)
        return;
    const bool refused =
        platform::UserDefaults::standard().stringForKey(kPermissionKey) == QLatin1String("denied");
    m_status =
        (m_grants && !refused) ? LocationAuthorizationStatus::Always : LocationAuthorizationStatus::Denied;
}

void LocationSimulator::reset()
{
    m_override.reset();
    m_scripted = false;
    m_status = LocationAuthorizationStatus::NotDetermined;
    m_grants = true;
    m_alwaysRequests = 0;
}

LocationService::LocationService(QObject *parent) : QObject(parent)
{
    LocationSimulator::shared().add(this);
}

LocationService::~LocationService()
{
    LocationSimulator::shared().remove(this);
}

void LocationService::startUpdatingLocation()
{
    ++m_starts;
    m_updating = true;
    const quint64 generation = ++m_generation;
    auto &sim = LocationSimulator::shared();
    if (sim.authorizationStatus() == LocationAuthorizationStatus::NotDetermined && m_delegate)
        m_delegate->locationServiceRequiresAuthorization(this);
    if (sim.isScripted())
        return;
    // One fix from the settings, as a phone standing still answers.
    platform::Dispatch::toMain(this, [this, generation] {
        if (!m_updating || generation != m_generation)
            return;
        const auto status = LocationSimulator::shared().authorizationStatus();
        if (status == LocationAuthorizationStatus::Denied ||
            status == LocationAuthorizationStatus::Restricted)
            deliverFailure({kLocationErrorDenied, QStringLiteral("定位权限被拒绝")});
        else
            deliverFix({LocationSimulator::shared().currentCoordinate(), 5});
    });
}

void LocationService::stopUpdatingLocation()
{
    ++m_stops;
    m_updating = false;
    ++m_generation;
}

void LocationService::deliverFix(const LocationFix &fix)
{
    if (!m_updating || !m_delegate)
        return;
    std::optional<LocationReGeocode> geo;
    if (m_reGeocode)
        geo = LocationReGeocode{QStringLiteral("安徽省"), QStringLiteral("合肥市"), QString()};
    m_delegate->locationServiceDidUpdate(this, fix, geo);
}

void LocationService::deliverFailure(const LocationError &error)
{
    if (!m_updating || !m_delegate)
        return;
    m_delegate->locationServiceDidFail(this, error);
}
