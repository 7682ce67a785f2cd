/*
 * Builds the main frame of four navigation stacks and lets notifications drive it: a login
 * connects the IM client, a forced exit clears the account and puts the login page on top, and
 * message or order events refresh the orders tab's badge. Loading the view registers these
 * observers and sends the launch-ad and version requests. Consent, version notice and login are
 * all presented from this controller, so the consent waits for the first frame, the version notice
 * gives way to it, and the login dismisses whatever is there.
 */
#include "app/QVTabBarController.h"

#include "app/FirstFrame.h"
#include "app/QVPrivacyPolicyAlertController.h"
#include "app/QVVersionUpdateController.h"
#include "core/account/QVAccountManager.h"
#include "core/account/QVNotificationNames.h"
#include "core/link/QVIMClientManager.h"
#include "core/link/QVMessageParserManager.h"
#include "home/QVHomePageController.h"
#include "mine/QVMineController.h"
#include "orders/QVAllOrderContainerController.h"
#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/Timer.h"
#include "platform/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "sdk/QVLaunchAdManager.h"
#include "teams/join/QVTeamMakeController.h"
#include "ui/HNBadge.h"
#include "ui/UIBarItemHNBadge.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewControllerInterfaceOrientationsConfig.h"
#include "ui/UIViewQVHUD.h"
#include "ui/shell/QVControllerPushHelper.h"
#include "ui/shell/QVNavigationController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

namespace {

// An index into viewControllersForTabBar(); it has to change with the order there.
constexpr int kOrdersTab = 2;
constexpr double kBadgeDebounceSeconds = 0.4;

// Null when there are fewer than three tabs; the badge methods then do nothing.
platform::TabBarItem *ordersItem(platform::TabBarController *tab)
{
    const auto vcs = tab->viewControllers();
    return vcs.size() > kOrdersTab ? vcs[kOrdersTab]->tabBarItem() : nullptr;
}

} // namespace

QVTabBarController::QVTabBarController(const QString &context, QObject *parent)
    : platform::TabBarController(parent), m_context(context)
{
    const QList<platform::ViewController *> stacks = viewControllersForTabBar();
    const QList<QVariantMap> attributes = tabBarItemsAttributesForTabBar();
    // The two lists are matched by index only, so they must keep the same length and order.
    for (int i = 0; i < stacks.size(); ++i) {
        platform::TabBarItem *item = stacks[i]->tabBarItem();
        const QVariantMap &a = attributes[i];
        item->setTitle(a.value("title").toString());
        item->setImage(platform::Image::named(a.value("imageName").toString()));
        item->setSelectedImageNamed(a.value("selectedImageName").toString());
        item->setTitlePositionAdjustment(a.value("titlePositionAdjustment").toPointF());
        item->setImageInsets(QMarginsF());
    }
    setViewControllers(stacks);
    customizeTabBarAppearanceWithTitlePositionAdjustment(QPointF(0, -2));
    // As its own delegate the controller can refuse a tab tap in shouldSelectViewController().
    setDelegate(this);
    m_badgeTimer = new platform::Timer(this);
}

QList<platform::ViewController *> QVTabBarController::viewControllersForTabBar()
{
    return {new QVNavigationController(new QVHomePageController),
            new QVNavigationController(new QVTeamMakeController),
            new QVNavigationController(new QVAllOrderContainerController),
            new QVNavigationController(new QVMineController)};
}

QList<QVariantMap> QVTabBarController::tabBarItemsAttributesForTabBar()
{
    // The name fills both image names: "home" gives icon_tabbar_home_normal and
    // icon_tabbar_home_selected.
    auto tab = [](const char *title, const char *name, QPointF offset) {
        const QString n = QString::fromLatin1(name);
        return QVariantMap{{"title", QString::fromUtf8(title)},
                           {"imageName", QStringLiteral("icon_tabbar_%1_normal").arg(n)},
                           {"selectedImageName", QStringLiteral("icon_tabbar_%1_selected").arg(n)},
                           {"titlePositionAdjustment", offset}};
    };
    // The horizontal offsets mirror each other about the middle of the bar: the left two titles
    // move left by 6 and 11, the right two move right by 11 and 6, and all rise by 3.5.
    return {tab("首页", "home", {-6, -3.5}), tab("组队", "team", {-11, -3.5}),
            tab("订单", "order", {11, -3.5}), tab("我的", "mine", {6, -3.5})};
}

