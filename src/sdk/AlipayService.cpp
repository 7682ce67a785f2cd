/*
 * Takes a payment order, lets OutsideApps obtain an outcome for it, and hands a result map to the
 * caller's block. payOrder stores the block under a new id, and the outcome reaches deliver with
 * that id. The web cashier's result goes straight to complete; the app's result travels in a URL
 * and gets there through processOrderWithPaymentResult. complete takes the block out of
 * m_payments, so a result for an id that is no longer listed is dropped silently.
 */
#include "sdk/AlipayService.h"

#include "platform/Dispatch.h"
#include "sdk/OutsideApps.h"
#include "sdk/PayProviderNotify.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace sdk {

namespace {

const QString kAppId = QStringLiteral("alipay");
const QString kWebCashierId = QStringLiteral("alipay-web");

// The flag lasts for the whole process, so later payments, also after resetForTesting, do not
// register the apps again. payOrder calls this before it asks whether the app is installed.
void registerOutsideApps()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    OutsideApps::shared().registerApp({kAppId,
                                       QStringLiteral("支付宝"),
                                       AlipayService::bundleId(),
                                       {QStringLiteral("alipay"), QStringLiteral("alipays")},
                                       true});
    // Without the app the library pays in its own web page, inside this app.
    OutsideApps::shared().registerApp(
        {kWebCashierId, QStringLiteral("支付宝网页收银台"), QString(), {}, true});
}

// Success and unlisted codes both give an empty memo, so only resultStatus tells them apart.
QString memoFor(int status)
{
    switch (status) {
    case 9000:
        return QString();
    case 8000:
        return QStringLiteral("正在处理中");
    case 4000:
        return QStringLiteral("订单支付失败");
    case 6001:
        return QStringLiteral("用户中途取消");
    case 6002:
        return QStringLiteral("网络连接出错");
    case 6004:
        return QStringLiteral("支付结果未知");
    default:
        return QString();
    }
}

// The three keys are present for each status, with the status as a string. Only 9000 and 8000
// carry a response JSON; 6001, for example, gives an empty result.
QVariantMap resultDic(int status, const QString &outTradeNo)
{
    QVariantMap d;
    d.insert(QStringLiteral("resultStatus"), QString::number(status));
    d.insert(QStringLiteral("memo"), memoFor(status));
    QString result;
    if (status == 9000 || status == 8000) {
        QJsonObject resp{{QStringLiteral("code"), QStringLiteral("10000")},
                         {QStringLiteral("msg"), QStringLiteral("Success")},
                         {QStringLiteral("out_trade_no"), outTradeNo}};
        result = QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("alipay_trade_app_pay_response"), resp}})
                .toJson(QJsonDocument::Compact));
    }
    d.insert(QStringLiteral("result"), result);
    return d;
}

} // namespace

AlipayService &AlipayService::defaultService()
{
    // Not deleted at exit, so callbacks that captured this instance do not outlive it.
    static AlipayService *s = new AlipayService;
    return *s;
}

// The order is a URL query whose biz_content holds percent-encoded JSON:
// biz_content=%7B%22out_trade_no%22%3A%22A1%22%7D gives A1. A missing field, broken JSON or a
// number that is not a string gives an empty string.
QString AlipayService::outTradeNoOfOrder(const QString &orderStr)
{
    const QUrlQuery q(orderStr);
    const QString biz = q.queryItemValue(QStringLiteral("biz_content"), QUrl::FullyDecoded);
    const QJsonDocument doc = QJsonDocument::fromJson(biz.toUtf8());
    return doc.isObject() ? doc.object().value(QStringLiteral("out_trade_no")).toString() : QString();
}

