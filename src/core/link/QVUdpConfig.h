#pragma once

#include <QString>
#include <atomic>

// The app type and what the client library sends with every request and IM message:
// project, environment, cookie, user agent and uid, all handed to ConfigApi.
class QVUdpConfig {
public:
    static QVUdpConfig &shared();

    // Called once at launch (8, 0 in this app): project, environment and the request
    // user agent of a signed-out user.
    static void configApp(uint appType, uint environmentType);
    static void setupCookie(const QString &cookie); // empty = none
    static void setupUserAgent(const QString &userAgent);
    static void setupUid(uint uid);
    static uint currentApp();

    // The app type's row; empty texts for a type that has none.
    static bool hasAppRow(uint appType);
    static QString projectString(uint appType); // ConfigApi project, "QV_VM"
    static QString appCode(uint appType);       // user agents, "vm"
    static QString projectId(uint appType);     // user agents and IM login, "32"

    uint appType() const { return m_appType.load(); }
    void setAppType(uint appType) { m_appType.store(appType); }

private:
    QVUdpConfig() = default;
    // Read from the request queue's threads as well as the main thread.
    std::atomic<uint> m_appType{0};
};
