/*
 * Plays a continuous location service with simulated answers. Services list themselves in a
 * process-wide simulator for as long as they live. Unless delivery is scripted, a start queues one
 * answer, while the simulator can push fixes or failures to the services then updating. Both ways
 * end in the service's deliver methods, which drop the result when it is stopped or has no
 * delegate.
 */
#include "sdk/LocationService.h"

#include "platform/Dispatch.h"
#include "sdk/MapLocation.h"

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
    const sdk::LocationCoordinate c = sdk::MapLocationManager::simulatedLocation().coordinate;
    return {c.latitude, c.longitude};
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
    // The guarded pointer still matches here, since it is cleared only in the QObject destructor,
    // which runs later. Entries already null go as well.
    m_services.removeIf([s](const QPointer<LocationService> &p) { return !p || p == s; });
}

void LocationSimulator::deliverFix(LocationCoordinate2D coordinate)
{
    // The list is a snapshot, so a delegate may start or stop services during the loop; one
    // stopped meanwhile drops its fix.
    for (LocationService *s : updatingServices())
        s->deliverFix({coordinate, 5});
}

void LocationSimulator::deliverFailure(int code, const QString &message)
{
    for (LocationService *s : updatingServices())
        s->deliverFailure({code, message});
}

void LocationSimulator::reset()
{
    m_override.reset();
    m_scripted = false;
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
    // Start, stop, start gives 1, 2, 3: the first queued answer holds 1 and is dropped, although
    // the service is updating again.
    const quint64 generation = ++m_generation;
    auto &sim = LocationSimulator::shared();
    if (sdk::SystemLocationManager::authorizationStatus() ==
            sdk::LocationAuthorizationStatus::NotDetermined &&
        m_delegate)
        m_delegate->locationServiceRequiresAuthorization(this);
    if (sim.isScripted())
        return;
    // One fix from the settings, as a phone standing still answers.
    platform::Dispatch::toMain(this, [this, generation] {
        if (!m_updating || generation != m_generation)
            return;
        // Read when the block runs, so a permission answered since the start counts. An
        // undetermined status takes the fix branch.
        const auto status = sdk::SystemLocationManager::authorizationStatus();
        if (status == sdk::LocationAuthorizationStatus::Denied ||
            status == sdk::LocationAuthorizationStatus::Restricted ||
            !sdk::SystemLocationManager::locationServicesEnabled())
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
    // The place is the same for any coordinate; without the option the delegate gets no place at
    // all.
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
