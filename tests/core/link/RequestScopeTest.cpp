/*
 * Checks that a request scope ties replies to the life of its owner: destroying or cancelling
 * drops the reply, while a live scope gets it once. The tests talk to a local server that holds
 * back the reply to one method, so a request is still open when the test acts on it. A later
 * marker request then shows that an earlier reply has had its chance to arrive, which gives a call
 * count of zero its meaning.
 */
#include "core/link/RequestScope.h"

#include "core/link/QVUdpConfig.h"
#include "core/link/QVUdpNetwork.h"
#include "devserver/lib/DevServer.h"
#include "sdk/ConfigApi.h"
#include "support/DevServerClient.h"
#include "support/Pump.h"
#include "tests/core/link/LinkRecorders.h"

#include <gtest/gtest.h>
#include <memory>

using namespace vesmar::test;

namespace {

// A screen as far as its requests go.
struct Screen {
    RequestScope requests;
};

class RequestScopeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        useForClientLibrary(server);
        QVUdpConfig::configApp(8, 0);
        QVUdpConfig::setupCookie(QString());
        server.setHandler(kSlow, [](const devserver::Request &) { return devserver::Reply::ok("slow"); });
        // The delay keeps requests open long enough for a test to close the screen or cancel
        // first.
        server.setDelay(kSlow, 0.2);
    }
    void TearDown() override { ConfigApi::setServerOverride(QString(), QString()); }

    // The server answers one method in order: once this reply is in, every earlier one is.
    void drainSlow()
    {
        Screen marker;
        bool done = false;
        marker.requests.send(kSlow, {}, [&](uint, int, const QString &, const QJsonValue &) { done = true; });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        pumpEvents();
    }

    const QString kSlow = QStringLiteral("vm.test.scope.slow");
    devserver::DevServer server;
};

TEST_F(RequestScopeTest, ClosedScreenLeavesNothingPendingAndHearsNothing)
{
    // The network object is shared, so the count is compared with its starting value and not with
    // zero.
    const int before = QVUdpNetwork::shared().pendingCount();
    auto reply = newReply();
    auto screen = std::make_unique<Screen>();
    const qint32 id = screen->requests.send(kSlow, {{"a", "1"}}, recordInto(reply));
    ASSERT_GT(id, 0);
    EXPECT_TRUE(screen->requests.isPending(id));
    // Closed while the server still works on it.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kSlow) == 1; }));
    // Destroying the screen destroys its scope. The pending count must drop at once, before events
    // are pumped again.
    screen.reset();
    EXPECT_EQ(QVUdpNetwork::shared().pendingCount(), before);

    drainSlow();
    EXPECT_EQ(reply->calls, 0);
    EXPECT_EQ(QVUdpNetwork::shared().pendingCount(), before);
}

TEST_F(RequestScopeTest, LiveScreenGetsItsReplyOnceAndCancelDropsOnlyOne)
{
    Screen screen;
    auto kept = newReply();
    auto dropped = newReply();
    const qint32 keptId = screen.requests.send(kSlow, {}, recordInto(kept));
    const qint32 droppedId = screen.requests.send(kSlow, {}, recordInto(dropped));
    EXPECT_EQ(screen.requests.pendingCount(), 2);

    screen.requests.cancel(droppedId);
    screen.requests.cancel(0);           // nothing
    screen.requests.cancel(keptId + 99); // not this scope's
    EXPECT_FALSE(screen.requests.isPending(droppedId));
    EXPECT_EQ(screen.requests.pendingCount(), 1);

    ASSERT_TRUE(pumpUntil([&] { return kept->calls > 0; }));
    // By now a reply to the cancelled request, or a second one to the kept request, would have
    // shown up.
    drainSlow();
    EXPECT_EQ(kept->calls, 1);
    EXPECT_TRUE(kept->onMain);
    EXPECT_EQ(kept->status, 0u);
    EXPECT_EQ(kept->data, QJsonValue("slow"));
    EXPECT_EQ(dropped->calls, 0);
    EXPECT_EQ(screen.requests.pendingCount(), 0);
}

TEST_F(RequestScopeTest, EmptyMethodSendsNothing)
{
    Screen screen;
    // An id of 0 means that nothing was sent, which is why the first test insists on an id above
    // 0.
    EXPECT_EQ(screen.requests.send(QString(), {}, {}), 0);
    EXPECT_EQ(screen.requests.pendingCount(), 0);
}

} // namespace
