#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>

namespace platform {
class ViewController;
}

// Navigation requests to screens: the login gate, route dictionaries, the screen the user
// is looking at and the phone-call prompt. No state; main thread only.
class QVControllerPushHelper {
public:
    // True at once when signed in (the completion does not run); otherwise presents the
    // one-tap login from vc, runs the completion once it is presented, and answers false.
    static bool presentLoginController(platform::ViewController *vc, std::function<void()> completion = {});
    // The login screen the gate presents; the account screens set it when linked in.
    static void setLoginControllerMaker(std::function<platform::ViewController *()> make);

    using TargetHandler = std::function<void(bool ok, platform::ViewController *vc)>;
    static void getTargetControllerWithPushInfo(const QJsonObject &pushInfo, TargetHandler completionHandler);
    static void pushControllerWithPushParamer(const QJsonObject &pushInfo);
    // Screens a route may name: key → maker. Nothing else can be built from a name.
    static void registerRoutePage(const QString &pageKey, std::function<platform::ViewController *()> make);

    static platform::ViewController *getCurrentDisplayCtl();
    static platform::ViewController *getTopDisplayCtl();
    static void displayCallWithTel(const QString &tel);
    // The dialable characters of a number ("+", digits, "*", "#", ","), "" when none.
    static QString dialableTel(const QString &tel);

    // Look-ups over the platform's controller kinds.
    static platform::ViewController *getTopPresentCtl();
    static platform::ViewController *getFirstPresentCtl();
    static platform::ViewController *currentRootViewCtl();
    static platform::ViewController *_topViewController(platform::ViewController *vc);
    static platform::ViewController *_topPresentViewController(platform::ViewController *vc);
};
