/*
 * Starts the app and routes what reaches it from outside. Launch creates the window, sets up crash
 * reporting and networking, and then shows either the tab frame or the repair screen, which hands
 * over to the tab frame when it finishes. A first-run guide is laid over the window later, once
 * the first frame is done. After launch the object passes incoming URLs to payment or sharing, and
 * network and message events to the account, the parser and the notification centre.
 */
#include "app/AppDelegate.h"

#include "app/AppRoutePages.h"
#include "app/FirstFrame.h"
#include "app/QVTabBarController.h"
#include "core/account/QVAccountManager.h"
#include "core/account/QVNotificationNames.h"
#include "core/link/QVIMClientManager.h"
#include "core/link/QVMessageParserManager.h"
#include "core/link/QVUdpConfig.h"
#include "core/link/QVUdpFileTaskManager.h"
#include "core/link/QVUdpNetwork.h"
#include "core/services/QVPayManager.h"
#include "core/services/QVShareManager.h"
#include "media/capture/ShortVideoPickerCamera.h"
#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/Logging.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Window.h"
#include "sdk/AlipayService.h"
#include "sdk/CrashReporter.h"
#include "sdk/KeyboardManager.h"
#include "sdk/LaunchGuideView.h"
#include "sdk/QVBootingProtection.h"
#include "sdk/QVProtectionController.h"
#include "ui/QVGradientButton.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewControllerInterfaceOrientationsConfig.h"
#include "ui/shell/QVNavigationController.h"

#include <QtDebug>

namespace {
// Not an owner: set by the constructor and cleared by the destructor, so current() returns null
// outside that time.
AppDelegate *g_current = nullptr;
const QString kContactWechat = QStringLiteral("vesmar_service");
const QString kContactPhone = QStringLiteral("400-000-0000");
} // namespace

AppDelegate::AppDelegate(QObject *parent) : QObject(parent)
{
    g_current = this;
}

AppDelegate::~AppDelegate()
{
    // The shared clients keep a plain link to their delegate, so it is removed here, but only if
    // it still points to this object and not to a later one.
    if (QVIMClientManager::shared().callbackDelegate() == this)
        QVIMClientManager::shared().setCallbackDelegate(nullptr);
    if (QVUdpNetwork::shared().callbackDelegate() == this)
        QVUdpNetwork::shared().setCallbackDelegate(nullptr);
    QVAccountManager::setUserIdentifierSink({});
    delete m_window;
    if (g_current == this)
        g_current = nullptr;
}

AppDelegate *AppDelegate::current()
{
    return g_current;
}

// Null before the window exists and also while the repair screen is the root;
// installTabBarController relies on this to see whether the tab frame is already there.
QVTabBarController *AppDelegate::tabBarController() const
{
    return m_window ? qobject_cast<QVTabBarController *>(m_window->rootViewController()) : nullptr;
}

QString AppDelegate::universalLinkPrefix()
{
    return platform::Bundle::config().value(QStringLiteral("wechatUniversalLink")).toString();
}

bool AppDelegate::didFinishLaunchingWithOptions()
{
    InterfaceOrientationsConfig::install();
    // The camera picker shows the device's own camera page.
    ShortVideoPickerCamera::install();
    m_window = new platform::Window;
    m_window->setObjectName(QStringLiteral("appWindow"));
    m_window->setBackgroundColor(Qt::white);
    // Watching begins before the window is shown, because commonInit queues the launch guide to
    // wait for this window's first frame.
    FirstFrame::watch(m_window);
    commonInit();
    const bool repair = QVBootingProtection::factoryOnLaunchNeedToReport(3, 4, 15.0);
    QVUdpFileTaskManager::shared().setupWithProjectType(3, 0);
    QVUdpConfig::configApp(8, 0);
    // Delegates, URL handlers and routes are all in place before a root controller is installed,
    // so the first page can already use them.
    QVIMClientManager::shared().setCallbackDelegate(this);
    QVUdpNetwork::shared().setCallbackDelegate(this);
    platform::Application::shared().setApplicationIconBadgeNumber(0);
    installUrlEntries();
    registerAppRoutePages();
    // The repair screen, when asked for, is what the user sees; the tab frame follows it.
    if (repair)
        showRepairScreen();
    else
        installTabBarController();
    m_window->makeKeyAndVisible();
    return true;
}

