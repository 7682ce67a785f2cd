/*
 * Drives the request functions of QVNetwork: plain URL requests, signed server methods, uploads
 * and resumable downloads. A test either inspects and answers the tasks of a fake transport by
 * hand, or calls useRealTransport() and talks to a loopback server. Replies come through the event
 * loop, so they are recorded in shared structs and the test pumps until the call count reaches
 * one. The addresses, the session provider and the uid are process-wide and are reset by the
 * fixture. Downloads also share state on disk: a partial file and its resume data, left by one
 * start, decide what the next start for the same target asks for.
 */
#include "HttpTestSupport.h"

#include "core/http/QVNetwork.h"
#include "core/http/QVNetworkUtils.h"
#include "core/http/QVQtHttpTransport.h"
#include "core/link/QVSessionNotifications.h"
#include "core/link/QVUdpNetwork.h"
#include "core/util/QVCurrentUser.h"
#include "platform/NotificationCenter.h"
#include "platform/Sandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslKey>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace vesmar::test;

namespace {

// Holds the last reply and the number of calls, so a missing reply and a repeated one both show up
// as a count other than 1.
struct CustomReply {
    int calls = 0;
    bool success = false;
    QByteArray data;
    QVNetworkError error;
};

// The returned function owns a share of the record, so a reply that arrives after the test body
// has ended still writes to live memory.
QVNetwork::CustomCompletion recordInto(std::shared_ptr<CustomReply> reply)
{
    return [reply](bool success, const QByteArray &data, const QVNetworkError &error) {
        ++reply->calls;
        reply->success = success;
        reply->data = data;
        reply->error = error;
    };
}

struct MethodReply {
    int calls = 0;
    bool success = false;
    int code = 0;
    QString msg;
    // Starts as Undefined, which differs from Null, so a reply with a JSON null can be told from
    // one that has not come.
    QJsonValue data = QJsonValue::Undefined;
};

QVNetwork::MethodCompletion recordMethod(std::shared_ptr<MethodReply> reply)
{
    return [reply](bool success, int code, const QString &msg, const QJsonValue &data) {
        ++reply->calls;
        reply->success = success;
        reply->code = code;
        reply->msg = msg;
        reply->data = data;
    };
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing file gives a marker text instead of an empty array, so it cannot pass for an empty
    // file in a comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A fatal assertion needs a void function and leaves just this helper; the calling test goes
    // on. The file is closed on return, so its content is on disk for the code that reads it next.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

class NetworkTest : public HttpTest {
protected:
    void TearDown() override
    {
        // An empty address is a reset, not an address: afterwards apiAddress() answers the
        // built-in https one.
        QVNetwork::setApiAddress({});
        QVNetwork::setUploadAddress({});
        QVNetwork::setSessionIdProvider({});
        QVCurrentUser::setUid(0);
        HttpTest::TearDown();
    }
};

} // namespace

TEST_F(NetworkTest, CustomGetSendsTheUrlAsGivenAndEveryStatusIsASuccess)
{
    useRealTransport();
    LoopbackHttpServer server;
    server.handler = [](const HttpExchange &) {
        // For a custom request a finished transfer is a success whatever its status, so the caller
        // has to find the errcode in the body itself.
        return HttpAnswer{400, {{"Content-Type", "application/json"}}, R"({"errcode":40029})"};
    };
    auto reply = std::make_shared<CustomReply>();
    QVNetwork::reqForCustomeWithUrl(server.url("/sns/oauth2/access_token?appid=wx1&code=c1"),
                                    {{"ignored", "1"}}, false, recordInto(reply));
    ASSERT_TRUE(pumpUntil([&] { return reply->calls == 1; }));
    EXPECT_TRUE(reply->success);
    EXPECT_EQ(reply->data, R"({"errcode":40029})");
    EXPECT_TRUE(reply->error.isNull());
    ASSERT_EQ(server.received.size(), 1);
    EXPECT_EQ(server.received[0].method, "GET");
    EXPECT_EQ(server.received[0].path, "/sns/oauth2/access_token?appid=wx1&code=c1"); // arguments not sent
}

TEST_F(NetworkTest, CustomRequestIsACompleteRequestWithA20SecondTimeOut)
{
    // No completion is passed and the task is left unanswered, because the test looks at the
    // request handed to the transport.
    QVNetwork::reqForCustomeWithUrl("https://api.example/sns/userinfo?openid=o", {{"a", "1"}}, false, {});
    auto task = fake->last();
    ASSERT_TRUE(task);
    EXPECT_DOUBLE_EQ(task->request.timeoutInterval, 20.0);
    EXPECT_EQ(task->request.url.toString(), "https://api.example/sns/userinfo?openid=o");
    EXPECT_TRUE(task->request.body.isEmpty());
    // Qt counts this time-out in milliseconds, so 20.0 seconds have to arrive as 20000.
    EXPECT_EQ(QVQtHttpTransport::networkRequest(task->request, 0.5f).transferTimeout(), 20000);
}

TEST_F(NetworkTest, CustomPostSendsAFormEncodedUtf8Body)
{
    useRealTransport();
    LoopbackHttpServer server;
    // Echoes the body, so the reply shows that the same bytes survive both directions.
    server.handler = [](const HttpExchange &e) { return HttpAnswer{200, {}, "ok:" + e.body}; };
    auto reply = std::make_shared<CustomReply>();
    QVNetwork::reqForCustomeWithUrl(server.url("/form"), {{"a", "1"}, {"b", "x y"}, {"c", "中"}}, true,
                                    recordInto(reply));
    ASSERT_TRUE(pumpUntil([&] { return reply->calls == 1; }));
    EXPECT_TRUE(reply->success);
    ASSERT_EQ(server.received.size(), 1);
    EXPECT_EQ(server.received[0].method, "POST");
    // A space becomes %20, not a plus sign, and the Chinese character becomes its three UTF-8
    // bytes E4 B8 AD.
    EXPECT_EQ(server.received[0].body, "a=1&b=x%20y&c=%E4%B8%AD");
    EXPECT_EQ(reply->data, "ok:a=1&b=x%20y&c=%E4%B8%AD");
}

TEST_F(NetworkTest, CustomRequestFailsOnlyOnATransferErrorAndDropsWithItsContext)
{
    // Transfer error: a refused connection, and a URL that is not http(s).
    useRealTransport();
    // Port 0 lets the system choose a free port. The probe is destroyed at the end of the block,
    // so nothing listens on that number any more and a connection to it is refused.
    quint16 closedPort;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    QStringList lines;
    // The sink writes to a local list by reference, so it has to be removed before the list goes
    // out of scope.
    QVNetworkUtils::setLogSink([&](const QString &line) { lines << line; });
    // All three fail in the same way, with one call, null data and an error, though the last two
    // are not usable http addresses at all.
    for (const QString &url :
         {QStringLiteral("http://127.0.0.1:%1/x?code=C0DE&access_token=ACC3SS").arg(closedPort),
          QStringLiteral("file:///etc/passwd"), QString()}) {
        auto reply = std::make_shared<CustomReply>();
        QVNetwork::reqForCustomeWithUrl(url, {}, false, recordInto(reply));
        ASSERT_TRUE(pumpUntil([&] { return reply->calls == 1; })) << url.toStdString();
        EXPECT_FALSE(reply->success);
        EXPECT_TRUE(reply->data.isNull());
        EXPECT_FALSE(reply->error.isNull()) << url.toStdString();
        // The error text may end up in front of a user, so it must not repeat the code from the
        // query.
        EXPECT_FALSE(reply->error.localizedDescription.contains("C0DE"));
    }
    // Lets log lines that follow the completion reach the sink before it is taken away.
    pumpEvents(5);
    QVNetworkUtils::setLogSink({});
    // With an empty list the loop below would pass without having checked a single line.
    ASSERT_FALSE(lines.isEmpty());
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains("C0DE") || line.contains("ACC3SS")) << line.toStdString();
    }

    // A caller that goes before the reply hears nothing.
    LoopbackHttpServer server;
    server.handler = [](const HttpExchange &) { return HttpAnswer{200, {}, "late"}; };
    auto reply = std::make_shared<CustomReply>();
    auto context = std::make_unique<QObject>();
    auto request =
        QVNetwork::reqForCustomeWithUrl(server.url("/x"), {}, false, recordInto(reply), context.get());
    // No events are pumped between the start and this line, so the context is already gone when
    // the reply could be delivered.
    context.reset();
    // The call count cannot serve as the signal here because it has to stay 0. The agent dropping
    // the request from its record shows that the request is over.
    ASSERT_TRUE(pumpUntil([&] { return !QVNetworkAgent::sharedAgent().isRecorded(request); }));
    pumpEvents(5);
    EXPECT_EQ(reply->calls, 0);
}

