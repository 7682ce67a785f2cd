/*
 * Starts a development server, in this process or as a child program, and calls it through the
 * real client library. The fixture starts the server, points the client library at it and clears
 * the settings afterwards; Caller sends a method and pumps events until the reply arrives. Further
 * tests check the envelope reader and the reply writer against QJsonDocument, and number
 * parameters against a table. The cookie, uid and server address in ConfigApi are shared by the
 * whole process, so a test that sets them also resets them.
 */
#include "devserver/lib/DevServer.h"
#include "devserver/lib/DevServerImpl.h"
#include "devserver/lib/HttpFiles.h"
#include "sdk/ConfigApi.h"
#include "sdk/JsonText.h"
#include "sdk/ReqClient.h"
#include "support/DevServerClient.h"
#include "support/Pump.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using vesmar::test::pumpUntil;

namespace {

// Sends one method through the real client library and gives back the reply body.
class Caller : public ReqClientDelegate {
public:
    // Comes in on a thread of the client library, not the one waiting in call(), hence the lock.
    void onResponce(quint32 reqId, quint32 code, const QString &data) override
    {
        std::lock_guard lock(m_mutex);
        // A transport failure is stored as text that is not JSON, so call() returns an empty
        // object for it and value("code").toInt(-1) gives -1, not a false success.
        m_bodies[qint32(reqId)] = code == 0 ? data : QStringLiteral("<transport %1>").arg(code);
    }

    // Blocks until the reply with its own id is stored, and gives an empty object if none comes in
    // time.
    QJsonObject call(const QString &method, const QJsonObject &params = {})
    {
        const qint32 id = ++m_nextId;
        const QString data = params.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(params).toJson());
        m_client.requestWithId(id, method, data);
        // The lock is taken anew for each look and is free between looks; held throughout, it
        // would keep onResponce() from storing the reply.
        const bool answered = pumpUntil([&] {
            std::lock_guard lock(m_mutex);
            return m_bodies.count(id) > 0;
        });
        if (!answered)
            return {};
        std::lock_guard lock(m_mutex);
        return QJsonDocument::fromJson(m_bodies[id].toUtf8()).object();
    }

    // Registered in the constructor body, when the mutex and the map that onResponce() uses
    // already exist.
    Caller() { m_client.setDelegate(this); }

private:
    ReqClient m_client;
    std::mutex m_mutex;
    std::map<qint32, QString> m_bodies;
    qint32 m_nextId = 0;
};

class DevServerTest : public ::testing::Test {
protected:
    // A failed start ends the set-up and the test body is not run. Cookie and uid are cleared so
    // that a test begins signed out, whatever ran before it.
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        vesmar::test::useForClientLibrary(server);
        ConfigApi::setCookie(QString());
        ConfigApi::setUid(0);
    }
    // GoogleTest runs this even after a failed ASSERT in the test body, so a session or server
    // address does not leak into the next test.
    void TearDown() override
    {
        ConfigApi::setCookie(QString());
        ConfigApi::setUid(0);
        ConfigApi::setServerOverride(QString(), QString());
    }

    // Fetches one path and reports the HTTP status, which is 0 if no response came at all.
    QByteArray httpGet(const QString &path, int *status)
    {
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(server.httpBaseUrl() + path)));
        pumpUntil([&] { return reply->isFinished(); });
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        // The manager owns the reply as its parent; deleting the reply first takes it off the
        // manager's list, so it is not deleted twice.
        delete reply;
        return body;
    }

    // Declared before the caller and so destroyed after it: the client closes while its server is
    // still there.
    devserver::DevServer server;
    Caller caller;
};

