#include "core/http/QVNetworkConfig.h"

#define LOCKED std::lock_guard<std::mutex> guard(m_lock)

QVNetworkConfig &QVNetworkConfig::sharedConfig()
{
    static QVNetworkConfig *config = new QVNetworkConfig; // lives for the process
    return *config;
}

bool QVNetworkConfig::isSignatureVerification() const
{
    LOCKED;
    return m_isSignatureVerification;
}
void QVNetworkConfig::setIsSignatureVerification(bool on)
{
    LOCKED;
    m_isSignatureVerification = on;
}
bool QVNetworkConfig::isUrlArgumentsFilterEnabel() const
{
    LOCKED;
    return m_isUrlArgumentsFilterEnabel;
}
void QVNetworkConfig::setIsUrlArgumentsFilterEnabel(bool on)
{
    LOCKED;
    m_isUrlArgumentsFilterEnabel = on;
}
bool QVNetworkConfig::allowInvalidCertificates() const
{
    LOCKED;
    return m_allowInvalidCertificates;
}
bool QVNetworkConfig::debugLogEnabled() const
{
    LOCKED;
    return m_debugLogEnabled;
}
void QVNetworkConfig::setDebugLogEnabled(bool on)
{
    LOCKED;
    m_debugLogEnabled = on;
}
QString QVNetworkConfig::baseUrl() const
{
    LOCKED;
    return m_baseUrl;
}
void QVNetworkConfig::setBaseUrl(const QString &url)
{
    LOCKED;
    m_baseUrl = url;
}
QStringList QVNetworkConfig::fileUrlList() const
{
    LOCKED;
    return m_fileUrlList;
}
void QVNetworkConfig::setFileUrlList(const QStringList &list)
{
    LOCKED;
    m_fileUrlList = list;
}
std::optional<QVariantMap> QVNetworkConfig::urlArgumentsFilter() const
{
    LOCKED;
    return m_urlArgumentsFilter;
}
void QVNetworkConfig::setUrlArgumentsFilter(std::optional<QVariantMap> filter)
{
    LOCKED;
    m_urlArgumentsFilter = std::move(filter);
}
QVSecurityPolicy QVNetworkConfig::securityPolicy() const
{
    LOCKED;
    return m_securityPolicy;
}
QVNetworkConfigDelegate *QVNetworkConfig::delegate() const
{
    LOCKED;
    return m_delegate;
}
void QVNetworkConfig::setDelegate(QVNetworkConfigDelegate *delegate)
{
    LOCKED;
    m_delegate = delegate;
}

void QVNetworkConfig::setSecurityPolicy(const QVSecurityPolicy &policy)
{
    LOCKED;
    m_securityPolicy = policy;
    m_securityPolicy.validatesDomainName = true; // never off
}

void QVNetworkConfig::setAllowInvalidCertificates(bool allow)
{
    LOCKED;
    m_allowInvalidCertificates = allow;
    m_securityPolicy.allowInvalidCertificates = allow;
}

QVariantMap QVNetworkConfig::signatureVerificationWithOriginalArgument(const QVariantMap &argument) const
{
    QVNetworkConfigDelegate *d = delegate();
    return d ? d->signatureVerificationWithOriginalArgument(argument) : argument;
}

std::optional<QMap<QString, QString>> QVNetworkConfig::requestHeaderFieldValueDictionary() const
{
    QVNetworkConfigDelegate *d = delegate();
    return d ? d->requestHeaderFieldValueDictionary() : std::nullopt;
}
