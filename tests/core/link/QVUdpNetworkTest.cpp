/*
 * Runs the shared request link against a local development server and checks what its callers and
 * its delegate get to see. The fixture points the client at that server, scripts replies by method
 * name, and keeps the issued ids so that teardown can cancel them. A request's outcome is written
 * to a reply record or to the delegate recorder. Completions run on the main thread, so a test has
 * to pump events before it can see one. To show that a completion did not run, a test sends a
 * later marker request and waits for its answer. The link, its configuration and the recorder are
 * shared between tests, which is why they are set again around each one.
 */
#include "core/link/QVUdpNetwork.h"

#include "core/link/QVUdpConfig.h"
#include "core/util/Hash.h"
#include "devserver/lib/DevServer.h"
#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "sdk/ConfigApi.h"
#include "support/DevServerClient.h"
#include "support/Pump.h"
#include "tests/core/link/LinkRecorders.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace vesmar::test;

namespace {

// When a reply's code keeps the completion from running, this line in the delegate's log is the
// sign a test can wait for. It is compared as a whole line, so the text has to match exactly.
const QString kSwallowedLog = QStringLiteral("UDP_CommonReq_接口请求异地登录");

// The scheduler state of one of this process's threads ('R' running, 'S' asleep ...).
char threadState(pid_t tid)
{
    // The file is specific to Linux and wants the kernel's thread id, the value gettid() returns,
    // not a pthread handle.
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray text = stat.readAll();
    // The thread name stands in parentheses and may itself hold spaces or a closing parenthesis,
    // so the last one is searched for. In "42 (a) b) S 1" the state is two characters after it,
    // 'S'. Unreadable or short text gives '?', which matches no real state.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && close + 2 < text.size() ? text[close + 2] : '?';
}

class QVUdpNetworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here makes the framework skip the test body, but TearDown still runs.
        ASSERT_TRUE(server.start());
        vesmar::test::useForClientLibrary(server);
        QVUdpConfig::configApp(8, 0);
        QVUdpConfig::setupCookie(QString());
        QVUdpConfig::setupUid(0);
        // The recorder outlives the fixture, so lines and codes from an earlier test would
        // otherwise count in this one.
        delegate().reset();
        link().setCallbackDelegate(&delegate());
    }
    void TearDown() override
    {
        // Nothing of this test stays pending for the next one.
        for (qint32 id : issued)
            link().reqCancel(id);
        link().setCallbackDelegate(nullptr);
        // The time-out is a static setting that the failure table shortens to 0.3 seconds, so it
        // is set back for the tests that follow.
        ReqClient::setTimeoutSeconds(15);
        QVUdpConfig::configApp(8, 0);
        ConfigApi::setServerOverride(QString(), QString());
    }

    static QVUdpNetwork &link() { return QVUdpNetwork::shared(); }
    static LinkDelegateRecorder &delegate() { return LinkDelegateRecorder::instance(); }

    // Requests made through here are remembered for TearDown to cancel. This matters for
    // completions that capture a test's locals by reference: they must not run after the test has
    // returned.
    qint32 request(const QString &method, const Params &params = {}, QVUdpNetworkCompletion completion = {})
    {
        const qint32 id = link().reqWithInterface(method, params, std::move(completion));
        issued.push_back(id);
        return id;
    }
    // The record is shared between the test and the completion, and its call count stays at zero
    // until an answer is handled.
    std::shared_ptr<LinkReply> send(const QString &method, const Params &params = {})
    {
        auto reply = newReply();
        request(method, params, recordInto(reply));
        return reply;
    }
    // Returns as soon as one call is counted. A test that must rule out a second call has to pump
    // again and then compare the count with 1.
    static bool waitFor(const std::shared_ptr<LinkReply> &reply)
    {
        return pumpUntil([&] { return reply->calls > 0; });
    }
    // Sends the method again and waits for that answer: the server answers one method in
    // order, so any earlier reply for it has been handled by then.
    void drain(const QString &method)
    {
        // A method scripted to stay silent or to answer late would hold up the marker too, so its
        // script goes first and a plain successful handler takes its place.
        server.clearScript(method);
        server.setHandler(method, [](const devserver::Request &) { return devserver::Reply::ok(); });
        auto marker = send(method);
        ASSERT_TRUE(waitFor(marker));
        // Gives whatever is still queued on the main thread a chance to run before the caller
        // checks its counts.
        pumpEvents();
    }

    devserver::DevServer server;
    std::vector<qint32> issued;
};

