#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "devserver/lib/handlers/CourtOrderState.h"
#include "devserver/lib/handlers/PaymentState.h"
#include "devserver/lib/handlers/TeamOrderState.h"
#include "platform/Clock.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <cmath>

// vm.basic.payCfg, payments handed to the providers, and the providers' notifications
// (HTTP POST /pay/notify) that settle them.
namespace devserver {

namespace {

const QString kPayCfgMethod = QStringLiteral("vm.basic.payCfg");
const QString kWeChatPartnerId = QStringLiteral("1900000109");
const QString kAlipayAppId = QStringLiteral("2021000000000000");

QString signOf(PaymentState &state, const QString &payId)
{
    if (state.secret.isEmpty()) {
        quint32 words[4];
        QRandomGenerator::system()->fillRange(words);
        state.secret = QByteArray(reinterpret_cast<const char *>(words), sizeof words);
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(state.secret + payId.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

QString randomHex(int bytes)
{
    QByteArray b(bytes, Qt::Uninitialized);
    for (char &c : b)
        c = char(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(b.toHex());
}

Reply payCfg(DevServer &server, const Request &)
{
    return Reply::ok(QJsonObject{
        {"pay_cfg", server.fixture(QStringLiteral("vm.place.verifyOrder")).toObject().value("pay_conf")}});
}

// A provider's notification, as form fields: WeChat Pay names the prepay id, Alipay the
// trade number; both carry the payment's sign back. Anything else is refused.
QByteArray notify(DevServer &server, const QByteArray &body)
{
    const QUrlQuery form(QString::fromUtf8(body));
    const QString channel = form.queryItemValue(QStringLiteral("channel"), QUrl::FullyDecoded);
    const QString sign = form.queryItemValue(QStringLiteral("sign"), QUrl::FullyDecoded);
    auto &state = server.state<PaymentState>();
    const Payment *found = nullptr;
    if (channel == QLatin1String("wechat")) {
        const QString prepay = form.queryItemValue(QStringLiteral("prepay_id"), QUrl::FullyDecoded);
        for (const auto &[id, p] : state.payments)
            if (p.payType == 1 && !p.prepayId.isEmpty() && p.prepayId == prepay)
                found = &p;
    } else if (channel == QLatin1String("alipay")) {
        const auto it =
            state.payments.find(form.queryItemValue(QStringLiteral("out_trade_no"), QUrl::FullyDecoded));
        if (it != state.payments.end() && it->second.payType == 2)
            found = &it->second;
    }
    if (!found || sign.isEmpty() || sign != found->sign)
        return QByteArrayLiteral("fail");
    settlePayment(server, found->payId);
    return QByteArrayLiteral("success");
}

} // namespace

QJsonObject startPayment(DevServer &server, qint64 uid, Payment::Kind kind, int payType,
                         const QStringList &orderIds, const QString &amount, const QString &subject)
{
    auto &state = server.state<PaymentState>();
    Payment p;
    p.payId = QStringLiteral("pay%1").arg(state.nextPay++, 6, 10, QLatin1Char('0'));
    p.uid = uid;
    p.kind = kind;
    p.payType = payType;
    p.orderIds = orderIds;
    p.amount = amount;
    p.sign = signOf(state, p.payId);
    QJsonObject info{{"pay_id", p.payId}};
    if (payType == 1) {
        p.prepayId = QStringLiteral("wx") + randomHex(14);
        info.insert("partnerid", kWeChatPartnerId);
        info.insert("prepayid", p.prepayId);
        info.insert("noncestr", randomHex(16));
        info.insert("timestamp", QString::number(qint64(std::floor(platform::Clock::now()))));
        info.insert("package", QStringLiteral("Sign=WXPay"));
        info.insert("sign", p.sign);
    } else if (payType == 2) {
        const QJsonObject biz{{"out_trade_no", p.payId},
                              {"total_amount", amount},
                              {"subject", subject},
                              {"product_code", QStringLiteral("QUICK_MSECURITY_PAY")}};
        // key=value pairs, each value percent-encoded, as the provider's SDK expects.
        const QList<QPair<QString, QString>> items{
            {"app_id", kAlipayAppId},
            {"biz_content", QString::fromUtf8(QJsonDocument(biz).toJson(QJsonDocument::Compact))},
            {"charset", "utf-8"},
            {"method", "alipay.trade.app.pay"},
            {"notify_url", server.httpBaseUrl() + kPayNotifyPath},
            {"sign", p.sign}};
        QStringList order;
        for (const auto &[key, value] : items)
            order << key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
        info.insert("response", order.join(QLatin1Char('&')));
    }
    state.payments[p.payId] = p;
    return info;
}

bool settlePayment(DevServer &server, const QString &payId)
{
    auto &state = server.state<PaymentState>();
    const auto it = state.payments.find(payId);
    if (it == state.payments.end())
        return false;
    Payment &p = it->second;
    if (p.settled)
        return true;
    p.settled = true;
    if (p.kind == Payment::Kind::Court) {
        CourtOrderState &orders = courtOrders(server);
        for (const QString &id : p.orderIds) {
            CourtOrder *o = orders.find(p.uid, id);
            // An order since paid by another payment keeps that one.
            if (!o || o->paid() || o->payId != payId)
                continue;
            o->orderState = 3;
            o->payType = p.payType;
            for (int i = 0; i < std::max(1, o->slotCount); ++i)
                o->codes << QString::number(orders.nextCode++);
        }
    } else if (!p.orderIds.isEmpty()) {
        if (TeamOrder *t = teamOrders(server).find(p.uid, p.orderIds.front()); t && t->payId == payId)
            t->paid = true;
    }
    return true;
}

void installPayHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.setBuiltInHandler(kPayCfgMethod, [s](const Request &r) { return payCfg(*s, r); });
    server.setHttpPostHandler(kPayNotifyPath, [s](const QByteArray &body) { return notify(*s, body); });
}

} // namespace devserver
