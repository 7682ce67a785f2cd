/*
 * Drives the shared IM manager against a development server started for each test, and checks what
 * comes out on three sides: session notifications, delegate calls and the messages the server
 * received. A login goes out through the manager, the server answers with a state number, and the
 * manager turns that into a log line and, for some states, a notification or a delegate call. The
 * manager, the delegate recorder and the session values are process-wide, so SetUp prepares them
 * and TearDown signs out and clears them. Tests pump the main loop before they expect a
 * notification.
 */
#include "core/link/QVIMClientManager.h"

#include "core/link/QVKeyChain.h"
#include "core/link/QVLinkDefaultsKeys.h"
#include "core/link/QVSessionNotifications.h"
#include "core/link/QVUdpConfig.h"
#include "devserver/lib/DevServer.h"
#include "platform/Application.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "sdk/ConfigApi.h"
#include "support/DevServerClient.h"
#include "support/Pump.h"
#include "tests/core/link/LinkRecorders.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <thread>

using namespace vesmar::test;

namespace {

// The log line the manager writes for each state; %1 takes the state number, so state 0 ends in
// "=0".
const QString kStateLog = QStringLiteral("😃😃😃😃😃😃😃😃😃😃😃😃登录回调=%1");
const QStringList kSessionNames{QVUserDidExistForReqErrorNotification, QVUserDidUDPLoginSuccessNotification,
                                QVIMClientNetworkEnableNotification, QVUserDidUDPExistSuccessNotification,
                                QVUserDidUDPExistFailNotification};

class QVIMClientManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server has to run before the client library is pointed at it. If it does not start,
        // the test body is skipped but TearDown still runs.
        ASSERT_TRUE(server.start());
        vesmar::test::useForClientLibrary(server);
        QVUdpConfig::configApp(8, 0);
        // Emptied before it is attached, because the recorder may still hold calls from an earlier
        // test.
        delegate().reset();
        manager().setCallbackDelegate(&delegate());
    }
    void TearDown() override
    {
        // Leave the server signed out, so that losing it later reports nothing into
        // another test.
        delegate().reset();
        manager().logout();
        // The recorder was reset just before the logout, so a loginOut counted during the test
        // cannot end this wait early. The result is not checked: a test whose logout brings no
        // answer still gets torn down.
        pumpUntil([] { return delegate().count("loginOut") > 0; }, 2000);
        // Detached only after the wait, which needs the delegate to hear the logout.
        manager().setCallbackDelegate(nullptr);
        QVUdpConfig::setupUid(0);
        QVUdpConfig::setupCookie(QString());
        ConfigApi::setServerOverride(QString(), QString());
    }

    static QVIMClientManager &manager() { return QVIMClientManager::shared(); }
    static IMDelegateRecorder &delegate() { return IMDelegateRecorder::instance(); }

    // Logs uid in with a real session and waits for the state-0 notifications.
    void logIn(qint64 uid)
    {
        const QString session = server.createSession(uid);
        manager().loginWithUid(int(uid), session);
        // The network-enable notification is the second of the two a login posts, so once it is
        // here neither is still on its way.
        ASSERT_TRUE(pumpUntil([&] { return notes.names().contains(QVIMClientNetworkEnableNotification); }));
        ASSERT_EQ(server.imLoggedInCount(uid), 1);
        // Forget the login's own traces, so the caller's first recorded entry is the effect of
        // what it does next.
        notes.posted.clear();
        delegate().reset();
    }

    devserver::DevServer server;
    // Built with the fixture, so it observes before SetUp runs and before any login can post.
    NotificationRecorder notes{kSessionNames};
};

