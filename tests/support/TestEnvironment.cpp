/*
 * Gives each test its own home folder, a test clock at a fixed start and no animations. The start
 * hook creates a temporary folder and points the sandbox into it; the end hook runs queued events,
 * resets the clock and deletes the folder.
 */
#include "support/TestEnvironment.h"

#include "platform/Animations.h"
#include "platform/Clock.h"
#include "platform/Sandbox.h"

#include <QCoreApplication>

namespace vesmar::test {

namespace {
QString g_home;
}

QString sandboxHome()
{
    return g_home;
}

void PerTestEnvironment::OnTestStart(const ::testing::TestInfo &)
{
    m_home = std::make_unique<QTemporaryDir>();
    g_home = m_home->path() + QStringLiteral("/home");
    platform::Sandbox::setHome(g_home);
    platform::Clock::useTestClock(kTestClockStart);
    platform::Animations::setEnabled(false);
}

void PerTestEnvironment::OnTestEnd(const ::testing::TestInfo &)
{
    // Let queued main-thread work of this test finish before its sandbox goes.
    QCoreApplication::processEvents();
    platform::Clock::useTestClock(kTestClockStart);
    // g_home keeps the deleted path until the next test starts.
    m_home.reset();
}

} // namespace vesmar::test