TEST_F(DevServerTest, LatestVersionIsOfferedOnlyToOlderClients)
{
    const QJsonObject older = caller.call("vm.basic.getLatestVersion", {{"version", "1.0.0"}});
    // The default of -1 keeps a missing code from passing for 0, which means success.
    ASSERT_EQ(older.value("code").toInt(-1), 0);
    const QJsonObject data = older.value("data").toObject();
    EXPECT_EQ(data.value("version").toString(), QStringLiteral("1.1.0"));
    EXPECT_TRUE(data.value("force_up").isDouble());
    EXPECT_FALSE(data.value("remark").toString().isEmpty());
    EXPECT_TRUE(data.value("download").toString().startsWith(server.httpBaseUrl() + "/"));

    // The same version and a newer one with fewer parts. Both calls succeed, and an empty version
    // tells the client there is nothing to install.
    for (const char *current : {"1.1.0", "2.0"}) {
        const QJsonObject up = caller.call("vm.basic.getLatestVersion", {{"version", current}});
        EXPECT_EQ(up.value("code").toInt(-1), 0);
        EXPECT_EQ(up.value("data").toObject().value("version").toString(), QString()) << current;
    }
}

TEST_F(DevServerTest, ScreenAndIndexDataHaveTheShapesTheAppReads)
{
    const QJsonObject screen = caller.call("vm.basic.screen", {{"uid", "0"}});
    ASSERT_EQ(screen.value("code").toInt(-1), 0);
    const QJsonArray ads = screen.value("data").toObject().value("list").toArray();
    ASSERT_FALSE(ads.isEmpty());
    EXPECT_TRUE(ads.first().toObject().value("img_url").toString().startsWith(server.httpBaseUrl()));

    const QJsonObject index =
        caller.call("vm.basic.getIndexData", {{"date", "2026-03-02"}, {"page", "1"}, {"limit", "20"}});
    ASSERT_EQ(index.value("code").toInt(-1), 0);
    const QJsonObject data = index.value("data").toObject();
    const QJsonArray days = data.value("day").toArray();
    // A week counted from the requested date, both ends included: 2 March to 8 March.
    ASSERT_EQ(days.size(), 7);
    EXPECT_EQ(days.first().toString(), QStringLiteral("2026-03-02"));
    EXPECT_EQ(days.last().toString(), QStringLiteral("2026-03-08"));
    const QJsonArray balls = data.value("ball").toArray();
    ASSERT_FALSE(balls.isEmpty());
    const QJsonObject first = balls.first().toObject();
    EXPECT_EQ(first.value("ball_id").toString(), QStringLiteral("1"));
    EXPECT_EQ(first.value("ball_name").toString(), QStringLiteral("羽毛球"));
    // The JSON type is part of the contract: prices and icons are text, while place_num is a
    // number.
    for (const char *key : {"icon", "icon_placeholder", "place_price"})
        EXPECT_TRUE(first.value(key).isString()) << key;
    EXPECT_TRUE(first.value("place_num").isDouble());

    // Without a readable date the week starts today (server time).
    const QJsonArray fallback = caller.call("vm.basic.getIndexData", {{"date", "nonsense"}})
                                    .value("data")
                                    .toObject()
                                    .value("day")
                                    .toArray();
    // Today's date changes, so only the length and the date format are checked.
    ASSERT_EQ(fallback.size(), 7);
    EXPECT_TRUE(QDate::fromString(fallback.first().toString(), "yyyy-MM-dd").isValid());
}

