/*
 * Gives account tests a running server, a client pointed at it, a window to present from and a
 * record of the console, where printedCode() finds login codes. Account, link and console state is
 * static or shared across the process, so SetUp() brings it to a signed-out start and TearDown()
 * clears it again for the next test.
 */
#pragma once

#include "core/account/QVAccountManager.h"
#include "core/link/QVUdpConfig.h"
#include "devserver/lib/DevServer.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sdk/CarrierLoginService.h"
#include "sdk/ConfigApi.h"
#include "support/DevServerClient.h"
#include "support/Pump.h"
#include "support/Ui.h"
#include "ui/UIViewControllerInterfaceOrientationsConfig.h"
#include "ui/shell/QVInterfaceConfig.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace vesmar::test {

// Console lines (qInfo/qWarning) while a test runs: what the app and the server print.
class ConsoleCapture {
public:
    // Only one capture may be alive at a time: a second would save handle() as its own previous
    // handler, and a warning would then call itself without end.
    ConsoleCapture()
    {
        s_lines.clear();
        s_previous = qInstallMessageHandler(&ConsoleCapture::handle);
    }
    ~ConsoleCapture() { qInstallMessageHandler(s_previous); }
    static QStringList lines() { return s_lines; }
    static QString joined() { return s_lines.join(QLatin1Char('\n')); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        s_lines << text;
        // Qt numbers debug messages lowest, so they are recorded but not passed on.
        if (s_previous && type >= QtWarningMsg)
            s_previous(type, context, text);
    }
    // Static because Qt's message handler is a plain function pointer and cannot carry an object.
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

// The in-process server, the link pointed at it, a signed-out session and a window whose
// root stands in for the screen that presents the login.
class AccountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If this fails, gtest skips the test body but still runs TearDown(), where window is null
        // and deleting it does nothing.
        ASSERT_TRUE(server.start());
        useForClientLibrary(server);
        QVUdpConfig::configApp(8, 0);
        QVAccountManager::sharedAccountManager().clearAccountInfo();
        QVUdpConfig::setupCookie(QString());
        QVUdpConfig::setupUid(0);
        CarrierLoginService::reset();
        QVInterfaceConfig::shared().resetForHost(server.httpBaseUrl());
        platform::Screen::setProfile(platform::Screen::Profile::Notched);
        InterfaceOrientationsConfig::install(); // as the app does at launch: modal screens full screen
        root = new platform::ViewController;
        window = new platform::Window;
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, QStringLiteral("QVUserDidLoginSuccessNotification"),
            [this](const platform::Notification &) { ++loginPosts; });
    }
    void TearDown() override
    {
        // The hook is set on the class, so one left by a test would still be there for the next.
        platform::ViewController::setPresentationHook({});
        delete window;
        // Lets queued events run while the server and the observer still exist.
        pumpEvents();
        QVAccountManager::sharedAccountManager().clearAccountInfo();
        CarrierLoginService::reset();
        ConfigApi::setServerOverride(QString(), QString());
    }

    // The code the server printed for a phone's last four digits.
    QString printedCode(const QString &phone) const
    {
        // For 13800138000 this matches a line such as "验证码 4821 → *******8000". Phones that share
        // their last four digits cannot be told apart.
        const QRegularExpression re(QStringLiteral("验证码 (\\d{4}) → \\*+%1").arg(phone.right(4)));
        QString code;
        // Runs through to the end, so after a resend the newest code wins. The result is empty if
        // none was printed.
        for (const QString &line : ConsoleCapture::lines())
            if (const auto m = re.match(line); m.hasMatch())
                code = m.captured(1);
        return code;
    }

    // Declared before the server, so it is built first and destroyed last and also catches what
    // the server prints while starting and stopping.
    ConsoleCapture console;
    devserver::DevServer server;
    platform::Window *window = nullptr;
    platform::ViewController *root = nullptr;
    QObject observer;
    // A count and not a flag, so that a test can tell one login post from two.
    int loginPosts = 0;
};

} // namespace vesmar::test