TEST_F(NetworkTest, ServerMethodCarriesUidSessionAndSignature)
{
    QVNetwork::setApiAddress("https://api.vesmar.test/api");
    // The first row has neither uid nor session and uses GET, the second has both and uses POST,
    // so the common fields are checked in the query as well as in the body.
    struct Case {
        int uid;
        QString session;
        bool isPost;
    } cases[] = {{0, "", false}, {1001, "sess-1", true}};
    for (const Case &c : cases) {
        QVCurrentUser::setUid(c.uid);
        // The session is copied into the provider, because the provider stays installed until
        // TearDown(), when the table no longer exists.
        QVNetwork::setSessionIdProvider([s = c.session] { return s; });
        auto reply = std::make_shared<MethodReply>();
        // The caller's own "token" collides with the name of the signature field; the check
        // further down expects the signature to win.
        QVNetwork::reqWithMethod("vm.wallet.bind", {{"page", "1"}, {"token", "caller's"}}, c.isPost,
                                 recordMethod(reply));
        auto task = fake->last();
        ASSERT_TRUE(task);
        EXPECT_EQ(task->request.method, c.isPost ? "POST" : "GET");
        // The same encoded pairs travel in the body for POST and in the query for GET, so one
        // parser can read both.
        const QString sent =
            c.isPost ? QString::fromUtf8(task->request.body) : task->request.url.query(QUrl::FullyEncoded);
        QUrlQuery query(sent);
        EXPECT_EQ(task->request.url.toString(QUrl::RemoveQuery), "https://api.vesmar.test/api");
        EXPECT_EQ(query.queryItemValue("cmd"), "vm.wallet.bind");
        EXPECT_EQ(query.queryItemValue("uid"), QString::number(c.uid));
        EXPECT_EQ(query.queryItemValue("ctype"), "3");
        EXPECT_EQ(query.queryItemValue("platform"), "0");
        EXPECT_EQ(query.queryItemValue("page"), "1");
        // Without a session the field is left out altogether, not sent empty.
        EXPECT_EQ(query.hasQueryItem("session_token"), !c.session.isEmpty());
        if (!c.session.isEmpty()) {
            EXPECT_EQ(query.queryItemValue("session_token"), c.session);
        }
        // Rebuilds the signature from what was really sent. The token cannot sign itself, so it is
        // left out, and the values are decoded first because the signature covers the plain text,
        // not its percent-encoded form.
        Params signedParams;
        for (const auto &item : query.queryItems(QUrl::FullyDecoded))
            if (item.first != "token")
                signedParams.insert(item.first, item.second);
        EXPECT_EQ(query.queryItemValue("token"), QVUdpNetwork::secretKeyWithParamer(signedParams));
        EXPECT_EQ(query.queryItemValue("token").size(), 32);

        // The code is the string "0" here and a number in the next test; both have to come out as
        // an int.
        task->respond(200, R"({"code":"0","msg":"ok","data":{"n":1}})");
        ASSERT_TRUE(pumpUntil([&] { return reply->calls == 1; }));
        EXPECT_TRUE(reply->success);
        EXPECT_EQ(reply->code, 0);
        EXPECT_EQ(reply->msg, "ok");
        EXPECT_EQ(reply->data.toObject().value("n").toInt(), 1);
    }
}

