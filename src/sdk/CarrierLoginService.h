#pragma once

#include <QColor>
#include <QFont>
#include <QJsonObject>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>

namespace platform {
class View;
class ViewController;
class Button;
} // namespace platform

// How the app dresses the carrier's authorisation page. Frames are computed from the
// page's size (the relations the app describes).
struct CarrierLoginUIConfig {
    using Frame = std::function<QRectF(const QSizeF &page)>;

    QColor navColor = Qt::white;
    bool navReturnHidden = false;
    QString navText;
    QColor navTextColor = Qt::black;
    QFont navTextFont;
    // The bar's custom control (the page owns it once shown); tapping it is the app's business.
    std::function<platform::Button *()> navControl;
    int modalTransitionStyle = 0; // 0 cover vertical
    QString agreementNavReturnImage;

    QFont numberFont;
    Frame numberFrame;
    QColor sloganColor = Qt::gray;
    QFont sloganFont;
    Frame sloganFrame;

    QString logBtnText = QStringLiteral("一键登录");
    QColor logBtnTextColor = Qt::white;
    QFont logBtnFont;
    QPixmap logBtnNormal, logBtnDisable, logBtnPressed; // used only when all three are set
    Frame logBtnFrame;

    bool checkViewChecked = true;
    double privacyFontSize = 13;
    QColor privacyTextColor = Qt::gray;
    QColor privacyLinkColor = Qt::blue;
    bool privacyCentred = true;
    Frame privacyFrame;

    Frame loadingFrame;
};

// Stand-in for the carrier one-tap login library: the device's SIM number (or none) is
// the simulated carrier's; pre-login answers 7000 when a number is ready; the
// authorisation page is this library's own screen, whose login button hands back a
// one-time login token that the local server redeems once. Main thread; completions are
// queued to the main thread, as the app expects.
class CarrierLoginService {
public:
    using Result = std::function<void(const QJsonObject &result)>;

    enum Code {
        kCodeLoginSuccess = 6000,
        kCodeLoginCancelled = 6002,
        kCodeLoginFailed = 6001,
        kCodePreLoginExpired = 6006,
        kCodePreLoginReady = 7000,
        kCodePreLoginNoNumber = 7001,
        kCodePreLoginTimeout = 7002,
    };

    static bool isSetupClient();
    static void setupWithConfig(const QString &appKey, const QString &advertisingId, Result result = {});
    static void customUIWithConfig(const CarrierLoginUIConfig &config,
                                   std::function<void(platform::View *customArea)> customViews);
    static void preLogin(int timeoutMs, Result completion);
    // Presents the page from vc. autoDismiss false: the page stays after a token.
    static void getAuthorizationWithController(platform::ViewController *vc, bool autoDismiss,
                                               Result completion);
    static void dismissLoginControllerAnimated(bool animated, std::function<void()> completion = {});
    static void clearPreLoginCache();

    // The page on screen (nullptr when none).
    static platform::ViewController *authorizationPage();

    // The simulated carrier, for tests and the running app. SIM number: empty = no SIM
    // (default: $VESMAR_SIM_PHONE, else 13800138000).
    static void setSimNumber(const QString &phone);
    static QString simNumber();
    // Seconds the carrier takes for pre-login (test clock); over the time-out → 7002.
    static void setPreLoginDelay(double seconds);
    // The next taps of the page's login button answer these codes instead of a token
    // (e.g. 6006 for a pre-login that expired meanwhile), one per tap.
    static void queueAuthorizationCodes(const QList<int> &codes);
    // Back to the defaults (tests).
    static void reset();

    // The token the server redeems: "<payload>.<signature>", the payload naming the phone,
    // signed with config.json's "oneTapTokenKey". Empty phone: no token.
    static QString makeLoginToken(const QString &phone);
    static QByteArray tokenKey();
};
