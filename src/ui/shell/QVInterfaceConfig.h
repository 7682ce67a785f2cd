#pragma once

#include <QString>
#include <optional>

// Addresses of the product's web pages, all under one host. The host is https; plain
// http is accepted only on loopback (the local server). Main thread only.
class QVInterfaceConfig {
public:
    static QVInterfaceConfig &shared();

    void commonInit();
    // Built from the host on first read and kept.
    QString userProtocolUrl();
    QString logoutUrl();
    QString privacyUrl();
    // The page behind an agreement link of the consent and login texts ("privateProtocol",
    // "userProtocol"); none for any other link.
    std::optional<QString> agreementUrl(const QString &link);
    void setUserProtocolUrl(const QString &url) { m_userProtocolUrl = url; }
    void setLogoutUrl(const QString &url) { m_logoutUrl = url; }
    void setPrivacyUrl(const QString &url) { m_privacyUrl = url; }
    QString hostUrl() const { return m_hostUrl; }
    // A host that is neither https nor loopback http is refused (left unchanged).
    bool setHostUrl(const QString &url);

    // The host for this run: test environment → $VESMAR_WEB_HOST or the local server's
    // HTTP side; release → config.json "releaseWebHost".
    static QString defaultHostUrl();
    static bool isAcceptableHost(const QString &url);
    // Whether an address belongs to the product's own web host (the session cookie goes
    // only there).
    bool isOwnHost(const QString &url) const;
    // Tests: a new host and the kept addresses forgotten.
    void resetForHost(const QString &url);

private:
    QVInterfaceConfig();
    QString built(QString &field, const char *path);
    QString m_userProtocolUrl;
    QString m_logoutUrl;
    QString m_privacyUrl;
    QString m_hostUrl;
};