TEST_F(NetworkTest, ServerMethodFailuresAndTheForcedExit)
{
    QVNetwork::setApiAddress("https://api.vesmar.test/api");
    QObject observer;
    int forcedExits = 0;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, QVUserDidExistForReqErrorNotification,
        [&](const platform::Notification &) { ++forcedExits; });
    // A well-formed answer counts as a success even when it carries an error code, so 10002
    // arrives with success true and also posts one forced exit. A body that is not a JSON object
    // gives -2, a failed transfer gives -1, and neither of these posts an exit.
    struct Case {
        QByteArray body;
        bool transferError;
        bool success;
        int code;
        QString msg;
        int exits;
    } cases[] = {
        {R"({"code":10002,"msg":"登录过期","data":null})", false, true, 10002, "登录过期", 1},
        {"<html>oops</html>", false, false, -2, "返回内容格式错误", 0},
        {"[1,2]", false, false, -2, "返回内容格式错误", 0},
        {"", true, false, -1, "网络请求失败，请重试", 0},
    };
    for (const Case &c : cases) {
        forcedExits = 0;
        auto reply = std::make_shared<MethodReply>();
        // Starts at -1, so the check for 0 below also fails if the completion has not run.
        int exitsAtReply = -1;
        QVNetwork::reqWithMethod("vm.x", {}, false,
                                 [&, reply](bool s, int code, const QString &msg, const QJsonValue &d) {
                                     exitsAtReply = forcedExits;
                                     recordMethod(reply)(s, code, msg, d);
                                 });
        if (c.transferError)
            fake->last()->fail(QVNetworkError::url(QVNetworkError::TimedOut, "timed out"));
        else
            fake->last()->respond(200, c.body);
        ASSERT_TRUE(pumpUntil([&] { return reply->calls == 1; }));
        // The exit notification follows the reply, so more events are pumped before it is counted.
        pumpEvents(5);
        EXPECT_EQ(reply->success, c.success) << c.body.toStdString();
        EXPECT_EQ(reply->code, c.code);
        EXPECT_EQ(reply->msg, c.msg);
        EXPECT_EQ(forcedExits, c.exits) << c.body.toStdString();
        EXPECT_EQ(exitsAtReply, 0); // the caller hears the reply first
    }
}

