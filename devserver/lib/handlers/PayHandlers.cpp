/*
 * Starts payments, gives the app the fields for the provider's SDK, and settles a payment when its
 * notification arrives. startPayment stores a row with a pay id and a sign; notify finds that row
 * again, compares the sign and calls settlePayment, which marks it settled and turns the linked
 * court or team orders paid. An order changes only while its payId names the payment being
 * settled. startPayment does not touch the orders, so that link has to be written separately,
 * using the returned pay_id.
 */
#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "devserver/lib/Store.h"
#include "devserver/lib/handlers/CourtRecords.h"
#include "devserver/lib/handlers/Payments.h"
#include "devserver/lib/handlers/TeamRecords.h"
#include "platform/Clock.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSqlQuery>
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

// Signs with a secret kept in the store, so a payment started before a restart still
// settles after it.
QString signOf(DevServer &server, const QString &payId)
{
    // The sign depends only on the stored secret and the pay id, so the same payment gets the same
    // sign for as long as the secret is kept. Replacing the secret does not alter signs already
    // stored in payment rows.
    Store &store = server.store();
    QByteArray secret = QByteArray::fromHex(store.meta(QStringLiteral("pay_secret")).toLatin1());
    if (secret.isEmpty()) {
        // Four 32-bit words make a 16-byte secret, kept as 32 hex digits. This runs only when the
        // store has no usable value yet.
        quint32 words[4];
        QRandomGenerator::system()->fillRange(words);
        secret = QByteArray(reinterpret_cast<const char *>(words), sizeof words);
        store.setMeta(QStringLiteral("pay_secret"), QString::fromLatin1(secret.toHex()));
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(secret + payId.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

// Reads the row the query stands on, so next() must have succeeded first. The indexes 0 to 9
// follow the order of kPaymentColumns.
Payment paymentOf(const QSqlQuery &q)
{
    Payment p;
    p.payId = q.value(0).toString();
    p.uid = q.value(1).toLongLong();
    p.kind = q.value(2).toString() == QLatin1String("team") ? Payment::Kind::Team : Payment::Kind::Court;
    p.payType = q.value(3).toInt();
    const QString orders = q.value(4).toString();
    // Splitting an empty string would give a list with one empty id, so it is handled apart to
    // keep the list empty.
    p.orderIds = orders.isEmpty() ? QStringList() : orders.split(QLatin1Char(','));
    p.amount = q.value(5).toString();
    p.sign = q.value(6).toString();
    p.prepayId = q.value(7).toString();
    p.payInfo = QJsonDocument::fromJson(q.value(8).toString().toUtf8()).object();
    p.settled = q.value(9).toBool();
    return p;
}

// paymentOf reads these by position and startPayment binds its values in the same order; a column
// added or moved here must change in both.
const QString kPaymentColumns =
    QStringLiteral("pay_id, uid, kind, pay_type, orders, amount, sign, prepay_id, pay_info, settled");

// Gives two digits per byte: 14 bytes become 28 characters.
QString randomHex(int bytes)
{
    QByteArray b(bytes, Qt::Uninitialized);
    for (char &c : b)
        c = char(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(b.toHex());
}

Reply payCfg(DevServer &server, const Request &)
{
    // The values come from the fixture of vm.place.verifyOrder, so both draw on the same payment
    // configuration.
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
    std::optional<Payment> found;
    if (channel == QLatin1String("wechat")) {
        const QString prepay = form.queryItemValue(QStringLiteral("prepay_id"), QUrl::FullyDecoded);
        // Payments of other types are stored with an empty prepay id. The conditions on type and
        // on an empty id keep a notification that lacks the field from matching a row.
        QSqlQuery q = server.store().run(
            QStringLiteral("SELECT %1 FROM payments WHERE pay_type = 1 AND prepay_id = ? AND prepay_id <> ''")
                .arg(kPaymentColumns),
            {prepay});
        if (q.next())
            found = paymentOf(q);
    } else if (channel == QLatin1String("alipay")) {
        found = findPayment(server, form.queryItemValue(QStringLiteral("out_trade_no"), QUrl::FullyDecoded));
        // The trade number is the pay id, which WeChat payments have too, so the type must be
        // checked here.
        if (found && found->payType != 2)
            found.reset();
    }
    // An unknown channel, an unmatched payment and a wrong sign all get the same answer.
    if (!found || sign.isEmpty() || sign != found->sign)
        return QByteArrayLiteral("fail");
    // A repeated notification is also answered with success, since settlePayment leaves a settled
    // payment as it is.
    settlePayment(server, found->payId);
    return QByteArrayLiteral("success");
}

} // namespace

// Type 1 builds the WeChat fields and type 2 the Alipay string. Any other type gets just the
// pay_id, but its row is stored all the same.
QJsonObject startPayment(DevServer &server, qint64 uid, Payment::Kind kind, int payType,
                         const QStringList &orderIds, const QString &amount, const QString &subject)
{
    Store &store = server.store();
    Payment p;
    // Padded to at least six digits: 7 gives "pay000007", and a longer number is not cut.
    p.payId = QStringLiteral("pay%1").arg(store.next(QStringLiteral("pay"), 1), 6, 10, QLatin1Char('0'));
    p.uid = uid;
    p.kind = kind;
    p.payType = payType;
    p.orderIds = orderIds;
    p.amount = amount;
    p.sign = signOf(server, p.payId);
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
        // The pay id goes out as the trade number, which notify later uses to find the payment.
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
        // Encoding keeps an "&" or "=" inside a value, such as the JSON, from being taken for a
        // separator between pairs.
        QStringList order;
        for (const auto &[key, value] : items)
            order << key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
        info.insert("response", order.join(QLatin1Char('&')));
    }
    store.write([&] {
        // The ten shared columns plus ctime make the eleven placeholders. The payment starts
        // unsettled (0), and pay_info keeps the same fields that are returned to the caller.
        store.run(QStringLiteral("INSERT INTO payments (%1, ctime) VALUES (?,?,?,?,?,?,?,?,?,?,?)")
                      .arg(kPaymentColumns),
                  {p.payId, uid,
                   kind == Payment::Kind::Team ? QStringLiteral("team") : QStringLiteral("court"), payType,
                   orderIds.join(QLatin1Char(',')), amount, p.sign, p.prepayId,
                   QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact)), 0, serverNow()});
        return true;
    });
    return info;
}

