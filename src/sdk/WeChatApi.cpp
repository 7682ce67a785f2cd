/*
 * Plays both sides of an exchange with WeChat. Going out, a request is checked, logged with a
 * transaction id, entered as awaited and launched as an outside app; the outcome chosen there is
 * packed by answer() into a URL and opened in this app. Coming back, handleOpenURL or
 * handleOpenUniversalLink recognises that URL, and deliver() matches it to the awaited entry
 * before calling the delegate. All of this shares one process-wide state, and registerApp must
 * succeed before any request or answer is accepted.
 */
#include "sdk/WeChatApi.h"

#include "sdk/PayProviderNotify.h"

#include "platform/Bundle.h"
#include "sdk/OutsideApps.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>

namespace sdk {

namespace {

// The key of WeChat in the outside-app registry, not to be confused with State::appId, the "wx…"
// id this app registered under.
const QString kAppId = QStringLiteral("wechat");

// Kept for the life of the process and used without a lock, so calls must come from one thread.
struct State {
    QString appId;
    QString universalLink;
    bool answersThroughUniversalLink = true;
    QHash<QString, WeChatResp::Kind> awaited; // transaction → kind of the request
    // The three logs take a request once its checks pass but before it is launched, so one whose
    // launch then fails is still listed.
    QList<SendMessageToWXReq> messages;
    QList<PayReq> payments;
    QList<SendAuthReq> authorisations;
    QString lastCode;
};

State &state()
{
    static State s;
    return s;
}

void registerOutsideApp()
{
    // Registers once per process. Several entry points call this, since any of them may be the
    // first one used.
    static bool done = false;
    if (done)
        return;
    done = true;
    OutsideApps::shared().registerApp({kAppId,
                                       QStringLiteral("微信"),
                                       WeChatApi::bundleId(),
                                       {QStringLiteral("weixin"), QStringLiteral("weixinULAPI")},
                                       true});
}

// Gives two hex digits per byte: 8 bytes make 16 digits. The buffer is filled in whole 32-bit
// words, so bytes must be a multiple of 4; a remainder would stay uninitialised.
QString randomHex(int bytes)
{
    QByteArray b(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(b.data()), bytes / 4);
    return QString::fromLatin1(b.toHex());
}

// The request as sent: kept in the log, with a transaction of its own when it came without.
template <class Req> Req logged(Req req, QList<Req> &log)
{
    // Callers must carry on with the returned copy, not their own request: only the copy is sure
    // to have the transaction under which the answer is awaited.
    if (req.transaction.isEmpty())
        req.transaction = randomHex(8);
    log.append(req);
    return req;
}

// The inverse of kindOfPath(). The two must change together, or answers built here are no longer
// recognised when they come back.
QString pathOf(WeChatResp::Kind kind)
{
    switch (kind) {
    case WeChatResp::Kind::Pay:
        return QStringLiteral("pay");
    case WeChatResp::Kind::Auth:
        return QStringLiteral("oauth");
    case WeChatResp::Kind::Message:
        break;
    }
    return QStringLiteral("share");
}

// Only an exact, case-sensitive word matches; anything else gives nullopt, and the URL handlers
// then report the URL as not theirs.
std::optional<WeChatResp::Kind> kindOfPath(const QString &path)
{
    if (path == QLatin1String("pay"))
        return WeChatResp::Kind::Pay;
    if (path == QLatin1String("oauth"))
        return WeChatResp::Kind::Auth;
    if (path == QLatin1String("share"))
        return WeChatResp::Kind::Message;
    return std::nullopt;
}

// WeChat answers: back to this app through the universal link or the URL scheme.
void answer(const WeChatResp &resp)
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("errCode"), QString::number(resp.errCode));
    q.addQueryItem(QStringLiteral("errStr"), resp.errStr);
    q.addQueryItem(QStringLiteral("transaction"), resp.transaction);
    // Only an authorisation answer carries these four fields. deliver() reads them for every kind
    // and gets empty strings for the others.
    if (resp.kind == WeChatResp::Kind::Auth) {
        q.addQueryItem(QStringLiteral("code"), resp.code);
        q.addQueryItem(QStringLiteral("state"), resp.state);
        q.addQueryItem(QStringLiteral("lang"), resp.lang);
        q.addQueryItem(QStringLiteral("country"), resp.country);
    }
    const State &s = state();
    // Read when the answer is sent, not when the request was made, so switching the road in
    // between affects requests already waiting. By URL scheme a paid order comes back as "<app
    // id>://pay?errCode=0&errStr=&transaction=…".
    if (s.answersThroughUniversalLink && !s.universalLink.isEmpty()) {
        QUrl url(s.universalLink + s.appId + QLatin1Char('/') + pathOf(resp.kind));
        url.setQuery(q);
        OutsideApps::shared().openUniversalLinkInApp(url);
    } else {
        QUrl url(s.appId + QStringLiteral("://") + pathOf(resp.kind));
        url.setQuery(q);
        OutsideApps::shared().openInApp(kAppId, url);
    }
}

