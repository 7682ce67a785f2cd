#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace sdk {

// One answer the user can give in an outside app: the outcome key it produces and the
// button title the sheet shows for it.
struct OutsideAppChoice {
    QString outcome;
    QString title;
};

// What the app asked of an outside app: shown by the sheet that plays it.
struct OutsideAppRequest {
    quint64 id = 0;
    QString appId; // "wechat", "alipay", "location"
    QString kind;  // "pay", "share", "auth", "permission", "locate"
    QString title;
    QString detail;
    QList<OutsideAppChoice> choices;
};

// The registry of simulated outside apps, in-process. A request "leaves the app": it is
// pending until its outcome is chosen (by a test, or in the running app by the sheet
// that plays the outside app); the outcome then reaches the library that launched it,
// which answers through Application's URL entry or its own callback. The running app
// starts with every app installed except those named in VESMAR_UNINSTALLED_APPS
// ("wechat,alipay").
class OutsideApps : public QObject {
    Q_OBJECT
public:
    struct App {
        QString id;
        QString name;        // shown on its sheet
        QString bundleId;    // the source application of the URLs it opens in this app
        QStringList schemes; // URL schemes it answers to (canOpenURL)
        bool installed = true;
    };

    static OutsideApps &shared();

    // Registering again replaces the app (keeping its installed state).
    void registerApp(const App &app);
    std::optional<App> app(const QString &appId) const;
    bool isInstalled(const QString &appId) const;
    void setInstalled(const QString &appId, bool installed);
    QString bundleIdOf(const QString &appId) const;

    using Decide = std::function<void(const QString &outcome)>;
    // Hands the request to its app; false (and no decision ever) when the app is not
    // installed. The decision runs later on the main thread, never inside this call.
    bool launch(OutsideAppRequest request, Decide decide);

    // Tests: the next request of that app is answered with this outcome, without a sheet.
    void scriptOutcome(const QString &appId, const QString &outcome);
    // The user's answer to the oldest pending request of that app (its sheet closes).
    bool answer(const QString &appId, const QString &outcome);
    QList<OutsideAppRequest> pendingRequests() const;
    // Everything launched since the last reset, oldest first.
    QList<OutsideAppRequest> launchedRequests() const { return m_launched; }

    // How a pending request is shown. The default plays it with a sheet over the key
    // window; `hide` closes it once answered.
    using Show = std::function<void(const OutsideAppRequest &request, Decide choose)>;
    using Hide = std::function<void(quint64 requestId)>;
    void setPlayer(Show show, Hide hide);

    // The outside app opens a URL in this app: queued, through Application's URL entry
    // with the app's bundle id as source application.
    void openInApp(const QString &appId, const QUrl &url);
    // The system opens a universal link in this app: queued, through Application.
    void openUniversalLinkInApp(const QUrl &url);

    // URLs this app asked Application to open, oldest first.
    QList<QUrl> openedUrls() const { return m_openedUrls; }

    // Tests: forget pending and scripted answers, every app installed again, the default
    // player back.
    void reset();

signals:
    // This app asked the platform to open a URL (after it was recorded).
    void urlOpened(const QUrl &url);

private:
    OutsideApps();
    struct Pending {
        OutsideAppRequest request;
        Decide decide;
    };
    void finish(quint64 id, const QString &outcome);
    const App *find(const QString &appId) const;
    App *find(const QString &appId);
    void installDefaultPlayer();

    QList<App> m_apps;
    QList<Pending> m_pending;
    QList<OutsideAppRequest> m_launched;
    QList<QPair<QString, QString>> m_scripted; // app id, outcome
    QList<QUrl> m_openedUrls;
    Show m_show;
    Hide m_hide;
    quint64 m_nextId = 1;
};

} // namespace sdk
