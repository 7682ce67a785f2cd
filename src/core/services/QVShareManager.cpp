/*
 * Sends text, pictures, web pages and mini program cards to WeChat, asks it for an authorisation,
 * and routes its answers back to the callers. The static entry points work through one shared
 * instance, which holds one share handler and one pending authorisation, so a newer request
 * replaces what an older one stored. Requests leave through share() or sendAuth(), and a failure
 * known at once is reported without waiting for WeChat. Later answers arrive as a URL or universal
 * link, pass through the SDK and end in onResp(), which picks the handler by response kind.
 */
#include "core/services/QVShareManager.h"

#include "core/services/QVPayManager.h"
#include "core/services/QVServiceKeys.h"
#include "core/util/QVImageHelper.h"
#include "platform/ui/Window.h"

#include <QRandomGenerator>

namespace {

// The values match contentType() of a content item, hence the qint64 base. Music and Video are
// known only so that share() can refuse each with its own message.
enum ContentType : qint64 { Text = 0, Image = 1, Music = 2, Video = 3, Webpage = 4, MiniProgram = 5 };

// The thumbnail WeChat takes: quality 1.0, else 0.6, else squeezed to the limit.
std::optional<QByteArray> thumbnailOf(const QImage &image)
{
    QByteArray data = QVImageHelper::jpegData(image, 1.0);
    if (data.size() > QVShareManager::kThumbLimit)
        data = QVImageHelper::jpegData(image, 0.6);
    if (data.size() > QVShareManager::kThumbLimit)
        data = QVImageHelper::qv_compressImage(image, int(QVShareManager::kThumbLimit / 1024));
    // Even the squeezed picture can be over the limit; the caller then gets nothing and must give
    // up the share.
    if (data.size() > QVShareManager::kThumbLimit)
        return std::nullopt;
    return data;
}

// The topmost controller of the key window, over which the authorisation can be presented; null
// while no window is key.
platform::ViewController *currentDisplayController()
{
    platform::Window *w = platform::Window::keyWindow();
    return w ? platform::ViewController::topViewController(w->rootViewController()) : nullptr;
}

} // namespace

QVShareManager &QVShareManager::sharedManager()
{
    // Allocated once and never deleted, so the delegate handed to the SDK stays valid until the
    // process ends. The first call also registers the app through the constructor.
    static QVShareManager *manager = new QVShareManager;
    return *manager;
}

QVShareManager::QVShareManager() : QObject(nullptr)
{
    sdk::WeChatApi::registerApp(QVServiceKeys::wechatAppId(), QVServiceKeys::wechatUniversalLink());
}

void QVShareManager::shareWithContent(const QVShareContentItem &content, qint64 shareType,
                                      ShareCompletionHandler shareCompletionHandler)
{
    sharedManager().m_shareCompletionHandler = std::move(shareCompletionHandler);
    sharedManager().share(content, shareType);
}

// Leaves the stored handler as it is, so the outcome goes to the one set last, if there is one.
void QVShareManager::shareWithContent(const QVShareContentItem &content, qint64 shareType)
{
    sharedManager().share(content, shareType);
}

void QVShareManager::reportShare(qint64 code, const QString &message)
{
    // Works on a copy, so the handler may replace the stored one while it runs. It is not cleared
    // afterwards and also receives the results of later shares.
    if (auto h = m_shareCompletionHandler)
        h(code, message);
}

// Checks the share type, then the installation, then builds one request from the content. Each
// refusal reports its code and returns before anything is sent; a sent request gets its result
// later through onResp().
void QVShareManager::share(const QVShareContentItem &content, qint64 shareType)
{
    if (shareType != 0 && shareType != 1) {
        reportShare(3, QStringLiteral("不支持的分享类型"));
        return;
    }
    if (!sdk::WeChatApi::isWXAppInstalled()) {
        reportShare(4, QStringLiteral("未安装微信"));
        return;
    }
    sdk::SendMessageToWXReq req;
    req.scene = shareType == 0 ? sdk::WXSceneTimeline : sdk::WXSceneSession;
    sdk::WXMediaMessage &message = req.message;
    message.title = content.shareTitle();
    message.description = content.shareDescription();

    const qint64 kind = content.contentType();
    // Only these two kinds carry a thumbnail here, and one that cannot be brought under the limit
    // ends the share before the message is filled further.
    if (kind == Webpage || kind == MiniProgram) {
        const auto thumb = thumbnailOf(content.thumbImage());
        if (!thumb) {
            reportShare(3, QStringLiteral("失败"));
            return;
        }
        message.thumbData = *thumb;
    }
    switch (kind) {
    case Text:
        req.bText = true;
        req.text = content.shareTitle();
        break;
    case Webpage:
        message.kind = sdk::WXMediaMessage::Kind::Webpage;
        message.webpageUrl = content.shareUrl();
        break;
    case Image:
        message.kind = sdk::WXMediaMessage::Kind::Image;
        message.imageData = QVImageHelper::jpegData(content.bigImage(), 1.0);
        break;
    case MiniProgram: {
        message.kind = sdk::WXMediaMessage::Kind::MiniProgram;
        message.webpageUrl = content.shareUrl();
        message.userName = QVServiceKeys::wechatMiniProgramId();
        message.path = content.miniProgramPath();
        QByteArray card = QVImageHelper::jpegData(content.bigImage(), 1.0);
        // The squeezing call takes its limit in kilobytes: 120 * 1024 bytes becomes 120. A smaller
        // card keeps full quality.
        if (card.size() > kMiniProgramImageThreshold)
            card =
                QVImageHelper::qv_compressImage(content.bigImage(), int(kMiniProgramImageThreshold / 1024));
        message.hdImageData = card;
        message.miniProgramType = sdk::WXMiniProgramTypeTest;
        break;
    }
    case Music:
        reportShare(3, QStringLiteral("不支持音乐内容分享"));
        return;
    case Video:
        reportShare(3, QStringLiteral("不支持视频内容分享"));
        return;
    default:
        reportShare(3, QStringLiteral("不支持的内容类型"));
        return;
    }
    // WeChat never answers a message it did not take.
    if (!sdk::WeChatApi::sendReq(req))
        reportShare(3, QStringLiteral("失败"));
}

