/*
 * Runs one payment at a time through WeChat or Alipay and hands its outcome to the handler set
 * beforehand. Starting a payment calls begin, which moves m_nextHandler into m_pending and gives
 * the payment a fresh token. Results come back from the app callbacks or from the order-finished
 * notification; each path checks that the result fits m_pending before finish clears it and calls
 * the handler. Whichever fitting result comes first settles the payment, and later ones find
 * nothing pending and are dropped.
 */
#include "core/services/QVPayManager.h"

#include "core/services/QVServiceKeys.h"
#include "core/util/Foundation.h"
#include "platform/Logging.h"
#include "platform/NotificationCenter.h"
#include "sdk/AlipayService.h"

#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QVariantMap>

namespace {

// Tags one payment so that a late answer to an earlier one can be told apart: a random 64-bit
// number in hexadecimal, at most 16 digits.
QString freshToken()
{
    return QString::number(QRandomGenerator::system()->generate64(), 16);
}

// The fallback wording for a failed payment whose result has no memo.
QString alipayFailureText(int status)
{
    switch (status) {
    case 4000:
        return QStringLiteral("订单支付失败");
    case 6002:
        return QStringLiteral("网络异常，请稍后重试");
    case 6001:
        return QStringLiteral("已取消");
    default:
        return QStringLiteral("支付失败");
    }
}

// The "result" entry is itself JSON text. If it is missing, malformed or lacks a level, the chain
// of lookups ends in an empty string, which aliPayCallback takes as an unknown trade number.
QString outTradeNoOfResult(const QVariantMap &resultDic)
{
    const QJsonDocument doc =
        QJsonDocument::fromJson(resultDic.value(QStringLiteral("result")).toString().toUtf8());
    return doc.object()
        .value(QStringLiteral("alipay_trade_app_pay_response"))
        .toObject()
        .value(QStringLiteral("out_trade_no"))
        .toString();
}

} // namespace

QVPayManager &QVPayManager::sharedPayManager()
{
    static QVPayManager *manager = new QVPayManager;
    return *manager;
}

QVPayManager::QVPayManager() : QObject(nullptr)
{
    // Capturing this is fine for the life of the process, since the shared object is not deleted.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QVMessageCenterDidPayOrderFinishNotification,
        [this](const platform::Notification &n) { didReceivePayBackMessage(n); });
    // Registration happens on the first sharedPayManager call, and so before this class sends a
    // payment request.
    sdk::WeChatApi::registerApp(QVServiceKeys::wechatAppId(), QVServiceKeys::wechatUniversalLink());
}

void QVPayManager::setPayCompletionHandler(PayCompletionHandler handler)
{
    // A silenced payment stays pending: its result still clears it in finish, but nobody is
    // called.
    if (!handler && m_pending.active)
        m_pending.handler = nullptr;
    m_nextHandler = std::move(handler);
}

void QVPayManager::setPayCompletionHandler(QObject *context, std::function<void()> succeeded,
                                           std::function<void(const QString &)> failed)
{
    // A null context behaves like a destroyed one, and neither function is called. Both functions
    // must be set, since calling an empty std::function throws.
    QPointer<QObject> alive(context);
    setPayCompletionHandler([alive, succeeded = std::move(succeeded),
                             failed = std::move(failed)](bool success, const QString &message) {
        if (!alive)
            return;
        if (success)
            succeeded();
        else
            failed(message);
    });
}

QVPayManager::PayCompletionHandler QVPayManager::payCompletionHandler() const
{
    return m_pending.active ? m_pending.handler : m_nextHandler;
}

// Must run before any other field of m_pending is filled, because it replaces the whole record.
void QVPayManager::begin(Channel channel, const QJsonValue &orderId)
{
    // One payment at a time: the one the user left ends first, with its own receiver.
    if (m_pending.active)
        finish(false, QStringLiteral("已取消"));
    m_pending = Pending{};
    m_pending.active = true;
    m_pending.channel = channel;
    // Taking the handler empties m_nextHandler, so a handler serves one payment and must be set
    // again for the next.
    m_pending.handler = std::exchange(m_nextHandler, nullptr);
    m_pending.orderId = Foundation::formatValue(orderId);
    m_pending.token = freshToken();
}

void QVPayManager::finish(bool success, const QString &message)
{
    // The handler is moved out and the record cleared before the call, because the handler may
    // start another payment. Cleared afterwards, that new payment would be wiped; left active, it
    // would be ended as cancelled by begin.
    PayCompletionHandler handler = std::move(m_pending.handler);
    m_pending = Pending{};
    if (handler)
        handler(success, message);
}

