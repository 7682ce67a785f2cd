/*
 * Turns a choice of part ids into stored court orders with a payment, and answers for that payment
 * later. createOrder first looks for an earlier booking of the same parts, then checks the choice,
 * groups the slots by court and writes the payment and its orders in one store write. paymentOrder
 * puts a new payment on an order still unpaid, and paymentOrderResult reads a payment back with
 * its orders. The handlers share state through the store, so after settling they read an order
 * again to learn whether it is paid.
 */
#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "devserver/lib/Store.h"
#include "devserver/lib/handlers/CourtChoice.h"
#include "devserver/lib/handlers/CourtRecords.h"
#include "devserver/lib/handlers/Payments.h"

#include <QJsonArray>
#include <QSet>
#include <QSqlQuery>
#include <map>

// vm.place.createOrder, vm.place.paymentOrder and vm.place.paymentOrderResult: court
// orders made from a checked choice of slots, paid through a payment, and the result.
namespace devserver {

namespace {

const QString kCreateMethod = QStringLiteral("vm.place.createOrder");
const QString kPayOrderMethod = QStringLiteral("vm.place.paymentOrder");
const QString kResultMethod = QStringLiteral("vm.place.paymentOrderResult");
// Accepts whole numbers from 1 to 3; "0", "4" or text that is no number gives nullopt, which the
// callers answer as bad parameters before they touch the store.
std::optional<int> payTypeOf(const Request &r)
{
    bool ok = false;
    const int t = r.param("pay_type").toInt(&ok);
    if (!ok || t < 1 || t > 3)
        return std::nullopt;
    return t;
}

// Keeps the sequence of the ids. An id with no order of this user is skipped, so the list can be
// shorter than the ids.
QJsonArray orderList(DevServer &server, qint64 uid, const QStringList &ids)
{
    QJsonArray list;
    for (const QString &id : ids)
        if (const auto o = findCourtOrder(server, uid, id))
            list.append(courtOrderJson(server, *o));
    return list;
}

// The user's live unpaid (or already paid) orders of one payment that hold exactly these
// parts: what a retried createOrder finds.
std::optional<Payment> sameBooking(DevServer &server, qint64 uid, const QStringList &parts)
{
    const QSet<QString> wanted(parts.begin(), parts.end());
    QSet<QString> payIds;
    // Parts sold without an order have no order row to join, so they drop out here and cannot pass
    // for the user's booking.
    QSqlQuery q = server.store().run(
        QStringLiteral(
            "SELECT h.part_id, o.pay_id FROM held_parts h JOIN court_orders o ON o.order_id = h.order_id "
            "WHERE o.uid = ?"),
        {uid});
    while (q.next())
        if (wanted.contains(q.value(0).toString()))
            payIds.insert(q.value(1).toString());
    // No payment means that none of the parts is held by the user; two or more mean that they come
    // from separate bookings, which one retry cannot repeat.
    if (payIds.size() != 1)
        return std::nullopt;
    std::optional<Payment> p = findPayment(server, *payIds.begin());
    if (!p)
        return std::nullopt;
    // The query above proves only an overlap, so the payment's whole set of parts is gathered and
    // compared. Asking for A and B when the payment holds A, B and C is a different booking.
    QSet<QString> held;
    for (const QString &id : p->orderIds) {
        const auto o = findCourtOrder(server, uid, id);
        if (!o)
            return std::nullopt;
        // Lapsing by the clock writes nothing, so a lapsed order can still have rows in
        // held_parts. stateAt reports it as cancelled, and the booking then does not count as a
        // retry.
        const int state = o->stateAt(serverNow());
        if (state != kCourtUnpaid && state != kCourtPaid)
            return std::nullopt;
        for (const QString &part : o->parts)
            held.insert(part);
    }
    if (held != wanted)
        return std::nullopt;
    return p;
}

// A set, so neither the sequence of the ids nor a repeated id matters when a retry is compared:
// "a, b" and "b,a,a" give the same parts.
QSet<QString> partsOf(const QString &ptIds)
{
    QSet<QString> out;
    for (const QString &id : ptIds.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.insert(id.trimmed());
    return out;
}

Reply createOrder(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const auto payType = payTypeOf(r);
    if (!payType)
        return Reply::error(kCodeBadParams, QStringLiteral("请选择支付方式"));
    // A retry of a booking whose answer was lost: the user's own orders for these parts.
    const QSet<QString> asked = partsOf(r.param("pt_id"));
    // This has to come before the choice check, which is called without the user's own held parts.
    // The earlier payment answers as it stands, whatever pay_type the retry sends.
    if (const auto p = sameBooking(server, r.uid, QStringList(asked.begin(), asked.end()))) {
        const bool paid = p->settled;
        return Reply::ok(QJsonObject{{"pay_state", paid ? 2 : 1},
                                     {"order_id", QJsonArray::fromStringList(p->orderIds)},
                                     {"pay_info", p->payInfo}});
    }
    const CourtChoice choice = checkCourtChoice(server, r.param("pt_id"));
    if (choice.error)
        return *choice.error;

    Store &store = server.store();
    // One order per court.
    std::map<int, QList<ChosenSlot>> byCourt;
    // The map runs by rising court number, which gives the sequence of the new order ids; within a
    // court the slots stay as they were picked.
    for (const ChosenSlot &s : choice.picked)
        byCourt[s.court] << s;
    QStringList ids;
    QList<CourtOrder> made;
    double total = 0;
    const qint64 now = serverNow();
    for (const auto &[court, picked] : byCourt) {
        CourtOrder o;
        o.orderId = QString::number(store.next(QStringLiteral("court_order"), 300001));
        o.uid = r.uid;
        o.orderNo =
            QStringLiteral("VM%1%2").arg(picked.front().day.toString(QStringLiteral("yyyyMMdd")), o.orderId);
        o.gymId = picked.front().gymId;
        o.ballId = picked.front().ballId;
        o.placeName = QStringLiteral("%1号场").arg(court);
        o.slotCount = int(picked.size());
        // The bounds start at opposite ends of the day, so the first slot replaces both. A one-row
        // slot at 9 and a two-row slot at 14 give from 9 and to 16; the free hours between them
        // show only in the parts.
        int from = 24, to = 0;
        double amount = 0;
        for (const ChosenSlot &s : picked) {
            o.parts << s.parts;
            from = std::min(from, s.hour);
            to = std::max(to, s.hour + s.rows);
            amount += s.price.toDouble();
        }
        o.startTime = serverTime(picked.front().day, from);
        o.endTime = serverTime(picked.front().day, to);
        o.ctime = now;
        // Once this moment is reached an order still unpaid counts as cancelled.
        o.payEndTime = now + kCourtPayWindow;
        o.payAmount = QString::number(amount, 'f', 2);
        o.payType = *payType;
        total += amount;
        ids << o.orderId;
        made << o;
    }
    // The payment carries the sum while each order keeps its own share: courts at 80.00 and 120.00
    // make one payment of 200.00.
    const QString amount = QString::number(total, 'f', 2);
    QJsonObject payInfo;
    // The order of steps matters: the orders need the pay_id that startPayment returns, and
    // settling comes last, when they are stored under that id.
    const bool written = store.write([&] {
        payInfo = startPayment(server, r.uid, Payment::Kind::Court, *payType, ids, amount,
                               choice.gym.value("gym_name").toString());
        for (CourtOrder &o : made) {
            o.payId = payInfo.value("pay_id").toString();
            saveCourtOrder(server, o);
        }
        // Settled at once for the server's own kind.
        if (*payType == 3)
            settlePayment(server, payInfo.value("pay_id").toString());
        return true;
    });
    if (!written)
        return Reply::error(kCodeBadParams, QStringLiteral("下单失败，请重试"));
    // Settling works on the store, so the copies in `made` still show the state before it. One
    // order is enough to ask, as they share the payment.
    const auto first = findCourtOrder(server, r.uid, ids.front());
    const bool paid = first && first->paid();
    return Reply::ok(QJsonObject{
        {"pay_state", paid ? 2 : 1}, {"order_id", QJsonArray::fromStringList(ids)}, {"pay_info", payInfo}});
}

// Pays an unpaid order of the user's again, with a new payment. A paid one answers that it
// is; a cancelled, refunded or lapsed one is refused.
Reply paymentOrder(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const auto payType = payTypeOf(r);
    if (!payType)
        return Reply::error(kCodeBadParams, QStringLiteral("请选择支付方式"));
    // The lookup includes the user's id, so another user's order gets the same answer as one that
    // does not exist.
    std::optional<CourtOrder> o = findCourtOrder(server, r.uid, r.param("order_id"));
    if (!o)
        return Reply::error(kCodeBadParams, QStringLiteral("订单不存在"));
    const QString orderId = o->orderId;
    const int state = o->stateAt(serverNow());
    // The refused states are tested before paid(), so a refunded order does not get the paid
    // answer. An order past its payment window arrives here as cancelled.
    if (state == kCourtCancelled || state == kCourtRefunded)
        return Reply::error(kCodeBadParams, state == kCourtRefunded ? QStringLiteral("订单已退场，不能支付")
                                                                    : QStringLiteral("订单已取消，不能支付"));
    if (o->paid())
        return Reply::ok(QJsonObject{{"pay_state", 2},
                                     {"order_id", QJsonArray{orderId}},
                                     {"pay_info", QJsonObject{{"pay_id", o->payId}}}});
    QJsonObject payInfo;
    // The new payment covers this order alone, even if the first one covered several courts.
    // payEndTime stays as it was, so asking again does not lengthen the window.
    server.store().write([&] {
        payInfo = startPayment(server, r.uid, Payment::Kind::Court, *payType, {orderId}, o->payAmount,
                               venueRecord(server, o->gymId).value("gym_name").toString());
        o->payId = payInfo.value("pay_id").toString();
        o->payType = *payType;
        saveCourtOrder(server, *o);
        if (*payType == 3)
            settlePayment(server, o->payId);
        return true;
    });
    o = findCourtOrder(server, r.uid, orderId);
    return Reply::ok(QJsonObject{
        {"pay_state", o && o->paid() ? 2 : 1}, {"order_id", QJsonArray{orderId}}, {"pay_info", payInfo}});
}

Reply paymentOrderResult(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const std::optional<Payment> p = findPayment(server, r.param("pay_id"));
    // A payment of another user or of another kind answers just like an unknown pay_id, so the
    // reply does not reveal that it exists.
    if (!p || p->uid != r.uid || p->kind != Payment::Kind::Court)
        return Reply::error(kCodeBadParams, QStringLiteral("支付记录不存在"));
    return Reply::ok(QJsonObject{
        {"pay_state", p->settled ? 2 : 1},
        {"pay_state_name", p->settled ? QStringLiteral("支付成功") : QStringLiteral("支付处理中")},
        {"list", orderList(server, r.uid, p->orderIds)},
    });
}

} // namespace

void installCourtOrderHandlers(DevServer &server)
{
    // The handlers keep this pointer and use it on later requests, so the server object must stay
    // in place as long as they are installed.
    DevServer *s = &server;
    server.setBuiltInHandler(kCreateMethod, [s](const Request &r) { return createOrder(*s, r); });
    server.setBuiltInHandler(kPayOrderMethod, [s](const Request &r) { return paymentOrder(*s, r); });
    server.setBuiltInHandler(kResultMethod, [s](const Request &r) { return paymentOrderResult(*s, r); });
}

} // namespace devserver