void QVTabBarController::customizeTabBarAppearanceWithTitlePositionAdjustment(const QPointF &offset)
{
    platform::TabBar *bar = tabBar();
    bar->setTitleFont(platform::Font::systemFont(10), platform::Font::systemFont(10));
    bar->setTitleColor(RZAdd::colorWithHexString(QStringLiteral("#4D4D4D")), Qt::black);
    bar->setTitlePositionAdjustment(offset);
    bar->setTranslucent(true);
    bar->setShadowColor(Qt::transparent);
}

QPixmap QVTabBarController::imageWithColor(const QColor &color, const QSizeF &size)
{
    if (!color.isValid() || size.width() <= 0 || size.height() <= 0)
        return {};
    const double scale = platform::Screen::scale();
    // Sized in device pixels, with one extra point of width. A 10 x 5 size at scale 2 gives 22 x
    // 10 pixels; rounding up keeps a fractional size from losing its last pixel.
    QPixmap image(QSize(int(std::ceil((size.width() + 1) * scale)), int(std::ceil(size.height() * scale))));
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(QRectF(0, 0, size.width() + 1, size.height()), color);
    return image;
}

void QVTabBarController::viewDidLoad()
{
    platform::TabBarController::viewDidLoad();
    setDelegate(this);
    // The IM connection and the user info need an account; what follows the block runs for guests
    // too.
    if (QVAccountManager::configLoginAccount()) {
        connectIMClient();
        QVAccountManager::reqCurrentUserInfoComplicationBlock();
        configUnReadMessageCount();
    }
    registerNotification();
    configUnReadMessageCount();
    WillEnterForegroundHandle();
    reqForLaunchAdInfo();
    reqForCheckVersion();
}

void QVTabBarController::viewDidAppear(bool animated)
{
    platform::TabBarController::viewDidAppear(animated);
    // The consent is no part of the first frame: the tab frame comes up first.
    m_consentAfterFirstFrame = true;
    // The flag has to be set before this call, because the work runs at once when the frame is
    // already up. Set afterwards, it would stay true and hold back version notices until the
    // consent is given.
    FirstFrame::after(view()->window(), this, [this] {
        m_consentAfterFirstFrame = false;
        showPrivacyAlertIfNeeded();
    });
}

void QVTabBarController::connectIMClient()
{
    // Both checks are needed: there may be no account, and a uid below 1 does not count as a
    // login.
    const QVAccountPtr a = QVAccountManager::currentAccount();
    if (a && a->uid >= 1)
        QVIMClientManager::shared().loginWithUid(a->uid, a->sessionId);
}

void QVTabBarController::registerNotification()
{
    auto &c = platform::NotificationCenter::defaultCenter();
    using N = platform::Notification;
    c.addObserver(this, platform::UIApplicationWillEnterForegroundNotification,
                  [this](const N &) { WillEnterForegroundHandle(); });
    c.addObserver(this, platform::UIApplicationDidBecomeActiveNotification,
                  [this](const N &) { becomeActiveHandle(); });
    c.addObserver(this, QVUserDidUDPExistSuccessNotification, [this](const N &) { didExistAccountFinish(); });
    c.addObserver(this, QVUserDidExistForReqErrorNotification,
                  [this](const N &n) { didExistAccountForReqError(n.object.toString()); });
    c.addObserver(this, QVMessageCenterOfForbiddenAccountNoti,
                  [this](const N &n) { didExistAccountForForbid(n.object.toString()); });
    c.addObserver(this, QVUserDidLoginSuccessNotification,
                  [this](const N &) { didReceiveLoginAccountSuccessNoti(); });
    c.addObserver(this, QVUserDidUDPLoginSuccessNotification,
                  [this](const N &) { configAccountLoginFinish(); });
    for (const QString &name :
         {QVMessageCenterDidReceivedMessageNoti, QVMessageCenterDidReceivedNoticeMessageNoti,
          QVMessageCenterSyncChatlistDataFinishNoti, QVMessageCenterUpdateUnReadCountNoti,
          QVMessageCenterDidMessageReadNotification})
        c.addObserver(this, name, [this](const N &) { didMessageUnReadCountChanged(); });
    c.addObserver(this, QVPageRefreshOfOrderCountNotification,
                  [this](const N &) { didReceiveRefreshOrderCountNoti(); });
}

void QVTabBarController::becomeActiveHandle()
{
    reqForCheckVersion();
}

void QVTabBarController::didReceiveLoginAccountSuccessNoti()
{
    connectIMClient();
    configUnReadMessageCount();
}