TEST_F(QVIMClientManagerTest, LoginSendsTheMessageAndStateZeroBecomesOkThenTwoNotifications)
{
    const QString session = server.createSession(1234);
    manager().loginWithUid(1234, session);
    // The uid, cookie and user agent are checked before the main loop is pumped, so loginWithUid
    // has to set them within the call and not on the server's answer.
    EXPECT_EQ(ConfigApi::uid(), 1234u);
    EXPECT_EQ(ConfigApi::cookie(), "session_id=" + session);
    EXPECT_TRUE(ConfigApi::userAgent().endsWith("/" + session + "/IOS/1.0.0/0/1234"));

    ASSERT_TRUE(pumpUntil([&] { return notes.names().size() == 2; }));
    EXPECT_EQ(notes.names(),
              (QStringList{QVUserDidUDPLoginSuccessNotification, QVIMClientNetworkEnableNotification}));
    // The order matters: login success comes first, network enable second.
    EXPECT_TRUE(notes.posted[0].onMain);
    const auto events = delegate().events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].what, "ok");
    EXPECT_TRUE(events[0].onMain);
    EXPECT_GE(delegate().count("log"), 1);
    bool stateLogged = false;
    // The library logs lines of its own through the same delegate, so the state line is searched
    // for and not expected at a fixed place.
    for (const auto &call : delegate().all())
        stateLogged |= call.what == "log" && call.text == kStateLog.arg(0);
    EXPECT_TRUE(stateLogged);

    const QStringList texts = server.imLoginTexts();
    ASSERT_EQ(texts.size(), 1);
    // Compact JSON would hold no line break at all.
    EXPECT_TRUE(texts[0].contains('\n')) << "pretty-printed";
    const QJsonObject login = QJsonDocument::fromJson(texts[0].toUtf8()).object();
    // The uid travels as a JSON number, while the project id further down is the string "32".
    EXPECT_TRUE(login.value("uid").isDouble());
    EXPECT_EQ(login.value("uid").toInt(), 1234);
    EXPECT_EQ(login.value("deviceid").toString(), QVKeyChain::gen_uuid());
    EXPECT_EQ(login.value("token").toString(), session);
    EXPECT_EQ(login.value("push").toObject(), (QJsonObject{{"type", "apns"}}));
    EXPECT_EQ(login.value("projectid").toString(), "32");
}

TEST_F(QVIMClientManagerTest, LoginMessageOmitsMissingTokensAndCarriesAStoredPushToken)
{
    // loginMessage only builds the text, so this half of the test needs no connection. A null
    // session leaves the token key out instead of sending an empty one.
    const QJsonObject bare =
        QJsonDocument::fromJson(QVIMClientManager::loginMessage(0, QString()).toUtf8()).object();
    EXPECT_FALSE(bare.contains("token"));
    EXPECT_EQ(bare.value("push").toObject(), (QJsonObject{{"type", "apns"}}));

    // The stored push token goes inside the push object. The token at the top level is the
    // session, so the two do not collide.
    platform::UserDefaults::standard().setString("push-token", QVUserDefaultsKeyOfRemoteNotiToken);
    const QJsonObject withPush =
        QJsonDocument::fromJson(QVIMClientManager::loginMessage(5, "s").toUtf8()).object();
    EXPECT_EQ(withPush.value("push").toObject(), (QJsonObject{{"type", "apns"}, {"token", "push-token"}}));

    // App type 3 yields no project id, and the key is then missing altogether.
    QVUdpConfig::shared().setAppType(3);
    EXPECT_FALSE(QJsonDocument::fromJson(QVIMClientManager::loginMessage(5, "s").toUtf8())
                     .object()
                     .contains("projectid"));
    // The app type is shared by the process, so it is put back before the real login below.
    QVUdpConfig::configApp(8, 0);

    // Without a session the server refuses the login: a forced exit with no object.
    manager().loginWithUid(9, QString());
    ASSERT_TRUE(pumpUntil([&] { return !notes.posted.empty(); }));
    EXPECT_EQ(notes.names(), QStringList{QVUserDidExistForReqErrorNotification});
    EXPECT_FALSE(notes.posted[0].object.isValid());
}