void AppDelegate::commonInit()
{
    CrashReporter::Config config;
    config.blockMonitorEnable = true;
    KeyboardManager::sharedManager().setShouldResignOnTouchOutside(true);
    KeyboardManager::sharedManager().setKeyboardDistanceFromTextField(30);
    const QString version = platform::Bundle::shortVersion();
    CrashReporter::startWithAppId(
        platform::Bundle::config().value(QStringLiteral("crashReporterAppId")).toString(), config);
    CrashReporter::setAppVersion(version);
    // Passes the user identifier on to the crash reporter as the account code supplies it; the
    // destructor replaces this with an empty function.
    QVAccountManager::setUserIdentifierSink(
        [](const QString &uid) { CrashReporter::setUserIdentifier(uid); });
    // The flag is written when the guide's enter button is pressed, so a guide left unfinished
    // comes back at the next launch.
    if (!platform::UserDefaults::standard().boolForKey(QVUserDefaultsOfLaunchGuideDisplayed)) {
        QPointer<AppDelegate> self(this);
        // Never inside the first frame, even when that comes late.
        platform::Dispatch::after(0.1, this, [self] {
            if (self)
                FirstFrame::after(self->m_window, self, [self] { self->displayLaunchGuide(); });
        });
    }
}

// The repair page becomes the window's root inside its own navigation controller. Its first repair
// step clears the stored defaults through repairUserDefaults.
void AppDelegate::showRepairScreen()
{
    QVProtectionConfig config;
    config.setBtnNormalBackgroudColor(Theme::buttonNormalBackgroundColor());
    config.setBtnHighBackgroudColor(Theme::buttonHighlightedBackgroundColor());
    config.setWechatId(kContactWechat);
    config.setPhoneId(kContactPhone);
    config.setProtectionIconName(QStringLiteral("icon_common_logo"));
    auto *protection = new QVProtectionController;
    protection->setConfig(config);
    protection->setBeginFixOperationBlock([] { repairUserDefaults(); });
    protection->setComplicateFixOperationBlock([] {});
    QPointer<AppDelegate> self(this);
    // Installing the tab frame replaces the root that this callback belongs to, so it is handed to
    // the main dispatcher. The guarded pointer covers the delegate being deleted in between.
    protection->setFinishedBlock([self] {
        if (self)
            platform::Dispatch::toMain(self, [self] { self->installTabBarController(); });
    });
    m_window->setRootViewController(new platform::NavigationController(protection));
}

// Calling this twice is harmless: an existing tab frame is kept. The guide is a child of the same
// window, so it is raised again above the new root.
void AppDelegate::installTabBarController()
{
    if (tabBarController())
        return;
    m_window->setRootViewController(new QVTabBarController(QStringLiteral("mainTab")));
    if (m_introductionView)
        m_introductionView->raise();
}

// Removes the keys that start with "QVUserDefaults" and leaves the others. The loop walks a copy
// of the dictionary, so removing keys does not disturb the iteration, and the result is written
// out once at the end.
void AppDelegate::repairUserDefaults()
{
    auto &defaults = platform::UserDefaults::standard();
    const QVariantMap all = defaults.dictionaryRepresentation();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.key().startsWith(QLatin1String("QVUserDefaults")))
            defaults.removeObjectForKey(it.key());
    defaults.synchronize();
}

