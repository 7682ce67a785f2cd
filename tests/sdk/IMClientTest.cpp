/*
 * Drives an IMClient against a DevServer running in the same process and checks both ends: the
 * states, messages and other-login notices that reach the ImRecorder, and the login texts,
 * heartbeats and logouts the server has counted. Each test gets its own server, session, recorder
 * and client from the fixture, while the heartbeat interval, log sink, request time-out and server
 * override are static settings that TearDown puts back. Answers are awaited by pumping events; the
 * recorder is not cleared in between, so a second login shows as the second state 0.
 */
#include "sdk/IMClient.h"
#include "devserver/lib/DevServer.h"
#include "sdk/ConfigApi.h"
#include "sdk/ReqClient.h"
#include "support/DevServerClient.h"
#include "support/Pump.h"
#include "tests/sdk/SdkRecorder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <mutex>

using vesmar::test::ImRecorder;
using vesmar::test::pumpUntil;

namespace {

QString loginText(qint64 uid, const QString &session, const QString &device = QStringLiteral("device-a"))
{
    QJsonObject login{
        {"uid", uid}, {"deviceid", device}, {"push", QJsonObject{{"type", "apns"}}}, {"projectid", "32"}};
    // An empty session leaves the key out altogether instead of sending an empty token.
    if (!session.isEmpty())
        login.insert("token", session);
    return QString::fromUtf8(QJsonDocument(login).toJson(QJsonDocument::Indented));
}

class IMClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed start is fatal to SetUp, and gtest then skips the test body.
        ASSERT_TRUE(server.start());
        vesmar::test::useForClientLibrary(server);
        ReqClient::setTimeoutSeconds(1.0);
        session = server.createSession(kUid);
        client.setDelegate(&recorder);
    }
    void TearDown() override
    {
        // These settings outlive the fixture and would leak into the next test. A log sink left
        // behind by an early return would still refer to locals of the finished test.
        IMClient::setHeartbeatSeconds(30);
        IMClient::setLogSink(nullptr);
        ReqClient::setTimeoutSeconds(15);
        ConfigApi::setServerOverride(QString(), QString());
    }

    // Counts from the start of the test, not from this call, so after one earlier login the next
    // success needs times = 2. Gives false once ms have passed.
    bool waitState(ImRecorder &r, quint32 state, int times = 1, int ms = 3000)
    {
        return pumpUntil([&] { return r.countState(state) >= times; }, ms);
    }

    void loginAndWait()
    {
        client.login(loginText(kUid, session));
        ASSERT_TRUE(waitState(recorder, 0));
    }

    static constexpr qint64 kUid = 1234;
    // Destruction runs backwards through these members: the client goes first, while its recorder
    // and its server still exist. Keep that order.
    devserver::DevServer server;
    QString session;
    ImRecorder recorder;
    IMClient client;
};

TEST_F(IMClientTest, LoginWithItsSessionIsAnsweredWithStateZero)
{
    const QString text = loginText(kUid, session);
    client.login(text);
    ASSERT_TRUE(waitState(recorder, 0));
    // Comparing the whole list also shows that the text went out once and unaltered.
    EXPECT_EQ(server.imLoginTexts(), QStringList{text});
    EXPECT_EQ(server.imLoggedInCount(kUid), 1);
}

TEST_F(IMClientTest, LoginWithoutAMatchingSessionIsRefusedAndNotRetried)
{
    struct Case {
        qint64 uid;
        QString session;
    };
    // A real session, but made for user 77, so it must not open kUid's account.
    const QString otherSession = server.createSession(77);
    const std::vector<Case> cases{{kUid, QString()}, {kUid, QStringLiteral("made-up")}, {kUid, otherSession}};
    int round = 0;
    for (const Case &c : cases) {
        client.login(loginText(c.uid, c.session));
        // The expected count grows with each round: the first refusal is awaited as one state 2,
        // the third as three.
        ASSERT_TRUE(waitState(recorder, 2, ++round)) << round;
    }
    EXPECT_EQ(server.imLoggedInCount(), 0);
    // The condition is never met, so this simply pumps for 300 ms and gives a retry time to show
    // up.
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(server.imLoginTexts().size(), 3); // no retry of its own after a refusal
}