// One server event and what it has to cause. An invalid QVariant as object means that the
// notification carries none.
struct StateRow {
    const char *name;
    std::function<void(devserver::DevServer &, qint64 uid)> trigger;
    QString notification;
    QVariant object;
    QString delegateCall; // empty = none
};

TEST_F(QVIMClientManagerTest, ServerStatesAndOtherLoginBecomeNotificationsOnTheMainThread)
{
    auto state = [](quint32 s) {
        // s is captured by value, since the returned function runs long after state() has
        // returned.
        return [s](devserver::DevServer &server, qint64 uid) { server.sendState(uid, s); };
    };
    const std::vector<StateRow> rows = {
        {"forced exit", state(2), QVUserDidExistForReqErrorNotification, QVariant(), ""},
        {"version too low", state(6), QVUserDidExistForReqErrorNotification, QVIMClientVersionTooLowText, ""},
        {"other login", [](devserver::DevServer &s, qint64 uid) { s.sendOtherLogin(uid); },
         QVUserDidExistForReqErrorNotification, QVariant(), ""},
        {"logged out", state(3), QVUserDidUDPExistSuccessNotification, QVariant(), "loginOut"},
        {"logout failed", state(7), QVUserDidUDPExistFailNotification, QVariant(), ""},
    };
    qint64 uid = 500;
    for (const StateRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Every row gets its own uid, 501 for the first and 505 for the last, so what the server
        // still knows of an earlier row's user cannot affect the count that logIn checks.
        logIn(++uid);
        row.trigger(server, uid);
        ASSERT_TRUE(pumpUntil([&] { return !notes.posted.empty(); }));
        // One more turn after the first notification, so that a surplus second one would be
        // recorded and break the exact comparison below.
        pumpEvents();
        ASSERT_EQ(notes.names(), QStringList{row.notification});
        EXPECT_EQ(notes.posted[0].object, row.object);
        const auto events = delegate().events();
        if (row.delegateCall.isEmpty()) {
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].what, row.delegateCall);
            EXPECT_TRUE(events[0].onMain);
        }
    }
}

TEST_F(QVIMClientManagerTest, TimeoutLogsAndMessagesStayOnTheLibraryThread)
{
    std::thread::id library;
    // Stands in for the library's thread by calling the manager's callbacks directly.
    std::thread channel([&] {
        library = std::this_thread::get_id();
        // State 1 is the timeout. The delegate is called within onNetStat, with no detour over the
        // main loop.
        manager().onNetStat(1);
        // Heard before onNetStat returned.
        EXPECT_EQ(delegate().count("timeout"), 1);
        // These states give a log line each and nothing else, so only the timeout and the message
        // remain as events.
        for (quint32 quiet : {4u, 5u, 8u, 42u})
            manager().onNetStat(quiet);
        manager().onMessage("{\"msgType\":3}");
    });
    // The main thread is blocked here and runs no loop turn. The join also makes the value of
    // library visible to the checks below.
    channel.join();
    pumpEvents();
    EXPECT_TRUE(notes.posted.empty()) << "states 1, 4, 5, 8 and above post nothing";
    QStringList logs;
    for (const auto &call : delegate().all()) {
        // An emoji takes two UTF-16 units, so left(2) is exactly one whole emoji. That is enough
        // to tell the manager's state lines from the others.
        if (call.what == "log" && !call.text.startsWith(kStateLog.left(2)))
            continue; // the library's own lines
        EXPECT_FALSE(call.onMain) << call.what.toStdString();
        EXPECT_EQ(call.thread, library);
        if (call.what == "log")
            logs.append(call.text);
    }
    EXPECT_EQ(logs, (QStringList{kStateLog.arg(1), kStateLog.arg(4), kStateLog.arg(5), kStateLog.arg(8),
                                 kStateLog.arg(42)}));
    const auto events = delegate().events();
    // The timeout is event 0 and the message event 1, in the order the thread made the calls.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].what, "message");
    EXPECT_EQ(events[1].text, "{\"msgType\":3}");

    // A pushed message from the server arrives the same way.
    logIn(77);
    server.pushMessage(77, "{\"msgType\":9}");
    // logIn emptied the recorder, so the count of one and the first event can only be the pushed
    // message.
    ASSERT_TRUE(pumpUntil([] { return delegate().count("message") == 1; }));
    EXPECT_FALSE(delegate().events()[0].onMain);
    EXPECT_EQ(delegate().events()[0].text, "{\"msgType\":9}");
}

