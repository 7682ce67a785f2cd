#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// Connection states reported through onNetStat: 0 logged in, 1 time-out, 2 forced exit,
// 3 logged out, 6 client version too low, 7 logout failed; 4, 5, 8 carry no meaning here.
class IMClientDelegate {
public:
    virtual ~IMClientDelegate() = default;
    virtual void onNetStat(quint32 state) = 0;           // on the library's thread
    virtual void onMessage(const QString &message) = 0;  // on the library's thread
    virtual void onOtherLogin(const QVariant &info) = 0; // on the library's thread
};

// Stand-in for the IM client library's long-lived connection, on ENet: login with a JSON
// text, heartbeats, pushed messages, forced exits, other-login and logout.
// A login or logout not answered within ReqClient::timeoutSeconds() gives state 1 or 7.
// After a lost connection or a heartbeat time-out (state 1) it logs in again by itself;
// after states 2, 3, 6 and other-login it does not. Wire format: devserver/README.md.
class IMClient {
public:
    IMClient();
    ~IMClient();
    IMClient(const IMClient &) = delete;
    IMClient &operator=(const IMClient &) = delete;

    void setDelegate(IMClientDelegate *delegate); // not owned; must outlive the client
    // Class-wide log sink: (level, line). Lines never carry the login text or a session id.
    static void setLogSink(std::function<void(quint32, const QString &)> sink);

    void login(const QString &loginJson);
    void logout();
    void enterBackground();
    void enterForeground();
    void networkChange();

    static void setHeartbeatSeconds(double seconds); // default 30

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