TEST_F(DevServerTest, UserInfoComesFromTheSessionNeverFromAClaimedUid)
{
    // No session, or an unknown one: a plain error, not one of the forced-logout codes.
    for (const QString &cookie : {QString(), QStringLiteral("session_id=unknown")}) {
        ConfigApi::setCookie(cookie);
        // The claimed uid goes out in the envelope and in the parameters, and neither may stand in
        // for a session.
        ConfigApi::setUid(5);
        const QJsonObject reply = caller.call("vm.Member.User.getUserInfo", {{"uid", "5"}, {"is_all", "1"}});
        EXPECT_EQ(reply.value("code").toInt(), devserver::kCodeNotLoggedIn);
        EXPECT_FALSE(reply.value("msg").toString().isEmpty());
        for (int forced : {10002, 100010, 110105, 110111})
            EXPECT_NE(reply.value("code").toInt(), forced);
    }

    // The session belongs to 2001 while the request claims 5, and both users have a profile. The
    // reply must carry 2001's guid and nickname, which shows that the claim is ignored.
    const QString session = server.createSession(2001);
    server.setUser(2001, {{"nickname", "小明"}, {"phone", "13800000000"}});
    server.setUser(5, {{"nickname", "别人"}});
    ConfigApi::setCookie("session_id=" + session);
    ConfigApi::setUid(5);
    const QJsonObject reply = caller.call("vm.Member.User.getUserInfo", {{"uid", "5"}, {"is_all", "1"}});
    ASSERT_EQ(reply.value("code").toInt(-1), 0);
    const QJsonObject data = reply.value("data").toObject();
    EXPECT_EQ(data.value("guid").toInteger(), 2001);
    EXPECT_EQ(data.value("nickname").toString(), QStringLiteral("小明"));
    // Only nickname and phone were set, so these fields come from defaults that must still have
    // the right JSON type.
    for (const char *key :
         {"real_name", "head_url", "user_level_name", "overage", "payment_name", "win_rate"})
        EXPECT_TRUE(data.value(key).isString()) << key;
    for (const char *key : {"gender", "total_num", "win_num", "wait_pay_num", "not_start_num", "conduct_num",
                            "wait_assess_num", "quit_num"})
        EXPECT_TRUE(data.value(key).isDouble()) << key;

    // The client still sends the old cookie, but the server no longer knows it, so the answer is
    // the same as for a caller who never signed in.
    server.removeSession(session);
    EXPECT_EQ(caller.call("vm.Member.User.getUserInfo").value("code").toInt(), devserver::kCodeNotLoggedIn);
}

TEST_F(DevServerTest, HandlersScriptsAndUnknownMethods)
{
    const QJsonObject unknown = caller.call("vm.no.such");
    EXPECT_EQ(unknown.value("code").toInt(), devserver::kCodeUnknownMethod);
    // The message must contain at least one Chinese character, so that it can be shown to the
    // user.
    EXPECT_TRUE(unknown.value("msg").toString().contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]")));

    const QString session = server.createSession(42);
    ConfigApi::setCookie("session_id=" + session);
    // SetUp() cleared the client's uid, so the 42 that the handler sees can only come from the
    // session.
    server.setHandler("vm.test.scripted", [](const devserver::Request &r) {
        return devserver::Reply::ok(QJsonObject{{"uid", r.uid}, {"page", r.param("page")}});
    });
    const QJsonObject handled = caller.call("vm.test.scripted", {{"page", "2"}});
    EXPECT_EQ(handled.value("data").toObject().value("uid").toInteger(), 42);
    EXPECT_EQ(handled.value("data").toObject().value("page").toString(), QStringLiteral("2"));

    // The handler is still registered here; a scripted code takes precedence over it.
    server.setReplyCode("vm.test.scripted", 500, "服务器繁忙");
    const QJsonObject scripted = caller.call("vm.test.scripted");
    EXPECT_EQ(scripted.value("code").toInt(), 500);
    EXPECT_EQ(scripted.value("msg").toString(), QStringLiteral("服务器繁忙"));
    // Both steps are needed before the method is unknown again: with the script gone, the handler
    // would otherwise answer.
    server.clearScript("vm.test.scripted");
    server.removeHandler("vm.test.scripted");
    EXPECT_EQ(caller.call("vm.test.scripted").value("code").toInt(), devserver::kCodeUnknownMethod);
    // Handled, scripted and unknown calls all count: one of each makes 3.
    EXPECT_EQ(server.requestCount("vm.test.scripted"), 3);
}