// One scripted answer and what must come of it. When called is false, the status, code, msg and
// data columns are not compared; only the log line, the silence of the completion and the
// delegate's code are.
struct FailureRow {
    const char *name;
    // May be null, in which case the server is left unscripted for that row's method.
    std::function<void(devserver::DevServer &, const QString &method)> script;
    Params params;
    bool called;
    uint status;
    int code;
    QString msg;
    QJsonValue data;   // undefined = none
    QString heardCode; // what the delegate hears; empty = nothing
};

TEST_F(QVUdpNetworkTest, EveryFailureBecomesItsValueOrNothing)
{
    // The lambda keeps only the pointer, which is enough because the bodies are string literals
    // and live as long as the program.
    auto raw = [](const char *body) {
        return
            [body](devserver::DevServer &s, const QString &m) { s.setRawBody(m, QString::fromUtf8(body)); };
    };
    auto undefined = QJsonValue(QJsonValue::Undefined);
    // Status 0 needs a code of zero, as a number or as the text "0"; a missing code also reads as
    // 0 but gives status 3 and is heard as "(null)". Failures without a usable reply object carry
    // -1 or -2 and the delegate hears nothing. A server code such as 500 reaches both sides, while
    // the last four codes reach the delegate alone. The refused row's value already fills
    // kMaxRequestBytes, before its key and the JSON around it are added.
    const std::vector<FailureRow> rows = {
        {"time-out",
         [](devserver::DevServer &s, const QString &m) { s.setNoReply(m); },
         {},
         true,
         3,
         -1,
         "请求超时，请稍后重试",
         undefined,
         ""},
        {"refused parameters",
         nullptr,
         {{"big", QString(ReqClient::kMaxRequestBytes, QLatin1Char('x'))}},
         true,
         3,
         -1,
         "参数错误",
         undefined,
         ""},
        {"empty body", raw(""), {}, true, 3, -1, "请求失败，请稍后重试", undefined, ""},
        {"broken JSON", raw("{\"code\":0,\"msg\""), {}, true, 3, -2, "Json解析错误", undefined, ""},
        {"array", raw("[1,2]"), {}, true, 3, -2, "Json解析错误", undefined, ""},
        {"bare text", raw("\"ok\""), {}, true, 3, -2, "Json解析错误", undefined, ""},
        {"code 500",
         raw("{\"code\":500,\"msg\":\"服务繁忙\",\"data\":{\"a\":1}}"),
         {},
         true,
         3,
         500,
         "服务繁忙",
         QJsonObject{{"a", 1}},
         "500"},
        {"code \"0\" as text",
         raw("{\"code\":\"0\",\"msg\":\"\",\"data\":[1]}"),
         {},
         true,
         0,
         0,
         "",
         QJsonArray{1},
         ""},
        {"code 0 as number",
         raw("{\"code\":0,\"msg\":\"好\",\"data\":\"x\"}"),
         {},
         true,
         0,
         0,
         "好",
         "x",
         ""},
        {"missing code",
         raw("{\"msg\":\"无码\",\"data\":null}"),
         {},
         true,
         3,
         0,
         "无码",
         QJsonValue::Null,
         "(null)"},
        {"10002", raw("{\"code\":10002,\"msg\":\"m\"}"), {}, false, 0, 0, "", undefined, "10002"},
        {"100010", raw("{\"code\":100010,\"msg\":\"m\"}"), {}, false, 0, 0, "", undefined, "100010"},
        {"110105", raw("{\"code\":\"110105\",\"msg\":\"m\"}"), {}, false, 0, 0, "", undefined, "110105"},
        {"110111", raw("{\"code\":110111,\"msg\":\"m\"}"), {}, false, 0, 0, "", undefined, "110111"},
    };
    // Keeps the time-out row short. The other rows have to be answered within the same 0.3
    // seconds.
    ReqClient::setTimeoutSeconds(0.3);
    // Compared as a difference, so that entries left from elsewhere in the process do not disturb
    // the check.
    const int pendingBefore = link().pendingCount();
    int index = 0;
    for (const FailureRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own method, from vm.test.row1 upwards, so a script or a late reply
        // from one row cannot touch the next.
        const QString method = QStringLiteral("vm.test.row%1").arg(++index);
        delegate().reset();
        if (row.script)
            row.script(server, method);
        auto reply = send(method, row.params);
        if (row.called) {
            ASSERT_TRUE(waitFor(reply));
            // The extra pump after the first call would let a second one show up, which the count
            // of exactly 1 then rules out.
            pumpEvents();
            EXPECT_EQ(reply->calls, 1);
            EXPECT_TRUE(reply->onMain);
            EXPECT_EQ(reply->status, row.status);
            EXPECT_EQ(reply->code, row.code);
            EXPECT_EQ(reply->msg, row.msg);
            EXPECT_EQ(reply->data, row.data);
            EXPECT_FALSE(delegate().logLines().contains(kSwallowedLog));
        } else {
            ASSERT_TRUE(pumpUntil([] { return delegate().logLines().contains(kSwallowedLog); }));
            // The log line alone does not show that the completion stays silent; it could still be
            // queued. The marker's answer gives it time to appear.
            drain(method);
            EXPECT_EQ(reply->calls, 0);
        }
        EXPECT_EQ(delegate().errorCodes(),
                  row.heardCode.isEmpty() ? QStringList() : QStringList{row.heardCode});
        // An entry must leave the pending table whether its completion ran or was withheld.
        EXPECT_EQ(link().pendingCount(), pendingBefore);
    }
}

