/*
 * Turns the platform's reachability flags and radio name into one status number, and keeps that
 * number up to date while monitoring runs. startMonitoring() subscribes to the platform's change
 * notification and also queues one first reading; both compute the status with currentStatus() and
 * hand it to changeHandler(), then postStatus() tells the notification center. The convenience
 * getters are derived from the stored status, so they change together with it. A generation
 * counter and the monitoring flag keep a late first reading from reaching a manager that was
 * stopped in the meantime.
 */
#include "core/http/QVNetworkReachabilityManager.h"

#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

#include <QPointer>
#include <QVariantMap>

QVNetworkReachabilityManager &QVNetworkReachabilityManager::sharedManager()
{
    // Made once and kept; the all-zero address watches general reachability.
    static QVNetworkReachabilityManager *manager =
        new QVNetworkReachabilityManager(QVNetworkReachabilityRef{{}, QHostAddress(QHostAddress::AnyIPv4)});
    return *manager;
}

std::unique_ptr<QVNetworkReachabilityManager>
QVNetworkReachabilityManager::managerForDomain(const QString &domain)
{
    // The constructor leaves the association at its address default, so the host-name kind has to
    // be set afterwards.
    auto manager = std::make_unique<QVNetworkReachabilityManager>(QVNetworkReachabilityRef{domain, {}});
    manager->m_networkReachabilityAssociation = AssociationHostName;
    return manager;
}

std::unique_ptr<QVNetworkReachabilityManager>
QVNetworkReachabilityManager::managerForAddress(const QHostAddress &address)
{
    return std::make_unique<QVNetworkReachabilityManager>(QVNetworkReachabilityRef{{}, address});
}

QVNetworkReachabilityManager::QVNetworkReachabilityManager(
    std::optional<QVNetworkReachabilityRef> reachability, QObject *parent)
    : QObject(parent), m_networkReachability(std::move(reachability))
{
}

QVNetworkReachabilityManager::~QVNetworkReachabilityManager()
{
    stopMonitoring();
}

int QVNetworkReachabilityManager::statusForFlags(const platform::ReachabilityFlags &flags,
                                                 const QString &radioAccessTechnology)
{
    if (!flags.reachable)
        return StatusNotReachable;
    const bool automatic = flags.connectionOnTraffic || flags.connectionOnDemand;
    // A connection that must first be set up counts as reachable only if it comes up by itself:
    // connectionRequired with connectionOnDemand passes, but adding interventionRequired makes it
    // not reachable.
    if (flags.connectionRequired && !(automatic && !flags.interventionRequired))
        return StatusNotReachable;
    if (!flags.isWWAN)
        return StatusReachableViaWiFi;
    // Cellular without a radio name gives Unknown (-1), for which isReachable() returns false.
    if (radioAccessTechnology.isEmpty())
        return StatusUnknown;
    if (radioAccessTechnology == QLatin1String("CTRadioAccessTechnologyLTE"))
        return StatusReachableVia4G;
    if (radioAccessTechnology == QLatin1String("CTRadioAccessTechnologyEdge") ||
        radioAccessTechnology == QLatin1String("CTRadioAccessTechnologyGPRS"))
        return StatusReachableVia2G;
    return StatusReachableVia3G;
}

QString QVNetworkReachabilityManager::stringFromNetworkReachabilityStatus(int status)
{
    switch (status) {
    case StatusNotReachable:
        return QStringLiteral("Not Reachable");
    case StatusReachableViaWiFi:
        return QStringLiteral("Reachable via WiFi");
    case StatusReachableVia2G:
        return QStringLiteral("Reachable via 2G");
    case StatusReachableVia3G:
        return QStringLiteral("Reachable via 3G");
    case StatusReachableVia4G:
        return QStringLiteral("Reachable via 4G");
    default:
        return QStringLiteral("Unknown");
    }
}

QSet<QString> QVNetworkReachabilityManager::keyPathsForValuesAffectingValueForKey(const QString &key)
{
    // The three flags have no storage of their own; they are computed from the status and change
    // with it.
    if (key == QLatin1String("reachable") || key == QLatin1String("reachableViaWWAN") ||
        key == QLatin1String("reachableViaWiFi"))
        return {QStringLiteral("networkReachabilityStatus")};
    return {};
}

bool QVNetworkReachabilityManager::isReachableViaWWAN() const
{
    // Relies on the cellular values being contiguous, 2 to 4; a new generation has to fall inside
    // this range to count.
    return m_networkReachabilityStatus >= StatusReachableVia2G &&
           m_networkReachabilityStatus <= StatusReachableVia4G;
}

QString QVNetworkReachabilityManager::localizedNetworkReachabilityStatusString() const
{
    // No "QVNetworking" strings table ships, so the key itself is the text.
    return stringFromNetworkReachabilityStatus(m_networkReachabilityStatus);
}

int QVNetworkReachabilityManager::currentStatus()
{
    return statusForFlags(platform::Reachability::currentFlags(), platform::Device::radioAccessTechnology());
}

void QVNetworkReachabilityManager::changeHandler(int status)
{
    // Stored before anyone is told, so a block or slot that reads the getters sees the new value.
    // There is no comparison with the old status: an equal reading is announced again.
    m_networkReachabilityStatus = status;
    if (m_networkReachabilityStatusBlock) {
        // Calling a copy lets the block replace or clear itself through the setter while it is
        // running.
        const StatusBlock block = m_networkReachabilityStatusBlock;
        block(status);
    }
    emit networkReachabilityStatusChanged(status);
}

static void postStatus(int status)
{
    platform::NotificationCenter::defaultCenter().post(
        QVNetworkingReachabilityDidChangeNotification,
        QVariantMap{{QVNetworkingReachabilityNotificationStatusItem, status}});
}

void QVNetworkReachabilityManager::startMonitoring()
{
    // Restarting first drops the old observer, so one change is not handled twice.
    stopMonitoring();
    if (!m_networkReachability)
        return;
    m_monitoring = true;
    // Marks the first reading with this start. Start gives 1, stop 2, the next start 3, so a
    // reading still under way from the first start carries 1 and is dropped.
    const quint64 generation = ++m_generation;
    QPointer<QVNetworkReachabilityManager> weak(this);
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::Reachability::changedNotification(), [weak](const platform::Notification &) {
            if (!weak || !weak->m_monitoring)
                return;
            const int status = currentStatus();
            weak->changeHandler(status);
            platform::Dispatch::toMain([status] { postStatus(status); });
        });
    // The first reading, off the main thread; a host name's first answer comes the same way.
    platform::DispatchQueue::concurrent(QStringLiteral("com.keltor.networking.reachability"))
        ->async([weak, generation] {
            const int status = currentStatus();
            platform::Dispatch::toMain([weak, generation, status] {
                // Back on the main thread the manager may be gone, stopped or restarted; the
                // generation catches the restart, where the monitoring flag is true again.
                if (!weak || !weak->m_monitoring || weak->m_generation != generation)
                    return;
                weak->changeHandler(status);
                postStatus(status);
            });
        });
}

void QVNetworkReachabilityManager::stopMonitoring()
{
    // Makes repeated stops harmless, including the one in the destructor. The last status is kept,
    // not reset to Unknown.
    if (!m_monitoring)
        return;
    m_monitoring = false;
    ++m_generation;
    platform::NotificationCenter::defaultCenter().removeObserver(
        this, platform::Reachability::changedNotification());
}