TEST_F(NetworkTest, ServerMethodGoesOnlyToHttpsOrTheLoopback)
{
    struct Case {
        QString address;
        bool sent;
    } cases[] = {
        {"https://api.vesmar.test/api", true}, {"http://127.0.0.1:9080/api", true},
        {"http://localhost/api", true},        {"http://[::1]:80/api", true},
        {"http://api.vesmar.test/api", false}, {"http://10.0.0.1/api", false},
        {"ftp://api.vesmar.test/api", false},  {"", false},
    };
    for (const Case &c : cases) {
        // An empty string would bring back the built-in https address and the request would be
        // sent, so that row uses a text without a scheme.
        QVNetwork::setApiAddress(c.address.isEmpty() ? QStringLiteral("nothing-usable") : c.address);
        // The fake keeps the tasks of earlier rows, so a new one shows as growth and not as a
        // count of one.
        const size_t before = fake->tasks.size();
        auto reply = std::make_shared<MethodReply>();
        auto request = QVNetwork::reqWithMethod("vm.x", {}, false, recordMethod(reply));
        EXPECT_EQ(fake->tasks.size() > before, c.sent) << c.address.toStdString();
        EXPECT_EQ(request != nullptr, c.sent);
        if (!c.sent) {
            // A refused request returns null, yet its completion still runs, so a caller can
            // handle it like a failed transfer.
            ASSERT_TRUE(pumpUntil([&] { return reply->calls == 1; }));
            EXPECT_FALSE(reply->success);
            EXPECT_EQ(reply->code, -1);
        } else {
            // Nobody answers this fake task, so it is stopped before the next row changes the
            // address.
            request->stop();
        }
    }
    // The shipped address is https.
    QVNetwork::setApiAddress({});
    EXPECT_TRUE(QVNetwork::apiAddress().startsWith("https://"));
    EXPECT_TRUE(QVNetwork::backUsableHost().startsWith("https://"));
    EXPECT_TRUE(QVNetwork::backUsableHost().endsWith("/api?c=file&m=upFile&dataType=json"));
}