TEST_F(IMClientTest, ScriptedLoginStateSixReachesTheClient)
{
    server.setImLoginState(6);
    client.login(loginText(kUid, session));
    ASSERT_TRUE(waitState(recorder, 6));
    EXPECT_EQ(server.imLoggedInCount(), 0);
}

TEST_F(IMClientTest, PushedMessagesStatesAndOtherLoginReachTheDelegate)
{
    loginAndWait();
    const QString message = QStringLiteral("{\"msgType\":\"order\",\"text\":\"新订单\"}");
    server.pushMessage(kUid, message);
    server.pushMessage(999, QStringLiteral("{\"msgType\":\"not-for-us\"}"));
    ASSERT_TRUE(pumpUntil([&] { return !recorder.messages().isEmpty(); }));
    // Time for the message to user 999 to arrive, if it were wrongly routed here; the exact list
    // below would then differ.
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(recorder.messages(), QStringList{message});

    server.sendState(kUid, 5);
    ASSERT_TRUE(waitState(recorder, 5));
    // State 2 also ends the login on the server, so the client has to log in again before the
    // other-login notice.
    server.sendState(kUid, 2);
    ASSERT_TRUE(waitState(recorder, 2));
    EXPECT_EQ(server.imLoggedInCount(kUid), 0);

    client.login(loginText(kUid, session));
    ASSERT_TRUE(waitState(recorder, 0, 2));
    server.sendOtherLogin(kUid, QJsonObject{{"reason", "另一台设备登录"}});
    ASSERT_TRUE(pumpUntil([&] { return recorder.otherLogins().size() == 1; }));
    EXPECT_EQ(recorder.otherLogins().front().toMap().value("reason").toString(),
              QStringLiteral("另一台设备登录"));
}

TEST_F(IMClientTest, LoginOnASecondDeviceTellsTheFirstOne)
{
    loginAndWait();
    ImRecorder secondRecorder;
    IMClient second;
    second.setDelegate(&secondRecorder);
    second.login(loginText(kUid, session, QStringLiteral("device-b")));
    ASSERT_TRUE(waitState(secondRecorder, 0));
    ASSERT_TRUE(pumpUntil([&] { return recorder.otherLogins().size() == 1; }));
    // Both devices use the same user and session; a count of one means the second login took the
    // place of the first.
    EXPECT_EQ(server.imLoggedInCount(kUid), 1);
    EXPECT_TRUE(secondRecorder.otherLogins().empty());
}

TEST_F(IMClientTest, LogoutIsAnsweredWithThreeOrScriptedSeven)
{
    loginAndWait();
    server.setImLogoutState(7);
    client.logout();
    ASSERT_TRUE(waitState(recorder, 7));
    // State 7 leaves the user logged in, so the same client can log out again below.
    EXPECT_EQ(server.imLoggedInCount(kUid), 1);

    server.setImLogoutState(3);
    client.logout();
    ASSERT_TRUE(waitState(recorder, 3));
    EXPECT_EQ(server.imLoggedInCount(kUid), 0);
    EXPECT_EQ(server.imLogoutCount(), 2);
}

TEST_F(IMClientTest, LogoutWithoutAServerFails)
{
    server.stop();
    client.logout();
    ASSERT_TRUE(waitState(recorder, 7, 1, 4000));
}

