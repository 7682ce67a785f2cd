/*
 * Drives the request client end to end against a development server started in the same process.
 * Each test gets a new server, points the client library at it and sets a half-second time-out;
 * replies arrive on the library's thread in a recorder, while the test thread pumps events until
 * the wanted id shows up. The reply code tells the outcomes apart: 0 for a body that arrived, 1
 * for a request refused before sending, 2 for a time-out or a lost connection. The time-out,
 * server addresses and ConfigApi values are process-wide, so every test starts by setting them
 * again.
 */
#include "sdk/ReqClient.h"
#include "devserver/lib/DevServer.h"
#include "sdk/ConfigApi.h"
#include "support/DevServerClient.h"
#include "support/Pump.h"
#include "tests/sdk/SdkRecorder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <ctime>
#include <gtest/gtest.h>
#include <pthread.h>
#include <thread>

using vesmar::test::pumpUntil;
using vesmar::test::ReplyRecorder;

namespace {

class ReqClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server must be running before its addresses are handed to the library. If the start
        // fails, the assertion leaves SetUp and googletest skips the test body, but TearDown still
        // runs.
        ASSERT_TRUE(server.start());
        vesmar::test::useForClientLibrary(server);
        ConfigApi::setProject(QStringLiteral("QV_VM"));
        ConfigApi::setEnv(QStringLiteral("test"));
        ConfigApi::setCookie(QString());
        ConfigApi::setUid(0);
        // Short enough to keep the time-out tests quick, yet above the 0.1 s and 0.2 s delays
        // after which a real reply is still expected.
        ReqClient::setTimeoutSeconds(0.5);
        client.setDelegate(&recorder);
    }
    void TearDown() override
    {
        // These settings belong to the process, not to the client, so without a reset they would
        // leak into whatever test runs next.
        ReqClient::setTimeoutSeconds(15);
        ConfigApi::setServerOverride(QString(), QString());
    }

    // Returns false when no reply of whatever code came within ms. The default is six times the
    // usual time-out, so a request that fails with code 2 is also seen.
    bool waitFor(qint32 id, int ms = 3000)
    {
        return pumpUntil([&] { return recorder.has(id); }, ms);
    }

    // Members are destroyed in reverse order: the client goes first, while the recorder it calls
    // back into and the server it talks to still exist.
    devserver::DevServer server;
    ReplyRecorder recorder;
    ReqClient client;
};

TEST_F(ReqClientTest, ReplyBodyArrivesVerbatimWithCodeZero)
{
    // The line breaks and indentation matter: the server's copy is compared as text below, so
    // parsing and re-serialising the parameters on the way would fail the test.
    const QString params = QStringLiteral("{\n    \"version\": \"1.0.0\"\n}");
    client.requestWithId(7, QStringLiteral("vm.basic.getLatestVersion"), params);
    ASSERT_TRUE(waitFor(7));
    const auto reply = recorder.reply(7);
    EXPECT_EQ(reply.code, 0u);
    const QJsonObject body = QJsonDocument::fromJson(reply.data.toUtf8()).object();
    // The default of -1 keeps a body without a code, or one that did not parse, from passing as 0.
    EXPECT_EQ(body.value("code").toInt(-1), 0);
    EXPECT_TRUE(body.value("data").isObject());
    EXPECT_NE(reply.thread, std::this_thread::get_id()); // the library's own thread
    EXPECT_EQ(server.lastRequest("vm.basic.getLatestVersion")->data, params);

    // Broken, empty and non-envelope bodies are passed on untouched.
    const QStringList bodies{QStringLiteral("{\"code\":0,\"msg\""), QString(), QStringLiteral("[1,2]"),
                             QStringLiteral("不是JSON")};
    // Ids run from 101 to 104, one per body, because the recorder hands out the first reply it
    // holds for an id.
    qint32 id = 100;
    for (const QString &body : bodies) {
        // The raw body is replaced on each round, so the loop waits for the reply before going on;
        // otherwise a request could be answered with the next body.
        server.setRawBody(QStringLiteral("vm.test.raw"), body);
        client.requestWithId(++id, QStringLiteral("vm.test.raw"), QString());
        ASSERT_TRUE(waitFor(id)) << body.toStdString();
        EXPECT_EQ(recorder.reply(id).code, 0u);
        EXPECT_EQ(recorder.reply(id).data, body);
    }
}