TEST_F(DevServerTest, HttpServesTheFolderAndNothingOutsideIt)
{
    int status = 0;
    EXPECT_TRUE(httpGet("/", &status).contains("<html"));
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(httpGet("/images/ball_1.svg", &status).contains("<svg"));
    EXPECT_EQ(status, 200);
    httpGet("/missing.png", &status);
    EXPECT_EQ(status, 404);

    // Traversal and links out of the folder are refused.
    QTemporaryDir dir;
    const QString root = dir.path() + "/root";
    QDir().mkpath(root + "/sub");
    // The temporary QFile closes at the end of the statement and leaves an empty file, which is
    // enough for resolving a path.
    QFile(root + "/sub/a.txt").open(QIODevice::WriteOnly);
    QFile secret(dir.path() + "/secret.txt");
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.close();
    QFile::link(dir.path() + "/secret.txt", root + "/link.txt");
    // Compared in canonical form because the temporary folder may itself lie behind a symbolic
    // link.
    EXPECT_EQ(devserver::HttpFiles::resolve(root, "/sub/a.txt"),
              QFileInfo(root + "/sub/a.txt").canonicalFilePath());
    // One file answers both names of an agreement.
    QFile(root + "/user_agreement.htm").open(QIODevice::WriteOnly);
    EXPECT_EQ(devserver::HttpFiles::resolve(root, "/about/userAgreement.htm"),
              QFileInfo(root + "/user_agreement.htm").canonicalFilePath());
    // In order: a climb from the root, a climb out of a subfolder, a link whose target is outside,
    // a folder instead of a file, and a backslash as separator. An empty result means refused.
    for (const char *path : {"/../secret.txt", "/sub/../../secret.txt", "/link.txt", "/sub", "/sub\\a.txt"})
        EXPECT_TRUE(devserver::HttpFiles::resolve(root, path).isEmpty()) << path;
}

TEST(DevServerProgram, RunsAndAnswers)
{
    // Looked up relative to the working directory; run from elsewhere, the test is skipped, not
    // failed.
    const QString program = QDir::currentPath() + "/bin/vesmar-devserver";
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "vesmar-devserver not built";
#if defined(__SANITIZE_THREAD__)
    // Qt starts children the vfork way; ThreadSanitizer then no longer sees this thread's
    // locks and flags every later hand-off of the client library.
    GTEST_SKIP() << "child processes blind ThreadSanitizer";
#endif
    // The default file-server port held elsewhere (another checkout, a running scripts/run)
    // must not matter: every port is picked free.
    QUdpSocket holder;
    // The result needs no check: if the bind fails because another program has the port, the port
    // is held all the same.
    holder.bind(QHostAddress::LocalHost, devserver::kDefaultUploadPort, QAbstractSocket::DontShareAddress);
    QProcess process;
    // Merged so that a start-up error on stderr also lands in the text printed when the match
    // fails.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {"--req-port", "0", "--im-port", "0", "--http-port", "0", "--upload-port", "0"});
    ASSERT_TRUE(process.waitForStarted(3000));
    QString out;
    // Port 0 lets the system choose, so the real addresses are known only from this line of
    // output: the first capture is the request channel, the second the IM channel.
    const QRegularExpression line("request channel (127\\.0\\.0\\.1:\\d+), IM (127\\.0\\.0\\.1:\\d+)");
    QRegularExpressionMatch match;
    pumpUntil([&] {
        // Output may arrive in pieces, so it is collected and the whole text is searched each
        // time.
        out += QString::fromUtf8(process.readAll());
        match = line.match(out);
        // A program that has ended answers nothing more.
        return match.hasMatch() || process.state() == QProcess::NotRunning;
    });
    ASSERT_TRUE(match.hasMatch()) << out.toStdString();
    // Must precede the Caller's first request, which would otherwise not go to this child.
    ConfigApi::setServerOverride(match.captured(1), match.captured(2));
    Caller caller;
    const QJsonObject reply = caller.call("vm.basic.getIndexData", {{"date", "2026-03-02"}});
    // The child is stopped and the override cleared before the checks, which need only the saved
    // reply.
    process.terminate();
    process.waitForFinished(3000);
    ConfigApi::setServerOverride(QString(), QString());
    EXPECT_EQ(reply.value("code").toInt(-1), 0);
    EXPECT_EQ(reply.value("data").toObject().value("day").toArray().size(), 7);
}

