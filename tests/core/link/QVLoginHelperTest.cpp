/*
 * Checks the user agent strings built for requests and for web pages, the device names that go
 * into them and the stored device identifier. Both strings are put together from the app
 * configuration, the device name, the session and the uid. The web one also needs the platform's
 * own text, which is read asynchronously and then cached in the user defaults. The fixture
 * replaces that platform source with one that counts its reads, which shows when the cache was
 * used. App type, machine and source are process-wide, so tests put them back.
 */
#include "core/link/QVLoginHelper.h"
#include "core/link/QVKeyChain.h"
#include "core/link/QVLinkDefaultsKeys.h"
#include "core/link/QVUdpConfig.h"
#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/Keychain.h"
#include "platform/UserDefaults.h"
#include "sdk/ConfigApi.h"
#include "support/Pump.h"

#include <gtest/gtest.h>
#include <optional>

using namespace vesmar::test;

namespace {

// Holds no "/PendroUAID" marker, so any marker in a result was added by the helper.
const QString kPlatformText =
    QStringLiteral("Mozilla/5.0 (iPhone; CPU iPhone OS 16_0 like Mac OS X) Mobile/15E148");

class QVLoginHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QVUdpConfig::configApp(8, 0);
        QVLoginHelper::setWebUserAgentSource([this] {
            ++platformReads;
            return platformText;
        });
    }
    void TearDown() override
    {
        // The installed source captures this fixture, so it must be gone before the fixture is
        // destroyed.
        QVLoginHelper::setWebUserAgentSource({});
        // The other tests expect "iPhone X" in their strings, and the machine outlives the test
        // that changes it.
        platform::Device::setMachine(QStringLiteral("iPhone10,3"));
    }

    // Runs the web user agent build and says whether it answered without a main-loop turn.
    std::optional<QString> webUserAgent(int uid, const QString &session, bool *answeredAtOnce = nullptr)
    {
        // Stays without a value if no answer comes in time, which is different from an answer with
        // empty text.
        std::optional<QString> result;
        QVLoginHelper::resetUseragentWithUid(uid, session, [&](const QString &ua) { result = ua; });
        // Read before the loop is pumped; later an asynchronous answer would look immediate.
        if (answeredAtOnce)
            *answeredAtOnce = result.has_value();
        pumpUntil([&] { return result.has_value(); });
        return result;
    }

    int platformReads = 0;
    QString platformText = kPlatformText;
};

TEST_F(QVLoginHelperTest, RequestUserAgentLeavesSessionAndUidFieldsEmptyWhenSignedOut)
{
    // Missing values keep their slashes. No session gives the "//" before IOS, and uid 0 leaves
    // nothing after the last slash.
    const QString signedOut = QStringLiteral("PendroReqUAID/vm/32/iPhone X//IOS/1.0.0/0/");
    EXPECT_EQ(QVLoginHelper::resetReqUseragentWithUid(0, QString()), signedOut);
    EXPECT_EQ(ConfigApi::userAgent(), signedOut); // set by configApp
    EXPECT_EQ(ConfigApi::project(), "QV_VM");
    EXPECT_EQ(ConfigApi::env(), "test");
    // A session containing "%1" must come through literally. Filling the fields by chained arg()
    // calls would put the next value into it.
    EXPECT_EQ(QVLoginHelper::resetReqUseragentWithUid(1234, "S%1"),
              "PendroReqUAID/vm/32/iPhone X/S%1/IOS/1.0.0/0/1234");

    // An app type without a row keeps the slashes with empty code and project id.
    QVUdpConfig::shared().setAppType(5);
    EXPECT_EQ(QVLoginHelper::resetReqUseragentWithUid(0, QString()),
              "PendroReqUAID///iPhone X//IOS/1.0.0/0/");
    // The second argument picks the environment: 0 gave "test" above, 1 gives "release". The
    // project still reads "QV_VM" from the earlier configuration.
    QVUdpConfig::configApp(1, 1);
    EXPECT_EQ(ConfigApi::env(), "release");
    EXPECT_EQ(ConfigApi::project(), "QV_VM") << "a type without a row sets no project";
    QVUdpConfig::configApp(8, 0);
}

TEST_F(QVLoginHelperTest, DeviceNamesFollowTheTableAndUnknownIdentifiersNameThemselves)
{
    // An identifier outside the table, such as iPhone12,1, is returned unchanged, and so is an
    // empty one.
    const std::vector<std::pair<QString, QString>> rows = {
        {"i386", "iPhone Simulator"}, {"x86_64", "iPad Simulator"},
        {"iPhone2,1", "iPhone"},      {"iPhone8,4", "iPhone SE"},
        {"iPhone10,6", "iPhone X"},   {"iPad2,6", "iPad Mini"},
        {"iPad4,5", "iPad Mini"},     {"iPod5,1", "iPod Touch"},
        {"iPhone12,1", "iPhone12,1"}, {"", ""},
    };
    for (const auto &[machine, name] : rows) {
        platform::Device::setMachine(machine);
        EXPECT_EQ(QVLoginHelper::currentDeviceName(), name) << machine.toStdString();
    }
    platform::Device::setMachine("iPhone12,1");
    EXPECT_EQ(QVLoginHelper::resetReqUseragentWithUid(0, QString()),
              "PendroReqUAID/vm/32/iPhone12,1//IOS/1.0.0/0/");
}