void QVPayManager::wxPayWithWxParamer(const QJsonObject &paramer, const QJsonValue &pendroOrderId)
{
    // Begun before the installation check, so that this failure too reaches the page's handler
    // through finish.
    begin(Channel::WeChat, pendroOrderId);
    if (!sdk::WeChatApi::isWXAppInstalled()) {
        finish(false, QStringLiteral("未安装微信"));
        return;
    }
    sdk::PayReq req;
    req.partnerId = Foundation::textOf(paramer.value(QStringLiteral("partnerid")));
    req.prepayId = Foundation::textOf(paramer.value(QStringLiteral("prepayid")));
    req.nonceStr = Foundation::textOf(paramer.value(QStringLiteral("noncestr")));
    const qint64 stamp = Foundation::integerValueOf(paramer.value(QStringLiteral("timestamp")));
    // The field is 32 bits wide and a plain cast would wrap: -5 becomes 0, and 4294967296 becomes
    // 4294967295 instead of 0.
    req.timeStamp = quint32(std::clamp<qint64>(stamp, 0, std::numeric_limits<quint32>::max()));
    req.package = Foundation::textOf(paramer.value(QStringLiteral("package")));
    req.sign = Foundation::textOf(paramer.value(QStringLiteral("sign")));
    // The response carries this value back, and wxPayCallback compares it with the pending token.
    req.transaction = m_pending.token;
    // A request WeChat never gets would leave the page waiting for ever.
    if (!sdk::WeChatApi::sendReq(req))
        finish(false, QStringLiteral("支付失败"));
}

void QVPayManager::aliPayWithOrder(const QString &order, const QJsonValue &pendroOrderId)
{
    begin(Channel::Alipay, pendroOrderId);
    m_pending.outTradeNo = sdk::AlipayService::outTradeNoOfOrder(order);
    // Copied, because by the time the callback runs m_pending may already describe another
    // payment.
    const QString token = m_pending.token;
    sdk::AlipayService::defaultService().payOrder(order, kAlipayScheme,
                                                  [this, token](const QVariantMap &dic) {
                                                      // The callback of a payment that is no longer pending
                                                      // is late: drop it.
                                                      if (m_pending.active && m_pending.token == token)
                                                          aliPayCallback(dic);
                                                  });
}

void QVPayManager::aliPayCallback(const QVariantMap &resultDic)
{
    const int status = Foundation::intValue(resultDic.value(QStringLiteral("resultStatus")).toString());
    // The result dictionary may carry the trade and a signature: the status and memo are enough.
    qCInfo(lcCore).noquote() << QStringLiteral("支付宝回调=%1 %2")
                                    .arg(status)
                                    .arg(resultDic.value(QStringLiteral("memo")).toString());
    if (!m_pending.active || m_pending.channel != Channel::Alipay)
        return; // nothing of ours is pending: a late or foreign report
    // Results from the URL entry have no token, so the trade number decides here. It is compared
    // when both sides are known; a result that names no trade still ends the pending payment, so
    // the page gets its answer.
    const QString trade = outTradeNoOfResult(resultDic);
    if (!trade.isEmpty() && !m_pending.outTradeNo.isEmpty() && trade != m_pending.outTradeNo)
        return; // another payment's result
    finishAlipay(resultDic);
}

void QVPayManager::finishAlipay(const QVariantMap &resultDic)
{
    const int status = Foundation::intValue(resultDic.value(QStringLiteral("resultStatus")).toString());
    const QString memo = resultDic.value(QStringLiteral("memo")).toString();
    // These three codes end as success with an empty message. All others fail with Alipay's memo,
    // or with the fallback text: 6001 without a memo gives "已取消".
    if (status == 9000 || status == 8000 || status == 6004)
        finish(true, QString());
    else
        finish(false, memo.isEmpty() ? alipayFailureText(status) : memo);
}

void QVPayManager::wxPayCallback(const sdk::WeChatResp &resp)
{
    if (!m_pending.active || m_pending.channel != Channel::WeChat || resp.transaction != m_pending.token)
        return; // another payment's response, or one already answered
    // Any other code is a failure, shown with WeChat's own text when there is one.
    if (resp.errCode == sdk::WXSuccess)
        finish(true, QString());
    else
        finish(false, resp.errStr.isEmpty() ? QStringLiteral("支付失败") : resp.errStr);
}

void QVPayManager::onResp(const sdk::WeChatResp &resp)
{
    // Responses of other kinds are ignored here.
    if (resp.kind == sdk::WeChatResp::Kind::Pay)
        sharedPayManager().wxPayCallback(resp);
}

void QVPayManager::didReceivePayBackMessage(const platform::Notification &notification)
{
    // The order id is read from a map; a notification with any other object is ignored.
    if (notification.object.typeId() != QMetaType::QVariantMap)
        return;
    const QString payOrder = notification.object.toMap().value(QStringLiteral("payOrder")).toString();
    if (payOrder.isEmpty() || !m_pending.active)
        return;
    // Whole ids are compared: with "12,345" pending, "345" matches but "34" does not, as it would
    // in a plain text search. One matching id settles the entire joined payment.
    if (m_pending.orderId.split(QLatin1Char(',')).contains(payOrder))
        finish(true, QString());
}