// The program on a kept folder, killed with SIGKILL after a write: started again it still
// knows the session and has the write.
TEST(DevServerProgram, AKilledServerKeepsSessionsAndWrites)
{
    const QString program = QDir::currentPath() + "/bin/vesmar-devserver";
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "vesmar-devserver not built";
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "child processes blind ThreadSanitizer";
#endif
    // Declared outside both process scopes, so the folder outlives the first server and is handed
    // to the second.
    QTemporaryDir data;
    QString err;
    // Starts the program on the kept folder and points the client library at the ports it reports.
    // Ports differ from run to run, so this is needed again after the restart.
    auto run = [&](QProcess &process) {
        process.start(program, {"--req-port", "0", "--im-port", "0", "--http-port", "0", "--upload-port", "0",
                                "--data-dir", data.path()});
        EXPECT_TRUE(process.waitForStarted(3000));
        QString out;
        const QRegularExpression line("request channel (127\\.0\\.0\\.1:\\d+), IM (127\\.0\\.0\\.1:\\d+)");
        QRegularExpressionMatch match;
        pumpUntil([&] {
            // Reads stdout only; stderr is left in its own channel for the verification code
            // below.
            out += QString::fromUtf8(process.readAllStandardOutput());
            match = line.match(out);
            return match.hasMatch();
        });
        ASSERT_TRUE(match.hasMatch()) << out.toStdString();
        ConfigApi::setServerOverride(match.captured(1), match.captured(2));
    };
    QString session;
    {
        QProcess process;
        run(process);
        Caller caller;
        caller.call("vm.Member.AppLogin.getVerificationCode", {{"phone", "13800138000"}, {"type", "0"}});
        // The server prints the four-digit code on stderr, so the test can sign in without a
        // phone. The code must be requested first, as above.
        const QRegularExpression codeLine("短信验证码 (\\d{4})");
        QRegularExpressionMatch code;
        pumpUntil([&] {
            err += QString::fromUtf8(process.readAllStandardError());
            code = codeLine.match(err);
            return code.hasMatch();
        });
        ASSERT_TRUE(code.hasMatch()) << err.toStdString();
        const QJsonObject login =
            caller.call("vm.Member.AppLogin.mobileLogin",
                        {{"phone", "13800138000"}, {"verification_code", code.captured(1)}});
        session = login["data"]["session_id"].toString();
        ASSERT_FALSE(session.isEmpty());
        // Set once and kept across the restart: the second server gets the same cookie without a
        // new login.
        ConfigApi::setCookie("session_id=" + session);
        EXPECT_EQ(caller.call("vm.place.cancelOrder", {{"order_id", "200001"}})["code"].toInt(-1), 0);
        // kill() leaves the program no chance to save on exit, so whatever the next run finds was
        // stored while this one was still working.
        process.kill();
        process.waitForFinished(3000);
    }
    QProcess process;
    run(process);
    // A fresh client after the override has changed, so its request goes to the restarted server.
    Caller caller;
    const QJsonObject detail = caller.call("vm.place.getUserOrderInfo", {{"order_id", "200001"}});
    process.terminate();
    process.waitForFinished(3000);
    // There is no fixture here to tidy up, so the shared settings are reset by hand.
    ConfigApi::setServerOverride(QString(), QString());
    ConfigApi::setCookie(QString());
    EXPECT_EQ(detail["code"].toInt(-1), 0) << "still signed in";
    EXPECT_EQ(detail["data"]["order_info"]["order_state_name"].toString(), "已取消");
}

} // namespace

