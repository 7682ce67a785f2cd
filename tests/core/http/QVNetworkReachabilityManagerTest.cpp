/*
 * Checks how reachability flags and a radio name turn into a status number, and how a manager
 * reports changes of that number. Flags and radio are process-wide platform values which the tests
 * set by hand, so the fixture puts both back after a test. Changes travel through the event loop:
 * a test sets the radio, then the flags, and pumps until the change block, and where needed the
 * notification, has been heard. A manager stays at -1 until monitoring has given it a first
 * answer.
 */
#include "core/http/QVNetworkReachabilityManager.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

using namespace vesmar::test;
using platform::ReachabilityFlags;

namespace {

class ReachabilityTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Removes the set value instead of setting "unreachable", so the next test starts with the
        // machine's own flags.
        platform::Reachability::setFlags(std::nullopt);
        platform::Device::setRadioAccessTechnology(QStringLiteral("CTRadioAccessTechnologyLTE"));
        // Runs what the two resets have queued, so it does not arrive in the middle of the next
        // test.
        pumpEvents();
    }
};

ReachabilityFlags wifi()
{
    return {.reachable = true};
}

ReachabilityFlags cellular()
{
    return {.reachable = true, .isWWAN = true};
}

} // namespace

TEST_F(ReachabilityTest, StatusFromFlagsAndRadio)
{
    // The radio name counts only for reachable cellular flags, so row two stays 0 in spite of its
    // LTE radio. A connection that is still required counts as reachable if it can come up by
    // itself: on demand or on traffic gives 1, but adding interventionRequired turns that back
    // into 0.
    struct Case {
        ReachabilityFlags flags;
        QString radio;
        int status;
    } cases[] = {
        {{}, "", 0},
        {{.reachable = false, .isWWAN = true}, "CTRadioAccessTechnologyLTE", 0},
        {wifi(), "", 1},
        {{.reachable = true, .connectionRequired = true}, "", 0},
        {{.reachable = true, .connectionRequired = true, .connectionOnDemand = true}, "", 1},
        {{.reachable = true, .connectionRequired = true, .connectionOnTraffic = true}, "", 1},
        {{.reachable = true,
          .connectionRequired = true,
          .connectionOnDemand = true,
          .interventionRequired = true},
         "",
         0},
        {cellular(), "CTRadioAccessTechnologyLTE", 4},
        {cellular(), "CTRadioAccessTechnologyEdge", 2},
        {cellular(), "CTRadioAccessTechnologyGPRS", 2},
        {cellular(), "CTRadioAccessTechnologyWCDMA", 3},
        {cellular(), "CTRadioAccessTechnologyHSDPA", 3},
        {cellular(), "", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QVNetworkReachabilityManager::statusForFlags(c.flags, c.radio), c.status)
            << c.radio.toStdString();

    // Numbers outside the range -1 to 4, here 5 and -7, get the same text as -1.
    struct Text {
        int status;
        const char *text;
    } texts[] = {{-1, "Unknown"},         {0, "Not Reachable"},    {1, "Reachable via WiFi"},
                 {2, "Reachable via 2G"}, {3, "Reachable via 3G"}, {4, "Reachable via 4G"},
                 {5, "Unknown"},          {-7, "Unknown"}};
    for (const Text &t : texts)
        EXPECT_EQ(QVNetworkReachabilityManager::stringFromNetworkReachabilityStatus(t.status), t.text);
    // The reachable property is derived from the status, so its observers depend on that key. A
    // key without dependencies gives an empty set.
    EXPECT_EQ(QVNetworkReachabilityManager::keyPathsForValuesAffectingValueForKey("reachable"),
              QSet<QString>{"networkReachabilityStatus"});
    EXPECT_TRUE(QVNetworkReachabilityManager::keyPathsForValuesAffectingValueForKey("other").isEmpty());
}

TEST_F(ReachabilityTest, MonitoringFollowsEveryChangeUntilStopped)
{
    platform::Reachability::setFlags(wifi());
    pumpEvents(); // that change is posted before anyone watches
    auto manager = QVNetworkReachabilityManager::managerForAddress(QHostAddress(QHostAddress::AnyIPv4));
    // The flags already say WiFi, but creating a manager does not read them: the status remains
    // unknown until monitoring starts.
    EXPECT_EQ(manager->networkReachabilityStatus(), -1);
    EXPECT_EQ(manager->localizedNetworkReachabilityStatusString(), "Unknown");
    EXPECT_FALSE(manager->isReachable());

    QList<int> heard;
    QList<int> posted;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, QVNetworkingReachabilityDidChangeNotification, [&](const platform::Notification &n) {
            posted << n.object.toMap().value(QVNetworkingReachabilityNotificationStatusItem).toInt();
        });
    manager->setReachabilityStatusChangeBlock([&](int s) { heard << s; });
    manager->startMonitoring();
    // No flag changes after startMonitoring(), so this first report comes from the start itself.
    // Block and notification are separate channels and both have to be waited for.
    ASSERT_TRUE(pumpUntil([&] { return heard.size() == 1 && posted.size() == 1; }));
    EXPECT_EQ(heard, QList<int>{1});
    EXPECT_TRUE(manager->isReachableViaWiFi());

    // The radio is changed before the flags, so the new name is in place when the flag change is
    // handled.
    platform::Device::setRadioAccessTechnology(QString());
    platform::Reachability::setFlags(cellular());
    ASSERT_TRUE(pumpUntil([&] { return heard.size() == 2 && posted.size() == 2; }));
    EXPECT_EQ(manager->networkReachabilityStatus(), -1); // cellular without a readable radio
    EXPECT_FALSE(manager->isReachable());

    platform::Device::setRadioAccessTechnology("CTRadioAccessTechnologyEdge");
    // The flags are the same as before; the radio alone moves the status from -1 to 2, and that is
    // enough for a third report.
    platform::Reachability::setFlags(cellular());
    ASSERT_TRUE(pumpUntil([&] { return heard.size() == 3; }));
    EXPECT_TRUE(manager->isReachableViaWWAN());
    EXPECT_EQ(manager->localizedNetworkReachabilityStatusString(), "Reachable via 2G");

    manager->stopMonitoring();
    platform::Reachability::setFlags(ReachabilityFlags{});
    // A call that must not come cannot be waited for, so events are pumped for a fixed while
    // before the counts are compared.
    pumpEvents(10);
    EXPECT_EQ(heard.size(), 3);
    EXPECT_EQ(posted, (QList<int>{1, -1, 2}));
}

