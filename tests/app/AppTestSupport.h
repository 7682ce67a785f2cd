#pragma once

#include "app/AppDelegate.h"
#include "app/QVTabBarController.h"
#include "core/account/QVAccountDBHelper.h"
#include "core/account/QVAccountManager.h"
#include "core/account/QVNotificationNames.h"
#include "core/link/QVUdpConfig.h"
#include "devserver/lib/DevServer.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sdk/CarrierLoginService.h"
#include "sdk/ConfigApi.h"
#include "sdk/QVLaunchAdManager.h"
#include "support/DevServerClient.h"
#include "support/Pump.h"
#include "support/Ui.h"
#include "ui/shell/QVInterfaceConfig.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace vesmar::test {

// The app itself against the in-process server: launch() runs the launch sequence.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        useForClientLibrary(server);
        QVAccountManager::sharedAccountManager().clearAccountInfo();
        QVUdpConfig::setupCookie(QString());
        QVUdpConfig::setupUid(0);
        CarrierLoginService::reset();
        QVInterfaceConfig::shared().resetForHost(server.httpBaseUrl());
        QVLaunchAdManager::shared().setEnabled(false);
        platform::Application::shared().setExitHook([this](int status) { exits.append(status); });
        // Sports without pictures: no download may outlive the test and decode at exit.
        server.setHandler(QStringLiteral("vm.basic.getIndexData"), [](const devserver::Request &) {
            QJsonArray balls;
            for (const char *name : {"羽毛球", "篮球", "乒乓球", "网球"})
                balls.append(QJsonObject{{QStringLiteral("ball_id"), QString::number(balls.size() + 1)},
                                         {QStringLiteral("ball_name"), QString::fromUtf8(name)}});
            return devserver::Reply::ok(QJsonObject{{QStringLiteral("ball"), balls}});
        });
        // No version on offer unless a test offers one.
        server.setHandler(QStringLiteral("vm.basic.getLatestVersion"), [](const devserver::Request &) {
            return devserver::Reply::ok(QJsonObject{{QStringLiteral("version"), QString()}});
        });
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, QVUserGuideOperatedFreshNotification, [this](const platform::Notification &) {
                guidePosts.append(tab() ? tab()->presentedViewController() != nullptr : false);
            });
    }
    void TearDown() override
    {
        app.reset();
        pumpEvents();
        // Picture decoding still under way must not outlive the test (nor the process).
        platform::DispatchQueue::concurrent(QStringLiteral("com.vesmar.image.decode"))->waitForIdle();
        platform::ViewController::setPresentationHook({});
        platform::Application::shared().setExitHook({});
        QVAccountManager::sharedAccountManager().clearAccountInfo();
        CarrierLoginService::reset();
        ConfigApi::setServerOverride(QString(), QString());
    }

    // Guide seen and consent given, as on every start after the first.
    static void pastFirstStart()
    {
        auto &d = platform::UserDefaults::standard();
        d.setBool(true, QVUserDefaultsOfLaunchGuideDisplayed);
        d.setBool(true, QVUserDefaultsOfPrivacyGuideAgree);
    }
    // A stored signed-in row whose session the server knows.
    QString storeSession(qint32 uid)
    {
        QVAccount a;
        a.uid = uid;
        a.sessionId = server.createSession(uid);
        a.nickName = QStringLiteral("球友");
        a.isLogin = 1;
        EXPECT_TRUE(QVAccountDBHelper::insertOrReplaceAccount(a));
        return a.sessionId;
    }
    void launch()
    {
        app = std::make_unique<AppDelegate>();
        ASSERT_TRUE(app->didFinishLaunchingWithOptions());
        pumpEvents();
        captureOpenedUrls();
    }
    // Outgoing URLs are recorded here (the outside-app registry installs its own opener
    // when first used, so this runs after the launch).
    void captureOpenedUrls()
    {
        platform::Application::shared().setUrlOpener([](const QUrl &) { return true; },
                                                     [this](const QUrl &url) {
                                                         opened.append(url);
                                                         return true;
                                                     });
    }
    QVTabBarController *tab() const { return app ? app->tabBarController() : nullptr; }

    devserver::DevServer server;
    std::unique_ptr<AppDelegate> app;
    QObject observer;
    QList<int> exits;
    QList<QUrl> opened;
    QList<bool> guidePosts; // whether something was still presented at each post
};

} // namespace vesmar::test