namespace {

// The envelope reader gives what QJsonDocument gives, also for texts only QJsonDocument reads.
TEST(DevServerEnvelope, QuickAndQtReadersAgree)
{
    // Covers odd spacing and escapes, a byte order mark, ids that are negative, fractional or too
    // large, fields of the wrong type, a missing id and a top-level array.
    const std::vector<QByteArray> texts = {
        R"({"cmd":"vm.a","cookie":"session_id=abc; x=1","data":"{\n    \"page\": \"1\"\n}\n","env":"test","id":12,"project":"vm","ua":"UA","uid":"99999999999999999999"})",
        R"({"cmd":"vm.b","id":-5,"uid":1e300,"data":""})",
        R"({"cmd":"vm.c","id":3.5,"uid":42})",
        R"({"cmd":"vm.d","id":1e300,"cookie":7,"data":7})",
        R"({"cmd":"vm.\ud800","id":1,"data":"{\"k\":\"\\ud800\"}"})", // a lone surrogate: only Qt reads it
        "\xEF\xBB\xBF{\"cmd\":\"vm.bom\",\"id\":2}",
        R"({"cmd":5,"id":1})",
        R"({"cmd":"vm.noid"})",
        R"([1,2])",
        " {\"cmd\" : \"vm.\\/\\b\\u00e9\\ud83d\\ude00\" ,\n\"id\":-0, \"uid\":-9223372036854775807}\t",
        R"({"cmd":"vm.e","id":1234567890123456789,"uid":12345678901234567890})",
        R"({"cmd":"vm.f","id":7,"data":{"page":"1"}})",
    };
    for (const QByteArray &text : texts) {
        SCOPED_TRACE(text.toStdString());
        devserver::Request quick;
        const bool read = devserver::detail::readRequest(text, &quick);
        const QJsonObject envelope = QJsonDocument::fromJson(text).object();
        // Sets out which envelopes count: id must be present, whatever its value, and cmd must be
        // text. So an id of 3.5 is accepted, while a cmd of 5 is turned down.
        const bool readable = envelope.contains("id") && envelope.value("cmd").isString();
        ASSERT_EQ(read, readable);
        if (!read)
            continue;
        // toInteger() gives 0 for 3.5 and 1e300, and the cast keeps only the low 32 bits of a
        // longer id.
        EXPECT_EQ(quick.id, qint32(envelope.value("id").toInteger()));
        EXPECT_EQ(quick.method, envelope.value("cmd").toString());
        EXPECT_EQ(quick.data, envelope.value("data").toString());
        // The parameters are JSON text inside a JSON string and are parsed a second time. Where
        // data is an object instead, as for vm.f, its text is empty and so are the parameters.
        EXPECT_EQ(quick.params, QJsonDocument::fromJson(envelope.value("data").toString().toUtf8()).object());
        EXPECT_EQ(quick.cookie, envelope.value("cookie").toString());
        // Not toInteger() here: integerOf() clamps, so a uid of 1e300 becomes the largest qint64
        // instead of 0.
        EXPECT_EQ(quick.claimedUid, devserver::detail::integerOf(envelope.value("uid")));
        EXPECT_EQ(quick.userAgent, envelope.value("ua").toString());
        EXPECT_EQ(quick.project, envelope.value("project").toString());
        EXPECT_EQ(quick.env, envelope.value("env").toString());
    }
}

// Reply bodies are QJsonDocument's text of the envelope, byte for byte.
TEST(DevServerEnvelope, ReplyBodyIsQJsonDocumentsText)
{
    // Includes integers above 2^53, which a double cannot hold exactly, negative zero, control
    // characters, text outside ASCII and nested empty containers.
    const std::vector<QJsonValue> datas = {
        QJsonValue(QJsonValue::Undefined),
        QJsonValue::Null,
        true,
        false,
        0,
        -7,
        1.5,
        1e300,
        9007199254740993LL,
        QString(),
        QStringLiteral("文本\"\\\n\u0001😀"),
        QJsonObject{{"b", 1}, {"a", QJsonArray{1, "x", QJsonValue::Null}}},
        QJsonArray{},
        QJsonObject{},
        QJsonObject{{"x", 1.5},
                    {"n", -9007199254740993LL},
                    {"\"键\"\n", QJsonArray{true, false, QJsonValue::Null, 1e-7, -0.0, "文\u0002", 1e300}},
                    {"o", QJsonObject{{"z", QJsonArray{QJsonArray{}, QJsonObject{{"", ""}}}}}}},
        QJsonArray{9223372036854775807LL, -9223372036854775807LL - 1, 0.1, 12345678901234567890.0},
    };
    for (const QJsonValue &data : datas) {
        for (const devserver::Reply &reply :
             {devserver::Reply::ok(data), devserver::Reply::error(500, QStringLiteral("服务\"繁忙\"\t"))}) {
            devserver::Reply r = reply;
            // Put into the error reply as well, so each value is written with both kinds of
            // envelope.
            r.data = data;
            // QJsonObject sorts its keys, so the expected order is code, data, msg. An Undefined
            // value is not stored at all, and the data key is then absent.
            const QJsonObject envelope{{"code", r.code}, {"msg", r.msg}, {"data", r.data}};
            EXPECT_EQ(r.body(), QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact)));
            // The wire text is the same body wrapped once more, together with the request id.
            EXPECT_EQ(r.wireText(11), jsontext::replyEnvelope(11, r.body()));
        }
    }
}