void QVShareManager::sendWechatAuthRequestWithCompletionHandler(ShareAutoReqCompletionHandler handler)
{
    sharedManager().sendAuth(std::move(handler));
}

// Stores handler and state for onResp() to match. A second request overwrites both, so an answer
// to the first no longer fits.
void QVShareManager::sendAuth(ShareAutoReqCompletionHandler handler)
{
    if (!sdk::WeChatApi::isWXAppInstalled()) {
        if (handler)
            handler(4, QString(), QStringLiteral("应用未安装"));
        return;
    }
    sdk::SendAuthReq req;
    req.scope = QStringLiteral("snsapi_userinfo");
    // A fresh state per request: a response that does not carry it is not ours.
    req.state = QString::number(QRandomGenerator::system()->generate64(), 16) +
                QString::number(QRandomGenerator::system()->generate64(), 16);
    // Both are stored before the call, so an answer is matched even if it comes while
    // sendAuthReq() is still running.
    m_authHandler = std::move(handler);
    m_authState = req.state;
    if (!sdk::WeChatApi::sendAuthReq(req, currentDisplayController(), this)) {
        // Nothing will answer a request that was not sent, so the pending state is undone here and
        // the handler told at once.
        ShareAutoReqCompletionHandler h = std::exchange(m_authHandler, nullptr);
        m_authState.clear();
        if (h)
            h(3, QString(), QStringLiteral("失败"));
    }
}

bool QVShareManager::shareManagerHandleOpenURL(const QUrl &url, const QString &sourceApplication)
{
    // Only WeChat may hand in WeChat's answers.
    if (sourceApplication == sdk::WeChatApi::bundleId())
        sdk::WeChatApi::handleOpenURL(url, &sharedManager());
    return true;
}

// A link the SDK does not take as a universal link is tried as an ordinary URL, with no source
// application named.
bool QVShareManager::handleOpenUniversalLink(const QUrl &webpageURL)
{
    if (!sdk::WeChatApi::handleOpenUniversalLink(webpageURL, this))
        shareManagerHandleOpenURL(webpageURL, QString());
    return true;
}

bool QVShareManager::checkAppInstalled(qint64 platform)
{
    return platform == 0 && sdk::WeChatApi::isWXAppInstalled();
}

// The numbers are the share types share() accepts, 0 for the timeline and 1 for a chat.
QList<qint64> QVShareManager::availableaSharePlatforms()
{
    if (sdk::WeChatApi::isWXAppInstalled())
        return {0, 1};
    return {};
}

void QVShareManager::onResp(const sdk::WeChatResp &resp)
{
    switch (resp.kind) {
    case sdk::WeChatResp::Kind::Auth: {
        // The state is compared before the error code is read, so a foreign answer can neither
        // complete nor cancel the pending request.
        if (m_authState.isEmpty() || resp.state != m_authState)
            return; // nothing pending, or another request's answer
        // Handler and state are cleared before the call: a repeated answer finds nothing pending,
        // and the handler may start a new authorisation.
        ShareAutoReqCompletionHandler h = std::exchange(m_authHandler, nullptr);
        m_authState.clear();
        if (!h)
            return;
        if (resp.errCode == sdk::WXSuccess)
            h(0, resp.code, QStringLiteral("成功"));
        else if (resp.errCode == sdk::WXErrCodeUserCancel)
            h(1, QString(), QStringLiteral("用户已取消"));
        else if (resp.errCode == sdk::WXErrCodeAuthDeny)
            h(2, QString(), QStringLiteral("用户已拒绝"));
        else
            h(3, QString(), QStringLiteral("失败"));
        return;
    }
    case sdk::WeChatResp::Kind::Pay:
        QVPayManager::sharedPayManager().wxPayCallback(resp);
        return;
    // Share answers are not matched to a request; each goes to the handler stored at that moment.
    case sdk::WeChatResp::Kind::Message:
        if (resp.errCode == sdk::WXSuccess)
            reportShare(0, QStringLiteral("成功"));
        else if (resp.errCode == sdk::WXErrCodeUserCancel)
            reportShare(1, QStringLiteral("用户已取消"));
        else if (resp.errCode == sdk::WXErrCodeAuthDeny)
            reportShare(2, QStringLiteral("用户已拒绝"));
        else
            reportShare(3, QStringLiteral("失败"));
        return;
    }
}
