#pragma once

#include "core/http/QVSecurityPolicy.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <mutex>
#include <optional>

// The two hooks of the configuration.
class QVNetworkConfigDelegate {
public:
    virtual ~QVNetworkConfigDelegate() = default;
    virtual QVariantMap signatureVerificationWithOriginalArgument(const QVariantMap &argument)
    {
        return argument;
    }
    virtual std::optional<QMap<QString, QString>> requestHeaderFieldValueDictionary() { return std::nullopt; }
};

// Defaults of every request, shared for the process. Any thread.
class QVNetworkConfig {
public:
    static QVNetworkConfig &sharedConfig();

    bool isSignatureVerification() const;
    void setIsSignatureVerification(bool on);
    bool isUrlArgumentsFilterEnabel() const;
    void setIsUrlArgumentsFilterEnabel(bool on);
    bool allowInvalidCertificates() const;
    // Stored, and copied into the policy's own flag; host-name validation stays on and
    // the transport verifies certificates whatever the flag says.
    void setAllowInvalidCertificates(bool allow);
    bool debugLogEnabled() const;
    void setDebugLogEnabled(bool on);
    QString baseUrl() const;
    void setBaseUrl(const QString &url);
    QStringList fileUrlList() const;
    void setFileUrlList(const QStringList &list);
    std::optional<QVariantMap> urlArgumentsFilter() const;
    void setUrlArgumentsFilter(std::optional<QVariantMap> filter);
    QVSecurityPolicy securityPolicy() const;
    void setSecurityPolicy(const QVSecurityPolicy &policy);
    // Weak: the delegate outlives its use or is cleared by its owner.
    QVNetworkConfigDelegate *delegate() const;
    void setDelegate(QVNetworkConfigDelegate *delegate);

    // Forward to the delegate; without one the arguments come back unchanged and no headers.
    QVariantMap signatureVerificationWithOriginalArgument(const QVariantMap &argument) const;
    std::optional<QMap<QString, QString>> requestHeaderFieldValueDictionary() const;

private:
    QVNetworkConfig() = default;
    mutable std::mutex m_lock; // "http.config"
    bool m_isSignatureVerification = false;
    bool m_isUrlArgumentsFilterEnabel = false;
    bool m_allowInvalidCertificates = false;
    bool m_debugLogEnabled = false;
    QString m_baseUrl;
    QStringList m_fileUrlList;
    std::optional<QVariantMap> m_urlArgumentsFilter;
    QVSecurityPolicy m_securityPolicy = QVSecurityPolicy::defaultPolicy();
    QVNetworkConfigDelegate *m_delegate = nullptr;
};
