/*
 * Prepares the process for a test binary and runs its tests. The display platform, time zone and
 * runtime folder are passed through environment variables, so they are all set before the
 * QApplication is built. The per-test listener is added after that, and background queues are
 * drained before the application object goes.
 */
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include "platform/Dispatch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vesmar::test {

namespace {

bool onlyListing(int argc, char **argv)
{
    // Compares only the flag's 18 characters, so a form with a value after it, such as
    // --gtest_list_tests=1, matches too.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return true;
    return false;
}

// False when no X server is there to use.
bool useX11(int argc, char **argv)
{
    // The build lists the tests where there may be no display.
    if (onlyListing(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    // The dedicated variable wins over DISPLAY, so the tests can be sent to another server than
    // the desktop's.
    QByteArray display = qgetenv("VESMAR_JOURNEY_DISPLAY");
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        std::fprintf(stderr,
                     "%s: needs an X server: run scripts/test (it starts Xvfb when there is "
                     "no display) or set DISPLAY\n",
                     argv[0]);
        return false;
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

} // namespace

int runTests(int argc, char **argv, TestDisplay display)
{
    if (display == TestDisplay::X11) {
        if (!useX11(argc, argv))
            return 1;
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Only a default: a platform already chosen in the environment is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("TZ", "Asia/Shanghai");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Qt wants an owner-only runtime folder; CI shells have none.
        const QString runtime =
            QDir::tempPath() + QStringLiteral("/vesmar-test-runtime-") + QString::number(getuid());
        // The user id in the name keeps users of one machine from sharing the folder, which the
        // next step limits to its owner.
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
    tzset();
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestEnvironment);
    const int rc = RUN_ALL_TESTS();
    // Work still queued may need the application object, which is destroyed on return.
    platform::DispatchQueue::waitForAllIdle();
    return rc;
}

} // namespace vesmar::test