void AppDelegate::displayLaunchGuide()
{
    // Needs a window to sit in, and keeps to one guide at a time.
    if (!m_window || m_introductionView)
        return;
    const int W = m_window->width(), H = m_window->height();
    // A bottom inset marks a screen without a home button, where the controls move up. With a
    // height of 812 the page dots start at 812 - 34 - 25 = 753 and the button at 812 - 70 - 44 =
    // 698; with 667 and no inset they start at 642 and 587. The button ends 19 above the dots in
    // both cases.
    const bool notched = platform::Screen::safeAreaInsets().bottom() > 0;
    auto *guide =
        new LaunchGuideView(QRect(0, 0, W, H),
                            {QStringLiteral("icon_launch_guide_01"), QStringLiteral("icon_launch_guide_02"),
                             QStringLiteral("icon_launch_guide_03")},
                            {}, m_window);
    guide->setPageControlFrame(QRect(W / 2 - 100, H - (notched ? 34 : 0) - 25, 200, 30));
    guide->pageControl()->setPageIndicatorTintColor(Theme::textPlaceholderColor());
    guide->pageControl()->setCurrentPageIndicatorTintColor(Theme::textDarkGrayColor());
    auto *enter = new QVGradientButton;
    enter->setObjectName(QStringLiteral("launchGuideEnterButton"));
    enter->setGeometry(W / 2 - 80, H - (notched ? 70 : 36) - 44, 160, 36);
    enter->setTitle(QStringLiteral("开启美好生活"));
    enter->setMCornerRadius(18);
    enter->setTitleFont(platform::Font::systemFont(16));
    guide->setEnterButton(enter);
    QPointer<AppDelegate> self(this);
    // A second press finds the pointer cleared and does nothing. The guide is hidden at once but
    // deleted later, since this code runs from a button inside it. The flag is saved before the
    // notification, so observers already find it set.
    guide->setDidSelectedEnter([self] {
        if (!self || !self->m_introductionView)
            return;
        self->m_introductionView->hide();
        self->m_introductionView->deleteLater();
        self->m_introductionView = nullptr;
        auto &d = platform::UserDefaults::standard();
        d.setBool(true, QVUserDefaultsOfLaunchGuideDisplayed);
        d.synchronize();
        platform::NotificationCenter::defaultCenter().post(QVUserGuideOperatedFreshNotification);
    });
    guide->show();
    guide->raise();
    m_introductionView = guide;
}

void AppDelegate::installUrlEntries()
{
    auto &app = platform::Application::shared();
    app.setOpenUrlOptionsHandler([](const QUrl &url, const platform::Application::OpenUrlOptions &options) {
        return openURL(url, options.sourceApplication);
    });
    app.setUniversalLinkHandler([](const QUrl &url) { return continueUserActivity(url); });
}

// The host "safepay" marks a return from Alipay. The URL goes to both the payment and the
// authorisation call, but only the payment result is passed on, and the URL counts as handled
// whatever the outcome. For other URLs the share manager decides.
bool AppDelegate::openURL(const QUrl &url, const QString &sourceApplication)
{
    if (url.host() == QLatin1String("safepay")) {
        sdk::AlipayService::defaultService().processOrderWithPaymentResult(
            url, sourceApplication,
            [](const QVariantMap &result) { QVPayManager::sharedPayManager().aliPayCallback(result); });
        sdk::AlipayService::defaultService().processAuth_V2Result(url, sourceApplication,
                                                                  [](const QVariantMap &) {});
        return true;
    }
    return QVShareManager::shareManagerHandleOpenURL(url, sourceApplication);
}

bool AppDelegate::continueUserActivity(const QUrl &webpageURL)
{
    const QString prefix = universalLinkPrefix();
    // The empty check matters because every string starts with an empty prefix, so a missing
    // setting would otherwise send all links to the share manager.
    if (!prefix.isEmpty() && webpageURL.toString().startsWith(prefix))
        QVShareManager::sharedManager().handleOpenUniversalLink(webpageURL);
    return true;
}

void AppDelegate::udpNetworkOutputLog(const QString &line)
{
    qCInfo(lcApp).noquote() << line;
}

// Only these two codes are acted on; other request errors end here. The notification is posted
// through the main dispatcher, and the account is not exited in this method.
void AppDelegate::udpNetworkCommonReqErrorCallback(const QString &code)
{
    if (code != QLatin1String("100010") && code != QLatin1String("110111"))
        return;
    qCInfo(lcApp, "账号登陆退出_接口请求异地操作");
    platform::Dispatch::onMain(
        [] { platform::NotificationCenter::defaultCenter().post(QVUserDidExistForReqErrorNotification); });
}

void AppDelegate::imClientDidOutputLog(const QString &line)
{
    // The prefix tells these lines from those of udpNetworkOutputLog, which go to the same log
    // unmarked.
    qCInfo(lcApp).noquote() << QStringLiteral("UDP_%1").arg(line);
}

// Exits the account directly, without posting the notification used for request errors.
void AppDelegate::imClientDidLoginOut()
{
    QVAccountManager::exitAccount();
}

void AppDelegate::imClientDidTimeout()
{
    QVMessageParserManager::shared().updateParserState(0);
}

// Messages go to the parser unchanged; the timeout handler above sets the state of that same
// shared parser.
void AppDelegate::imClientDidReceiveMessage(const QString &message)
{
    QVMessageParserManager::shared().receivedOnlineMessage(message);
}