TEST_F(NetworkTest, UploadSendsOneFilePartAndAnswersTheStoredUrl)
{
    useRealTransport();
    LoopbackHttpServer server;
    QByteArray answer = R"({"img_path":"upload/2026/a.jpg"})";
    // The handler reads answer by reference, so assigning a new text later in the test changes
    // what the server says next.
    server.handler = [&](const HttpExchange &) { return HttpAnswer{200, {}, answer}; };
    QVNetwork::setUploadAddress(server.url("/api?c=file&m=upFile&dataType=json"));
    const QString path = platform::Sandbox::tmp() + "/photo.jpg";
    writeAll(path, "JPEGDATA");

    struct Result {
        int calls = 0;
        bool success = false;
        QString url, error;
    };
    auto progress = std::make_shared<QVProgress>();
    // Uploads one file and pumps until its completion has run, so the struct it returns by value
    // is already filled in.
    auto run = [&](const QString &file, const QString &ext) {
        auto result = std::make_shared<Result>();
        QVNetwork::reqForUploadWithFilepath(
            file, ext, [progress](const QVProgress &p) { *progress = p; },
            [result](bool s, const QString &url, const QString &error) {
                ++result->calls;
                result->success = s;
                result->url = url;
                result->error = error;
            });
        EXPECT_TRUE(pumpUntil([&] { return result->calls == 1; }));
        return *result;
    };

    // The extra text is appended to the upload address as it stands, so it has to bring its own
    // leading ampersand.
    Result ok = run(path, "&kind=avatar");
    EXPECT_TRUE(ok.success);
    // Without this check the comparison below would also hold for 0 and 0, when no progress was
    // reported at all.
    EXPECT_GT(progress->totalUnitCount, 0);
    EXPECT_EQ(progress->completedUnitCount, progress->totalUnitCount);
    // The server answers a relative path. It is joined to the scheme, host and port of the upload
    // address, without that address's query.
    EXPECT_EQ(ok.url, QStringLiteral("http://127.0.0.1:%1/upload/2026/a.jpg").arg(server.port()));
    ASSERT_EQ(server.received.size(), 1);
    const HttpExchange &e = server.received[0];
    EXPECT_EQ(e.method, "POST");
    EXPECT_EQ(e.path, "/api?c=file&m=upFile&dataType=json&kind=avatar");
    EXPECT_TRUE(e.headers.value("content-type").startsWith("multipart/form-data; boundary="));
    // The part carries the base name of the file and not its local folder. The type is text/plain
    // even for a picture.
    EXPECT_TRUE(
        e.body.contains("Content-Disposition: form-data; name=\"filename\"; filename=\"photo.jpg\"\r\n"
                        "Content-Type: text/plain\r\n\r\nJPEGDATA\r\n"));

    // An empty path in the answer, an answer that is not JSON and a local file that cannot be read
    // all end in the same text.
    answer = R"({"img_path":""})";
    EXPECT_EQ(run(path, {}).error, "文件上传失败，请重试");
    answer = "not json";
    EXPECT_EQ(run(path, {}).error, "文件上传失败，请重试");
    EXPECT_EQ(run(platform::Sandbox::tmp() + "/missing.jpg", {}).error, "文件上传失败，请重试");
    // A refused address has a message of its own, different from the one for a bad answer or an
    // unreadable file.
    const int sentBefore = int(server.received.size());
    QVNetwork::setUploadAddress("http://files.vesmar.test/api?c=file"); // not https, not here
    EXPECT_EQ(run(path, {}).error, "获取文件服务器失败，请稍后重试");
    EXPECT_EQ(server.received.size(), sentBefore);
}

namespace {

// Serves one file with an ETag and byte ranges; can drop the connection part-way.
struct FileServer {
    LoopbackHttpServer server;
    QByteArray content;
    // The quotation marks belong to the ETag value; it is compared byte for byte with the If-Range
    // header.
    QByteArray etag = "\"v1\"";
    qint64 cutAfter = -1; // bytes of the body sent before the connection drops
    bool stall = false;   // with cutAfter: the connection stays open instead
    int status = 200;
    bool unaskedRange = false; // answers 206 for a range nobody asked for

    // The handler captures this object, so a FileServer has to stay where it was built. The
    // content repeats the alphabet, which makes a wrongly joined piece visible: byte 400 is the
    // letter at 400 % 26 = 10, a "k".
    explicit FileServer(int size = 1000)
    {
        for (int i = 0; i < size; ++i)
            content += char('a' + i % 26);
        server.handler = [this](const HttpExchange &e) {
            if (status != 200)
                return HttpAnswer{status, {}, "{\"error\":\"gone\"}"};
            HttpAnswer a;
            a.headers = {{"ETag", etag}, {"Accept-Ranges", "bytes"}};
            qint64 from = 0;
            const QByteArray range = unaskedRange ? QByteArray("bytes=500-") : e.headers.value("range");
            // A range is honoured only while If-Range names the current ETag. Otherwise the whole
            // file goes out with status 200, which tells the client to start over.
            if (range.startsWith("bytes=") && (unaskedRange || e.headers.value("if-range") == etag)) {
                // For "bytes=400-" the dash is at index 9, so the 3 characters from index 6 give
                // 400. With 1000 bytes of content the answer then says "bytes 400-999/1000".
                from = range.mid(6, range.indexOf('-') - 6).toLongLong();
                a.status = 206;
                a.headers.append({"Content-Range", "bytes " + QByteArray::number(from) + "-" +
                                                       QByteArray::number(content.size() - 1) + "/" +
                                                       QByteArray::number(content.size())});
            }
            a.body = content.mid(from);
            if (cutAfter >= 0) {
                // The full length is declared before the body is shortened, so the client can tell
                // that bytes are missing: 1000 announced, 400 sent.
                a.declaredLength = a.body.size();
                a.body = a.body.left(cutAfter);
                a.keepOpen = stall;
                // The cut applies to one answer; the request that resumes gets all the remaining
                // bytes.
                cutAfter = -1;
            }
            return a;
        };
    }
};

} // namespace

