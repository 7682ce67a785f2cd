#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace platform {

// Life-cycle notification names, posted on platform::NotificationCenter.
inline const QString UIApplicationDidFinishLaunchingNotification =
    QStringLiteral("UIApplicationDidFinishLaunchingNotification");
inline const QString UIApplicationDidBecomeActiveNotification =
    QStringLiteral("UIApplicationDidBecomeActiveNotification");
inline const QString UIApplicationWillResignActiveNotification =
    QStringLiteral("UIApplicationWillResignActiveNotification");
inline const QString UIApplicationDidEnterBackgroundNotification =
    QStringLiteral("UIApplicationDidEnterBackgroundNotification");
inline const QString UIApplicationWillEnterForegroundNotification =
    QStringLiteral("UIApplicationWillEnterForegroundNotification");
inline const QString UIApplicationWillTerminateNotification =
    QStringLiteral("UIApplicationWillTerminateNotification");

// The one application: state, life-cycle notifications, URL entries, badge, the exit
// hook. The window and its root view controller are added by the UI layer.
class Application : public QObject {
    Q_OBJECT
public:
    static Application &shared();

    enum class State { Active, Inactive, Background };
    State applicationState() const { return m_state; }

    // Drive the life cycle (the app shell calls these from Qt's application state; tests directly).
    void finishLaunching(); // posts UIApplicationDidFinishLaunchingNotification
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void terminate();

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int n) { m_badge = n; }

    double screenBrightness() const { return m_brightness; }
    void setScreenBrightness(double b);
    bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool d) { m_idleTimerDisabled = d; }
    // The status bar's style as a value: 0 default (dark), 1 light content.
    int statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(int style) { m_statusBarStyle = style; }

    // Incoming URLs and universal links go to these handlers (the app delegate sets them).
    using UrlHandler = std::function<bool(const QUrl &)>;
    void setOpenUrlHandler(UrlHandler h) { m_openUrlHandler = std::move(h); }
    void setUniversalLinkHandler(UrlHandler h) { m_universalLinkHandler = std::move(h); }
    bool handleOpenUrl(const QUrl &url);
    bool handleUniversalLink(const QUrl &url);
    // The URL entry with its options: the source application is the bundle id of the
    // app that opened the URL (outside apps of the sdk registry pass theirs). When this
    // handler is set it takes every URL; otherwise the plain handler does.
    struct OpenUrlOptions {
        QString sourceApplication;
    };
    using OpenUrlOptionsHandler = std::function<bool(const QUrl &, const OpenUrlOptions &)>;
    void setOpenUrlOptionsHandler(OpenUrlOptionsHandler h) { m_openUrlOptionsHandler = std::move(h); }
    bool handleOpenUrl(const QUrl &url, const OpenUrlOptions &options);

    // Outgoing URLs: asked of the registry of simulated outside apps (a resolver set by
    // the sdk layer); unknown schemes cannot be opened.
    using UrlOpener = std::function<bool(const QUrl &)>;
    void setUrlOpener(UrlOpener canOpen, UrlOpener open);
    bool canOpenURL(const QUrl &url) const;
    bool openURL(const QUrl &url);

    // Ending the process goes through this hook so tests can observe it.
    void setExitHook(std::function<void(int)> hook) { m_exitHook = std::move(hook); }
    void exit(int status);

signals:
    void stateChanged(State state);

private:
    Application();
    void setState(State s);
    State m_state = State::Inactive;
    int m_badge = 0;
    double m_brightness = 0.5;
    bool m_idleTimerDisabled = false;
    int m_statusBarStyle = 0;
    UrlHandler m_openUrlHandler;
    UrlHandler m_universalLinkHandler;
    OpenUrlOptionsHandler m_openUrlOptionsHandler;
    UrlOpener m_canOpen;
    UrlOpener m_open;
    std::function<void(int)> m_exitHook;
};

} // namespace platform
