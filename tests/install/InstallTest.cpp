// Installs the build into a temporary prefix, moves the prefix elsewhere and runs the
// installed server, vmcall and app from there with a fresh home: they must find their
// files beside themselves, with no path of the source or build tree in them.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Bounds each single wait for a process or socket, not a whole test: a loop that calls
// waitForReadyRead gets a fresh 60 seconds after every chunk.
constexpr int kWaitMs = 60000;

// The outcome of one run. The code stays -1 unless the program ended normally, so a crash can
// never be mistaken for an exit code of 0.
struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end and blocks meanwhile, so it suits the short-lived ones; the server is
// handled by its own QProcess. The caller passes the whole environment, and nothing is added to it
// here.
Finished run(const QString &program, const QStringList &args, const QProcessEnvironment &env,
             const QString &workDir)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    p.start(program, args);
    Finished r;
    if (!p.waitForFinished(kWaitMs)) {
        p.kill();
        p.waitForFinished();
        // Set before the error output is appended below, so the marker stands in front of whatever
        // the killed program had written.
        r.err = QStringLiteral("(timed out) ");
    }
    // QProcess gives a meaningful exit code only after a normal exit; a program killed above
    // counts as crashed and yields -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err += QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Both the 8-bit form and the UTF-16 form QStringLiteral leaves in the program.
bool contains(const QByteArray &binary, const QString &path)
{
    // QString counts UTF-16 units of two bytes each, so a path of 20 units makes a pattern of 40
    // bytes, in the machine's own byte order as the literals are.
    const QByteArray utf16(reinterpret_cast<const char *>(path.utf16()), path.size() * 2);
    return binary.contains(path.toUtf8()) || binary.contains(utf16);
}

// Looks at every fourth pixel in both directions, so the result is a lower bound on the colours
// present. A null image has no rows and gives 0.
int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// Each test gets its own installation, home and environment, and the temporary directory takes
// them all away when the fixture is destroyed.
class InstalledPrefix : public ::testing::Test {
protected:
    // Installs, moves, then builds the environment, in that order, since the later paths depend on
    // the move. A failed ASSERT here keeps the test body from running on half an installation.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        const QString staged = tmp.filePath(QStringLiteral("staged"));
        // Stripped, so what remains is what the programs read at run time (debug
        // information names the sources on purpose).
        const Finished install = run(QStringLiteral(VESMAR_TEST_CMAKE),
                                     {QStringLiteral("--install"), QStringLiteral(VESMAR_TEST_BUILD_DIR),
                                      QStringLiteral("--prefix"), staged, QStringLiteral("--strip")},
                                     QProcessEnvironment::systemEnvironment(), tmp.path());
        ASSERT_EQ(install.exitCode, 0) << qPrintable(install.out + install.err);
        // Moved after installing: nothing may hold on to the prefix it was installed to.
        ASSERT_TRUE(QDir().mkpath(tmp.filePath(QStringLiteral("moved"))));
        // The parent directory is made beforehand but not this one: a rename needs an existing
        // parent and a target that is not there yet.
        prefix = tmp.filePath(QStringLiteral("moved/vesmar"));
        ASSERT_TRUE(QDir().rename(staged, prefix));
        ASSERT_TRUE(QDir().mkpath(tmp.filePath(QStringLiteral("home"))));
        ASSERT_TRUE(QDir().mkpath(tmp.filePath(QStringLiteral("vesmar-home"))));

