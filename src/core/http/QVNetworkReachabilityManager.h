#pragma once

#include "platform/Reachability.h"

#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// What a manager watches: a host name, or an address (the all-zero address = the network in general).
struct QVNetworkReachabilityRef {
    QString host;
    QHostAddress address;
};

inline const QString QVNetworkingReachabilityDidChangeNotification =
    QStringLiteral("com.keltor.networking.reachability.change");
// Key of the status (an int) in the notification's object, a QVariantMap.
inline const QString QVNetworkingReachabilityNotificationStatusItem =
    QStringLiteral("QVNetworkingReachabilityNotificationStatusItem");

// Watches whether the network can be reached, and over Wi-Fi or which cellular
// generation. Status changes are handled on the main thread.
class QVNetworkReachabilityManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        int networkReachabilityStatus READ networkReachabilityStatus NOTIFY networkReachabilityStatusChanged)
    Q_PROPERTY(bool reachable READ isReachable NOTIFY networkReachabilityStatusChanged)
    Q_PROPERTY(bool reachableViaWWAN READ isReachableViaWWAN NOTIFY networkReachabilityStatusChanged)
    Q_PROPERTY(bool reachableViaWiFi READ isReachableViaWiFi NOTIFY networkReachabilityStatusChanged)
public:
    enum Status {
        StatusUnknown = -1,
        StatusNotReachable = 0,
        StatusReachableViaWiFi = 1,
        StatusReachableVia2G = 2,
        StatusReachableVia3G = 3,
        StatusReachableVia4G = 4,
    };
    enum Association : uint { AssociationAddress = 1, AssociationHostName = 3 };
    using StatusBlock = std::function<void(int status)>;

    static QVNetworkReachabilityManager &sharedManager(); // the all-zero IPv4 address
    static std::unique_ptr<QVNetworkReachabilityManager> managerForDomain(const QString &domain);
    static std::unique_ptr<QVNetworkReachabilityManager> managerForAddress(const QHostAddress &address);
    // initWithReachability: status -1 until monitoring reports.
    explicit QVNetworkReachabilityManager(std::optional<QVNetworkReachabilityRef> reachability,
                                          QObject *parent = nullptr);
    ~QVNetworkReachabilityManager() override;

    void startMonitoring();
    void stopMonitoring();

    int networkReachabilityStatus() const { return m_networkReachabilityStatus; }
    uint networkReachabilityAssociation() const { return m_networkReachabilityAssociation; }
    const std::optional<QVNetworkReachabilityRef> &networkReachability() const
    {
        return m_networkReachability;
    }
    bool isReachable() const { return isReachableViaWWAN() || isReachableViaWiFi(); }
    bool isReachableViaWWAN() const;
    bool isReachableViaWiFi() const { return m_networkReachabilityStatus == StatusReachableViaWiFi; }
    QString localizedNetworkReachabilityStatusString() const;
    void setReachabilityStatusChangeBlock(StatusBlock block)
    {
        m_networkReachabilityStatusBlock = std::move(block);
    }

    static int statusForFlags(const platform::ReachabilityFlags &flags, const QString &radioAccessTechnology);
    static QString stringFromNetworkReachabilityStatus(int status);
    static QSet<QString> keyPathsForValuesAffectingValueForKey(const QString &key);

signals:
    void networkReachabilityStatusChanged(int status);

private:
    void changeHandler(int status);
    static int currentStatus();

    int m_networkReachabilityStatus = StatusUnknown;
    std::optional<QVNetworkReachabilityRef> m_networkReachability;
    uint m_networkReachabilityAssociation = AssociationAddress;
    StatusBlock m_networkReachabilityStatusBlock;
    bool m_monitoring = false;
    quint64 m_generation = 0; // a reading queued before a stop is dropped
};