// The search is not limited to one user, so a caller acting for a user has to compare the uid
// itself.
std::optional<Payment> findPayment(DevServer &server, const QString &payId)
{
    QSqlQuery q = server.store().run(
        QStringLiteral("SELECT %1 FROM payments WHERE pay_id = ?").arg(kPaymentColumns), {payId});
    if (!q.next())
        return std::nullopt;
    return paymentOf(q);
}

// False means only that no such payment exists. True also covers a payment settled earlier and one
// whose orders were all passed over.
bool settlePayment(DevServer &server, const QString &payId)
{
    const std::optional<Payment> p = findPayment(server, payId);
    if (!p)
        return false;
    // Stopping here keeps a second notification from repeating the work below.
    if (p->settled)
        return true;
    Store &store = server.store();
    store.write([&] {
        // The payment counts as settled even when none of its orders can take it.
        store.run(QStringLiteral("UPDATE payments SET settled = 1 WHERE pay_id = ?"), {payId});
        if (p->kind != Payment::Kind::Court)
            return true;
        for (const QString &id : p->orderIds) {
            std::optional<CourtOrder> o = findCourtOrder(server, p->uid, id);
            // An order since paid by another payment keeps that one; a cancelled or lapsed one
            // stays so.
            if (!o || o->payId != payId || o->stateAt(serverNow()) != kCourtUnpaid)
                continue;
            o->orderState = kCourtPaid;
            o->payType = p->payType;
            o->payTime = serverNow();
            // One code per slot and at least one: a slotCount of 2 gives two codes, 0 gives one.
            for (int i = 0; i < std::max(1, o->slotCount); ++i)
                o->codes << QString::number(store.next(QStringLiteral("entry_code"), 8831));
            saveCourtOrder(server, *o);
        }
        return true;
    });
    // A team payment acts on its first order id only. The empty check must come before front(),
    // which needs a non-empty list.
    if (p->kind == Payment::Kind::Team && !p->orderIds.isEmpty())
        if (std::optional<TeamOrder> t = findTeamOrder(server, p->uid, p->orderIds.front());
            t && t->payId == payId && !t->paid && !t->cancelled && t->state == 0) {
            // teamComplaint accepts complaints only from members whose team order has this flag.
            t->paid = true;
            saveTeamOrder(server, *t);
        }
    return true;
}

void installPayHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.setBuiltInHandler(kPayCfgMethod, [s](const Request &r) { return payCfg(*s, r); });
    // startPayment puts the same path constant in Alipay's notify_url, so the address sent out and
    // the one served here stay equal.
    server.setHttpPostHandler(kPayNotifyPath, [s](const QByteArray &body) { return notify(*s, body); });
}

} // namespace devserver