        const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
        // Settings with the VESMAR_ prefix in the calling shell are dropped, otherwise one of them
        // could lead the installed programs to files outside the prefix. The ones a test needs are
        // inserted afterwards.
        for (const QString &key : system.keys())
            if (!key.startsWith(QLatin1String("VESMAR_")))
                env.insert(key, system.value(key));
        // The XDG variables are set along with HOME because they take precedence over it; one
        // inherited from the shell would bring the user's real directories back in.
        env.insert(QStringLiteral("HOME"), tmp.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), tmp.filePath(QStringLiteral("home/.local/share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.filePath(QStringLiteral("home/.config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), tmp.filePath(QStringLiteral("home/.cache")));
        env.insert(QStringLiteral("VESMAR_HOME"), tmp.filePath(QStringLiteral("vesmar-home")));
        // Qt's offscreen platform lets the app render without a display server.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TZ"), QStringLiteral("Asia/Shanghai"));
    }

    // An absolute path into the moved prefix, so PATH plays no part in which program is started.
    QString program(const char *name) const { return prefix + QStringLiteral("/bin/") + QLatin1String(name); }

    QTemporaryDir tmp;
    QString prefix;
    QProcessEnvironment env;
};

TEST_F(InstalledPrefix, HoldsEveryProgramWithItsFilesAndNoPathOfTheTrees)
{
    // EXPECT rather than ASSERT, so one run reports every missing entry. Some entries are
    // directories, for which QFile::exists is true as well.
    for (const char *file :
         {"bin/vesmar", "bin/vesmar-devserver", "bin/vmcall", "lib/vesmar/libvesmar_media.so",
          "share/vesmar/resources/Info.json", "share/vesmar/resources/config.json",
          "share/vesmar/resources/images", "share/vesmar/PhotoLibrary/library.json",
          "share/vesmar/devserver/schema.sql", "share/vesmar/devserver/fixtures",
          "share/vesmar/devserver/http/index.html", "share/applications/vesmar.desktop",
          "share/icons/hicolor/scalable/apps/vesmar.svg"})
        EXPECT_TRUE(QFile::exists(prefix + QLatin1Char('/') + QLatin1String(file))) << file;
    QFile desktop(prefix + QStringLiteral("/share/applications/vesmar.desktop"));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QByteArray entry = desktop.readAll();
    // The newlines on both sides make these whole-line matches: an Exec line with an absolute path
    // or extra arguments would fail.
    EXPECT_TRUE(entry.contains("\nExec=vesmar\n") && entry.contains("\nIcon=vesmar\n")) << entry.constData();

    // Canonical paths have symbolic links resolved, and this is the only spelling of each tree
    // that is searched for below.
    const QString source = QDir(QStringLiteral(VESMAR_TEST_SOURCE_DIR)).canonicalPath();
    const QString build = QDir(QStringLiteral(VESMAR_TEST_BUILD_DIR)).canonicalPath();
    for (const char *file :
         {"bin/vesmar", "bin/vesmar-devserver", "bin/vmcall", "lib/vesmar/libvesmar_media.so"}) {
        QFile f(prefix + QLatin1Char('/') + QLatin1String(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
        const QByteArray binary = f.readAll();
        EXPECT_FALSE(contains(binary, source)) << file << " names the source tree";
        EXPECT_FALSE(contains(binary, build)) << file << " names the build tree";
    }

    for (const char *name : {"vesmar", "vesmar-devserver", "vmcall"}) {
        const Finished version = run(program(name), {QStringLiteral("--version")}, env, tmp.path());
        EXPECT_EQ(version.exitCode, 0) << name << ": " << qPrintable(version.err);
        // The macro is a string literal joined to the leading space at compile time, so the
        // expected output is the name, one space and the version; trimmed() removes the line end.
        EXPECT_EQ(version.out.trimmed(), QLatin1String(name) + QStringLiteral(" " VESMAR_VERSION)) << name;
    }
}

TEST_F(InstalledPrefix, ServerAnswersAndAppDrawsItsFirstFrame)
{
    QProcess server;
    server.setProcessEnvironment(env);
    server.setWorkingDirectory(tmp.path());
    // Port 0 makes the system pick a free port for each channel, so parallel runs do not collide.
    // The ports chosen are then known only from the banner.
    server.start(program("vesmar-devserver"),
                 {QStringLiteral("--req-port"), QStringLiteral("0"), QStringLiteral("--im-port"),
                  QStringLiteral("0"), QStringLiteral("--http-port"), QStringLiteral("0"),
                  QStringLiteral("--upload-port"), QStringLiteral("0")});
    QString banner;
    // Output can arrive cut anywhere, so the chunks are joined until the word has been seen. If
    // the server exits early the wait returns false, the loop ends and the match below fails with
    // what was printed.
    while (!banner.contains(QLatin1String("database")) && server.waitForReadyRead(kWaitMs))
        banner += QString::fromUtf8(server.readAllStandardOutput());
    // Declared after the server and therefore run before its destructor, also when an ASSERT
    // leaves the test early. The server gets ten seconds to end by itself before it is killed.
    const auto stop = qScopeGuard([&server] {
        server.terminate();
        if (!server.waitForFinished(10000))
            server.kill();
        server.waitForFinished();
    });
    const QRegularExpressionMatch m =
        QRegularExpression(
            QStringLiteral("request channel (127\\.0\\.0\\.1:\\d+),.* HTTP http://127\\.0\\.0\\.1:(\\d+)"))
            .match(banner);
    ASSERT_TRUE(m.hasMatch()) << qPrintable(banner + QString::fromUtf8(server.readAllStandardError()));
    EXPECT_TRUE(banner.contains(QStringLiteral("fixtures %1/share/vesmar/devserver/fixtures").arg(prefix)))
        << qPrintable(banner);
    const QString reqAddress = m.captured(1);

    // The HTTP files come from the prefix.
    QTcpSocket http;
    http.connectToHost(QStringLiteral("127.0.0.1"), quint16(m.captured(2).toUInt()));
    ASSERT_TRUE(http.waitForConnected(kWaitMs));
    http.write("GET /index.html HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray page;
    // Only the status line matters, so reading stops at the first line end and the body may still
    // be on its way.
    while (!page.contains("\r\n") && http.waitForReadyRead(kWaitMs))
        page += http.readAll();
    EXPECT_TRUE(page.startsWith("HTTP/1.1 200") || page.startsWith("HTTP/1.0 200"))
        << page.left(200).constData();

    // A fixture method through the installed vmcall.
    QProcessEnvironment callEnv = env;
    callEnv.insert(QStringLiteral("VESMAR_SERVER"), reqAddress);
    const Finished call =
        run(program("vmcall"), {QStringLiteral("vm.basic.getLatestVersion")}, callEnv, tmp.path());
    EXPECT_EQ(call.exitCode, 0) << qPrintable(call.out + call.err);
    EXPECT_TRUE(call.out.startsWith(QLatin1String("status: 0\n"))) << qPrintable(call.out);

    QProcessEnvironment appEnv = callEnv;
    appEnv.insert(QStringLiteral("VESMAR_WEB_HOST"), QStringLiteral("http://127.0.0.1:") + m.captured(2));
    // Uses EXPECT because ASSERT needs a function returning void. If the app wrote no picture the
    // returned image is null, which the caller has to check.
    const auto grab = [&](const QString &png, const QProcessEnvironment &e) {
        const Finished app =
            run(program("vesmar"), {QStringLiteral("--grab-first-frame"), png}, e, tmp.path());
        EXPECT_EQ(app.exitCode, 0) << qPrintable(app.out + app.err);
        return QImage(png);
    };
    const QImage frame = grab(tmp.filePath(QStringLiteral("frame.png")), appEnv);
    ASSERT_FALSE(frame.isNull());
    EXPECT_GT(frame.width(), 100);
    // The sampled colours must exceed 8, which a plain or nearly plain window does not reach.
    EXPECT_GT(distinctColours(frame), 8);
    // Drawn from the prefix's resources: without them the same launch looks different.
    QProcessEnvironment bare = appEnv;
    // This directory is never created. Everything else in the environment stays as it was for the
    // first picture, so a difference comes down to the resources.
    bare.insert(QStringLiteral("VESMAR_RESOURCES"), tmp.filePath(QStringLiteral("no-resources")));
    const QImage without = grab(tmp.filePath(QStringLiteral("bare.png")), bare);
    EXPECT_NE(frame, without);
}

} // namespace