void AlipayService::payOrder(const QString &orderStr, const QString &fromScheme, CompletionBlock completion)
{
    registerOutsideApps();
    m_sent.append({orderStr, fromScheme});
    // Several payments can be open at once; the id, not the order number, ties an outcome to its
    // block.
    const quint64 id = m_nextId++;
    m_payments.append(Payment{id, std::move(completion)});
    // An order without text or return scheme launches nothing, yet its block still gets a result.
    // The payment is looked up again by id inside the task, because m_payments may have changed by
    // then.
    if (orderStr.isEmpty() || fromScheme.isEmpty()) {
        platform::Dispatch::toMain([this, id] {
            for (int i = 0; i < m_payments.size(); ++i) {
                if (m_payments[i].id != id)
                    continue;
                CompletionBlock c = m_payments.takeAt(i).completion;
                QVariantMap d;
                d.insert(QStringLiteral("resultStatus"), QStringLiteral("4001"));
                d.insert(QStringLiteral("memo"), QStringLiteral("订单参数错误"));
                d.insert(QStringLiteral("result"), QString());
                if (c)
                    c(d);
                return;
            }
        });
        return;
    }
    // Read once and captured below, so the result returns by the route the payment started on,
    // even if the app is installed or removed meanwhile.
    const bool app = OutsideApps::shared().isInstalled(kAppId);
    const QString outTradeNo = outTradeNoOfOrder(orderStr);
    OutsideAppRequest r;
    r.appId = app ? kAppId : kWebCashierId;
    r.kind = QStringLiteral("pay");
    r.title = app ? QStringLiteral("支付宝付款") : QStringLiteral("支付宝网页支付");
    r.detail = outTradeNo.isEmpty() ? QString() : QStringLiteral("订单号 %1").arg(outTradeNo);
    // The choice ids are the status codes themselves: the callback turns the outcome back into a
    // number. An outcome that is not a number becomes status 0, which is delivered with an empty
    // memo and result.
    r.choices = {{QStringLiteral("9000"), QStringLiteral("确认付款")},
                 {QStringLiteral("6001"), QStringLiteral("取消")},
                 {QStringLiteral("4000"), QStringLiteral("支付失败")}};
    // A paid order is told to the merchant's server (the order's own notify_url when it is
    // a loopback address, else the set one) before this app hears of it.
    const QUrlQuery order(orderStr);
    QUrl notifyUrl(order.queryItemValue(QStringLiteral("notify_url"), QUrl::FullyDecoded));
    if (!PayProviderNotify::isLoopback(notifyUrl))
        notifyUrl = QUrl();
    // Built now and captured by value, since the callback needs it after orderStr may be gone.
    const PayProviderNotify::Form form{
        {QStringLiteral("channel"), QStringLiteral("alipay")},
        {QStringLiteral("out_trade_no"), outTradeNo},
        {QStringLiteral("sign"), order.queryItemValue(QStringLiteral("sign"), QUrl::FullyDecoded)}};
    OutsideApps::shared().launch(r, [this, id, fromScheme, outTradeNo, app, form,
                                     notifyUrl](const QString &outcome) {
        const int status = outcome.toInt();
        if (status != 9000) {
            deliver(id, fromScheme, outTradeNo, status, app);
            return;
        }
        // Only a paid order is posted, and its deliver call waits in the post's callback; the
        // other outcomes are delivered at once.
        PayProviderNotify::post(
            form, [this, id, fromScheme, outTradeNo, app] { deliver(id, fromScheme, outTradeNo, 9000, app); },
            notifyUrl);
    });
}

void AlipayService::deliver(quint64 paymentId, const QString &scheme, const QString &outTradeNo, int status,
                            bool byUrl)
{
    QVariantMap d = resultDic(status, outTradeNo);
    if (!byUrl) {
        // The web cashier runs inside this app: straight to the callback.
        complete(paymentId, d);
        return;
    }
    // The URL is all that comes back, so the id travels in the result. It is a string because a
    // JSON number is read as a double, which loses exactness above 2^53.
    d.insert(QStringLiteral("paymentId"), QString::number(paymentId));
    QUrl url(scheme + QStringLiteral("://safepay/"));
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(d)).toJson(QJsonDocument::Compact);
    url.setQuery(QStringLiteral("result=") +
                 QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(json))));
    OutsideApps::shared().openInApp(kAppId, url);
}

void AlipayService::complete(quint64 paymentId, const QVariantMap &result)
{
    for (int i = 0; i < m_payments.size(); ++i) {
        if (m_payments[i].id == paymentId) {
            // Taken out before it is called: the block may start another payment, which changes
            // m_payments, and a repeated result for this id then finds nothing.
            CompletionBlock c = m_payments.takeAt(i).completion;
            if (c)
                c(result);
            return;
        }
    }
}

// Undoes what deliver packed into the URL. False means that the URL is not a payment result from
// the app's bundle or holds no JSON object, and no block has been called.
bool AlipayService::processOrderWithPaymentResult(const QUrl &url, const QString &sourceApplication,
                                                  CompletionBlock standbyCallback)
{
    if (url.host() != QLatin1String("safepay") || sourceApplication != bundleId())
        return false;
    const QString json = QUrlQuery(url).queryItemValue(QStringLiteral("result"), QUrl::FullyDecoded);
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject())
        return false;
    QVariantMap d = doc.object().toVariantMap();
    // Removed from the map, so the callbacks see only the keys resultDic made.
    const quint64 paymentId = d.take(QStringLiteral("paymentId")).toString().toULongLong();
    complete(paymentId, d);
    // Runs in addition to the payment's own block, with the same map, and also when no open
    // payment matches the id.
    if (standbyCallback)
        standbyCallback(d);
    return true;
}

bool AlipayService::processAuth_V2Result(const QUrl &url, const QString &sourceApplication, CompletionBlock)
{
    return url.host() == QLatin1String("platformapi") && sourceApplication == bundleId();
}

// Open blocks are dropped without a call. m_nextId keeps counting, so a late outcome of a dropped
// payment cannot match a new one.
void AlipayService::resetForTesting()
{
    m_payments.clear();
    m_sent.clear();
}

} // namespace sdk
