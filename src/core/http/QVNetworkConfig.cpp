/*
 * Holds the process-wide request defaults that the agent reads while it builds a request. Each
 * getter copies its value under m_lock and each setter replaces it under the same lock, so a
 * caller works on a snapshot and two separate reads may straddle a change. Signing and extra
 * headers are forwarded to the delegate outside the lock.
 */
#include "core/http/QVNetworkConfig.h"

QVNetworkConfig &QVNetworkConfig::sharedConfig()
{
    static QVNetworkConfig *config = new QVNetworkConfig; // lives for the process
    return *config;
}

bool QVNetworkConfig::isSignatureVerification() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_isSignatureVerification;
}
void QVNetworkConfig::setIsSignatureVerification(bool on)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_isSignatureVerification = on;
}
// The agent's buildRequestArgument reads the request's own switch of this name, not this one.
bool QVNetworkConfig::isUrlArgumentsFilterEnabel() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_isUrlArgumentsFilterEnabel;
}
void QVNetworkConfig::setIsUrlArgumentsFilterEnabel(bool on)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_isUrlArgumentsFilterEnabel = on;
}
bool QVNetworkConfig::allowInvalidCertificates() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_allowInvalidCertificates;
}
bool QVNetworkConfig::debugLogEnabled() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_debugLogEnabled;
}
void QVNetworkConfig::setDebugLogEnabled(bool on)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_debugLogEnabled = on;
}
QString QVNetworkConfig::baseUrl() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_baseUrl;
}
void QVNetworkConfig::setBaseUrl(const QString &url)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_baseUrl = url;
}
QStringList QVNetworkConfig::fileUrlList() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_fileUrlList;
}
void QVNetworkConfig::setFileUrlList(const QStringList &list)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_fileUrlList = list;
}
std::optional<QVariantMap> QVNetworkConfig::urlArgumentsFilter() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // No filter and an empty one differ: an applied empty filter turns missing arguments into an
    // empty map.
    return m_urlArgumentsFilter;
}
void QVNetworkConfig::setUrlArgumentsFilter(std::optional<QVariantMap> filter)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_urlArgumentsFilter = std::move(filter);
}
QVSecurityPolicy QVNetworkConfig::securityPolicy() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_securityPolicy;
}
QVNetworkConfigDelegate *QVNetworkConfig::delegate() const
{
    // The lock covers reading the pointer, not the life of the object behind it.
    std::lock_guard<std::mutex> guard(m_lock);
    return m_delegate;
}
void QVNetworkConfig::setDelegate(QVNetworkConfigDelegate *delegate)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_delegate = delegate;
}

void QVNetworkConfig::setSecurityPolicy(const QVSecurityPolicy &policy)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_securityPolicy = policy;
    // Set after the copy, so a policy passed in with host-name checking off is stored with it on.
    m_securityPolicy.validatesDomainName = true; // never off
}

void QVNetworkConfig::setAllowInvalidCertificates(bool allow)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Both flags change under one lock, so no reader sees the policy between the two writes.
    m_allowInvalidCertificates = allow;
    m_securityPolicy.allowInvalidCertificates = allow;
}

QVariantMap QVNetworkConfig::signatureVerificationWithOriginalArgument(const QVariantMap &argument) const
{
    // delegate() has released m_lock by the time the hook runs, so the hook may itself call this
    // class without a deadlock.
    QVNetworkConfigDelegate *d = delegate();
    return d ? d->signatureVerificationWithOriginalArgument(argument) : argument;
}

std::optional<QMap<QString, QString>> QVNetworkConfig::requestHeaderFieldValueDictionary() const
{
    QVNetworkConfigDelegate *d = delegate();
    return d ? d->requestHeaderFieldValueDictionary() : std::nullopt;
}