TEST_F(QVLoginHelperTest, WebUserAgentCarriesOneSuffixAndReadsThePlatformOnlyWithoutCache)
{
    // Starts as true, so the false expected below must have been written by the helper.
    bool atOnce = true;
    const std::optional<QString> first = webUserAgent(0, QString(), &atOnce);
    ASSERT_TRUE(first);
    EXPECT_FALSE(atOnce) << "the platform's text arrives asynchronously";
    EXPECT_EQ(*first, kPlatformText + "/PendroUAID/vm/32/iPhone X//IOS/1.0.0/0/");
    EXPECT_EQ(platformReads, 1);
    auto &defaults = platform::UserDefaults::standard();
    // The same text is stored under two keys. The login cache is the one the next build starts
    // from.
    EXPECT_EQ(defaults.stringForKey(kUserDefaultsKeyOfLoginUserAgentCache), *first);
    EXPECT_EQ(defaults.stringForKey(kUserDefaultsKeyOfUserAgent), *first);

    // From the cache: at once, cut at the marker, one suffix with the new fields.
    const std::optional<QString> second = webUserAgent(77, "sess", &atOnce);
    EXPECT_TRUE(atOnce);
    // The cached text ends in the signed-out suffix. Cutting at the marker leaves the platform
    // text, and the new suffix with session and uid follows it.
    EXPECT_EQ(*second, kPlatformText + "/PendroUAID/vm/32/iPhone X/sess/IOS/1.0.0/0/77");
    EXPECT_EQ(second->count("/PendroUAID"), 1);
    // Still one read: the second answer came from the cache alone.
    EXPECT_EQ(platformReads, 1);

    // After the IM logout's clear the platform is read again; a marker in its text is cut.
    QVLoginHelper::clearUseragentCache();
    EXPECT_TRUE(defaults.stringForKey(kUserDefaultsKeyOfLoginUserAgentCache).isEmpty());
    platformText = kPlatformText + "/PendroUAID/old/suffix";
    const std::optional<QString> third = webUserAgent(1, "t");
    EXPECT_EQ(platformReads, 2);
    EXPECT_EQ(*third, kPlatformText + "/PendroUAID/vm/32/iPhone X/t/IOS/1.0.0/0/1");
}

TEST_F(QVLoginHelperTest, NoPlatformTextGivesNoUserAgentAndClearsTheCache)
{
    auto &defaults = platform::UserDefaults::standard();
    // Usable only if it holds the marker, as that is where the text is cut. This one does not, so
    // the platform is asked instead.
    defaults.setString("Mozilla/5.0 without marker", kUserDefaultsKeyOfLoginUserAgentCache);
    platformText.clear();
    const std::optional<QString> ua = webUserAgent(1, "s");
    // The callback still runs, with an empty text, so a caller waiting for it is not left hanging.
    ASSERT_TRUE(ua);
    EXPECT_TRUE(ua->isEmpty());
    EXPECT_EQ(platformReads, 1) << "a cache without the marker is not used";
    EXPECT_FALSE(defaults.objectForKey(kUserDefaultsKeyOfLoginUserAgentCache).isValid());
}

TEST_F(QVLoginHelperTest, DeviceIdentifierIsStoredOnceAndAlwaysLowerCase)
{
    const QString service = platform::Bundle::bundleIdentifier();
    // Without an empty item gen_uuid would return an older identifier, and the first storing would
    // go untested.
    ASSERT_TRUE(platform::Keychain::password(service, "user").isEmpty());
    const QString id = QVKeyChain::gen_uuid();
    EXPECT_EQ(id, id.toLower());
    EXPECT_EQ(id.size(), 36);
    // Stored in upper case and returned in lower case, so the two forms differ in letter case
    // alone.
    EXPECT_EQ(platform::Keychain::password(service, "user"), id.toUpper());
    EXPECT_EQ(QVKeyChain::gen_uuid(), id);

    // The stored item wins over the vendor identifier.
    platform::Keychain::setPassword("ABCDEF00-0000-0000-0000-000000000001", service, "user");
    EXPECT_EQ(QVKeyChain::gen_uuid(), "abcdef00-0000-0000-0000-000000000001");
}

} // namespace
