/*
 * Logs the user in with one tap through the carrier service and falls back to an SMS login when
 * that is not possible. Loading the view configures the carrier page and starts a pre-login; if
 * that is ready, the page opens and yields a token, which is sent to the server to get the
 * account. The carrier page lies above this screen, so leaving takes two steps: dismiss that page,
 * then dismiss this controller from its completion. Cached pre-login data is cleared before a new
 * attempt and on leaving.
 */
#include "account/QVAutoLoginController.h"

#include "account/QVLoginAccountController.h"
#include "core/account/QVAccountManager.h"
#include "core/account/QVNotificationNames.h"
#include "platform/Bundle.h"
#include "platform/Logging.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "sdk/CarrierLoginService.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVHUD.h"
#include "ui/shell/QVControllerPushHelper.h"
#include "ui/shell/QVInterfaceConfig.h"
#include "ui/shell/QVNavigationController.h"
#include "ui/shell/QVWebViewController.h"

#include <QtDebug>

namespace {

// The advertising identifier as the platform gives it when tracking is not allowed.
const QString kAdvertisingId = QStringLiteral("00000000-0000-0000-0000-000000000000");

// A bottom safe area above zero is taken as the mark of a notched screen. The page layout uses it
// to choose its offsets.
bool notched()
{
    return platform::Screen::safeAreaInsets().bottom() > 0;
}

// The login gate below the features presents this screen; the app links the account
// screens whole, so every program with them has the gate wired before main.
const bool kLoginGateWired = [] {
    // The lambda runs during static initialisation for this call alone; the bool only gives it a
    // place to run.
    QVControllerPushHelper::setLoginControllerMaker([] { return new QVAutoLoginController; });
    return true;
}();

} // namespace

QVAutoLoginController::QVAutoLoginController(QObject *parent) : platform::ViewController(parent) {}

void QVAutoLoginController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("autoLoginView"));
    view()->setBackgroundColor(Qt::white);
    createUI();
    // The client is set up once per process, and later visits skip this. The result is only
    // logged, and the steps below do not wait for it.
    if (!CarrierLoginService::isSetupClient()) {
        const QString appKey = platform::Bundle::config().value(QStringLiteral("oneTapAppKey")).toString();
        CarrierLoginService::setupWithConfig(appKey, kAdvertisingId, [](const QJsonObject &result) {
            qCInfo(lcApp, "初始化结果 result:%d", result.value(QLatin1String("code")).toInt());
        });
    }
    // Done before the pre-login, since its answer can open the page that this configures.
    customAutoLoginUIConfig();
    checkPreLogin();
}

void QVAutoLoginController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Repeated at each appearance, and skipped when the screen is shown without a navigation
    // controller.
    if (navigationController())
        navigationController()->setNavigationBarHidden(true, false);
}

void QVAutoLoginController::createUI()
{
    m_indicator = new platform::ActivityIndicatorView(platform::ActivityIndicatorView::Style::Medium, view());
    m_indicator->setObjectName(QStringLiteral("autoLoginIndicator"));
    m_indicator->setColor(Qt::gray);
    m_indicator->startAnimating();
    // Keeps the 40 by 40 spinner centred whenever the view is laid out.
    view()->setLayoutHandler([this](platform::View *v) {
        m_indicator->setGeometry(QRect(0, 0, 40, 40).translated(v->width() / 2 - 20, v->height() / 2 - 20));
    });
}

