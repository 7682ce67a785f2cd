/*
 * Answers whether the network can be reached, from the first source that knows: flags set by hand,
 * then Qt's network information backend, then a scan of the interfaces. The backend's answer is
 * cached under the lock and renewed by its signals. A renewal and setFlags both queue the change
 * notification after releasing the lock, so an observer can ask for the current flags.
 */
#include "platform/Reachability.h"

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <mutex>

namespace platform {

namespace {

std::mutex g_lock; // "platform.reachability"
std::optional<ReachabilityFlags> g_set;
bool g_backendTried = false;
// Empty until the backend has loaded, and again while it reports Unknown; currentFlags then scans
// the interfaces.
std::optional<ReachabilityFlags> g_fromBackend; // cached on the main thread

void postChange()
{
    Dispatch::toMain([] { NotificationCenter::defaultCenter().post(Reachability::changedNotification()); });
}

std::optional<ReachabilityFlags> flagsFromBackend(QNetworkInformation *info)
{
    if (!info || info->reachability() == QNetworkInformation::Reachability::Unknown)
        return std::nullopt;
    ReachabilityFlags flags;
    // Site means that only the local network is known to be reachable; it counts as reachable
    // here, while Local and Disconnected do not.
    flags.reachable = info->reachability() == QNetworkInformation::Reachability::Online ||
                      info->reachability() == QNetworkInformation::Reachability::Site;
    flags.isWWAN =
        flags.reachable && info->transportMedium() == QNetworkInformation::TransportMedium::Cellular;
    return flags;
}

void refreshFromBackend()
{
    auto flags = flagsFromBackend(QNetworkInformation::instance());
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_fromBackend = flags;
    }
    postChange();
}

// Once, on the main thread: Qt's backend loads there and signals there.
void tryBackend()
{
    // Another thread leaves before the try is marked, so a later call on the main thread still
    // loads the backend.
    if (!Dispatch::isMainThread())
        return;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_backendTried)
            return;
        // Marked before loading, so a failed load is not repeated on each call.
        g_backendTried = true;
    }
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    QNetworkInformation *info = QNetworkInformation::instance();
    QObject::connect(info, &QNetworkInformation::reachabilityChanged, info, [] { refreshFromBackend(); });
    QObject::connect(info, &QNetworkInformation::transportMediumChanged, info, [] { refreshFromBackend(); });
    std::lock_guard<std::mutex> guard(g_lock);
    g_fromBackend = flagsFromBackend(info);
}

// Tells only whether some interface besides loopback is up, running and has an address. It cannot
// recognise a cellular link, so isWWAN stays false.
ReachabilityFlags flagsFromInterfaces()
{
    ReachabilityFlags flags;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const auto f = iface.flags();
        if (f.testFlag(QNetworkInterface::IsUp) && f.testFlag(QNetworkInterface::IsRunning) &&
            !f.testFlag(QNetworkInterface::IsLoopBack) && !iface.addressEntries().isEmpty()) {
            flags.reachable = true;
            break;
        }
    }
    return flags;
}

} // namespace

ReachabilityFlags Reachability::currentFlags()
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_set)
            return *g_set;
    }
    tryBackend();
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_fromBackend)
            return *g_fromBackend;
    }
    return flagsFromInterfaces();
}

void Reachability::setFlags(std::optional<ReachabilityFlags> flags)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_set = flags;
    }
    postChange();
}

bool Reachability::isSet()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_set.has_value();
}

} // namespace platform
