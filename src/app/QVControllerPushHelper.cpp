/*
 * Two static helpers for screens: one gates an action on login by the current user's uid, the
 * other filters a phone number and hands it to the system as a telprompt URL. Neither keeps state
 * of its own.
 */
#include "app/QVControllerPushHelper.h"

#include "core/util/QVCurrentUser.h"
#include "platform/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "ui/UIViewQVHUD.h"

#include <QUrl>
#include <algorithm>

bool QVControllerPushHelper::presentLoginController(platform::ViewController *controller,
                                                    std::function<void()> presentCompletion)
{
    if (QVCurrentUser::uid() >= 1)
        return true;
    // Without a controller there is nothing to present from: the answer is still "not logged in",
    // and the completion is not run.
    if (!controller)
        return false;
    auto *login = new platform::ViewController;
    login->setObjectName(QStringLiteral("loginController"));
    login->setTitle(QStringLiteral("登录"));
    auto *nav = new platform::NavigationController(login);
    controller->presentViewController(nav, true, std::move(presentCompletion));
    return false;
}

void QVControllerPushHelper::displayCallWithTel(const QString &tel)
{
    // Only what a dial pad can send goes into the URL.
    QString number;
    for (const QChar c : tel.trimmed())
        if (c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('*') || c == QLatin1Char('#') ||
            c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('-'))
            number.append(c);
    // Characters such as + or - alone make no number, so at least one digit is required. "(020)
    // 12-34" passes as "02012-34".
    if (!std::any_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); })) {
        QVHUD::qv_showMessageWithGestureEnable(platform::Window::keyWindow(),
                                               QStringLiteral("电话号码异常，请重新登录后重试"), 1.2);
        return;
    }
    // A bare # would start the URL's fragment and cut the number short; "*100#" becomes "*100%23".
    number.replace(QLatin1Char('#'), QStringLiteral("%23"));
    platform::Application::shared().openURL(QUrl(QStringLiteral("telprompt://") + number));
}