void QVTabBarController::configAccountLoginFinish()
{
    QVMessageParserManager::shared().updateParserState(1);
}

// The account goes first, so that the delayed badge refresh already finds the user logged out.
// Parser state 0 takes back the 1 set by configAccountLoginFinish().
void QVTabBarController::configAccountExistFinish()
{
    QVAccountManager::exitAccount();
    QVMessageParserManager::shared().updateParserState(0);
    didMessageUnReadCountChanged();
}

void QVTabBarController::presentLoginOverEverything(std::function<void()> completion)
{
    // Whatever covers the tab frame goes first, so the login always appears.
    auto present = [this, completion] { QVControllerPushHelper::presentLoginController(this, completion); };
    if (presentedViewController()) {
        // The dismissal may finish after this controller is gone. present() uses the raw this
        // pointer, so the guarded pointer is tested before it is called.
        QPointer<QVTabBarController> self(this);
        dismissViewController(false, [self, present] {
            if (self)
                present();
        });
        return;
    }
    present();
}

// The steps depend on each other: the account is cleared before the login gate is asked, since the
// gate opens no login page for a logged-in user, and the alert waits for the login page's
// completion so that it is shown over that page.
void QVTabBarController::exitToLogin(const QString &alertTitle, const QString &buttonTitle)
{
    configAccountExistFinish();
    QPointer<QVTabBarController> self(this);
    presentLoginOverEverything([self, alertTitle, buttonTitle] {
        if (!self)
            return;
        platform::ViewController *top = QVControllerPushHelper::getTopPresentCtl();
        if (!top)
            return;
        auto *alert = platform::AlertController::alertControllerWithTitle(
            alertTitle, QString(), platform::AlertController::Style::Alert);
        alert->setObjectName(QStringLiteral("forcedExitAlert"));
        alert->addAction(
            platform::AlertAction::actionWithTitle(buttonTitle, platform::AlertAction::Style::Default));
        top->presentViewController(alert, true);
    });
    // Home can be seen without a login; the orders and mine tabs cannot, so a logged-out user must
    // not be left on them.
    setSelectedIndex(0);
}

void QVTabBarController::didExistAccountForReqError(const QString &text)
{
    // A refused client version says so; every other forced exit is a login elsewhere.
    exitToLogin(text.isEmpty() ? kForcedExitTitle : text, QStringLiteral("重新登录"));
}

void QVTabBarController::didExistAccountForForbid(const QString &title)
{
    exitToLogin(title, QStringLiteral("我知道了"));
}

// Unlike exitToLogin(), this path returns the open stack to its root and shows no alert.
void QVTabBarController::didExistAccountFinish()
{
    configAccountExistFinish();
    // Done while the old tab is still selected: after setSelectedIndex(0) this would clear the
    // home stack instead of the one the user was in.
    if (auto *nav = qobject_cast<platform::NavigationController *>(selectedViewController())) {
        QVHUD::qv_hideHUD(nav->view());
        nav->popToRootViewController(false);
    }
    presentLoginOverEverything({});
    setSelectedIndex(0);
}

void QVTabBarController::configUnReadMessageCount()
{
    platform::TabBarItem *item = ordersItem(this);
    if (!item)
        return;
    if (!QVAccountManager::isLogin())
        item->setBadgeValue(QString());
    UIBarItemHNBadge::hn_clearBadge(item);
}

void QVTabBarController::didMessageUnReadCountChanged()
{
    m_badgeTimer->stop();
    m_badgeTimer->start(kBadgeDebounceSeconds, false, [this] { configUnReadMessageCount(); });
}

void QVTabBarController::didReceiveRefreshOrderCountNoti()
{
    platform::TabBarItem *item = ordersItem(this);
    if (!item)
        return;
    auto &d = platform::UserDefaults::standard();
    // Either flag is enough for the red dot. The login is checked as well, so stored flags do not
    // show a dot to a guest.
    const bool unread =
        d.boolForKey(QVUserDefaultsOfOrderTeamCount) || d.boolForKey(QVUserDefaultsOfOrderPlaceCount);
    if (QVAccountManager::isLogin() && unread) {
        HNBadge *badge = UIBarItemHNBadge::hn_badge(item);
        badge->setGeometry(0, 0, 8, 8);
        badge->setRelativeRect(QRectF(20, 1, 8, 8));
        badge->setBackgroundColor(Theme::textRedColor());
        UIBarItemHNBadge::hn_showBadge(item);
    } else {
        item->setBadgeValue(QString());
        UIBarItemHNBadge::hn_clearBadge(item);
    }
}