TEST_F(QVUdpNetworkTest, EmptyMethodReturnsMinusOneLogsAndNeverCompletes)
{
    auto reply = newReply();
    // Calls the link directly instead of through request(), so the -1 does not end up among the
    // ids to cancel.
    EXPECT_EQ(link().reqWithInterface(QString(), {{"a", "1"}}, recordInto(reply)), -1);
    EXPECT_EQ(delegate().logLines(), QStringList{"UDP_CommonReq_Interface = nil!!!"});
    pumpEvents();
    EXPECT_EQ(reply->calls, 0);
    EXPECT_EQ(server.requests().size(), 0);
}

TEST_F(QVUdpNetworkTest, IdsAreConsecutiveAndParametersArriveAsPrettyJsonText)
{
    // The key page is also passed by the caller with the value "1", so the request shows which
    // side wins; extra shows that new keys are added.
    delegate().setPreParamer(Params{{"page", "2"}, {"extra", "d"}});
    auto first = newReply();
    auto second = newReply();
    const qint32 id1 =
        request("vm.basic.getLatestVersion", {{"version", "1.0.0"}, {"page", "1"}}, recordInto(first));
    const qint32 id2 = request("vm.basic.getLatestVersion", {}, recordInto(second));
    EXPECT_EQ(id2, id1 + 1);
    EXPECT_EQ(link().reqGuid(), id2);
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(waitFor(second));
    EXPECT_EQ(first->status, 0u);
    EXPECT_TRUE(first->data.isObject());

    const QList<devserver::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    // The two requests are told apart by id and not by position, so the test does not depend on
    // the order in which they arrived.
    for (const devserver::Request &r : requests) {
        if (r.id == id1) {
            // The delegate's entries join the caller's and win over them.
            EXPECT_EQ(r.params, (QJsonObject{{"version", "1.0.0"}, {"page", "2"}, {"extra", "d"}}));
            EXPECT_TRUE(r.data.contains('\n')) << "pretty-printed";
        }
    }
    // Without a delegate answer, a request without parameters sends the empty text.
    delegate().setPreParamer(std::nullopt);
    auto third = send("vm.basic.getLatestVersion");
    ASSERT_TRUE(waitFor(third));
    EXPECT_EQ(server.lastRequest("vm.basic.getLatestVersion")->data, QString());
    EXPECT_EQ(server.lastRequest("vm.basic.getLatestVersion")->userAgent,
              QStringLiteral("PendroReqUAID/vm/32/iPhone X//IOS/1.0.0/0/"));
    // The token appears in the signature test, which sets the app type to 2 first; this test
    // leaves the type as SetUp configured it.
    EXPECT_FALSE(server.lastRequest("vm.basic.getLatestVersion")->params.contains("token"));
}