// paid: for a payment, what runs before a success is answered (the provider's
// notification), given the answer to send.
bool launch(OutsideAppRequest r, WeChatResp::Kind kind, const QString &transaction, const QString &authState,
            std::function<void(std::function<void()>)> paid = {})
{
    r.appId = kAppId;
    // These names are for the registry's request only. Authorisation is "auth" here but "oauth" in
    // the answer's URL, which comes from pathOf().
    r.kind = kind == WeChatResp::Kind::Pay    ? QStringLiteral("pay")
             : kind == WeChatResp::Kind::Auth ? QStringLiteral("auth")
                                              : QStringLiteral("share");
    // Entered before the launch, so that an answer arriving while launch() is still running
    // already finds its entry.
    state().awaited.insert(transaction, kind);
    const bool launched =
        OutsideApps::shared().launch(r, [kind, transaction, authState, paid](const QString &outcome) {
            WeChatResp resp;
            resp.kind = kind;
            // Choices are keyed by WeChatApi::outcome(), the error code as text, so "-2" turns
            // back into WXErrCodeUserCancel here.
            resp.errCode = outcome.toInt();
            resp.transaction = transaction;
            if (kind == WeChatResp::Kind::Auth) {
                resp.state = authState;
                resp.lang = QStringLiteral("zh_CN");
                resp.country = QStringLiteral("CN");
                // A code is issued only on success: 16 random bytes as 32 hex digits, also kept
                // for lastIssuedAuthCode(). A refusal or cancel leaves the code empty.
                if (resp.errCode == WXSuccess) {
                    resp.code = randomHex(16);
                    state().lastCode = resp.code;
                }
            }
            // Only a successful payment waits for the notification; a cancelled or failed one is
            // answered at once. The answer is captured by value because resp is gone if the
            // callback runs later.
            if (kind == WeChatResp::Kind::Pay && resp.errCode == WXSuccess && paid) {
                paid([resp] { answer(resp); });
                return;
            }
            answer(resp);
        });
    // Nothing was launched, so no answer will come; without this the entry would stay awaited.
    if (!launched)
        state().awaited.remove(transaction);
    return launched;
}

// Checks a message before it is logged or sent. Text is measured in UTF-8 bytes, so at three bytes
// per Chinese character 3413 of them fit in 10240 bytes, and 170 fit in a 512-byte title.
bool messageFits(const SendMessageToWXReq &req)
{
    // A text message is judged by its text alone; its media part is ignored.
    if (req.bText)
        return !req.text.isEmpty() && req.text.toUtf8().size() <= 10 * 1024;
    const WXMediaMessage &m = req.message;
    if (m.title.toUtf8().size() > kWXTitleLimit || m.description.toUtf8().size() > kWXDescriptionLimit ||
        m.thumbData.size() > kWXThumbDataLimit)
        return false;
    switch (m.kind) {
    case WXMediaMessage::Kind::None:
        return false;
    case WXMediaMessage::Kind::Webpage:
        return !m.webpageUrl.isEmpty() && m.webpageUrl.size() <= 10 * 1024;
    case WXMediaMessage::Kind::Image:
        return !m.imageData.isEmpty() && m.imageData.size() <= kWXImageDataLimit;
    // A mini-program needs both its account id and a fallback page; the card picture may be empty.
    case WXMediaMessage::Kind::MiniProgram:
        return !m.userName.isEmpty() && !m.webpageUrl.isEmpty() &&
               m.hdImageData.size() <= kWXMiniProgramImageLimit;
    }
    return false;
}

