#pragma once

#include "core/link/QVIMClientCallbackDelegate.h"
#include "sdk/IMClient.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

// Owns the long-lived IM connection: signs the device in and out for the current user,
// follows the application's life cycle and turns the library's callbacks into delegate
// calls and session notifications.
class QVIMClientManager : public QObject, public IMClientDelegate {
    Q_OBJECT
public:
    static QVIMClientManager &shared();
    ~QVIMClientManager() override;

    // Sets uid, cookie and request user agent, then logs in with the JSON login message.
    void loginWithUid(int uid, const QString &sessionId);
    // The outcome arrives later as state 3 (done) or 7 (failed).
    void logout();
    void networkChange();

    void applicationDidEnterBackgroundNoti();
    void applicationWillEnterForegroundNoti();
    void applicationWillTerminateNoti();

    // IMClientDelegate: on the library's thread.
    void onNetStat(quint32 state) override;
    void onMessage(const QString &message) override;
    void onOtherLogin(const QVariant &info) override;

    QVIMClientCallbackDelegate *callbackDelegate() const { return m_callbackDelegate.load(); }
    void setCallbackDelegate(QVIMClientCallbackDelegate *delegate) { m_callbackDelegate.store(delegate); }

    // The login message text for a user: uid, device id, session token, push, project id.
    static QString loginMessage(int uid, const QString &sessionId);

private:
    QVIMClientManager();
    void outputLog(const QString &line);

    std::atomic<QVIMClientCallbackDelegate *> m_callbackDelegate{nullptr};
    std::unique_ptr<IMClient> m_imClient;
};
