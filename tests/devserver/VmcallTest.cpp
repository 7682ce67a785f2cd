// vmcall against the in-process local server: what it prints and how it exits.
#include "devserver/lib/DevServer.h"
#include "support/Pump.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <vector>

using vesmar::test::pumpUntil;

namespace {

struct VmcallRun {
    // Stays -1 if the program doesn't start, and is set to -1 if it crashes, so neither can pass
    // for one of the expected codes 0, 1 and 2.
    int exitCode = -1;
    QString out;
    QString err;
};

// The server's handlers run on this thread, so the wait pumps events.
VmcallRun vmcall(const devserver::DevServer &server, const QStringList &args, const QString &session = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child process gets the server's address, its own home folder and, when given, the
    // session through the environment; the arguments stay those of the row.
    env.insert("VESMAR_SERVER", server.reqAddress());
    env.insert("VESMAR_HOME", QDir::tempPath() + "/vesmar-vmcall-test");
    if (!session.isEmpty())
        env.insert("VESMAR_SESSION", session);
    process.setProcessEnvironment(env);
    // The path is relative to the working directory, so the tests have to be run from the folder
    // that holds bin.
    process.start(QDir::currentPath() + "/bin/vmcall", args);
    VmcallRun run;
    if (!process.waitForStarted(5000))
        return run;
    // QProcess::waitForFinished() would block this thread, and the server could not answer the
    // child it waits for.
    pumpUntil([&] { return process.state() == QProcess::NotRunning; }, 20000);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

TEST(Vmcall, PrintsTheReplyAndExitsByItsStatus)
{
    if (!QFileInfo::exists(QDir::currentPath() + "/bin/vmcall"))
        GTEST_SKIP() << "vmcall not built";
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "child processes blind ThreadSanitizer";
#endif
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    server.setHandler("vm.test.echo",
                      [](const devserver::Request &r) { return devserver::Reply::ok(r.params); });
    server.setReplyCode("vm.test.busy", 500, "服务繁忙");
    server.setReplyCode("vm.test.elsewhere", 100010, "异地登录");
    const QString session = server.createSession(4242);

    struct Row {
        const char *name;
        QStringList args;
        QString session;
        int exitCode;
        QStringList outHas;
        // Must not be left empty, since every string contains the empty one and the check would
        // fail.
        QString errLacks;
    };
    // Exit code 0 goes with a reply of status 0, 1 with an error reply and 2 with arguments that
    // can't be used. An error code from the server is still an answer, so "no answer" must not be
    // printed for it.
    const std::vector<Row> rows = {
        {"reply",
         {"vm.test.echo", "a=1", "city=合肥"},
         {},
         0,
         {"status: 0\ncode: 0\nmsg: \ndata: {", "\"city\": \"合肥\""},
         "no answer"},
        {"error code", {"vm.test.busy"}, {}, 1, {"status: 3\ncode: 500\nmsg: 服务繁忙\n"}, "no answer"},
        {"code the link keeps", {"vm.test.elsewhere"}, {}, 1, {"status: 3\ncode: 100010\n"}, "no answer"},
        {"session", {"vm.Member.User.getUserInfo"}, session, 0, {"\"guid\": 4242"}, "no answer"},
        {"not key=value", {"vm.test.echo", "oops"}, {}, 2, {}, "no answer"},
        {"no method", {}, {}, 2, {}, "no answer"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const VmcallRun run = vmcall(server, row.args, row.session);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.out.toStdString() << run.err.toStdString();
        for (const QString &part : row.outHas)
            EXPECT_TRUE(run.out.contains(part)) << run.out.toStdString();
        EXPECT_FALSE(run.err.contains(row.errLacks)) << run.err.toStdString();
    }
}

} // namespace