// A network-thread handler answers without the DevServer's thread: no events are pumped.
TEST(DevServerEnvelope, NetworkThreadHandlerAnswersWithoutTheMainThread)
{
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    server.setNetworkThreadHandler("vm.test.fast", [](const devserver::Request &r) {
        return devserver::Reply::ok(QJsonObject{{"page", r.param("page")}});
    });
    // Holds one reply. A failed transport stores non-empty text too, so the wait below ends at
    // once instead of running to its limit.
    struct Waiter : ReqClientDelegate {
        void onResponce(quint32, quint32 code, const QString &data) override
        {
            std::lock_guard lock(m);
            body = code == 0 ? data : QString("<%1>").arg(code);
        }
        std::mutex m;
        QString body;
    } waiter;
    vesmar::test::useForClientLibrary(server);
    {
        ReqClient client;
        client.setDelegate(&waiter);
        client.requestWithId(1, "vm.test.fast", "{\"page\":\"3\"}");
        QDeadlineTimer bound(5000);
        // Polls with yield() instead of pumpUntil(): pumping would run this thread's events and
        // hide a handler that still depends on them. The deadline of 5 seconds keeps a lost reply
        // from hanging the test.
        for (;;) {
            {
                // Released before the yield, so onResponce() can take it and store the body.
                std::lock_guard lock(waiter.m);
                if (!waiter.body.isEmpty() || bound.hasExpired())
                    break;
            }
            std::this_thread::yield();
        }
    }
    ConfigApi::setServerOverride(QString(), QString());
    // Compared as objects, so the order of keys does not matter.
    EXPECT_EQ(QJsonDocument::fromJson(waiter.body.toUtf8()).object(),
              (QJsonObject{{"code", 0}, {"msg", ""}, {"data", QJsonObject{{"page", "3"}}}}));
    EXPECT_EQ(server.requestCount("vm.test.fast"), 1);
}

// Number parameters past 64 bits clamp to its ends; what is no finite number is none.
TEST(DevServerNumbers, ParametersBeyondSixtyFourBitsClamp)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    struct Row {
        const char *json; // the value of "n" in the parameters' JSON text
        qint64 integer;
        QString text;
    };
    // A JSON number and a string holding one clamp alike, but param() keeps a string's own
    // spelling: -1e300 stays as it is, while the number becomes -1e+300. 9007199254740993 is 2^53
    // + 1 and would end in 2 after a trip through a double. A fraction such as 2.5 has no integer
    // value and gives 0.
    const std::vector<Row> rows = {
        {"1e300", kMax, "1e+300"},
        {"-1e300", kMin, "-1e+300"},
        {"99999999999999999999", kMax, "1e+20"},
        {"\"99999999999999999999\"", kMax, "99999999999999999999"},
        {"\"-1e300\"", kMin, "-1e300"},
        {"\"nan\"", 0, "nan"},
        {"9007199254740993", 9007199254740993LL, "9007199254740993"},
        {"-42", -42, "-42"},
        {"2.5", 0, "2.5"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.json);
        devserver::Request r;
        // Pasted in as raw JSON text, so the parser decides between number and string just as it
        // does for a request.
        r.params = QJsonDocument::fromJson(QByteArray("{\"n\":") + row.json + "}").object();
        // A literal that fails to parse would leave no parameters at all, and the rows that expect
        // 0 could then pass by accident.
        ASSERT_TRUE(r.params.contains("n"));
        EXPECT_EQ(devserver::detail::integerOf(r.params.value("n")), row.integer);
        EXPECT_EQ(r.param("n"), row.text);
    }
}

} // namespace
