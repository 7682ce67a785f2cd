/*
 * Checks the registry of simulated outside apps: which URLs open, how a launch gets its answer,
 * how an app sends a URL back, and what WeChat registration accepts. The registry is one shared
 * object, so the fixture resets it on both sides of each test and registers a single app with its
 * own scheme. Launches and returned URLs are answered through the event loop, which is why the
 * tests check that nothing has happened yet before they pump.
 */
#include "sdk/OutsideApps.h"
#include "platform/Application.h"
#include "sdk/WeChatApi.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

using sdk::OutsideApps;

namespace {

class OutsideAppsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OutsideApps::shared().reset();
        OutsideApps::shared().setPlayer({}, {});
        OutsideApps::shared().registerApp({"maps", "地图", "com.example.maps", {"examplemap"}, true});
    }
    void TearDown() override { OutsideApps::shared().reset(); }
    // Each choice pairs an id with a label; scripted outcomes and answers use the id.
    static sdk::OutsideAppRequest request(const QString &appId)
    {
        sdk::OutsideAppRequest r;
        r.appId = appId;
        r.kind = "route";
        r.choices = {{"go", "出发"}, {"back", "返回"}};
        return r;
    }
};

} // namespace

TEST_F(OutsideAppsTest, UrlsOpenOnlyInInstalledApps)
{
    auto &app = platform::Application::shared();
    const QUrl url("examplemap://route?lat=31.8&lon=117.2");
    EXPECT_TRUE(app.canOpenURL(url));
    EXPECT_TRUE(app.openURL(url));
    EXPECT_EQ(OutsideApps::shared().openedUrls(), QList<QUrl>{url});
    // The app stays registered but no longer counts as installed, which is enough to close its
    // scheme.
    OutsideApps::shared().setInstalled("maps", false);
    EXPECT_FALSE(app.canOpenURL(url));
    EXPECT_FALSE(app.openURL(url));
    EXPECT_FALSE(app.canOpenURL(QUrl("unknownscheme://x")));
}

TEST_F(OutsideAppsTest, AnswersArriveAfterTheAppHasLeft)
{
    QStringList outcomes;
    auto record = [&](const QString &o) { outcomes << o; };

    // The script serves the next launch only; the two launches after it stay pending until
    // answered.
    OutsideApps::shared().scriptOutcome("maps", "back");
    ASSERT_TRUE(OutsideApps::shared().launch(request("maps"), record));
    EXPECT_TRUE(outcomes.isEmpty()); // never inside the launch
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return !outcomes.isEmpty(); }));

    ASSERT_TRUE(OutsideApps::shared().launch(request("maps"), record));
    ASSERT_TRUE(OutsideApps::shared().launch(request("maps"), record));
    EXPECT_EQ(OutsideApps::shared().pendingRequests().size(), 2);
    // One answer settles one of the two waiting requests, so one stays pending while the launch
    // history still counts all three.
    EXPECT_TRUE(OutsideApps::shared().answer("maps", "go"));
    vesmar::test::pumpEvents();
    EXPECT_EQ(outcomes, (QStringList{"back", "go"}));
    EXPECT_EQ(OutsideApps::shared().pendingRequests().size(), 1);
    EXPECT_EQ(OutsideApps::shared().launchedRequests().size(), 3);

    OutsideApps::shared().setInstalled("maps", false);
    EXPECT_FALSE(OutsideApps::shared().launch(request("maps"), record));
    EXPECT_FALSE(OutsideApps::shared().answer("nosuchapp", "go"));
}

TEST_F(OutsideAppsTest, UrlsComeBackWithTheAppsBundleIdAsSource)
{
    QString source;
    QUrl seen;
    platform::Application::shared().setOpenUrlOptionsHandler(
        [&](const QUrl &url, const platform::Application::OpenUrlOptions &o) {
            seen = url;
            source = o.sourceApplication;
            return true;
        });
    OutsideApps::shared().openInApp("maps", QUrl("vesmar://back"));
    EXPECT_TRUE(seen.isEmpty());
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(source, "com.example.maps");
    // The handler captures locals by reference and has to go before they do.
    platform::Application::shared().setOpenUrlOptionsHandler({});
}

TEST_F(OutsideAppsTest, WeChatRegistrationWantsAProperIdAndAnHttpsLink)
{
    // Each refused call breaks one rule: the id is too short, the link is not https, or the link
    // lacks its closing slash.
    EXPECT_FALSE(sdk::WeChatApi::registerApp("wx123", "https://vesmar.example/agent/"));
    EXPECT_FALSE(sdk::WeChatApi::registerApp("wx0000000000000000", "http://vesmar.example/agent/"));
    EXPECT_FALSE(sdk::WeChatApi::registerApp("wx0000000000000000", "https://vesmar.example/agent"));
    EXPECT_TRUE(sdk::WeChatApi::registerApp("wx0000000000000000", "https://vesmar.example/agent/"));
    // Answers to nothing sent are not taken.
    EXPECT_FALSE(
        sdk::WeChatApi::handleOpenURL(QUrl("wx0000000000000000://pay?errCode=0&transaction=x"), nullptr));
    EXPECT_FALSE(sdk::WeChatApi::handleOpenURL(QUrl("wxffffffffffffffff://pay?errCode=0"), nullptr));
}