TEST_F(NetworkTest, DownloadResumesWithRangeAndReplacesTheTargetOnlyOnSuccess)
{
    useRealTransport();
    FileServer files;
    const QString target = platform::Sandbox::documents() + "/video.mp4";
    writeAll(target, "OLD");
    const QString url = files.server.url("/media/video.mp4");

    // The connection drops after 400 bytes: a failure, the old file stays.
    files.cutAfter = 400;
    auto first = std::make_shared<CustomReply>();
    QVNetwork::reqForDownloadWithUrl(url, target, {}, recordInto(first));
    ASSERT_TRUE(pumpUntil([&] { return first->calls == 1; }, 10000));
    EXPECT_FALSE(first->success);
    EXPECT_FALSE(first->error.isNull());
    EXPECT_EQ(readAll(target), "OLD");
    // The agent finds the partial file by the target path, which is how a later request for the
    // same target can pick it up.
    const QString partial = QVNetworkAgent::sharedAgent().incompleteDownloadTempPathForDownloadPath(target);
    EXPECT_EQ(readAll(partial), files.content.left(400));

    // The next start asks for the rest and completes the file.
    auto second = std::make_shared<CustomReply>();
    qint64 lastCompleted = 0, lastTotal = 0;
    QVNetwork::reqForDownloadWithUrl(
        url, target,
        [&](const QVProgress &p) {
            lastCompleted = p.completedUnitCount;
            lastTotal = p.totalUnitCount;
        },
        recordInto(second));
    ASSERT_TRUE(pumpUntil([&] { return second->calls == 1; }, 10000));
    EXPECT_TRUE(second->success) << second->error.localizedDescription.toStdString();
    EXPECT_TRUE(second->data.isNull());
    ASSERT_EQ(files.server.received.size(), 2);
    EXPECT_EQ(files.server.received[1].headers.value("range"), "bytes=400-");
    EXPECT_EQ(files.server.received[1].headers.value("if-range"), "\"v1\"");
    EXPECT_EQ(readAll(target), files.content);
    // Progress counts the whole file: the 400 bytes already on disk are included, so it ends at
    // 1000 and not at the 600 that were fetched now.
    EXPECT_EQ(lastCompleted, 1000);
    EXPECT_EQ(lastTotal, 1000);
    // Both leftovers have to go after a success, or the next download to this target would try to
    // resume a finished one.
    EXPECT_FALSE(QFile::exists(partial));
    EXPECT_FALSE(QFile::exists(QVNetworkAgent::resumeDataPathForIncompletePath(partial)));

    // A changed file on the server is fetched whole, not glued onto old bytes.
    files.cutAfter = 300;
    auto third = std::make_shared<CustomReply>();
    QVNetwork::reqForDownloadWithUrl(url, target, {}, recordInto(third));
    ASSERT_TRUE(pumpUntil([&] { return third->calls == 1; }, 10000));
    // The 300 bytes kept by the third request belong to "v1". Its If-Range no longer matches, so
    // the server sends all 1000 bytes, and the upper-case content would betray any old lower-case
    // ones.
    files.etag = "\"v2\"";
    files.content = files.content.toUpper();
    auto fourth = std::make_shared<CustomReply>();
    QVNetwork::reqForDownloadWithUrl(url, target, {}, recordInto(fourth));
    ASSERT_TRUE(pumpUntil([&] { return fourth->calls == 1; }, 10000));
    EXPECT_TRUE(fourth->success);
    EXPECT_EQ(readAll(target), files.content);
}