// Fills in the carrier page's look. Positions are functions of the page size, measured from its
// middle, because the size is not known yet. The number stands above the slogan and the slogan
// above the login button, each placed from the one below it, so moving the button moves all three.
void QVAutoLoginController::customAutoLoginUIConfig()
{
    CarrierLoginUIConfig c;
    c.navColor = Qt::white;
    c.navReturnHidden = true;
    c.navText = QString();
    c.navTextColor = Theme::textBlackColor();
    c.navTextFont = platform::Font::boldSystemFont(18);
    // The service may call back after this controller is gone. The guarded pointer is then null
    // and the callback does nothing.
    QPointer<QVAutoLoginController> self(this);
    // Makes a new button at each call and returns it without a parent.
    c.navControl = [self] {
        auto *close = new platform::Button;
        close->setObjectName(QStringLiteral("autoLoginCloseButton"));
        close->resize(40, 44);
        close->setImageNamed(QStringLiteral("btn_nav_close_black_normal"), platform::ControlState::Normal);
        close->setImageNamed(QStringLiteral("btn_nav_close_black_high"), platform::ControlState::Highlighted);
        close->setClickedHandler([self] {
            if (self)
                self->navCloseClick();
        });
        return close;
    };
    c.modalTransitionStyle = 0;
    c.agreementNavReturnImage = QStringLiteral("icon_nav_back_normal");

    const bool notch = notched();
    c.logBtnText = QStringLiteral("一键登录");
    c.logBtnTextColor = Qt::white;
    c.logBtnFont = platform::Font::boldSystemFont(18);
    // The images are used only if all three exist, so the button never mixes custom and default
    // states.
    if (platform::Image::exists(QStringLiteral("icon_button_normal")) &&
        platform::Image::exists(QStringLiteral("icon_button_disable")) &&
        platform::Image::exists(QStringLiteral("icon_button_pressed"))) {
        c.logBtnNormal = platform::Image::named(QStringLiteral("icon_button_normal"));
        c.logBtnDisable = platform::Image::named(QStringLiteral("icon_button_disable"));
        c.logBtnPressed = platform::Image::named(QStringLiteral("icon_button_pressed"));
    }
    // On a notched page 812 high the centre is 406 - 44 = 362, so the button runs from 338 to 386.
    c.logBtnFrame = [notch](const QSizeF &page) {
        const double cy = page.height() / 2 - (notch ? 44 : 32);
        return QRectF(40, cy - 24, page.width() - 80, 48);
    };
    c.sloganColor = Theme::textLightGrayColor();
    c.sloganFont = platform::Font::systemFont(13);
    // Captures a copy of the button's function, since c is gone when this method returns;
    // logBtnFrame must therefore be set first. In the example above the slogan ends at 338 - 68 =
    // 270 and starts at 252.
    c.sloganFrame = [logBtn = c.logBtnFrame](const QSizeF &page) {
        const double bottom = logBtn(page).top() - 68;
        return QRectF(page.width() / 2 - 133 / 2.0, bottom - 18, 133, 18);
    };
    c.numberFont = platform::Font::systemFont(37);
    // Continues the chain: with the slogan's top at 252, the number takes 212 to 252.
    c.numberFrame = [slogan = c.sloganFrame](const QSizeF &page) {
        return QRectF(page.width() / 2 - 120, slogan(page).top() - 40, 240, 40);
    };
    c.checkViewChecked = true;
    c.privacyFontSize = 13;
    c.privacyTextColor = Theme::textLightGrayColor();
    c.privacyLinkColor = Theme::textLinkColor();
    c.privacyCentred = true;
    // The offsets keep this text 8 below the other-number button with or without a notch: 66 - 14
    // and 78 - 26 both put the centres 52 apart.
    c.privacyFrame = [notch](const QSizeF &page) {
        const double cy = page.height() / 2 + (notch ? 66 : 78);
        return QRectF(80, cy - 20, page.width() - 160, 40);
    };
    c.loadingFrame = [](const QSizeF &page) {
        return QRectF(page.width() / 2 - 15, page.height() / 2 - 20 - 15, 30, 30);
    };
    CarrierLoginService::customUIWithConfig(c, [self](platform::View *container) {
        if (!self)
            return;
        // Kept because later messages are shown on the carrier page, which covers this screen.
        self->setOneClickAuthorView(container);
        auto *other = new platform::Button(container);
        other->setObjectName(QStringLiteral("otherPhoneLoginButton"));
        other->setTitle(QStringLiteral("其他手机号码登录"));
        other->setTitleColor(Theme::textBlackColor());
        other->setTitleFont(platform::Font::boldSystemFont(16));
        other->setBorderWidth(0.5);
        other->setBorderColor(Theme::tableViewSeparatorColor());
        other->setCornerRadius(24);
        other->setClipsToBounds(true);
        other->setClickedHandler([self] {
            if (self)
                self->loginFromAutoClicked();
        });
        const bool notch = notched();
        auto *area = static_cast<platform::View *>(container);
        area->setLayoutHandler([other, notch](platform::View *v) {
            // The centre lies 58 below the login button's in both cases (44 + 14 or 32 + 26). With
            // both buttons 48 high, that leaves a gap of 10.
            const double cy = v->height() / 2 + (notch ? 14 : 26);
            other->setGeometry(QRectF(40, cy - 24, v->width() - 80, 48).toRect());
        });
    });
}

