#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace devserver {

class DevServer;

// One payment handed to a provider (or settled here): what it pays and how far it got.
// A row of the store's "payments".
struct Payment {
    enum class Kind { Court, Team };
    QString payId;
    qint64 uid = 0;
    Kind kind = Kind::Court;
    int payType = 0;      // 1 WeChat Pay, 2 Alipay, 3 settled by the server
    QStringList orderIds; // court orders, or the one team order id
    QString amount;       // "120.00"
    QString sign;         // what the provider's notification must carry back
    QString prepayId;     // WeChat Pay's id of it
    QJsonObject payInfo;  // what the client was given
    bool settled = false;
};

// Starts a payment of `amount` for the user and answers its "pay_info": "pay_id", and for
// WeChat Pay the six keys of the client's request, for Alipay the signed order string
// ("response") naming the pay id as "out_trade_no" and the notification address. The
// server's own kind (3) is settled by the caller once its orders name the payment.
QJsonObject startPayment(DevServer &server, qint64 uid, Payment::Kind kind, int payType,
                         const QStringList &orderIds, const QString &amount, const QString &subject);

std::optional<Payment> findPayment(DevServer &server, const QString &payId);

// Marks the payment paid and its orders with it (court orders get their entry codes), once.
// What a provider's notification does; tests call it directly. False for an unknown pay id.
bool settlePayment(DevServer &server, const QString &payId);

// The provider notification path on the HTTP side ("/pay/notify").
inline const QString kPayNotifyPath = QStringLiteral("/pay/notify");

} // namespace devserver
