/*
 * Exercises the app's surroundings as the platform layer provides them: bundle resources, stored
 * passwords, sandbox files, device identity, screen and life cycle. Much of this state is static
 * or shared, so tests that change the machine name, screen profile, hooks or resources folder put
 * them back before they end. Stored files are also looked at directly on disk, because their
 * permissions are part of what is promised.
 */
#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/Keychain.h"
#include "platform/NotificationCenter.h"
#include "platform/Sandbox.h"
#include "platform/Screen.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

TEST(Bundle, IdentityAndConfigComeFromResources)
{
    EXPECT_EQ(Bundle::shortVersion(), "1.0.0");
    EXPECT_FALSE(Bundle::bundleIdentifier().isEmpty());
    EXPECT_FALSE(Bundle::displayName().isEmpty());
    EXPECT_TRUE(Bundle::config().contains("requestSignatureSalt"));
    EXPECT_FALSE(Bundle::pathForResource("config.json").isEmpty());
    EXPECT_TRUE(Bundle::pathForResource("missing.json").isEmpty());
    // A name that climbs out of the resources folder gets the same empty answer as a missing one.
    EXPECT_TRUE(Bundle::pathForResource("../CMakeLists.txt").isEmpty());
}

TEST(Keychain, KeepsPasswordsOwnerOnlyPerServiceAndAccount)
{
    // Nothing stored reads as an empty password, so the test needs a store without this entry when
    // it starts.
    EXPECT_TRUE(Keychain::password("svc", "user").isEmpty());
    ASSERT_TRUE(Keychain::setPassword("p1", "svc", "user"));
    ASSERT_TRUE(Keychain::setPassword("p2", "svc", "other"));
    EXPECT_EQ(Keychain::password("svc", "user"), "p1");
    // The same account under another service is a separate entry.
    EXPECT_TRUE(Keychain::password("svc2", "user").isEmpty());
    EXPECT_TRUE(Keychain::deletePassword("svc", "user"));
    // The result tells whether an entry was removed, so deleting it a second time gives false.
    EXPECT_FALSE(Keychain::deletePassword("svc", "user"));
    EXPECT_EQ(Keychain::password("svc", "other"), "p2");
    const QString file = Sandbox::library() + "/Keychain/keychain.json";
    // Takes away the read and write bits of the owner, which Qt reports under both Owner and User.
    // Whatever is left would be access for the group or others, or an execute bit, and must be
    // nothing.
    EXPECT_EQ(QFile::permissions(file) &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
}

TEST(Sandbox, FileForTheAppReplacesTheOldOneOwnerOnlyAndLeavesNoPart)
{
    const QString file = Sandbox::applicationSupport() + "/for_app/record.json";
    ASSERT_TRUE(Sandbox::writeFileForApp(file, "first"));
    // The second write must replace the content, not append to it or fail because the file exists.
    ASSERT_TRUE(Sandbox::writeFileForApp(file, "second"));
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), "second");
    EXPECT_EQ(QFile::permissions(file) &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    EXPECT_FALSE(QFile::exists(file + ".part"));
    // A folder where the file should be: refused, the folder untouched, no part left.
    const QString folder = Sandbox::applicationSupport() + "/for_app/taken";
    ASSERT_TRUE(Sandbox::ensureDir(folder));
    EXPECT_FALSE(Sandbox::writeFileForApp(folder, "x"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(QFile::exists(folder + ".part"));
}

TEST(Device, IdentifierForVendorIsUpperCaseUuidKeptInSandbox)
{
    const QString id = Device::identifierForVendor();
    // Groups of 8, 4, 4, 4 and 12 digits; the anchors refuse braces or other text around them, and
    // the class refuses lower case.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(id).hasMatch())
        << id.toStdString();
    // A repeated call must give the same identifier and not make a new one.
    EXPECT_EQ(Device::identifierForVendor(), id);
    EXPECT_EQ(Device::machine(), "iPhone10,3");
    Device::setMachine("iPhone12,1");
    EXPECT_EQ(Device::machine(), "iPhone12,1");
    // The machine name is static, so later tests would otherwise see the changed one.
    Device::setMachine("iPhone10,3");
}

TEST(Screen, ProfilesGiveSizesAndInsets)
{
    // Kept because the profile is global; it is set again at the end.
    const auto saved = Screen::profile();
    Screen::setProfile(Screen::Profile::Notched);
    EXPECT_EQ(Screen::size(), QSizeF(375, 812));
    // QMarginsF takes left, top, right, bottom: 44 at the top and 34 at the bottom.
    EXPECT_EQ(Screen::safeAreaInsets(), QMarginsF(0, 44, 0, 34));
    EXPECT_TRUE(Screen::hasNotch());
    Screen::setProfile(Screen::Profile::Classic);
    EXPECT_EQ(Screen::size(), QSizeF(375, 667));
    EXPECT_EQ(Screen::safeAreaInsets(), QMarginsF(0, 20, 0, 0));
    EXPECT_DOUBLE_EQ(Screen::statusBarHeight(), 20);
    Screen::setProfile(saved);
}

TEST(Application, LifeCyclePostsNotificationsAndUrlsGoThroughHooks)
{
    auto &app = Application::shared();
    QObject owner;
    QStringList seen;
    // One handler listens to five names and records them in one list, so the comparison below
    // catches a missing, repeated or misplaced notification.
    for (const QString &name :
         {UIApplicationDidBecomeActiveNotification, UIApplicationWillResignActiveNotification,
          UIApplicationDidEnterBackgroundNotification, UIApplicationWillEnterForegroundNotification,
          UIApplicationWillTerminateNotification})
        NotificationCenter::defaultCenter().addObserver(&owner, name,
                                                        [&](const Notification &n) { seen << n.name; });
    app.becomeActive();
    EXPECT_EQ(app.applicationState(), Application::State::Active);
    app.resignActive();
    app.enterBackground();
    EXPECT_EQ(app.applicationState(), Application::State::Background);
    app.enterForeground();
    app.terminate();
    EXPECT_EQ(
        seen,
        (QStringList{UIApplicationDidBecomeActiveNotification, UIApplicationWillResignActiveNotification,
                     UIApplicationDidEnterBackgroundNotification,
                     UIApplicationWillEnterForegroundNotification, UIApplicationWillTerminateNotification}));

    QList<QUrl> opened;
    // The first function decides whether a URL can be opened and the second opens it. The unknown
    // scheme is turned down by the first, so it does not reach the list, and asking with
    // canOpenURL adds nothing to it either.
    app.setUrlOpener([](const QUrl &u) { return u.scheme() == "weixin"; },
                     [&](const QUrl &u) {
                         opened << u;
                         return true;
                     });
    EXPECT_TRUE(app.canOpenURL(QUrl("weixin://pay")));
    EXPECT_FALSE(app.openURL(QUrl("unknown://x")));
    EXPECT_TRUE(app.openURL(QUrl("weixin://pay")));
    EXPECT_EQ(opened.size(), 1);
    // Empty functions take the hooks away, and with them the reference to the local list.
    app.setUrlOpener({}, {});
    EXPECT_FALSE(app.canOpenURL(QUrl("weixin://pay")));

    int status = -1;
    // The hook receives the status in place of the process ending. Starting from -1 shows that it
    // was really called.
    app.setExitHook([&](int s) { status = s; });
    app.exit(3);
    EXPECT_EQ(status, 3);
    app.setExitHook({});

    EXPECT_FALSE(app.handleOpenUrl(QUrl("vesmar://x")));
    app.setOpenUrlHandler([](const QUrl &u) { return u.scheme() == "vesmar"; });
    EXPECT_TRUE(app.handleOpenUrl(QUrl("vesmar://x")));
    // Handlers live in the shared application object, so this one is removed for the tests that
    // follow.
    app.setOpenUrlHandler({});
}

// config.json is read once for a resources folder; a changed file is not read again.
TEST(Bundle, ConfigIsReadOnce)
{
    QTemporaryDir resources;
    auto write = [&](const char *json) {
        QFile f(resources.path() + "/config.json");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
    };
    write(R"({"releaseServer":"first:1"})");
    // Kept to restore the variable, which decides the folder that resources are read from.
    const QByteArray before = qgetenv("VESMAR_RESOURCES");
    qputenv("VESMAR_RESOURCES", resources.path().toUtf8());
    EXPECT_EQ(Bundle::config().value("releaseServer").toString(), "first:1");
    // Changes the file in place under the same folder, the case in which the first reading must
    // stay in force.
    write(R"({"releaseServer":"second:2"})");
    EXPECT_EQ(Bundle::config().value("releaseServer").toString(), "first:1");
    // qgetenv gives an empty value for an unset variable, so unsetting it brings back that state.
    if (before.isEmpty())
        qunsetenv("VESMAR_RESOURCES");
    else
        qputenv("VESMAR_RESOURCES", before);
    EXPECT_TRUE(Bundle::config().contains("requestSignatureSalt")) << "the project's folder again";
}
