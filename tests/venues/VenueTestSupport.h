/*
 * Gives screen tests a known starting point: a local server inside the test process, process-wide
 * settings put back to fixed values, and a window with a navigation stack. SetUp starts the server
 * before it points the client library at it, and resets user, city and location before it builds
 * the view controllers. A test opens its screen with push, and TearDown resets state that would
 * outlive the fixture.
 */
#pragma once

#include "core/account/QVAccountManager.h"
#include "core/link/QVUdpConfig.h"
#include "core/services/QVLocationManager.h"
#include "core/util/QVCurrentUser.h"
#include "devserver/lib/DevServer.h"
#include "platform/Screen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sdk/ConfigApi.h"
#include "sdk/LocationService.h"
#include "sdk/MapApps.h"
#include "sdk/MapLocation.h"
#include "sdk/OutsideApps.h"
#include "support/DevServerClient.h"
#include "support/Pump.h"
#include "support/Ui.h"

#include <gtest/gtest.h>

namespace vesmar::test {

// The session owns the signed-in user: QVCurrentUser and the login gate ask it.
inline void setSignedInUid(int uid)
{
    // A uid of 0 means signed out: the account is then cleared rather than stored without a user.
    QVCurrentUser::setUid(uid);
    if (uid == 0) {
        QVAccountManager::sharedAccountManager().clearAccountInfo();
        return;
    }
    auto account = std::make_shared<QVAccount>();
    account->uid = uid;
    account->sessionId = QStringLiteral("test-session");
    QVAccountManager::sharedAccountManager().setAccount(account);
}

// A phone window with one navigation stack; the local server in-process.
class VenueScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed start leaves SetUp here, so root and nav stay null.
        ASSERT_TRUE(server.start());
        useForClientLibrary(server);
        QVUdpConfig::configApp(8, 0);
        QVUdpConfig::setupCookie(QString());
        QVUdpConfig::setupUid(0);
        setSignedInUid(0);
        QVLocationManager::shared().setCityName(QString());
        sdk::OutsideApps::shared().reset();
        sdk::OutsideApps::shared().setPlayer({}, {});
        sdk::MapApps::clearMapsLaunches();
        LocationSimulator::shared().reset();
        sdk::MapLocationManager::resetSimulation(sdk::LocationAuthorizationStatus::AuthorizedAlways);
        root = new platform::ViewController;
        root->setTitle(QStringLiteral("首页"));
        nav = new platform::NavigationController(root);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        pumpEvents();
    }
    void TearDown() override
    {
        platform::Screen::setProfile(platform::Screen::Profile::Notched);
        setSignedInUid(0);
        ConfigApi::setServerOverride(QString(), QString());
    }

    template <class T> T *push(T *vc)
    {
        // No animation, and one pump afterwards, so events queued by the push are handled before
        // the test looks at vc.
        nav->pushViewController(vc, false);
        pumpEvents();
        return vc;
    }

    // Declared before window, so it is destroyed after it.
    devserver::DevServer server;
    platform::Window window;
    platform::ViewController *root = nullptr;
    platform::NavigationController *nav = nullptr;
};

} // namespace vesmar::test
