#include "app/QVControllerPushHelper.h"

#include "core/util/QVCurrentUser.h"
#include "platform/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sdk/OutsideApps.h"
#include "ui/UIViewQVHUD.h"

#include <QUrl>

bool QVControllerPushHelper::presentLoginController(platform::ViewController *controller,
                                                    std::function<void()> presentCompletion)
{
    if (QVCurrentUser::uid() >= 1)
        return true;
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
    for (const QChar c : tel)
        if ((c.isDigit() && c.unicode() < 128) || c == QLatin1Char('+') || c == QLatin1Char('*') ||
            c == QLatin1Char('#') || c == QLatin1Char(','))
            number.append(c);
    if (number.isEmpty()) {
        QVHUD::qv_showMessageWithGestureEnable(platform::Window::keyWindow(),
                                               QStringLiteral("电话号码异常，请重新登录后重试"), 1.2);
        return;
    }
    // The phone app is always there; it asks before it dials.
    if (!sdk::OutsideApps::shared().app(QStringLiteral("phone")))
        sdk::OutsideApps::shared().registerApp({QStringLiteral("phone"),
                                                QStringLiteral("电话"),
                                                QStringLiteral("com.apple.mobilephone"),
                                                {QStringLiteral("tel"), QStringLiteral("telprompt")},
                                                true});
    platform::Application::shared().openURL(QUrl(QStringLiteral("telprompt://") + number));
}
