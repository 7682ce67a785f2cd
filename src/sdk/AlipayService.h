#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>

// Stand-in for the Alipay payment library. A payment takes the server's signed order
// text and this app's return scheme; Alipay (the "alipay" outside app, or its web
// cashier when the app is not installed) answers with a result status. The result
// comes back through the URL entry as "<scheme>://safepay/?…", which the app hands to
// processOrderWithPaymentResult; a payment whose callback the library still holds hears
// it there too.
namespace sdk {

class AlipayService {
public:
    static AlipayService &defaultService();

    // The result dictionary: "resultStatus" (text of the status), "memo", "result".
    using CompletionBlock = std::function<void(const QVariantMap &resultDic)>;
    void payOrder(const QString &orderStr, const QString &fromScheme, CompletionBlock completion);
    // A "safepay" URL from Alipay itself: the result goes to the payment's own callback
    // (when still held) and then to standbyCallback. False, and nothing called, for any
    // other URL or a URL another app opened.
    bool processOrderWithPaymentResult(const QUrl &url, const QString &sourceApplication,
                                       CompletionBlock standbyCallback);
    // Authorisation results travel the same road; this app asks for none, so a URL
    // carrying a payment result is no authorisation result.
    bool processAuth_V2Result(const QUrl &url, const QString &sourceApplication, CompletionBlock completion);

    static QString bundleId() { return QStringLiteral("com.alipay.iphoneclient"); }
    // The merchant's trade number inside an order text ("biz_content" JSON,
    // "out_trade_no"); empty when it names none.
    static QString outTradeNoOfOrder(const QString &orderStr);

    // Tests: the orders handed over (order text, scheme).
    QList<QPair<QString, QString>> sentOrders() const { return m_sent; }
    void resetForTesting();

private:
    AlipayService() = default;
    void deliver(quint64 paymentId, const QString &scheme, const QString &outTradeNo, int status, bool byUrl);
    // The payment's own callback, once; nothing when it is no longer waiting.
    void complete(quint64 paymentId, const QVariantMap &result);
    struct Payment {
        quint64 id;
        CompletionBlock completion;
    };
    QList<Payment> m_payments;
    QList<QPair<QString, QString>> m_sent;
    quint64 m_nextId = 1;
};

} // namespace sdk
