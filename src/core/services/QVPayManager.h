#pragma once

#include "sdk/WeChatApi.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace platform {
struct Notification;
}

// The one bridge between the pay pages and the two outside payment apps. A page sets
// the completion handler, then starts a payment with the server's payment data; the
// first result that belongs to that payment calls the handler once.
class QVPayManager : public QObject, public sdk::WeChatApiDelegate {
    Q_OBJECT
public:
    // Posted by the message centre with {"payOrder": order id}.
    static inline const QString QVMessageCenterDidPayOrderFinishNotification =
        QStringLiteral("QVMessageCenterDidPayOrderFinishNotification");
    // The return scheme Alipay opens this app with.
    static inline const QString kAlipayScheme = QStringLiteral("AlipayUrlScheme-Vesmar");

    static QVPayManager &sharedPayManager();

    using PayCompletionHandler = std::function<void(bool success, const QString &message)>;
    // The receiver of the next payment's result. Setting none also silences the pending
    // payment; setting another leaves the pending one its own receiver.
    void setPayCompletionHandler(PayCompletionHandler handler);
    // The same for a page: the outcome reaches `succeeded` or `failed` only while
    // `context` lives.
    void setPayCompletionHandler(QObject *context, std::function<void()> succeeded,
                                 std::function<void(const QString &message)> failed);
    // The pending payment's receiver, else the one set for the next payment.
    PayCompletionHandler payCompletionHandler() const;
    // The pending payment's order id(s), joined by ","; empty when none is pending.
    QString pendroOrderId() const { return m_pending.active ? m_pending.orderId : QString(); }
    bool isPaying() const { return m_pending.active; }

    // Starting a payment while another is pending ends the other with (NO, "已取消").
    void wxPayWithWxParamer(const QJsonObject &paramer, const QJsonValue &pendroOrderId);
    void aliPayWithOrder(const QString &order, const QJsonValue &pendroOrderId);
    // Alipay's result dictionary ("resultStatus", "memo"), also from the URL entry.
    void aliPayCallback(const QVariantMap &resultDic);
    // WeChat's payment response, passed on by the share bridge.
    void wxPayCallback(const sdk::WeChatResp &resp);
    void onResp(const sdk::WeChatResp &resp) override;
    void didReceivePayBackMessage(const platform::Notification &notification);

private:
    QVPayManager();
    enum class Channel { None, WeChat, Alipay };
    struct Pending {
        bool active = false;
        Channel channel = Channel::None;
        PayCompletionHandler handler;
        QString orderId;
        QString token;      // WeChat: the request's transaction; Alipay: the callback's tag
        QString outTradeNo; // Alipay: the trade number the order text names
    };
    void begin(Channel channel, const QJsonValue &orderId);
    void finish(bool success, const QString &message);
    void finishAlipay(const QVariantMap &resultDic);

    PayCompletionHandler m_nextHandler;
    Pending m_pending;
};