TEST_F(ReqClientTest, RefusedRequestsGiveCodeOneOnTheLibraryThreadAndSendNothing)
{
    // A valid JSON object, so only its size can get it refused: kMaxRequestBytes letters plus the
    // 8 characters around them.
    const QString oversized =
        QStringLiteral("{\"a\":\"%1\"}").arg(QString(ReqClient::kMaxRequestBytes, QLatin1Char('x')));
    // The first three parse as JSON but are not objects, and the next two do not parse at all.
    const QStringList refused{QStringLiteral("[\"a\"]"), QStringLiteral("\"text\""), QStringLiteral("12"),
                              QStringLiteral("{\"a\":"), QStringLiteral("plain"),    oversized};
    qint32 id = 0;
    for (const QString &data : refused)
        client.requestWithId(++id, QStringLiteral("vm.test.refused"), data);
    // The six bodies took ids 1 to 6, so this request is 7 and the loop below checks 1 to 7.
    client.requestWithId(++id, QString(), QString()); // no method name
    for (qint32 i = 1; i <= id; ++i) {
        ASSERT_TRUE(waitFor(i)) << i;
        EXPECT_EQ(recorder.reply(i).code, 1u) << i;
        EXPECT_TRUE(recorder.reply(i).data.isEmpty());
        EXPECT_NE(recorder.reply(i).thread, std::this_thread::get_id());
    }
    // An accepted request afterwards still goes out, and nothing refused reached the server.
    client.requestWithId(50, QStringLiteral("vm.test.accepted"), QStringLiteral("{}"));
    // Waiting for a later request gives anything wrongly sent time to reach the server, so the
    // zero counts below are not read too early.
    ASSERT_TRUE(waitFor(50));
    EXPECT_EQ(server.requestCount(QStringLiteral("vm.test.refused")), 0);
    EXPECT_EQ(server.requestCount(QString()), 0);
}

TEST_F(ReqClientTest, NoReplyInTimeGivesCodeTwoAndALateReplyIsDropped)
{
    // Against the 0.5 s time-out, 0.8 s is too late and 0.1 s is in time.
    server.setDelay(QStringLiteral("vm.test.slow"), 0.8);
    server.setNoReply(QStringLiteral("vm.test.silent"));
    server.setDelay(QStringLiteral("vm.test.quick"), 0.1);
    client.requestWithId(1, QStringLiteral("vm.test.slow"), QString());
    client.requestWithId(2, QStringLiteral("vm.test.silent"), QString());
    client.requestWithId(3, QStringLiteral("vm.test.quick"), QString());
    ASSERT_TRUE(waitFor(1) && waitFor(2) && waitFor(3));
    EXPECT_EQ(recorder.reply(1).code, 2u);
    EXPECT_EQ(recorder.reply(2).code, 2u);
    EXPECT_EQ(recorder.reply(3).code, 0u);
    // The slow reply arrives after its time-out and is not delivered a second time.
    pumpUntil([] { return false; }, 600);
    // The time-out fell at about 0.5 s and the pump added 0.6 s, so some 1.1 s have passed and the
    // reply due at 0.8 s has had its chance to show up as a second entry.
    EXPECT_EQ(recorder.countFor(1), 1);
}

// Time-outs come in deadline order, not in the order the requests were made.
TEST_F(ReqClientTest, TimeOutsComeByTheirOwnDeadlines)
{
    server.setNoReply(QStringLiteral("vm.test.silent"));
    ReqClient::setTimeoutSeconds(1.5);
    client.requestWithId(11, QStringLiteral("vm.test.silent"), QString());
    // Request 11 must be out before the time-out changes, or it might be given the 0.2 s meant for
    // request 12.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(QStringLiteral("vm.test.silent")) == 1; }));
    ReqClient::setTimeoutSeconds(0.2);
    client.requestWithId(12, QStringLiteral("vm.test.silent"), QString());
    ASSERT_TRUE(waitFor(12));
    EXPECT_EQ(recorder.reply(12).code, 2u);
    EXPECT_FALSE(recorder.has(11)) << "its own deadline is later";
    ASSERT_TRUE(waitFor(11));
    EXPECT_EQ(recorder.reply(11).code, 2u);
}

