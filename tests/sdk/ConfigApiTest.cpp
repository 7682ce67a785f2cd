/*
 * Checks which request and IM servers ConfigApi gives out for an environment name, for environment
 * variables and for an explicit override, and that its other settings return the value set last.
 * All of this state is shared by the whole process, so the fixture clears it around each test.
 */
#include "sdk/ConfigApi.h"

#include "platform/Bundle.h"

#include <gtest/gtest.h>

namespace {

class ConfigApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ConfigApi::setServerOverride(QString(), QString());
        qunsetenv("VESMAR_SERVER");
        qunsetenv("VESMAR_IM_SERVER");
    }
    void TearDown() override
    {
        qunsetenv("VESMAR_SERVER");
        qunsetenv("VESMAR_IM_SERVER");
        // The environment name outlasts the test, which ends on "release", so it is put back here.
        ConfigApi::setEnv(QStringLiteral("test"));
    }
};

TEST_F(ConfigApiTest, ServersFollowEnvironmentVariablesAndOverride)
{
    struct Case {
        const char *env;
        const char *server;
        const char *imServer;
        const char *wantReq;
        const char *wantIm;
    };
    // With only VESMAR_SERVER set, the IM server is the same host two ports up, 7000 giving 7002;
    // a VESMAR_IM_SERVER of its own replaces that. An empty environment name acts like "test".
    const Case cases[] = {
        {"test", nullptr, nullptr, "127.0.0.1:9040", "127.0.0.1:9042"},
        {"", nullptr, nullptr, "127.0.0.1:9040", "127.0.0.1:9042"},
        {"test", "10.0.0.5:7000", nullptr, "10.0.0.5:7000", "10.0.0.5:7002"},
        {"test", "10.0.0.5:7000", "10.0.0.6:8000", "10.0.0.5:7000", "10.0.0.6:8000"},
    };
    for (const Case &c : cases) {
        ConfigApi::setEnv(QString::fromLatin1(c.env));
        // A null entry has to unset the variable, because the case before may have set it.
        c.server ? qputenv("VESMAR_SERVER", c.server) : qunsetenv("VESMAR_SERVER");
        c.imServer ? qputenv("VESMAR_IM_SERVER", c.imServer) : qunsetenv("VESMAR_IM_SERVER");
        EXPECT_EQ(ConfigApi::requestServer(), QString::fromLatin1(c.wantReq)) << c.env;
        EXPECT_EQ(ConfigApi::imServer(), QString::fromLatin1(c.wantIm)) << c.env;
    }

    // Both variables are still set from the last case, yet the release servers come from the
    // bundled configuration.
    ConfigApi::setEnv(QStringLiteral("release"));
    const QVariantMap config = platform::Bundle::config();
    EXPECT_EQ(ConfigApi::requestServer(), config.value("releaseServer").toString());
    EXPECT_EQ(ConfigApi::imServer(), config.value("releaseImServer").toString());
    EXPECT_FALSE(ConfigApi::requestServer().isEmpty());

    // Set on top of the release environment and both variables, the override wins over them.
    ConfigApi::setServerOverride(QStringLiteral("127.0.0.1:1"), QStringLiteral("127.0.0.1:2"));
    EXPECT_EQ(ConfigApi::requestServer(), QStringLiteral("127.0.0.1:1"));
    EXPECT_EQ(ConfigApi::imServer(), QStringLiteral("127.0.0.1:2"));
    ConfigApi::setServerOverride(QString(), QString());
}

TEST(ConfigApiValues, KeepTheLastValueOfEach)
{
    ConfigApi::setProject(QStringLiteral("QV_VM"));
    ConfigApi::setCookie(QStringLiteral("session_id=a"));
    ConfigApi::setCookie(QStringLiteral("session_id=b"));
    ConfigApi::setUserAgent(QStringLiteral("ua"));
    ConfigApi::setUid(12);
    EXPECT_EQ(ConfigApi::project(), QStringLiteral("QV_VM"));
    EXPECT_EQ(ConfigApi::cookie(), QStringLiteral("session_id=b"));
    EXPECT_EQ(ConfigApi::userAgent(), QStringLiteral("ua"));
    EXPECT_EQ(ConfigApi::uid(), 12u);
    // These values are static as well, so they are emptied for whatever runs next.
    ConfigApi::setCookie(QString());
    ConfigApi::setUid(0);
}

} // namespace