// Only the ready code opens the carrier page; any other result leads to the SMS login.
void QVAutoLoginController::checkPreLogin()
{
    QPointer<QVAutoLoginController> self(this);
    CarrierLoginService::preLogin(kPreLoginTimeoutMs, [self](const QJsonObject &result) {
        if (!self)
            return;
        if (result.value(QLatin1String("code")).toInt() == CarrierLoginService::kCodePreLoginReady)
            self->autoLoginHandle();
        else
            self->presentSmsLogin();
    });
}

// Used when one-tap login cannot go on. The SMS screen gets its own navigation controller and is
// presented over this one, unlike loginFromAutoClicked, which pushes it onto the open carrier
// page.
void QVAutoLoginController::presentSmsLogin()
{
    auto *sms = new QVLoginAccountController;
    QPointer<QVAutoLoginController> self(this);
    sms->setLoginSuccessHandler([self] {
        if (!self)
            return;
        CarrierLoginService::clearPreLoginCache();
        CarrierLoginService::dismissLoginControllerAnimated(false, [self] {
            if (self)
                self->finishFlow();
        });
    });
    presentViewController(new QVNavigationController(sms), true);
}

void QVAutoLoginController::autoLoginHandle()
{
    // Takes the focus from any input in this view before the carrier page opens.
    if (QWidget *focus = view()->focusWidget())
        focus->clearFocus();
    QPointer<QVAutoLoginController> self(this);
    CarrierLoginService::getAuthorizationWithController(this, false, [self](const QJsonObject &result) {
        if (self)
            self->authorizationResult(result);
    });
}

// A token decides the matter whatever the code says. Without one, an expired pre-login is renewed
// or given up, and any other failure shows a message and leaves the page open, so the user can tap
// again or choose another number.
void QVAutoLoginController::authorizationResult(const QJsonObject &result)
{
    const QString token = result.value(QLatin1String("loginToken")).toString();
    if (!token.isEmpty()) {
        oneClickTokenLoginHandle(token);
        return;
    }
    QPointer<QVAutoLoginController> self(this);
    if (result.value(QLatin1String("code")).toInt() == CarrierLoginService::kCodePreLoginExpired) {
        CarrierLoginService::clearPreLoginCache();
        // One fresh pre-login per attempt; a second expiry goes to the SMS login.
        const bool fallBack = m_retriedExpired;
        m_retriedExpired = true;
        // The next step waits for the completion, so a new screen is not presented while the old
        // page is still closing.
        CarrierLoginService::dismissLoginControllerAnimated(true, [self, fallBack] {
            if (!self)
                return;
            if (fallBack)
                self->presentSmsLogin();
            else
                self->checkPreLogin();
        });
        return;
    }
    QVHUD::qv_showError(m_oneClickAuthorView, QStringLiteral("一键登录失败"), 2.0);
}