TEST_F(QVUdpNetworkTest, CancelledRequestsNeverComplete)
{
    const QString slow = QStringLiteral("vm.test.slow");
    // The delay keeps replies outstanding long enough for the cancels below to come first.
    server.setDelay(slow, 0.2);

    // Cancelled right after the send: before or after the entry is stored.
    std::vector<std::shared_ptr<LinkReply>> cancelled;
    for (int i = 0; i < 20; ++i) {
        auto reply = newReply();
        link().reqCancel(request(slow, {}, recordInto(reply)));
        cancelled.push_back(reply);
    }
    // Cancelled while the server works on it.
    auto inFlight = newReply();
    const qint32 inFlightId = request(slow, {}, recordInto(inFlight));
    // The id is compared because the last request seen may still be one of the twenty sent before.
    // Once it matches, the server holds this very request.
    ASSERT_TRUE(
        pumpUntil([&] { return server.lastRequest(slow) && server.lastRequest(slow)->id == inFlightId; }));
    link().reqCancel(inFlightId);

    // Cancelled after its reply was looked up, before the main thread ran the completion.
    const QString silent = QStringLiteral("vm.test.silent");
    server.setNoReply(silent);
    auto lookedUp = newReply();
    const qint32 lookedUpId = request(silent, {}, recordInto(lookedUp));
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(silent) == 1; }));
    std::thread channel([&] { link().onResponce(quint32(lookedUpId), 0, "{\"code\":0,\"data\":1}"); });
    // The main thread waits in join without pumping, so the reply has been handed over but its
    // completion has not run when the cancel comes.
    channel.join();
    link().reqCancel(lookedUpId);

    // Both methods are drained because the marker only vouches for earlier replies of its own
    // method.
    drain(slow);
    drain(silent);
    for (const auto &reply : cancelled)
        EXPECT_EQ(reply->calls, 0);
    EXPECT_EQ(inFlight->calls, 0);
    EXPECT_EQ(lookedUp->calls, 0);
}

// A cancel from a worker thread that returns has won: the completion is not running and
// never starts. One that comes while the completion runs waits for it.
TEST_F(QVUdpNetworkTest, CancelFromAWorkerThreadWinsOverTheReply)
{
    const QString echo = QStringLiteral("vm.test.echo");
    server.setHandler(echo, [](const devserver::Request &) { return devserver::Reply::ok(1); });

    // Zero means that no id has been handed over yet; the worker spins until it changes.
    std::atomic<qint32> toCancel{0};
    std::atomic<bool> returned{false};
    std::atomic<pid_t> workerTid{0};
    std::thread worker([&] {
        workerTid = gettid();
        qint32 id;
        while ((id = toCancel.load()) == 0) // spins, so that only the cancel can put it to sleep
            std::this_thread::yield();
        link().reqCancel(id);
        returned = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return workerTid.load() != 0; }));
    // Starts as true so that the check below fails unless the completion has run and found the
    // cancel still waiting.
    bool returnedWhileRunning = true;
    qint32 id = 0;
    // The completion reads id by reference. That works because it runs when the main thread pumps,
    // which happens after the assignment.
    id = request(echo, {}, [&](uint, int, const QString &, const QJsonValue &) {
        toCancel = id;
        QDeadlineTimer bound(5000);
        // Ends in one of three ways: the cancel returned early, which is the failure; the worker
        // fell asleep inside the cancel, which is the expected wait; or five seconds passed, which
        // keeps a fault from hanging the run.
        while (!returned.load() && threadState(workerTid) != 'S' && !bound.hasExpired())
            std::this_thread::yield();
        returnedWhileRunning = returned.load();
    });
    ASSERT_TRUE(pumpUntil([&] { return toCancel.load() != 0; }));
    // The worker can finish only after the completion has returned, so the join comes after the
    // pump that ran it.
    worker.join();
    EXPECT_FALSE(returnedWhileRunning);
    EXPECT_TRUE(returned.load());

    // Racing: every cancel that has returned keeps its completion from starting.
    constexpr int kCount = 300;
    const int pendingBefore = link().pendingCount();
    std::vector<qint32> ids(kCount);
    std::vector<std::atomic<bool>> cancelReturned(kCount);
    std::atomic<int> started{0}, late{0};
    std::atomic<int> issuedCount{0};
    std::thread canceller([&] {
        for (int i = 0; i < kCount; ++i) {
            // The id is stored before the counter is raised, so once the counter exceeds i the
            // entry ids[i] is complete and safe to read from this thread.
            while (issuedCount.load() <= i)
                std::this_thread::yield();
            if (i % 2 == 0)
                continue;
            link().reqCancel(ids[size_t(i)]);
            // Set only after reqCancel has returned. A completion that finds it true has therefore
            // started too late, and is counted as such.
            cancelReturned[size_t(i)] = true;
        }
    });
    for (int i = 0; i < kCount; ++i) {
        ids[size_t(i)] = request(echo, {}, [&, i](uint, int, const QString &, const QJsonValue &) {
            ++started;
            if (cancelReturned[size_t(i)].load())
                ++late;
        });
        ++issuedCount;
    }
    canceller.join();
    // Of the 300 requests the 150 odd ones are cancelled, so at least the 150 even ones must
    // start. An odd one may start as well if it beats its cancel, hence a lower bound and not an
    // exact count.
    ASSERT_TRUE(pumpUntil([&] { return started.load() >= kCount / 2; }));
    drain(echo);
    EXPECT_EQ(late.load(), 0);
    EXPECT_GE(started.load(), kCount / 2); // the even ones were never cancelled
    EXPECT_EQ(link().pendingCount(), pendingBefore);
}

