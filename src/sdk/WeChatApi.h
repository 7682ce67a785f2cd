#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

namespace platform {
class ViewController;
}

// Stand-in for the WeChat client library: registration with an app id and universal
// link, the installation check, message, payment and authorisation requests, and the
// responses WeChat sends back through the app's URL entry or a universal link. WeChat
// itself is the "wechat" outside app of the registry; its answer is an error code.
namespace sdk {

enum WXScene {
    WXSceneSession = 0,  // a chat
    WXSceneTimeline = 1, // the timeline
};

enum WXErrCode {
    WXSuccess = 0,
    WXErrCodeCommon = -1,
    WXErrCodeUserCancel = -2,
    WXErrCodeSentFail = -3,
    WXErrCodeAuthDeny = -4,
    WXErrCodeUnsupport = -5,
};

enum WXMiniProgramType {
    WXMiniProgramTypeRelease = 0,
    WXMiniProgramTypeTest = 1,
    WXMiniProgramTypePreview = 2,
};

// The library's size limits, in bytes.
inline constexpr qsizetype kWXThumbDataLimit = 32768;
inline constexpr qsizetype kWXMiniProgramImageLimit = 131072;
inline constexpr qsizetype kWXImageDataLimit = 10 * 1024 * 1024;
inline constexpr qsizetype kWXTitleLimit = 512;
inline constexpr qsizetype kWXDescriptionLimit = 1024;

struct WXMediaMessage {
    enum class Kind { None, Webpage, Image, MiniProgram };
    QString title;
    QString description;
    QByteArray thumbData;
    Kind kind = Kind::None;
    QString webpageUrl;     // web page; a mini-program's fallback page
    QByteArray imageData;   // image
    QString userName;       // mini-program account id ("gh_…")
    QString path;           // mini-program page path
    QByteArray hdImageData; // mini-program card picture
    int miniProgramType = WXMiniProgramTypeRelease;
};

// The request's transaction travels to WeChat and back with its response; the library
// gives one to a request that has none.
struct SendMessageToWXReq {
    bool bText = false;
    QString text;
    WXMediaMessage message;
    int scene = WXSceneSession;
    QString transaction;
};

struct PayReq {
    QString partnerId;
    QString prepayId;
    QString nonceStr;
    quint32 timeStamp = 0;
    QString package;
    QString sign;
    QString transaction;
};

struct SendAuthReq {
    QString scope;
    QString state;
    QString transaction;
};

struct WeChatResp {
    enum class Kind { Message, Auth, Pay };
    Kind kind = Kind::Message;
    int errCode = WXSuccess;
    QString errStr;
    QString transaction;
    // Authorisation.
    QString code;
    QString state;
    QString lang;
    QString country;
    // Payment.
    QString returnKey;
};

class WeChatApiDelegate {
public:
    virtual ~WeChatApiDelegate() = default;
    virtual void onResp(const WeChatResp &resp) = 0;
};

class WeChatApi {
public:
    // The app id is "wx" and 16 hexadecimal digits; the universal link an https URL
    // ending in "/". Registering again with the same pair is fine.
    static bool registerApp(const QString &appId, const QString &universalLink);
    static bool isRegistered();
    static bool isWXAppInstalled();

    // Hand a request to WeChat: false when it cannot be (not registered, not installed,
    // a message WeChat refuses: over a size limit, empty text, no media). The response
    // comes back later through the app's URL entry or universal link.
    static bool sendReq(const SendMessageToWXReq &req);
    static bool sendReq(const PayReq &req);
    static bool sendAuthReq(const SendAuthReq &req, platform::ViewController *viewController,
                            WeChatApiDelegate *delegate);

    // A URL from WeChat ("<app id>://pay|oauth|share?…"): its response goes to the
    // delegate. False when it is not WeChat's, or answers no request awaited (each
    // request is answered once).
    static bool handleOpenURL(const QUrl &url, WeChatApiDelegate *delegate);
    // A universal link "<universal link><app id>/pay|oauth|share?…".
    static bool handleOpenUniversalLink(const QUrl &url, WeChatApiDelegate *delegate);

    static QString bundleId() { return QStringLiteral("com.tencent.xin"); }

    // Tests: what was handed to WeChat, the last authorisation code WeChat gave out, the
    // road answers take (universal link when registered with one, else the URL scheme).
    static QList<SendMessageToWXReq> sentMessages();
    static QList<PayReq> sentPayments();
    static QList<SendAuthReq> sentAuthorisations();
    static QString lastIssuedAuthCode();
    static void setAnswersThroughUniversalLink(bool on);
    static void resetForTesting();

    // Outcome keys of the "wechat" outside app are the error codes as text.
    static QString outcome(int errCode) { return QString::number(errCode); }
};

} // namespace sdk
