// Shared main of every test binary: an offscreen QApplication, Asia/Shanghai time, and
// for each test a fresh sandbox, the test clock and animations off.
#include "support/TestEnvironment.h"

#include "platform/Dispatch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <ctime>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Asia/Shanghai");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Qt wants an owner-only runtime folder; CI shells have none.
        const QString runtime =
            QDir::tempPath() + QStringLiteral("/vesmar-test-runtime-") + QString::number(getuid());
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
    tzset();
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new vesmar::test::PerTestEnvironment);
    const int rc = RUN_ALL_TESTS();
    platform::DispatchQueue::waitForAllIdle();
    return rc;
}