TEST_F(NetworkTest, StoppingARealDownloadMidwayResumesOnTheNextStart)
{
    useRealTransport();
    FileServer files(300000);
    // Sends 100000 of the 300000 bytes and then holds the connection open, so the request is still
    // running when it is stopped.
    files.cutAfter = 100000;
    files.stall = true;
    const QString target = platform::Sandbox::documents() + "/track.mp3";
    const QString partial = QVNetworkAgent::sharedAgent().incompleteDownloadTempPathForDownloadPath(target);
    auto reply = std::make_shared<CustomReply>();
    auto request =
        QVNetwork::reqForDownloadWithUrl(files.server.url("/track.mp3"), target, {}, recordInto(reply));
    // The server has stalled part-way; some of the body is in the partial file.
    ASSERT_TRUE(pumpUntil([&] { return QFileInfo(partial).size() > 0; }, 10000));
    request->stop();
    pumpEvents(5);
    // A stop is not a failure: the caller hears nothing and no target file appears.
    EXPECT_EQ(reply->calls, 0);
    EXPECT_FALSE(QFile::exists(target));
    const QJsonObject resume =
        QJsonDocument::fromJson(readAll(QVNetworkAgent::resumeDataPathForIncompletePath(partial))).object();
    // The byte count in the resume data has to equal the size of the partial file. The next range
    // starts at that count, so a difference would leave a gap or write bytes twice.
    const qint64 kept = resume.value("bytes").toInteger();
    ASSERT_GT(kept, 0);
    EXPECT_EQ(QFileInfo(partial).size(), kept);

    // The same request object can be started again after a stop. It gets new blocks here, and the
    // stall was used up by the first answer, so this one runs to the end.
    request->startWithCompletionBlockWithSuccess(
        [reply](const auto &) { reply->success = true, ++reply->calls; },
        [reply](const auto &) { ++reply->calls; });
    ASSERT_TRUE(pumpUntil([&] { return reply->calls == 1; }, 10000));
    EXPECT_TRUE(reply->success);
    ASSERT_EQ(files.server.received.size(), 2);
    EXPECT_EQ(files.server.received[1].headers.value("range"), "bytes=" + QByteArray::number(kept) + "-");
    // EXPECT_EQ would print both arrays of 300000 bytes if they differed.
    EXPECT_TRUE(readAll(target) == files.content);
}

TEST_F(NetworkTest, RefusedDownloadKeepsTheOldFileAndReportsTheBody)
{
    useRealTransport();
    FileServer files;
    files.status = 404;
    const QString target = platform::Sandbox::documents() + "/doc.pdf";
    writeAll(target, "OLD");
    auto reply = std::make_shared<CustomReply>();
    auto request =
        QVNetwork::reqForDownloadWithUrl(files.server.url("/doc.pdf"), target, {}, recordInto(reply));
    ASSERT_TRUE(pumpUntil([&] { return reply->calls == 1; }, 10000));
    EXPECT_FALSE(reply->success);
    // Unlike a custom request, a download treats an error status as a failure. The server's
    // explanation stays readable through responseData() and is not written to the target.
    EXPECT_EQ(reply->error.code, QVNetworkError::BadServerResponse);
    EXPECT_EQ(request->responseData(), "{\"error\":\"gone\"}");
    EXPECT_EQ(readAll(target), "OLD");

    // Part of a file nobody asked for is no download either.
    files.status = 200;
    files.unaskedRange = true;
    // The test writes a partial file but no resume data for it. The server then answers 206 with
    // bytes 500 to 999; taking that as the file would replace the target with half of it.
    writeAll(QVNetworkAgent::sharedAgent().incompleteDownloadTempPathForDownloadPath(target), "STALE");
    auto partial = std::make_shared<CustomReply>();
    QVNetwork::reqForDownloadWithUrl(files.server.url("/doc.pdf"), target, {}, recordInto(partial));
    ASSERT_TRUE(pumpUntil([&] { return partial->calls == 1; }, 10000));
    EXPECT_FALSE(partial->success);
    EXPECT_EQ(readAll(target), "OLD");
}

