/*
 * Runs the single IM connection and relays its events. Login first writes uid, cookie and user
 * agent into the link configuration, then hands the library a JSON message; the outcome comes back
 * separately through onNetStat as a state number. Session changes are posted as notifications from
 * the main thread, while timeouts, messages and log lines go to the delegate directly on the
 * calling thread. The delegate pointer is atomic because it may be set on one thread and read on
 * another, and each use loads it once before testing it.
 */
#include "core/link/QVIMClientManager.h"

#include "core/link/QVKeyChain.h"
#include "core/link/QVLinkDefaultsKeys.h"
#include "core/link/QVLoginHelper.h"
#include "core/link/QVSessionNotifications.h"
#include "core/link/QVUdpConfig.h"
#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The numbers arrive from the library through onNetStat, so they must keep these values. States
// not named here reach the default branch.
enum ConnectionState : quint32 {
    kStateLoggedIn = 0,
    kStateTimeout = 1,
    kStateForcedExit = 2,
    kStateLoggedOut = 3,
    kStateVersionTooLow = 6,
    kStateLogoutFailed = 7,
};

void post(const QString &name, const QVariant &object = QVariant())
{
    platform::NotificationCenter::defaultCenter().post(name, object);
}

} // namespace

QVIMClientManager &QVIMClientManager::shared()
{
    static QVIMClientManager instance;
    return instance;
}

QVIMClientManager::QVIMClientManager()
{
    m_imClient = std::make_unique<IMClient>();
    m_imClient->setDelegate(this);
    // The sink captures this, so the destructor has to remove it.
    IMClient::setLogSink([this](quint32, const QString &line) { outputLog(line); });

    // The first call to shared() may come from any thread. Qt lets an object be moved only from
    // the thread it lives in, so the move to the main thread is made here, while the creating
    // thread is still running.
    if (auto *app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, platform::UIApplicationDidEnterBackgroundNotification,
                       [this](const platform::Notification &) { applicationDidEnterBackgroundNoti(); });
    center.addObserver(this, platform::UIApplicationWillEnterForegroundNotification,
                       [this](const platform::Notification &) { applicationWillEnterForegroundNoti(); });
    center.addObserver(this, platform::UIApplicationWillTerminateNotification,
                       [this](const platform::Notification &) { applicationWillTerminateNoti(); });
}

QVIMClientManager::~QVIMClientManager()
{
    // Both ways back into this object are cut before the client is destroyed, so that a log line
    // or callback during its teardown does not reach a manager that is going away.
    IMClient::setLogSink({});
    if (m_imClient)
        m_imClient->setDelegate(nullptr);
    m_imClient.reset();
}

void QVIMClientManager::loginWithUid(int uid, const QString &sessionId)
{
    QVUdpConfig::setupUid(uint(uid));
    QVUdpConfig::setupCookie(QStringLiteral("session_id=%1").arg(sessionId));
    QVUdpConfig::setupUserAgent(QVLoginHelper::resetReqUseragentWithUid(uid, sessionId));
    m_imClient->login(loginMessage(uid, sessionId));
}

// Two fields are called token: the one inside push is the push token, the top-level one the
// session id. Each is left out when empty, as is projectid. Uid 7 with session "abc", no push
// token and no project gives uid 7, the device id, push {"type": "apns"} and token "abc".
QString QVIMClientManager::loginMessage(int uid, const QString &sessionId)
{
    QJsonObject push{{QStringLiteral("type"), QStringLiteral("apns")}};
    const QString pushToken =
        platform::UserDefaults::standard().stringForKey(QVUserDefaultsKeyOfRemoteNotiToken);
    if (!pushToken.isEmpty())
        push.insert(QStringLiteral("token"), pushToken);

    QJsonObject message{
        {QStringLiteral("uid"), uid},
        {QStringLiteral("deviceid"), QVKeyChain::gen_uuid()},
        {QStringLiteral("push"), push},
    };
    if (!sessionId.isEmpty())
        message.insert(QStringLiteral("token"), sessionId);
    const QString projectId = QVUdpConfig::projectId(QVUdpConfig::currentApp());
    if (!projectId.isEmpty())
        message.insert(QStringLiteral("projectid"), projectId);
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Indented));
}

void QVIMClientManager::logout()
{
    // This only starts the logout. Uid and cookie are cleared without waiting for the outcome, so
    // they are already gone when state 7 reports a failure.
    m_imClient->logout();
    QVUdpConfig::setupUid(0);
    QVUdpConfig::setupCookie(QString());
    QVLoginHelper::clearUseragentCache();
    // The request user agent keeps the last login's fields until the next login.
}

void QVIMClientManager::networkChange()
{
    m_imClient->networkChange();
}

void QVIMClientManager::applicationDidEnterBackgroundNoti()
{
    m_imClient->enterBackground();
}

void QVIMClientManager::applicationWillEnterForegroundNoti()
{
    m_imClient->enterForeground();
}

// Termination only pauses the connection; the session stays signed in on the server.
void QVIMClientManager::applicationWillTerminateNoti()
{
    m_imClient->enterBackground();
}

void QVIMClientManager::outputLog(const QString &line)
{
    if (QVIMClientCallbackDelegate *delegate = callbackDelegate())
        delegate->imClientDidOutputLog(line);
}

void QVIMClientManager::onNetStat(quint32 state)
{
    outputLog(QStringLiteral("😃😃😃😃😃😃😃😃😃😃😃😃登录回调=%1").arg(state));
    switch (state) {
    case kStateLoggedIn:
        // The delegate is read inside the queued block, so one replaced or cleared in the meantime
        // is respected. It is told before the notifications go out.
        platform::Dispatch::toMain([this] {
            if (QVIMClientCallbackDelegate *delegate = callbackDelegate())
                delegate->imClientDidOk();
            post(QVUserDidUDPLoginSuccessNotification);
            post(QVIMClientNetworkEnableNotification);
        });
        break;
    // Handled on the library's thread, with no notification: only the delegate learns of a
    // timeout.
    case kStateTimeout:
        if (QVIMClientCallbackDelegate *delegate = callbackDelegate())
            delegate->imClientDidTimeout();
        break;
    case kStateForcedExit:
        platform::Dispatch::toMain([] { post(QVUserDidExistForReqErrorNotification); });
        break;
    case kStateLoggedOut:
        platform::Dispatch::toMain([this] {
            if (QVIMClientCallbackDelegate *delegate = callbackDelegate())
                delegate->imClientDidLoginOut();
            post(QVUserDidUDPExistSuccessNotification);
        });
        break;
    case kStateVersionTooLow:
        // The same notification as a forced exit, but with a text as its object, which lets
        // observers tell the two apart.
        platform::Dispatch::toMain(
            [] { post(QVUserDidExistForReqErrorNotification, QVIMClientVersionTooLowText); });
        break;
    case kStateLogoutFailed:
        platform::Dispatch::toMain([] { post(QVUserDidUDPExistFailNotification); });
        break;
    default:
        break; // no meaning beyond the log line
    }
}

void QVIMClientManager::onMessage(const QString &message)
{
    if (QVIMClientCallbackDelegate *delegate = callbackDelegate())
        delegate->imClientDidReceiveMessage(message);
}

void QVIMClientManager::onOtherLogin(const QVariant &)
{
    // A login elsewhere is announced just like state 2, without an object; the info passed in is
    // not used.
    platform::Dispatch::toMain([] { post(QVUserDidExistForReqErrorNotification); });
}