TEST_F(ReqClientTest, LostConnectionFailsEveryPendingRequestAtOnceThenReconnects)
{
    // Far longer than the 3 s wait below, so replies within that wait can only come from the lost
    // connection.
    ReqClient::setTimeoutSeconds(10);
    server.setNoReply(QStringLiteral("vm.test.silent"));
    for (qint32 id = 1; id <= 3; ++id)
        client.requestWithId(id, QStringLiteral("vm.test.silent"), QString());
    // All three must have reached the server before the drop. One sent afterwards could travel
    // over a new connection and stay pending for the full 10 s.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(QStringLiteral("vm.test.silent")) == 3; }));
    server.dropConnections();
    // Well before the 10 s time-out.
    ASSERT_TRUE(pumpUntil([&] { return recorder.total() == 3; }, 3000));
    for (qint32 id = 1; id <= 3; ++id)
        EXPECT_EQ(recorder.reply(id).code, 2u);

    // Nothing asks for a reconnect here; the request itself has to bring one about. It uses
    // another method because the silent one still gets no reply.
    client.requestWithId(4, QStringLiteral("vm.basic.screen"), QString());
    ASSERT_TRUE(waitFor(4));
    EXPECT_EQ(recorder.reply(4).code, 0u);
}

TEST_F(ReqClientTest, StoppedServerFailsPendingRequestsAndKeepAliveReconnects)
{
    ReqClient::setTimeoutSeconds(10);
    server.setNoReply(QStringLiteral("vm.test.silent"));
    client.requestWithId(1, QStringLiteral("vm.test.silent"), QString());
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(QStringLiteral("vm.test.silent")) == 1; }));
    const quint16 port = server.reqPort();
    server.stop();
    ASSERT_TRUE(waitFor(1, 3000));
    EXPECT_EQ(recorder.reply(1).code, 2u);

    // A new server on another port: the next request follows the configuration.
    devserver::DevServer other;
    ASSERT_TRUE(other.start());
    vesmar::test::useForClientLibrary(other);
    // Different ports make sure that a reply can't come from reusing the old address.
    EXPECT_NE(other.reqPort(), port);
    client.keepAlive();
    client.requestWithId(2, QStringLiteral("vm.basic.screen"), QString());
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(recorder.reply(2).code, 0u);
    EXPECT_EQ(other.requestCount(QStringLiteral("vm.basic.screen")), 1);
}