void QVTabBarController::reqForLaunchAdInfo()
{
    const QVAccountPtr a = QVAccountManager::currentAccount();
    Params p{{QStringLiteral("uid"), QString::number(a ? a->uid : 0)}};
    const auto extra = QVLaunchAdManager::shared().reqParamer();
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p.insert(it.key(), it.value());
    // A failed request leaves the ad manager untouched; a reply without a list passes on an empty
    // array.
    m_requests.send(QStringLiteral("vm.basic.screen"), p,
                    [](uint status, int, const QString &, const QJsonValue &data) {
                        if (status == 0)
                            QVLaunchAdManager::shared().loadAdData(
                                data.toObject().value(QLatin1String("list")).toArray());
                    });
}

// Asked on loading and again on each activation, so two replies can arrive close together; the
// second notice is then refused while the first is shown.
void QVTabBarController::reqForCheckVersion()
{
    m_requests.send(QStringLiteral("vm.basic.getLatestVersion"),
                    {{QStringLiteral("version"), platform::Bundle::shortVersion()}},
                    [this](uint status, int, const QString &, const QJsonValue &data) {
                        if (status != 0)
                            return;
                        const QJsonObject d = data.toObject();
                        // Going through QVariant accepts the version as a string or a number. An
                        // empty or absent one means there is nothing to offer.
                        const QString version = d.value(QLatin1String("version")).toVariant().toString();
                        if (version.isEmpty())
                            return;
                        // Only a value of 1, as a number or as text, forces the update; an absent
                        // field converts to 0.
                        showAlertControllerWithForceExist(
                            d.value(QLatin1String("force_up")).toVariant().toInt() == 1,
                            d.value(QLatin1String("remark")).toString(), version,
                            d.value(QLatin1String("download")).toString());
                    });
}

void QVTabBarController::showAlertControllerWithForceExist(bool forced, const QString &content,
                                                           const QString &version, const QString &jumpUrl)
{
    // While the consent is still waiting for the first frame, a notice shown now would take its
    // place. The notice is dropped, not queued; the next activation asks for the version again.
    if (m_consentAfterFirstFrame &&
        !platform::UserDefaults::standard().boolForKey(QVUserDefaultsOfPrivacyGuideAgree))
        return;
    auto *notice = new QVVersionUpdateController;
    notice->setForceUpdate(forced);
    notice->setTargetVersion(version);
    notice->setUpdateContent(content);
    notice->setTargetUrl(jumpUrl);
    notice->setModalPresentationStyle(platform::ModalPresentationStyle::Custom);
    presentViewController(notice, false);
    if (notice->presentingViewController() == nullptr && !notice->isBeingPresented())
        notice->deleteLater(); // refused: something is already shown over the tab frame
}

void QVTabBarController::showPrivacyAlertIfNeeded()
{
    if (platform::UserDefaults::standard().boolForKey(QVUserDefaultsOfPrivacyGuideAgree))
        return;
    // viewDidAppear() can come again while the consent is up. The root of the presented stack is
    // tested, not its top, because a policy page may be pushed over the consent. With nothing
    // presented the cast gives null, and value(0) gives null for an empty stack.
    if (qobject_cast<QVNavigationController *>(presentedViewController()) &&
        qobject_cast<QVPrivacyPolicyAlertController *>(
            static_cast<QVNavigationController *>(presentedViewController())->viewControllers().value(0)))
        return;
    auto *nav = new QVNavigationController(new QVPrivacyPolicyAlertController);
    InterfaceOrientationsConfig::setQv_automaticallySetModalPresentationStyle(nav, false);
    nav->setModalPresentationStyle(platform::ModalPresentationStyle::Custom);
    nav->view()->setBackgroundColor(Qt::transparent); // the tab frame shows through the dimming
    presentViewController(nav, false);
    // A presentation refused because something else is shown leaves the stack without an owner, so
    // it is freed; a later viewDidAppear() tries again.
    if (nav->presentingViewController() == nullptr && !nav->isBeingPresented())
        nav->deleteLater();
}

std::optional<bool> QVTabBarController::shouldSelectViewController(platform::TabBarController *,
                                                                   platform::ViewController *vc)
{
    const int index = int(viewControllers().indexOf(vc));
    // Home and team open for everyone. For the other two the login gate answers: true lets the tab
    // change, false keeps the current tab while the login page is presented.
    if (index == 0 || index == 1)
        return true;
    return QVControllerPushHelper::presentLoginController(this);
}
