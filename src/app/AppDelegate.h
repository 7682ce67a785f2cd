#pragma once

#include "core/link/QVIMClientCallbackDelegate.h"
#include "core/link/QVUdpNetworkCallbackDelegate.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

namespace platform {
class Window;
}
#include "sdk/LaunchGuideView.h"
class QVTabBarController;

// The program's entry into the system: the launch sequence, the launch guide, the URL and
// universal-link entries, and the owner of the request link's and the IM manager's
// callbacks. One per process (tests make one per case).
class AppDelegate : public QObject, public QVUdpNetworkCallbackDelegate, public QVIMClientCallbackDelegate {
    Q_OBJECT
public:
    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;
    static AppDelegate *current();

    bool didFinishLaunchingWithOptions();
    void commonInit();
    void displayLaunchGuide();
    static bool openURL(const QUrl &url, const QString &sourceApplication = QString());
    static bool continueUserActivity(const QUrl &webpageURL);
    // Routes the platform's URL and universal-link entries here, with the opening app's
    // bundle id: the payment apps' answers are taken only from them.
    static void installUrlEntries();

    // QVUdpNetworkCallbackDelegate
    void udpNetworkOutputLog(const QString &line) override;
    void udpNetworkCommonReqErrorCallback(const QString &code) override;
    // QVIMClientCallbackDelegate
    void imClientDidOutputLog(const QString &line) override;
    void imClientDidLoginOut() override;
    void imClientDidTimeout() override;
    void imClientDidOk() override {}
    void imClientDidReceiveMessage(const QString &message) override;

    platform::Window *window() const { return m_window; }
    LaunchGuideView *introductionView() const { return m_introductionView; }
    QVTabBarController *tabBarController() const;
    // The tab frame as root (after the repair screen, when one was asked for).
    void installTabBarController();

    // Removes every user-defaults key that begins with "QVUserDefaults".
    static void repairUserDefaults();
    static QString universalLinkPrefix();

private:
    void showRepairScreen();

    platform::Window *m_window = nullptr;
    QPointer<LaunchGuideView> m_introductionView;
};