TEST_F(ReqClientTest, ConfigurationIsReadAtSendTime)
{
    const QString session = server.createSession(4321);
    ConfigApi::setCookie(QStringLiteral("session_id=") + session);
    ConfigApi::setUid(99); // claimed; the server goes by the session
    ConfigApi::setUserAgent(QStringLiteral("PendroReqUAID/vm/32/x/S/IOS/1.0.0/0/99"));
    client.requestWithId(1, QStringLiteral("vm.test.echo"), QString());
    // Changed straight after request 1, without waiting for it. If the library read the settings
    // later on its own thread, request 1 would carry the empty cookie and the second environment.
    ConfigApi::setCookie(QString());
    ConfigApi::setUid(0);
    ConfigApi::setEnv(QStringLiteral("test2"));
    // A method name of its own lets lastRequest fetch this request separately from the first.
    client.requestWithId(2, QStringLiteral("vm.test.echo2"), QString());
    ASSERT_TRUE(waitFor(1) && waitFor(2));

    const auto first = server.lastRequest(QStringLiteral("vm.test.echo"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(first->project, QStringLiteral("QV_VM"));
    EXPECT_EQ(first->env, QStringLiteral("test"));
    EXPECT_EQ(first->sessionId, session);
    // The session's user, 4321, wins over the claimed 99, which is kept apart in claimedUid.
    EXPECT_EQ(first->uid, 4321);
    EXPECT_EQ(first->claimedUid, 99);
    EXPECT_EQ(first->userAgent, QStringLiteral("PendroReqUAID/vm/32/x/S/IOS/1.0.0/0/99"));
    const auto second = server.lastRequest(QStringLiteral("vm.test.echo2"));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->cookie.isEmpty());
    EXPECT_EQ(second->uid, 0);
    EXPECT_EQ(second->claimedUid, 0);
    EXPECT_EQ(second->env, QStringLiteral("test2"));
}

TEST_F(ReqClientTest, CancelledRequestIsNeverAnswered)
{
    // Below the 0.5 s time-out, so request 2 is answered normally while request 1 is cancelled
    // with its reply still to come.
    server.setDelay(QStringLiteral("vm.test.slow"), 0.2);
    client.requestWithId(1, QStringLiteral("vm.test.slow"), QString());
    client.requestWithId(2, QStringLiteral("vm.test.slow"), QString());
    client.cancel(1);
    ASSERT_TRUE(waitFor(2));
    pumpUntil([] { return false; }, 600); // past the time-out too
    EXPECT_FALSE(recorder.has(1));
    EXPECT_EQ(recorder.reply(2).code, 0u);

    // A cancel that overtakes its request (other threads) still wins.
    client.cancel(3);
    client.requestWithId(3, QStringLiteral("vm.basic.screen"), QString());
    // Made after request 3 on the same client, so its reply marks a point by which 3 would
    // normally have been answered; the short pump then allows for a straggler.
    client.requestWithId(4, QStringLiteral("vm.basic.screen"), QString());
    ASSERT_TRUE(waitFor(4));
    pumpUntil([] { return false; }, 100);
    EXPECT_FALSE(recorder.has(3));
}

TEST_F(ReqClientTest, RequestsFromManyThreadsAreEachAnsweredOnce)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i) {
                // Each thread has its own range, for example thread 2 and i = 7 give 2007. Ids
                // stay unique as long as kEach does not exceed 1000.
                const qint32 id = t * 1000 + i;
                client.requestWithId(id, QStringLiteral("vm.test.many"),
                                     QStringLiteral("{\"n\":\"%1\"}").arg(id));
            }
        });
    // Join before any assertion can leave the test: destroying a thread that is still joinable
    // ends the process.
    for (auto &th : threads)
        th.join();
    ASSERT_TRUE(pumpUntil([&] { return recorder.total() == kThreads * kEach; }, 5000));
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; ++i) {
            const qint32 id = t * 1000 + i;
            // The total of 100 alone could hide one id answered twice and another not at all.
            ASSERT_EQ(recorder.countFor(id), 1) << id;
            EXPECT_EQ(recorder.reply(id).code, 0u);
        }
}

// The library's thread waits awake for a moment after traffic (for the reply, or the next
// request of a series), then sleeps again: a quiet client costs no processor.
TEST_F(ReqClientTest, LibraryThreadSleepsAgainSoonAfterTraffic)
{
    // Notes which thread delivers the reply, then passes it on to the recorder so that waitFor
    // still works.
    struct ThreadOf : ReqClientDelegate {
        void onResponce(quint32 reqId, quint32 code, const QString &data) override
        {
            // Stored before forwarding, so once the recorder has the reply the thread id is set as
            // well.
            thread = pthread_self();
            forward->onResponce(reqId, code, data);
        }
        ReqClientDelegate *forward = nullptr;
        std::atomic<pthread_t> thread{};
    } threadOf;
    threadOf.forward = &recorder;
    client.setDelegate(&threadOf);
    client.requestWithId(11, QStringLiteral("vm.basic.screen"), QString());
    ASSERT_TRUE(waitFor(11));
    // threadOf is a local of this test, so the client must stop pointing at it before it goes out
    // of scope.
    client.setDelegate(&recorder);

    clockid_t clock;
    // This clock counts only the processor time of that one thread, so the test thread's own work
    // does not disturb the measurement.
    ASSERT_EQ(pthread_getcpuclockid(threadOf.thread.load(), &clock), 0);
    auto cpuMs = [&] {
        timespec t{};
        clock_gettime(clock, &t);
        return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
    };
    const double before = cpuMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // A thread that kept spinning would use close to 400 ms over the sleep. The limit of 100 ms
    // leaves room for the short wakeful spell after the reply.
    EXPECT_LT(cpuMs() - before, 100.0);
}

} // namespace
