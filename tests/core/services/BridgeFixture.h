/*
 * Sets up payment and share tests with simulated outside apps and the URL routing that brings
 * their answers back to the managers. An answer arrives as a custom-scheme URL or as a universal
 * link, and the handlers installed here pass it on. The managers, the simulated apps and the
 * application object are shared between tests, so TearDown has to undo what SetUp and the test
 * installed.
 */
#pragma once

#include "core/services/QVPayManager.h"
#include "core/services/QVServiceKeys.h"
#include "core/services/QVShareManager.h"
#include "platform/Application.h"
#include "sdk/AlipayService.h"
#include "sdk/OutsideApps.h"
#include "sdk/WeChatApi.h"

#include <gtest/gtest.h>

// Outside apps answer only when a test says so; the URL and universal-link entries route
// as the app delegate does ("safepay" to Alipay, the rest and the "/agent/" links to
// WeChat).
class BridgeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first, because it would bring back the sheets that the empty player on
        // the next line replaces.
        sdk::OutsideApps::shared().reset();
        sdk::OutsideApps::shared().setPlayer({}, {});
        sdk::WeChatApi::resetForTesting();
        sdk::AlipayService::defaultService().resetForTesting();
        QVPayManager::sharedPayManager();
        QVShareManager::sharedManager();
        auto &app = platform::Application::shared();
        app.setOpenUrlOptionsHandler(
            [](const QUrl &url, const platform::Application::OpenUrlOptions &options) {
                if (url.host() == QLatin1String("safepay")) {
                    auto &alipay = sdk::AlipayService::defaultService();
                    alipay.processOrderWithPaymentResult(
                        url, options.sourceApplication,
                        [](const QVariantMap &d) { QVPayManager::sharedPayManager().aliPayCallback(d); });
                    alipay.processAuth_V2Result(url, options.sourceApplication, {});
                    return true;
                }
                return QVShareManager::shareManagerHandleOpenURL(url, options.sourceApplication);
            });
        app.setUniversalLinkHandler([this](const QUrl &url) {
            // Counted before the prefix check, so links that WeChat does not own count too.
            ++universalLinks;
            if (url.toString().startsWith(QVServiceKeys::wechatUniversalLink()))
                QVShareManager::sharedManager().handleOpenUniversalLink(url);
            return true;
        });
    }
    void TearDown() override
    {
        // Tests pass handlers that capture their own locals or the fixture by reference, and the
        // shared managers outlive both.
        QVPayManager::sharedPayManager().setPayCompletionHandler(nullptr);
        QVShareManager::sharedManager().setShareCompletionHandler(nullptr);
        auto &app = platform::Application::shared();
        app.setOpenUrlOptionsHandler({});
        // This handler captures the fixture, so it must be gone before the fixture is destroyed.
        app.setUniversalLinkHandler({});
        sdk::OutsideApps::shared().reset();
    }
    int universalLinks = 0;
};