// The process ends with sends still on the request queue: the link lets them reach the
// channel before it goes. Run in a fresh process, where the link is made and ends.
TEST(QVUdpNetworkExit, SendsInFlightAtExitNeverMeetAGoneChannel)
{
    // The threadsafe style starts the test binary again for the statement instead of merely
    // forking, so the child does not inherit a link whose threads are gone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs static destructors but does not unwind the stack, so the local server is not
    // destroyed while the link shuts down. Code 3 marks a server that did not start; that, a crash
    // or another code fails the test.
    EXPECT_EXIT(
        {
            devserver::DevServer server;
            if (!server.start())
                std::_Exit(3);
            vesmar::test::useForClientLibrary(server);
            for (int i = 0; i < 500; ++i)
                QVUdpNetwork::shared().reqWithInterface(QStringLiteral("vm.test.exit"),
                                                        {{"i", QString::number(i)}});
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The link's own guards, with the channel's drops out of the way: a request cancelled before
// its entry is stored leaves no entry behind, and a reply delivered twice from the channel's
// thread (both looked up before the main thread runs either) completes once.
TEST_F(QVUdpNetworkTest, LinkGuardsHoldWithoutTheChannelsHelp)
{
    const int pendingBefore = link().pendingCount();
    for (int i = 0; i < 50; ++i)
        link().reqCancel(request(QStringLiteral("vm.test.early"), {{"i", QString::number(i)}}));
    // Storing happens on this queue, after request() may have returned. Counting before it is idle
    // could miss an entry stored late. The name has to be the one the link uses, or the wait
    // covers another queue.
    platform::DispatchQueue::concurrent(QStringLiteral("com.keltor.upd.common.req.queue"))->waitForIdle();
    EXPECT_EQ(link().pendingCount(), pendingBefore);

    const QString silent = QStringLiteral("vm.test.silent");
    server.setNoReply(silent);
    auto reply = newReply();
    const qint32 id = request(silent, {}, recordInto(reply));
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(silent) == 1; }));
    std::thread channel([&] {
        link().onResponce(quint32(id), 0, "{\"code\":0,\"data\":1}");
        link().onResponce(quint32(id), 0, "{\"code\":0,\"data\":2}");
    });
    // Both deliveries are over before the main thread pumps again, so neither completion can have
    // run between them.
    channel.join();
    ASSERT_TRUE(waitFor(reply));
    pumpEvents();
    EXPECT_EQ(reply->calls, 1);
    // The two bodies differ in their data, so the value 1 shows that the first delivery is the one
    // that counted.
    EXPECT_EQ(reply->data, QJsonValue(1));
    EXPECT_EQ(link().pendingCount(), pendingBefore);
}

// Becoming active connects the request channel again when it was lost, before any request.
TEST_F(QVUdpNetworkTest, BecomingActiveReconnectsTheChannel)
{
    // A finished request makes sure the channel is connected before the connections are counted
    // and dropped.
    auto first = send("vm.basic.getLatestVersion");
    ASSERT_TRUE(waitFor(first));
    const int connections = server.requestConnectionCount();
    server.dropConnections();
    // Posted until the channel has noticed the drop and connects again.
    EXPECT_TRUE(pumpUntil([&] {
        platform::NotificationCenter::defaultCenter().post(
            platform::UIApplicationDidBecomeActiveNotification);
        // No request is sent after the drop, so a higher count can only come from the channel
        // connecting by itself.
        return server.requestConnectionCount() > connections;
    }));
}