// Background and termination pause the connection (the library hears "background"),
// the foreground resumes it; none of them signs out.
TEST_F(QVIMClientManagerTest, BackgroundAndTerminationPauseTheConnectionForegroundResumes)
{
    logIn(87);
    auto &center = platform::NotificationCenter::defaultCenter();
    // Keeps just the two life-cycle types, so that the login and other traffic do not disturb the
    // counts.
    auto lifeCycle = [&] {
        QStringList out;
        for (const QString &type : server.imMessageTypes())
            if (type == QLatin1String("background") || type == QLatin1String("foreground"))
                out.append(type);
        return out;
    };
    center.post(platform::UIApplicationDidEnterBackgroundNotification);
    // Each message is awaited before the next notification is posted, so the order the server saw
    // is the order of the posts.
    ASSERT_TRUE(pumpUntil([&] { return lifeCycle().size() == 1; }));
    center.post(platform::UIApplicationWillEnterForegroundNotification);
    ASSERT_TRUE(pumpUntil([&] { return lifeCycle().size() == 2; }));
    center.post(platform::UIApplicationWillTerminateNotification);
    ASSERT_TRUE(pumpUntil([&] { return lifeCycle().size() == 3; }));
    EXPECT_EQ(lifeCycle(), (QStringList{"background", "foreground", "background"}));
    EXPECT_EQ(server.imLogoutCount(), 0);
    EXPECT_EQ(server.imLoggedInCount(87), 1);
    // Ends in the foreground, so that the logout in TearDown starts from a resumed connection.
    center.post(platform::UIApplicationWillEnterForegroundNotification);
    ASSERT_TRUE(pumpUntil([&] { return lifeCycle().size() == 4; }));
}

TEST_F(QVIMClientManagerTest, LogoutClearsTheSessionValuesAndTerminationOnlyPauses)
{
    logIn(88);
    const QString userAgent = ConfigApi::userAgent();
    // Planted only to see that the logout removes it.
    platform::UserDefaults::standard().setString("cached/PendroUAID/x",
                                                 kUserDefaultsKeyOfLoginUserAgentCache);

    // Pause and resume come before the logout, so a logout sent on termination would raise the
    // server's count to two.
    platform::NotificationCenter::defaultCenter().post(platform::UIApplicationWillTerminateNotification);
    platform::NotificationCenter::defaultCenter().post(
        platform::UIApplicationWillEnterForegroundNotification);
    pumpEvents();

    manager().logout();
    // Read before any pumping: the session values are gone when logout returns, whether or not the
    // server has answered.
    EXPECT_EQ(ConfigApi::uid(), 0u);
    EXPECT_TRUE(ConfigApi::cookie().isEmpty());
    EXPECT_EQ(ConfigApi::userAgent(), userAgent) << "kept until the next login";
    // An invalid object means that the key was removed, not set to an empty string.
    EXPECT_FALSE(
        platform::UserDefaults::standard().objectForKey(kUserDefaultsKeyOfLoginUserAgentCache).isValid());
    ASSERT_TRUE(pumpUntil([&] { return !notes.posted.empty(); }));
    EXPECT_EQ(server.imLogoutCount(), 1) << "termination sent no logout";
    EXPECT_EQ(notes.names(), QStringList{QVUserDidUDPExistSuccessNotification});
    ASSERT_EQ(delegate().events().size(), 1u);
    EXPECT_EQ(delegate().events()[0].what, "loginOut");
}

} // namespace
