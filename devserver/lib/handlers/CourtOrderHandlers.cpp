#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "devserver/lib/handlers/BookingState.h"
#include "devserver/lib/handlers/CourtOrderState.h"
#include "devserver/lib/handlers/PaymentState.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>
#include <cmath>

// vm.place.createOrder, vm.place.paymentOrder and vm.place.paymentOrderResult: court
// orders made from a checked choice of slots, paid through a payment, and the result.
namespace devserver {

namespace {

const QString kCreateMethod = QStringLiteral("vm.place.createOrder");
const QString kPayOrderMethod = QStringLiteral("vm.place.paymentOrder");
const QString kResultMethod = QStringLiteral("vm.place.paymentOrderResult");
constexpr qint64 kPayWindowSeconds = 15 * 60;

QTimeZone serverZone()
{
    return QTimeZone(QByteArrayLiteral("Asia/Shanghai"));
}

qint64 nowSeconds()
{
    return qint64(std::floor(platform::Clock::now()));
}

QString ballName(DevServer &server, const QString &ballId)
{
    for (const QJsonValue &b :
         server.fixture(QStringLiteral("vm.basic.getIndexData")).toObject().value("ball").toArray())
        if (b.toObject().value("ball_id").toString() == ballId)
            return b.toObject().value("ball_name").toString();
    return QString();
}

QString gymName(DevServer &server, const QString &gymId)
{
    return server.fixture(QStringLiteral("vm.place.verifyOrder"))
        .toObject()
        .value("gyms")
        .toObject()
        .value(gymId)
        .toObject()
        .value("gym_name")
        .toString();
}

QString partId(const QString &gymId, const QString &ballId, const QDate &day, int court, int hour)
{
    return QStringLiteral("%1%2%3%4%5")
        .arg(gymId)
        .arg(ballId.toInt(), 2, 10, QLatin1Char('0'))
        .arg(day.toString(QStringLiteral("yyMMdd")))
        .arg(court, 2, 10, QLatin1Char('0'))
        .arg(hour, 2, 10, QLatin1Char('0'));
}

qint64 at(const QDate &day, int hour)
{
    return QDateTime(day, QTime(0, 0), serverZone()).toSecsSinceEpoch() + qint64(hour) * 3600;
}

std::optional<int> payTypeOf(const Request &r)
{
    bool ok = false;
    const int t = r.param("pay_type").toInt(&ok);
    if (!ok || t < 1 || t > 3)
        return std::nullopt;
    return t;
}

QJsonArray orderList(CourtOrderState &state, qint64 uid, const QStringList &ids)
{
    QJsonArray list;
    for (const QString &id : ids)
        if (const CourtOrder *o = state.find(uid, id))
            list.append(o->toJson());
    return list;
}

Reply createOrder(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const auto payType = payTypeOf(r);
    if (!payType)
        return Reply::error(kCodeBadParams, QStringLiteral("请选择支付方式"));
    const CourtChoice choice = checkCourtChoice(server, r.param("pt_id"));
    if (choice.error)
        return *choice.error;

    CourtOrderState &state = courtOrders(server);
    auto &booked = server.state<BookingState>().bookedParts;
    // One order per court.
    std::map<int, QList<ChosenSlot>> byCourt;
    for (const ChosenSlot &s : choice.picked)
        byCourt[s.court] << s;
    QStringList ids;
    double total = 0;
    for (const auto &[court, picked] : byCourt) {
        CourtOrder o;
        o.orderId = QString::number(state.nextOrder++);
        o.uid = r.uid;
        o.orderNo =
            QStringLiteral("VM%1%2").arg(picked.front().day.toString(QStringLiteral("yyyyMMdd")), o.orderId);
        o.gymId = picked.front().gymId;
        o.gymName = choice.gym.value("gym_name").toString();
        o.ballId = picked.front().ballId;
        o.ballName = ballName(server, o.ballId);
        o.placeName = QStringLiteral("%1号场").arg(court);
        o.slotCount = int(picked.size());
        int from = 24, to = 0;
        double amount = 0;
        for (const ChosenSlot &s : picked) {
            o.parts << s.parts;
            from = std::min(from, s.hour);
            to = std::max(to, s.hour + s.rows);
            amount += s.price.toDouble();
        }
        o.startTime = at(picked.front().day, from);
        o.endTime = at(picked.front().day, to);
        o.ctime = nowSeconds();
        o.payEndTime = o.ctime + kPayWindowSeconds;
        o.payAmount = QString::number(amount, 'f', 2);
        o.payType = *payType;
        total += amount;
        for (const QString &p : o.parts)
            booked.insert(p);
        ids << o.orderId;
        state.orders[o.orderId] = o;
    }
    const QString amount = QString::number(total, 'f', 2);
    const QJsonObject payInfo = startPayment(server, r.uid, Payment::Kind::Court, *payType, ids, amount,
                                             choice.gym.value("gym_name").toString());
    const QString payId = payInfo.value("pay_id").toString();
    for (const QString &id : ids)
        state.orders[id].payId = payId;
    // Settled at once for the server's own kind (startPayment ran before the ids were set).
    if (*payType == 3)
        settlePayment(server, payId);
    const bool paid = state.orders[ids.front()].paid();
    return Reply::ok(QJsonObject{
        {"pay_state", paid ? 2 : 1}, {"order_id", QJsonArray::fromStringList(ids)}, {"pay_info", payInfo}});
}

// Pays an unpaid order of the user's again, with a new payment.
Reply paymentOrder(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const auto payType = payTypeOf(r);
    if (!payType)
        return Reply::error(kCodeBadParams, QStringLiteral("请选择支付方式"));
    CourtOrderState &state = courtOrders(server);
    CourtOrder *o = state.find(r.uid, r.param("order_id"));
    if (!o)
        return Reply::error(kCodeBadParams, QStringLiteral("订单不存在"));
    const QString orderId = o->orderId;
    if (o->paid())
        return Reply::ok(QJsonObject{{"pay_state", 2},
                                     {"order_id", QJsonArray{orderId}},
                                     {"pay_info", QJsonObject{{"pay_id", o->payId}}}});
    const QJsonObject payInfo =
        startPayment(server, r.uid, Payment::Kind::Court, *payType, {orderId}, o->payAmount, o->gymName);
    o = state.find(r.uid, orderId);
    o->payId = payInfo.value("pay_id").toString();
    o->payType = *payType;
    if (*payType == 3)
        settlePayment(server, o->payId);
    return Reply::ok(QJsonObject{
        {"pay_state", o->paid() ? 2 : 1}, {"order_id", QJsonArray{orderId}}, {"pay_info", payInfo}});
}

Reply paymentOrderResult(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const auto &payments = server.state<PaymentState>().payments;
    const auto it = payments.find(r.param("pay_id"));
    if (it == payments.end() || it->second.uid != r.uid || it->second.kind != Payment::Kind::Court)
        return Reply::error(kCodeBadParams, QStringLiteral("支付记录不存在"));
    const Payment &p = it->second;
    return Reply::ok(QJsonObject{
        {"pay_state", p.settled ? 2 : 1},
        {"pay_state_name", p.settled ? QStringLiteral("支付成功") : QStringLiteral("支付处理中")},
        {"list", orderList(courtOrders(server), r.uid, p.orderIds)},
    });
}

} // namespace

QJsonObject CourtOrder::toJson() const
{
    const bool isPaid = paid();
    return QJsonObject{
        {"order_id", orderId},
        {"order_no", orderNo},
        {"order_title", QStringLiteral("%1 %2").arg(gymName, placeName)},
        {"team_id", QString()},
        {"gym_id", gymId},
        {"gym_name", gymName},
        {"ball_id", ballId},
        {"ball_name", ballName},
        {"start_time", QString::number(startTime)},
        {"end_time", QString::number(endTime)},
        {"quit_time", QString()},
        {"pt_id", parts.join(QLatin1Char(','))},
        {"pt_code", codes.join(QLatin1Char(','))},
        {"place_name", placeName},
        {"order_amount", payAmount},
        {"pay_amount", payAmount},
        {"pay_type", payType ? QString::number(payType) : QString()},
        {"pay_name", payType == 1   ? QStringLiteral("微信支付")
                     : payType == 2 ? QStringLiteral("支付宝")
                     : payType == 3 ? QStringLiteral("会员卡")
                                    : QString()},
        {"pay_state", isPaid ? 2 : 1},
        {"pay_time", QString()},
        {"pay_end_time", QString::number(payEndTime)},
        {"order_state", orderState},
        {"order_state_name", isPaid ? QStringLiteral("待使用") : QStringLiteral("待支付")},
        {"ctime", ctime},
        {"is_make", 1},
        {"make_open", 0},
        {"make_amount", QString()},
        {"make_succeed_amount", QString()},
        {"make_state", 0},
        {"is_team", 1},
        {"is_evaluate", 0},
        {"order_type", orderType},
        {"third_pt", codes.isEmpty() && isPaid},
    };
}

CourtOrder *CourtOrderState::find(qint64 uid, const QString &orderId)
{
    const auto it = orders.find(orderId);
    if (it == orders.end() || it->second.uid != uid)
        return nullptr;
    return &it->second;
}

CourtOrderState &courtOrders(DevServer &server)
{
    CourtOrderState &state = server.state<CourtOrderState>();
    if (state.seeded)
        return state;
    state.seeded = true;
    const QJsonObject fixture = server.fixture(QStringLiteral("courtOrders")).toObject();
    const qint64 uid = fixture.value("uid").toInteger();
    const QDate today = QDateTime::fromSecsSinceEpoch(nowSeconds(), serverZone()).date();
    auto &booked = server.state<BookingState>().bookedParts;
    for (const QJsonValue &v : fixture.value("orders").toArray()) {
        const QJsonObject f = v.toObject();
        CourtOrder o;
        o.orderId = f.value("order_id").toString();
        o.uid = uid;
        const QDate day = today.addDays(f.value("day_offset").toInt());
        o.orderNo = QStringLiteral("VM%1%2").arg(day.toString(QStringLiteral("yyyyMMdd")), o.orderId);
        o.gymId = f.value("gym_id").toString();
        o.gymName = gymName(server, o.gymId);
        o.ballId = f.value("ball_id").toString();
        o.ballName = ballName(server, o.ballId);
        const int court = f.value("court").toInt(), from = f.value("from").toInt(),
                  to = f.value("to").toInt();
        o.placeName = QStringLiteral("%1号场").arg(court);
        for (int h = from; h < to; ++h)
            o.parts << partId(o.gymId, o.ballId, day, court, h);
        o.slotCount = to - from;
        o.startTime = at(day, from);
        o.endTime = at(day, to);
        o.ctime = nowSeconds() - 3600;
        o.payEndTime = nowSeconds() + kPayWindowSeconds;
        o.payAmount = f.value("pay_amount").toString();
        o.orderState = f.value("order_state").toInt(1);
        o.orderType = f.value("order_type").toInt(1);
        for (const QJsonValue &c : f.value("pt_code").toArray())
            o.codes << c.toString();
        if (o.paid())
            o.payType = 1;
        for (const QString &p : o.parts)
            booked.insert(p);
        state.orders[o.orderId] = o;
    }
    return state;
}

void installCourtOrderHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.setBuiltInHandler(kCreateMethod, [s](const Request &r) { return createOrder(*s, r); });
    server.setBuiltInHandler(kPayOrderMethod, [s](const Request &r) { return paymentOrder(*s, r); });
    server.setBuiltInHandler(kResultMethod, [s](const Request &r) { return paymentOrderResult(*s, r); });
}

} // namespace devserver
