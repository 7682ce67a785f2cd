#pragma once

#include "core/link/RequestScope.h"
#include "platform/ui/Button.h"
#include "platform/ui/TabBarController.h"

#include <QPixmap>
#include <QPointer>
#include <QVariantMap>

namespace platform {
class Button;
class Timer;
} // namespace platform

// The window's root for the process: the four tab stacks, the login gate on orders and
// mine, and where session events turn into screens: restore, IM login, forced exit,
// logout, the orders red dot, the launch advertisement, the version notice and the
// privacy consent.
class QVTabBarController : public platform::TabBarController, public platform::TabBarControllerDelegate {
    Q_OBJECT
public:
    explicit QVTabBarController(const QString &context = QStringLiteral("mainTab"),
                                QObject *parent = nullptr);

    QString context() const { return m_context; }
    static QList<platform::ViewController *> viewControllersForTabBar();
    static QList<QVariantMap> tabBarItemsAttributesForTabBar();
    void customizeTabBarAppearanceWithTitlePositionAdjustment(const QPointF &offset);
    // Nothing for a missing colour or an empty side; the drawn rectangle is one point wider.
    static QPixmap imageWithColor(const QColor &color, const QSizeF &size);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void connectIMClient();
    void registerNotification();
    void reqForCheckVersion();
    void reqForLaunchAdInfo();
    void showAlertControllerWithForceExist(bool forced, const QString &content, const QString &version,
                                           const QString &jumpUrl);
    void showPrivacyAlertIfNeeded();
    std::optional<bool> shouldSelectViewController(platform::TabBarController *tabBarController,
                                                   platform::ViewController *vc) override;

    // Notification handlers.
    void WillEnterForegroundHandle() {}
    void becomeActiveHandle();
    void didExistAccountFinish();
    void didExistAccountForReqError(const QString &text);
    void didExistAccountForForbid(const QString &title);
    void didReceiveLoginAccountSuccessNoti();
    void configAccountLoginFinish();
    void didMessageUnReadCountChanged();
    void didReceiveRefreshOrderCountNoti();
    void configAccountExistFinish();
    void configUnReadMessageCount();

    platform::Button *centerButton() const { return m_centerButton; }

    inline static const QString kForcedExitTitle = QStringLiteral("您的账号已在其他设备登录");

private:
    void exitToLogin(const QString &alertTitle, const QString &buttonTitle);
    void presentLoginOverEverything(std::function<void()> completion);

    QString m_context;
    QPointer<platform::Button> m_centerButton;
    platform::Timer *m_badgeTimer = nullptr;
    // The consent waits for the first frame; what would have found it shown is refused meanwhile.
    bool m_consentAfterFirstFrame = false;
    RequestScope m_requests;
};