TEST_F(IMClientTest, HeartbeatTimeOutGivesStateOneAndTheClientLogsInAgain)
{
    IMClient::setHeartbeatSeconds(0.1);
    loginAndWait();
    ASSERT_TRUE(pumpUntil([&] { return server.imHeartbeatCount() >= 2; }));
    EXPECT_FALSE(recorder.sawState(1));

    // Unanswered heartbeats lead to state 1. Replies come back before the second state 0 is
    // awaited, and the test itself does not call login again.
    server.setImHeartbeatReplies(false);
    ASSERT_TRUE(waitState(recorder, 1));
    server.setImHeartbeatReplies(true);
    ASSERT_TRUE(waitState(recorder, 0, 2));
    EXPECT_GE(server.imLoginTexts().size(), 2);
}

TEST_F(IMClientTest, LostConnectionGivesStateOneThenLogsInAgain)
{
    loginAndWait();
    server.dropConnections();
    ASSERT_TRUE(waitState(recorder, 1));
    ASSERT_TRUE(waitState(recorder, 0, 2));
    EXPECT_EQ(server.imLoggedInCount(kUid), 1);
}

TEST_F(IMClientTest, ALostLoginIsNotRetriedOnAnotherServer)
{
    loginAndWait();
    // The address now names a server that never made the session (tests start one per case).
    devserver::DevServer next;
    ASSERT_TRUE(next.start());
    // The address changes before the old server stops, so a reconnect after the loss would already
    // find the next server.
    vesmar::test::useForClientLibrary(next);
    server.stop();
    ASSERT_TRUE(waitState(recorder, 1));
    // Passes only after the full two seconds without a login text.
    EXPECT_FALSE(pumpUntil([&] { return !next.imLoginTexts().isEmpty(); }, 2000))
        << "the old session was sent to the next server";
    EXPECT_FALSE(recorder.sawState(2));

    const QString own = next.createSession(kUid);
    client.login(loginText(kUid, own));
    ASSERT_TRUE(waitState(recorder, 0, 2));
    EXPECT_EQ(next.imLoginTexts(), QStringList{loginText(kUid, own)});
}

TEST_F(IMClientTest, LogLinesCarryNoLoginTextOrSession)
{
    std::mutex mutex;
    QStringList lines;
    IMClient::setLogSink([&](quint32, const QString &line) {
        // The lock lets the sink run on another thread than the one reading the list.
        std::lock_guard lock(mutex);
        lines.append(line);
    });
    loginAndWait();
    server.pushMessage(kUid, QStringLiteral("{\"msgType\":\"x\",\"phone\":\"13800000000\"}"));
    ASSERT_TRUE(pumpUntil([&] { return !recorder.messages().isEmpty(); }));
    client.logout();
    ASSERT_TRUE(waitState(recorder, 3));
    // The sink goes before the locals it captures, which die earlier than the fixture's client.
    IMClient::setLogSink(nullptr);

    std::lock_guard lock(mutex);
    // Without a line to look at, the loop below would pass without checking anything.
    ASSERT_FALSE(lines.isEmpty());
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains(session)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("device-a"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("13800000000"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("token"))) << line.toStdString();
    }
}

TEST_F(IMClientTest, BackgroundPausesHeartbeatsAndNetworkChangeLogsInAgain)
{
    IMClient::setHeartbeatSeconds(0.05);
    loginAndWait();
    ASSERT_TRUE(pumpUntil([&] { return server.imHeartbeatCount() >= 2; }));
    client.enterBackground();
    pumpUntil([] { return false; }, 100);
    const int paused = server.imHeartbeatCount();
    pumpUntil([] { return false; }, 300);
    // At 0.05 s a running heartbeat would add about six in 300 ms; one is allowed for a beat
    // already under way.
    EXPECT_LE(server.imHeartbeatCount(), paused + 1);

    client.enterForeground();
    // Two more than paused, since one could still be that late beat.
    ASSERT_TRUE(pumpUntil([&] { return server.imHeartbeatCount() >= paused + 2; }));

    client.networkChange();
    ASSERT_TRUE(waitState(recorder, 0, 2));
    EXPECT_EQ(server.imLoginTexts().size(), 2);
}

} // namespace