bool canSend()
{
    registerOutsideApp();
    return WeChatApi::isRegistered() && WeChatApi::isWXAppInstalled();
}

// Turns an answer's query into a response and closes the awaited request. The kind comes from the
// URL's path and must equal the kind stored for the transaction: a payment's transaction arriving
// under "oauth" is refused, and the payment stays awaited.
bool deliver(const QUrlQuery &q, WeChatResp::Kind kind, WeChatApiDelegate *delegate)
{
    WeChatResp resp;
    resp.kind = kind;
    resp.errCode = q.queryItemValue(QStringLiteral("errCode")).toInt();
    resp.errStr = q.queryItemValue(QStringLiteral("errStr"), QUrl::FullyDecoded);
    resp.transaction = q.queryItemValue(QStringLiteral("transaction"));
    resp.code = q.queryItemValue(QStringLiteral("code"));
    resp.state = q.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    resp.lang = q.queryItemValue(QStringLiteral("lang"));
    resp.country = q.queryItemValue(QStringLiteral("country"));
    auto it = state().awaited.find(resp.transaction);
    if (resp.transaction.isEmpty() || it == state().awaited.end() || it.value() != kind)
        return false; // not an answer to anything sent, or answered already
    // Erased before the delegate runs, so a repeated answer is refused and the delegate may send a
    // new request, which changes this table. Without a delegate the request still counts as
    // answered.
    state().awaited.erase(it);
    if (delegate)
        delegate->onResp(resp);
    return true;
}

} // namespace

bool WeChatApi::registerApp(const QString &appId, const QString &universalLink)
{
    registerOutsideApp();
    static const QRegularExpression idPattern(QStringLiteral("^wx[0-9a-f]{16}$"));
    const QUrl link(universalLink);
    // The link must end in "/" because the app id is appended to it directly. A refused pair
    // leaves an earlier registration in place.
    if (!idPattern.match(appId).hasMatch() || link.scheme() != QLatin1String("https") ||
        link.host().isEmpty() || !universalLink.endsWith(QLatin1Char('/')))
        return false;
    state().appId = appId;
    state().universalLink = universalLink;
    return true;
}

bool WeChatApi::isRegistered()
{
    return !state().appId.isEmpty();
}

bool WeChatApi::isWXAppInstalled()
{
    registerOutsideApp();
    return OutsideApps::shared().isInstalled(kAppId);
}

bool WeChatApi::sendReq(const SendMessageToWXReq &reqIn)
{
    // A refused request returns before logged(), so it neither appears in sentMessages() nor is
    // awaited.
    if (!canSend() || !messageFits(reqIn))
        return false;
    const SendMessageToWXReq req = logged(reqIn, state().messages);
    OutsideAppRequest r;
    r.title = req.scene == WXSceneTimeline ? QStringLiteral("分享到朋友圈") : QStringLiteral("发送给朋友");
    r.detail = req.bText ? req.text : req.message.title;
    // Each choice pairs an outcome key with its button text; launch() reads the key back as the
    // error code.
    r.choices = {{outcome(WXSuccess), QStringLiteral("发送")},
                 {outcome(WXErrCodeUserCancel), QStringLiteral("取消")},
                 {outcome(WXErrCodeCommon), QStringLiteral("发送失败")}};
    return launch(r, WeChatResp::Kind::Message, req.transaction, {});
}