TEST_F(ReachabilityTest, AHostManagerGetsItsFirstAnswerAndNoReferenceMeansNoMonitoring)
{
    platform::Reachability::setFlags(ReachabilityFlags{});
    auto host = QVNetworkReachabilityManager::managerForDomain("api.vesmar.example");
    EXPECT_EQ(host->networkReachabilityAssociation(), QVNetworkReachabilityManager::AssociationHostName);
    QList<int> heard;
    host->setReachabilityStatusChangeBlock([&](int s) { heard << s; });
    host->startMonitoring();
    ASSERT_TRUE(pumpUntil([&] { return !heard.isEmpty(); }));
    // Status 0 is a real answer and is reported, unlike the initial -1, which means that nothing
    // is known yet.
    EXPECT_EQ(heard.first(), 0);

    // Without a reference startMonitoring() has nothing to watch: even a later change to WiFi
    // leaves the block uncalled and the status at -1.
    QVNetworkReachabilityManager none(std::nullopt);
    bool called = false;
    none.setReachabilityStatusChangeBlock([&](int) { called = true; });
    none.startMonitoring();
    platform::Reachability::setFlags(wifi());
    pumpEvents(10);
    EXPECT_FALSE(called);
    EXPECT_EQ(none.networkReachabilityStatus(), -1);

    // The shared one watches the all-zero IPv4 address.
    EXPECT_EQ(QVNetworkReachabilityManager::sharedManager().networkReachability()->address,
              QHostAddress(QHostAddress::AnyIPv4));
    EXPECT_EQ(&QVNetworkReachabilityManager::sharedManager(), &QVNetworkReachabilityManager::sharedManager());
}

TEST_F(ReachabilityTest, WithoutASetValueTheRealSourceAnswers)
{
    platform::Reachability::setFlags(std::nullopt);
    EXPECT_FALSE(platform::Reachability::isSet());
    const ReachabilityFlags real = platform::Reachability::currentFlags(); // whatever this machine has
    // The other flags depend on the machine running the test, so this is the one that is checked.
    EXPECT_FALSE(real.connectionRequired);
    platform::Reachability::setFlags(ReachabilityFlags{});
    // Flags that are all false still count as a set value; std::nullopt is what unsets them.
    EXPECT_TRUE(platform::Reachability::isSet());
    EXPECT_FALSE(platform::Reachability::currentFlags().reachable);
}