TEST_F(NetworkTest, DownloadIntoAFolderKeepsAPlainBaseName)
{
    const QString folder = platform::Sandbox::documents() + "/downloads";
    QDir().mkpath(folder);
    // The name is the last part of the decoded path. Decoding "..%2F..%2Fescape.txt" gives
    // "../../escape.txt", of which "escape.txt" remains, so the result cannot leave the folder.
    // "%2E%2E" decodes to ".." and the bare "/" has no last part, so both are refused.
    struct Case {
        QString url;
        QString expected; // empty: refused
    } cases[] = {
        {"https://cdn.example/a/b/clip.mp4?x=1", folder + "/clip.mp4"},
        {"https://cdn.example/a/..%2F..%2Fescape.txt", folder + "/escape.txt"},
        {"https://cdn.example/a/%2E%2E", ""},
        {"https://cdn.example/", ""},
    };
    for (const Case &c : cases) {
        const QString path = QVNetworkAgent::downloadTargetPath(folder, QUrl(c.url));
        EXPECT_EQ(path, c.expected) << c.url.toStdString();
        if (!path.isEmpty()) {
            EXPECT_TRUE(platform::Sandbox::isInside(path, folder));
        }
    }
    // A target that is not a folder is taken as the complete file path, and the name in the URL
    // plays no part.
    EXPECT_EQ(QVNetworkAgent::downloadTargetPath(folder + "/given.bin", QUrl("https://cdn.example/x")),
              folder + "/given.bin");

    // A refused name fails the download before anything is sent.
    auto reply = std::make_shared<CustomReply>();
    QVNetwork::reqForDownloadWithUrl("https://cdn.example/", folder, {}, recordInto(reply));
    ASSERT_TRUE(pumpUntil([&] { return reply->calls == 1; }));
    EXPECT_FALSE(reply->success);
    EXPECT_TRUE(fake->tasks.empty());
}

TEST_F(NetworkTest, StoppingADownloadStoresItsResumeDataForTheNextStart)
{
    const QString target = platform::Sandbox::documents() + "/big.bin";
    // The request is built directly, so the test can start and stop the same object several times.
    // A complete URL serves as its method name.
    auto request = std::make_shared<QVBaseRequest>();
    request->setMethodName("https://cdn.example/big.bin");
    request->setResumableDownloadPath(target);
    request->start();
    auto task = fake->last();
    ASSERT_TRUE(task && task->isDownload);
    EXPECT_TRUE(task->resumeDataIn.isEmpty());
    // This is what the fake task hands back when it is cancelled, so it has to be set before
    // stop().
    task->resumeDataOut = QVQtHttpTransport::resumeDataFor(task->request.url, 10, "\"e\"");
    request->stop();
    EXPECT_TRUE(task->cancelled);

    request->start();
    // last() is now the second task while the variable still holds the first, so the data given
    // out by one is compared with the data taken in by the other.
    EXPECT_EQ(fake->last()->resumeDataIn, task->resumeDataOut);
    EXPECT_EQ(fake->last()->partialPath, task->partialPath);

    // Invalid resume data is thrown away: the next start is fresh.
    request->stop();
    // Written after stop(), because stopping is what stores resume data at this path.
    writeAll(QVNetworkAgent::resumeDataPathForIncompletePath(task->partialPath), "not resume data");
    request->start();
    EXPECT_TRUE(fake->last()->resumeDataIn.isEmpty());
}

// TLS against a self-signed certificate: refused, also with invalid certificates "allowed".
TEST_F(NetworkTest, HttpsRefusesAnUntrustedCertificate)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "child processes blind ThreadSanitizer";
#endif
    QTemporaryDir dir;
    const QString key = dir.filePath("key.pem"), cert = dir.filePath("cert.pem");
    QProcess openssl;
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days",
                   "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-batch"});
    // waitForFinished() also returns false when the program could not be started, so a machine
    // without openssl skips the test instead of failing it.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0)
        GTEST_SKIP() << "openssl is not installed";
    useRealTransport();
    QFile keyFile(key), certFile(cert);
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
    auto *ssl = new QSslServer;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // Certificate and key are in place before the loopback server takes over the socket server, so
    // they are ready for the first handshake.
    config.setLocalCertificate(QSslCertificate(certFile.readAll()));
    config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    ssl->setSslConfiguration(config);
    LoopbackHttpServer server(ssl);
    server.handler = [](const HttpExchange &) { return HttpAnswer{200, {}, "secret page"}; };

    for (bool allowInvalid : {false, true}) {
        QVNetworkConfig::sharedConfig().setAllowInvalidCertificates(allowInvalid);
        auto reply = std::make_shared<CustomReply>();
        QVNetwork::reqForCustomeWithUrl(server.url("/x", "https"), {}, false, recordInto(reply));
        ASSERT_TRUE(pumpUntil([&] { return reply->calls == 1; }, 10000));
        EXPECT_FALSE(reply->success) << allowInvalid;
        // The exact code matters: a refused connection or a time-out would also be a failure, but
        // would say nothing about the certificate.
        EXPECT_EQ(reply->error.code, QVNetworkError::ServerCertificateUntrusted);
    }
    // The client gives up during the handshake, before it sends a request, so the handler has
    // nothing to answer in either pass.
    EXPECT_TRUE(server.received.isEmpty());
}
