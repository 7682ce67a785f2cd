#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>

// The phone's other apps, simulated in-process: each answers the URL schemes it owns
// when it is installed, and records what it received. Which optional apps are installed
// is the setting "VesmarInstalledApps" (a list of app names; absent: all of them).
// install() makes the registry the platform's URL opener.
class OutsideApps {
public:
    struct App {
        QString name;
        QStringList schemes;
        bool optional = true; // the phone's own apps are always there
    };
    struct Received {
        QString app;
        QUrl url;            // a URL hand-off
        QVariantMap payload; // a library hand-off (the system map's items and options)
    };

    static OutsideApps &shared();
    static inline const QString kInstalledAppsKey = QStringLiteral("VesmarInstalledApps");
    static inline const QString kAppleMaps = QStringLiteral("苹果地图");
    static inline const QString kBaiduMap = QStringLiteral("百度地图");
    static inline const QString kAMap = QStringLiteral("高德地图");
    static inline const QString kTencentMap = QStringLiteral("腾讯地图");
    static inline const QString kPhone = QStringLiteral("电话");

    void install();

    QList<App> apps() const { return m_apps; }
    bool isInstalled(const QString &app) const;
    // Tests: exactly these optional apps are installed (none: back to the setting).
    void setInstalledApps(std::optional<QStringList> names) { m_installed = std::move(names); }

    bool canOpenURL(const QUrl &url) const;
    bool openURL(const QUrl &url);
    // A hand-off through an app's own library (no URL).
    void deliver(const QString &app, const QVariantMap &payload);

    QList<Received> received() const { return m_received; }
    void clearReceived() { m_received.clear(); }
    // The running app shows what an outside app got; tests leave it unset.
    void setReceivedHandler(std::function<void(const Received &)> handler) { m_handler = std::move(handler); }

    void reset();

private:
    OutsideApps();
    const App *appForScheme(const QString &scheme) const;
    void record(const Received &r);

    QList<App> m_apps;
    std::optional<QStringList> m_installed;
    QList<Received> m_received;
    std::function<void(const Received &)> m_handler;
};
