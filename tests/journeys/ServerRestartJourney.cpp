// The local server restarts under a signed-in user: the session outlives it, and the app
// tells no forced exit.
#include "journeys/Journey.h"

#include "core/account/QVAccountManager.h"
#include "home/QVHomePageController.h"

#include <gtest/gtest.h>

namespace vesmar::test {

TEST(Journeys, ServerRestartKeepsTheUserSignedIn)
{
    constexpr qint64 kUid = 10001;
    Journey j(Journey::Start::SignedIn, kUid);
    j.walk({
        {"home, signed in",
         [](Journey &j) {
             j.closeUpdateOffer();
             j.waitForScreen<QVHomePageController>();
             j.waitUntil([&] { return j.server().imLoggedInCount(kUid) == 1; }, "the IM signed in");
         }},
        {"the server restarts; the IM signs in again",
         [](Journey &j) {
             j.restartServer();
             j.waitUntil([&] { return j.server().imLoggedInCount(kUid) == 1; }, "the IM signed in again");
             j.wait(1500); // a forced exit would be told by now
             EXPECT_FALSE(j.seesText("您的账号已在其他设备登录"));
             EXPECT_TRUE(QVAccountManager::isLogin());
             EXPECT_EQ(j.serverReply("vm.Member.User.getUserInfo").value("code").toInt(-1), 0);
         }},
    });
}

} // namespace vesmar::test
