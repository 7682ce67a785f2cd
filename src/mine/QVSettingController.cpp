/*
 * Runs the logout from a single button. A click shows the activity message and asks the IM client
 * to log out, and the answer comes back later as a success or a failure notification. The
 * logging-out flag spans that wait and is cleared by either answer.
 */
#include "mine/QVSettingController.h"

#include "core/account/QVAccountManager.h"
#include "core/link/QVIMClientManager.h"
#include "core/link/QVSessionNotifications.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVHUD.h"

QVSettingController::QVSettingController(QObject *parent) : platform::ViewController(parent)
{
    setTitle(QStringLiteral("设置"));
}

void QVSettingController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("settingView"));
    view()->setBackgroundColor(Theme::commonBackgroundColor());
    auto *logout = new platform::Button(view());
    logout->setObjectName(QStringLiteral("logoutButton"));
    logout->setTitle(QStringLiteral("退出登录"));
    logout->setTitleColor(Theme::textRedColor());
    logout->setTitleFont(platform::Font::systemFont(16));
    logout->setBackgroundColor(Qt::white);
    logout->setClickedHandler([this] { logoutClicked(); });
    // Decided once, when the view loads.
    logout->setHidden(!QVAccountManager::isLogin());
    view()->setLayoutHandler([logout](platform::View *v) { logout->setGeometry(0, 20, v->width(), 50); });
    auto &c = platform::NotificationCenter::defaultCenter();
    c.addObserver(this, QVUserDidUDPExistSuccessNotification,
                  [this](const platform::Notification &) { didExistAccountFinish(); });
    c.addObserver(this, QVUserDidUDPExistFailNotification,
                  [this](const platform::Notification &) { didExistAccountFail(); });
}

void QVSettingController::logoutClicked()
{
    // A second click during the wait, or one without a login, sends no request.
    if (m_loggingOut || !QVAccountManager::isLogin())
        return;
    // Set before the call, so that an answer arriving during logout() is not overwritten.
    m_loggingOut = true;
    QVHUD::qv_showActivityMessage(view(), QStringLiteral("正在退出"));
    QVIMClientManager::shared().logout();
}

void QVSettingController::didExistAccountFinish()
{
    m_loggingOut = false;
    QVHUD::qv_hideHUD(view());
    // The pop comes last, as it can take this page off the stack.
    if (navigationController())
        navigationController()->popToRootViewController(false);
}

void QVSettingController::didExistAccountFail()
{
    // With the flag cleared the button works again, and the page stays open for another try.
    m_loggingOut = false;
    QVHUD::qv_hideHUD(view());
    QVHUD::qv_showError(view(), QStringLiteral("退出失败，请稍后重试"), 2.0);
}