bool WeChatApi::sendReq(const PayReq &reqIn)
{
    // Of the payment's fields, only these three must be filled for it to be accepted.
    if (!canSend() || reqIn.prepayId.isEmpty() || reqIn.partnerId.isEmpty() || reqIn.sign.isEmpty())
        return false;
    const PayReq req = logged(reqIn, state().payments);
    OutsideAppRequest r;
    r.title = QStringLiteral("微信支付");
    r.detail = QStringLiteral("向“%1”付款").arg(platform::Bundle::displayName());
    r.choices = {{outcome(WXSuccess), QStringLiteral("确认支付")},
                 {outcome(WXErrCodeUserCancel), QStringLiteral("取消")},
                 {outcome(WXErrCodeCommon), QStringLiteral("支付失败")}};
    // WeChat Pay tells the merchant's server first, then this app.
    const PayProviderNotify::Form form{{QStringLiteral("channel"), QStringLiteral("wechat")},
                                       {QStringLiteral("prepay_id"), req.prepayId},
                                       {QStringLiteral("sign"), req.sign}};
    // The form is captured by value, since the lambda runs after this method may have returned.
    // answerApp sends the success answer, so the app hears of it only when post() calls it.
    return launch(r, WeChatResp::Kind::Pay, req.transaction, {},
                  [form](std::function<void()> answerApp) { PayProviderNotify::post(form, answerApp); });
}

// The response goes to the delegate given to handleOpenURL or handleOpenUniversalLink, not to the
// one passed here.
bool WeChatApi::sendAuthReq(const SendAuthReq &reqIn, platform::ViewController *, WeChatApiDelegate *)
{
    if (!canSend() || reqIn.scope.isEmpty())
        return false;
    const SendAuthReq req = logged(reqIn, state().authorisations);
    OutsideAppRequest r;
    r.title = QStringLiteral("“%1”申请使用").arg(platform::Bundle::displayName());
    r.detail = QStringLiteral("获得你的公开信息（昵称、头像等）");
    r.choices = {{outcome(WXSuccess), QStringLiteral("允许")},
                 {outcome(WXErrCodeUserCancel), QStringLiteral("取消")},
                 {outcome(WXErrCodeAuthDeny), QStringLiteral("拒绝")}};
    // The caller's state is handed through and comes back in the response, so the caller can match
    // the two.
    return launch(r, WeChatResp::Kind::Auth, req.transaction, req.state);
}

bool WeChatApi::handleOpenURL(const QUrl &url, WeChatApiDelegate *delegate)
{
    if (!isRegistered() || url.scheme().compare(state().appId, Qt::CaseInsensitive) != 0)
        return false;
    // In "<app id>://pay?…" the word after the slashes is the URL's host, not its path.
    const auto kind = kindOfPath(url.host());
    if (!kind)
        return false;
    return deliver(QUrlQuery(url), *kind, delegate);
}

bool WeChatApi::handleOpenUniversalLink(const QUrl &url, WeChatApiDelegate *delegate)
{
    if (!isRegistered())
        return false;
    const QString prefix = state().universalLink + state().appId + QLatin1Char('/');
    // Query and fragment are removed first, so what follows the prefix is the bare word. "pay"
    // matches, while "pay/" or a longer path does not.
    QUrl bare = url;
    bare.setQuery(QString());
    bare.setFragment(QString());
    const QString text = bare.toString();
    if (!text.startsWith(prefix))
        return false;
    const auto kind = kindOfPath(text.mid(prefix.size()));
    if (!kind)
        return false;
    return deliver(QUrlQuery(url), *kind, delegate);
}

QList<SendMessageToWXReq> WeChatApi::sentMessages()
{
    return state().messages;
}

QList<PayReq> WeChatApi::sentPayments()
{
    return state().payments;
}

QList<SendAuthReq> WeChatApi::sentAuthorisations()
{
    return state().authorisations;
}

QString WeChatApi::lastIssuedAuthCode()
{
    return state().lastCode;
}

void WeChatApi::setAnswersThroughUniversalLink(bool on)
{
    state().answersThroughUniversalLink = on;
}

// Clears the logs and the awaited requests, so an answer to an earlier request is refused
// afterwards. App id and universal link are kept: isRegistered() does not change.
void WeChatApi::resetForTesting()
{
    State &s = state();
    s.awaited.clear();
    s.messages.clear();
    s.payments.clear();
    s.authorisations.clear();
    s.lastCode.clear();
    s.answersThroughUniversalLink = true;
}

} // namespace sdk