TEST_F(QVUdpNetworkTest, RepliesFromAnyThreadCompleteOnceOnTheMainThread)
{
    const QString silent = QStringLiteral("vm.test.silent");
    server.setNoReply(silent);
    auto onMain = newReply();
    auto offMain = newReply();
    const qint32 mainId = request(silent, {}, recordInto(onMain));
    const qint32 otherId = request(silent, {}, recordInto(offMain));
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(silent) == 2; }));

    // Delivered on the main thread: handled before the callback returns.
    link().onResponce(quint32(mainId), 0, "{\"code\":0,\"data\":\"m\"}");
    // Checked without pumping in between, which is what shows that the call was handled in place.
    EXPECT_EQ(onMain->calls, 1);
    link().onResponce(quint32(mainId), 0, "{\"code\":0,\"data\":\"again\"}"); // no longer pending
    EXPECT_EQ(onMain->calls, 1);
    EXPECT_EQ(onMain->data, QJsonValue("m"));

    // Delivered on another thread: handled later, on the main thread.
    std::thread channel([&] { link().onResponce(quint32(otherId), 2, QString()); });
    channel.join();
    // Still zero because the main thread has not pumped since the delivery; a completion run on
    // the channel's own thread would show here.
    EXPECT_EQ(offMain->calls, 0);
    ASSERT_TRUE(waitFor(offMain));
    EXPECT_TRUE(offMain->onMain);
    // Status 2 with no text is reported with the same message as the time-out row in the failure
    // table.
    EXPECT_EQ(offMain->msg, "请求超时，请稍后重试");

    // An id that was never issued calls nothing and logs nothing.
    link().onResponce(7u, 0, "{\"code\":100010}");
    pumpEvents();
    EXPECT_TRUE(delegate().errorCodes().isEmpty());
    EXPECT_TRUE(delegate().logLines().isEmpty());
}

TEST_F(QVUdpNetworkTest, RequestWithoutCompletionIsStillParsedAndReported)
{
    const int pendingBefore = link().pendingCount();
    server.setReplyCode("vm.test.nocompletion", 500, "x");
    request("vm.test.nocompletion", {{"a", "1"}});
    // With no completion to count, the delegate's error code is the sign that the reply was
    // parsed.
    ASSERT_TRUE(pumpUntil([] { return !delegate().errorCodes().isEmpty(); }));
    EXPECT_EQ(delegate().errorCodes(), QStringList{"500"});
    pumpEvents();
    EXPECT_EQ(link().pendingCount(), pendingBefore);

    // A swallowed code without a completion logs nothing.
    server.setReplyCode("vm.test.nocompletion", 100010, "x");
    request("vm.test.nocompletion");
    // The recorder is not reset in between, so the 500 from before is still there and the second
    // code makes two.
    ASSERT_TRUE(pumpUntil([] { return delegate().errorCodes().size() == 2; }));
    pumpEvents();
    EXPECT_FALSE(delegate().logLines().contains(kSwallowedLog));
}

TEST_F(QVUdpNetworkTest, SignatureIsSaltedDigestInNaturalKeyOrderAndOnlyForAppTypeTwo)
{
    const QString salt = platform::Bundle::config().value("requestSignatureSalt").toString();
    ASSERT_EQ(salt.size(), 8);
    // Natural order compares the digits as numbers, so a2 comes before a10, where plain text order
    // would put a10 first. Keys and values are joined without separators, giving a2y, a10x, b中,
    // with the salt at both ends.
    const Params params{{"a10", "x"}, {"a2", "y"}, {"b", "中"}};
    const QString expected = Hash::Hash(salt + "a2ya10xb中" + salt).toUpper();
    EXPECT_EQ(QVUdpNetwork::secretKeyWithParamer(params), expected);
    // An MD5-sized digest written as hexadecimal text, two characters for each of 16 bytes.
    EXPECT_EQ(expected.size(), 32);

    QVUdpConfig::shared().setAppType(2);
    delegate().setPreParamer(Params{{"unsigned", "1"}});
    auto reply = send("vm.basic.getLatestVersion", params);
    ASSERT_TRUE(waitFor(reply));
    const QJsonObject sent = server.lastRequest("vm.basic.getLatestVersion")->params;
    EXPECT_EQ(sent.value("token").toString(), expected); // the delegate's additions are not signed
    EXPECT_EQ(sent.value("unsigned").toString(), "1");
}

TEST_F(QVUdpNetworkTest, LogLinesLoseLineBreaksAtBothEnds)
{
    // Only line breaks are trimmed, so the spaces around the word stay.
    link().outPutLog("\r\n line \n\n");
    // The Unicode line and paragraph separators, next line, form feed and vertical tab count as
    // line breaks too, while the one between a and b is kept because it is not at an end.
    link().outPutLog(QStringLiteral("\u2028\f\u0085a\nb\u2029\v"));
    EXPECT_EQ(delegate().logLines(), (QStringList{" line ", "a\nb"}));
}

} // namespace