// Exchanges the carrier's token for an account. The progress message stays until an error replaces
// it or success hides it.
void QVAutoLoginController::oneClickTokenLoginHandle(const QString &token)
{
    QVHUD::qv_showVIZMessage(m_oneClickAuthorView, QStringLiteral("正在登录"));
    m_requests.send(
        QStringLiteral("vm.Member.AppLogin.jiguangLogin"), {{QStringLiteral("loginToken"), token}},
        [this](uint status, int, const QString &msg, const QJsonValue &data) {
            QPointer<QVAutoLoginController> self(this);
            // Starts over with a fresh pre-login after the server refuses the login. It is passed
            // along with the error message and leaves m_retriedExpired as it is.
            auto retry = [self] {
                if (!self)
                    return;
                CarrierLoginService::clearPreLoginCache();
                CarrierLoginService::dismissLoginControllerAnimated(true, [self] {
                    if (self)
                        self->checkPreLogin();
                });
            };
            if (status != 0) {
                qCInfo(lcApp).noquote() << QStringLiteral("账号登陆退出_登陆失败=%1").arg(msg);
                QVHUD::qv_showError(m_oneClickAuthorView, msg, 1.2, retry);
                return;
            }
            // The old account is left before the new data goes in; the other way round would drop
            // the login just made.
            QVAccountManager::exitAccount();
            // Data that cannot be used counts as a failed login even though the request succeeded.
            // No retry is passed here, so the carrier page stays open.
            if (!QVAccountManager::setupAccountInfo(data)) {
                qCInfo(lcApp).noquote()
                    << QStringLiteral("账号登陆退出_登陆失败=%1").arg(QStringLiteral("登录失败，请稍后重试"));
                QVHUD::qv_showError(m_oneClickAuthorView, QStringLiteral("登录失败，请稍后重试"), 1.2);
                return;
            }
            qCInfo(lcApp, "账号登陆退出_登陆成功！！！");
            QVHUD::qv_hideHUD(m_oneClickAuthorView);
            // A finished login gives the next attempt its one renewal back.
            m_retriedExpired = false;
            // Posted once the account is set up and before the screens close, so observers can
            // already read the new account.
            platform::NotificationCenter::defaultCenter().post(QVUserDidLoginSuccessNotification);
            CarrierLoginService::clearPreLoginCache();
            // The carrier page goes without animation and this screen with one, so the user sees a
            // single transition.
            CarrierLoginService::dismissLoginControllerAnimated(false, [self] {
                if (self)
                    self->finishFlow();
            });
        });
}

void QVAutoLoginController::finishFlow()
{
    dismissViewController(true);
}

// Closes in the same order as a successful login, but posts no notification.
void QVAutoLoginController::navCloseClick()
{
    CarrierLoginService::clearPreLoginCache();
    QPointer<QVAutoLoginController> self(this);
    CarrierLoginService::dismissLoginControllerAnimated(false, [self] {
        if (self)
            self->finishFlow();
    });
}

// Pushes the SMS login onto the navigation controller on top and enables its return button, so the
// user can go back to the one-tap page.
void QVAutoLoginController::loginFromAutoClicked()
{
    auto *sms = new QVLoginAccountController;
    sms->setEnableReturn(true);
    QPointer<QVAutoLoginController> self(this);
    // Dismissing the page and clearing the cache do not need this controller, so they happen even
    // if it is gone; only the last step checks for it.
    sms->setLoginSuccessHandler([self] {
        CarrierLoginService::dismissLoginControllerAnimated(false, [self] {
            CarrierLoginService::clearPreLoginCache();
            if (self)
                self->finishFlow();
        });
    });
    if (auto *nav =
            qobject_cast<platform::NavigationController *>(QVControllerPushHelper::getTopPresentCtl()))
        nav->pushViewController(sms, true);
    else
        delete sms;
}

// Closes the carrier page only; this controller stays and the cached pre-login is kept.
void QVAutoLoginController::colseOneClickAuthor()
{
    CarrierLoginService::dismissLoginControllerAnimated(true);
}

// Returns false for the two agreement links, which are opened here as web pages, and true for any
// other link, leaving it to the text view. "userProtocol", for example, becomes the host address
// followed by /about/userAgreement.htm.
bool QVAutoLoginController::textViewShouldInteractWithURL(const QString &url)
{
    QString path;
    if (url == QLatin1String("privateProtocol"))
        path = QStringLiteral("/about/privacyProtocol.htm");
    else if (url == QLatin1String("userProtocol"))
        path = QStringLiteral("/about/userAgreement.htm");
    else
        return true;
    auto *web = new QVWebViewController;
    web->setUrl(QVInterfaceConfig::shared().hostUrl() + path);
    // The navigation controller takes the page over when it is pushed; without one it is deleted,
    // and the link still counts as handled.
    if (navigationController())
        navigationController()->pushViewController(web, true);
    else
        delete web;
    return false;
}
