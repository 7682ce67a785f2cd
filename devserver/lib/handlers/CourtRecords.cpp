/*
 * Moves court orders between store rows and CourtOrder values and works out their state at a given
 * moment. A row holds only what was decided, such as paid or cancelled; lapsing, play and
 * finishing are derived from the clock by stateAt and are not written back. saveCourtOrder
 * rewrites the order's rows in held_parts in the same write, and heldParts reads them with a time
 * test of its own, so sold slots follow the orders. The seed orders are built around the current
 * time and go through the same save.
 */
#include "devserver/lib/handlers/CourtRecords.h"

#include "devserver/lib/DevServer.h"
#include "devserver/lib/Store.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <cmath>

namespace devserver {

namespace {

// rowOf reads these by position and saveCourtOrder binds its values in the same sequence, so a new
// column must go into the same place in all three, with one more placeholder in the insert.
const QString kColumns = QStringLiteral(
    "order_id, uid, order_no, gym_id, ball_id, place_name, parts, slot_count, codes, start_time, end_time, "
    "ctime, pay_end_time, pay_time, pay_amount, pay_type, state, order_type, pay_id, is_make, make_open, "
    "make_state, make_amount, is_team, team_id, is_evaluate, seen");

// Stored times are plain seconds; this zone decides which day and hour they fall on, whatever the
// machine is set to.
QTimeZone zone()
{
    return QTimeZone(QByteArrayLiteral("Asia/Shanghai"));
}

// Splitting an empty text would give a list of one empty string. An order without codes would then
// seem to have one, and third_pt in courtOrderJson would come out wrong.
QStringList listOf(const QString &text)
{
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

CourtOrder rowOf(const QSqlQuery &q)
{
    CourtOrder o;
    // The counter moves once per statement, so the statements must stay in the sequence of
    // kColumns; swapping two would mix up fields without an error.
    int i = 0;
    o.orderId = q.value(i++).toString();
    o.uid = q.value(i++).toLongLong();
    o.orderNo = q.value(i++).toString();
    o.gymId = q.value(i++).toString();
    o.ballId = q.value(i++).toString();
    o.placeName = q.value(i++).toString();
    o.parts = listOf(q.value(i++).toString());
    o.slotCount = q.value(i++).toInt();
    o.codes = listOf(q.value(i++).toString());
    o.startTime = q.value(i++).toLongLong();
    o.endTime = q.value(i++).toLongLong();
    o.ctime = q.value(i++).toLongLong();
    o.payEndTime = q.value(i++).toLongLong();
    o.payTime = q.value(i++).toLongLong();
    o.payAmount = q.value(i++).toString();
    o.payType = q.value(i++).toInt();
    o.orderState = q.value(i++).toInt();
    o.orderType = q.value(i++).toInt();
    o.payId = q.value(i++).toString();
    o.isMake = q.value(i++).toInt();
    o.makeOpen = q.value(i++).toInt();
    o.makeState = q.value(i++).toInt();
    o.makeAmount = q.value(i++).toString();
    o.isTeam = q.value(i++).toInt();
    o.teamId = q.value(i++).toString();
    o.isEvaluate = q.value(i++).toInt();
    o.seen = q.value(i++).toBool();
    return o;
}

QList<CourtOrder> rows(QSqlQuery q)
{
    QList<CourtOrder> out;
    while (q.next())
        out << rowOf(q);
    return out;
}

// An unknown type has an empty name, and so does 0, the type of an order for which no payment kind
// is set.
QString payName(int payType)
{
    switch (payType) {
    case 1:
        return QStringLiteral("微信支付");
    case 2:
        return QStringLiteral("支付宝");
    case 3:
        return QStringLiteral("会员卡");
    default:
        return QString();
    }
}

} // namespace

qint64 serverNow()
{
    // Rounded down to whole seconds, so a moment counts as reached only when its second has begun.
    return qint64(std::floor(platform::Clock::now()));
}

QDate serverToday()
{
    return QDateTime::fromSecsSinceEpoch(serverNow(), zone()).date();
}

qint64 serverTime(const QDate &day, int hour)
{
    // The hours are added as seconds because QTime has no hour 24: a slot that runs to the end of
    // the day gives midnight of the next one.
    return QDateTime(day, QTime(0, 0), zone()).toSecsSinceEpoch() + qint64(hour) * 3600;
}

int CourtOrder::stateAt(qint64 now) const
{
    // The boundary belongs to the lapse: at payEndTime exactly the order is cancelled, though its
    // row still says unpaid.
    if (orderState == kCourtUnpaid)
        return now < payEndTime ? kCourtUnpaid : kCourtCancelled;
    // The end is tested before the start, since a time past the end is past the start too. For a
    // booking from 9 to 11, 9:00 is under way and 11:00 is finished. An order transferred away
    // skips this and keeps its stored state.
    if (orderState == kCourtPaid && !transferredAway()) {
        if (now >= endTime)
            return kCourtFinished;
        if (now >= startTime)
            return kCourtUnderWay;
    }
    return orderState;
}

bool CourtOrder::complaintOpen(qint64 now) const
{
    // Before the end of play the difference is negative and passes, so the state tests below have
    // to decide for those times.
    if (now - endTime >= kComplaintWindow)
        return false;
    const int state = stateAt(now);
    // stateAt leaves an order transferred away as paid even after its end, so it is recognised
    // here and not as a finished one. It needs isEvaluate 2, where the finished case below needs
    // 1.
    if (state == kCourtPaid)
        return transferredAway() && isEvaluate == 2;
    return state == kCourtFinished && (isMake != 2 || makeState == 4) && isEvaluate == 1;
}

// Gives an empty text when the table has no such row; courtOrderJson uses that to fall back from
// the transfer's name to the court state's.
QString stateName(DevServer &server, const QString &kind, int state)
{
    return server.store()
        .value(QStringLiteral("SELECT name FROM state_names WHERE kind = ? AND state = ?"), {kind, state})
        .toString();
}

QJsonObject venueRecord(DevServer &server, const QString &gymId)
{
    const QString text = server.store()
                             .value(QStringLiteral("SELECT record FROM venues WHERE gym_id = ?"), {gymId})
                             .toString();
    // A venue that is not found gives an empty object, so a caller reading "gym_name" gets an
    // empty text and needs no test of its own.
    if (text.isEmpty())
        return {};
    QString withBase = text;
    // Filled in on the raw text before parsing, so the placeholder is replaced at any depth of the
    // record and links follow the address the server has now.
    withBase.replace(QStringLiteral("{httpBase}"), server.httpBaseUrl());
    return QJsonDocument::fromJson(withBase.toUtf8()).object();
}

QString sportName(DevServer &server, const QString &ballId)
{
    return server.store()
        .value(QStringLiteral("SELECT ball_name FROM sports WHERE ball_id = ?"), {ballId})
        .toString();
}

QJsonObject courtOrderJson(DevServer &server, const CourtOrder &o)
{
    const int state = o.stateAt(serverNow());
    const bool isPaid = o.paid();
    const QString gymName = venueRecord(server, o.gymId).value("gym_name").toString();
    // The name of a transfer's state wins over that of the court state, but order_state itself
    // stays the court state.
    QString name = o.isMake == 2 ? stateName(server, QStringLiteral("transfer"), o.makeState) : QString();
    if (name.isEmpty())
        name = stateName(server, QStringLiteral("court"), state);
    // Most times go out as text while ctime is a number. An unset pay_type or pay_time is an empty
    // text, not 0. is_evaluate drops to 0 when no complaint is open, whatever the row holds, and
    // third_pt marks a paid order that has no entry codes.
    return QJsonObject{
        {"order_id", o.orderId},
        {"order_no", o.orderNo},
        {"order_title", QStringLiteral("%1 %2").arg(gymName, o.placeName)},
        {"team_id", o.teamId},
        {"gym_id", o.gymId},
        {"gym_name", gymName},
        {"ball_id", o.ballId},
        {"ball_name", sportName(server, o.ballId)},
        {"start_time", QString::number(o.startTime)},
        {"end_time", QString::number(o.endTime)},
        {"quit_time", QString()},
        {"pt_id", o.parts.join(QLatin1Char(','))},
        {"pt_code", o.codes.join(QLatin1Char(','))},
        {"place_name", o.placeName},
        {"order_amount", o.payAmount},
        {"pay_amount", o.payAmount},
        {"pay_type", o.payType ? QString::number(o.payType) : QString()},
        {"pay_name", payName(o.payType)},
        {"pay_state", isPaid ? 2 : 1},
        {"pay_time", o.payTime ? QString::number(o.payTime) : QString()},
        {"pay_end_time", QString::number(o.payEndTime)},
        {"order_state", state},
        {"order_state_name", name},
        {"ctime", o.ctime},
        {"is_make", o.isMake},
        {"make_open", o.makeOpen},
        {"make_amount", o.makeAmount},
        {"make_succeed_amount", QString()},
        {"make_state", o.makeState},
        {"is_team", o.isTeam},
        {"is_evaluate", o.complaintOpen(serverNow()) ? o.isEvaluate : 0},
        {"order_type", o.orderType},
        {"third_pt", o.codes.isEmpty() && isPaid},
    };
}

std::optional<CourtOrder> findCourtOrder(DevServer &server, qint64 uid, const QString &orderId)
{
    // Matching the user in the query makes another user's order look like a missing one, and
    // callers rely on this as their ownership check.
    const QList<CourtOrder> found = rows(server.store().run(
        QStringLiteral("SELECT %1 FROM court_orders WHERE order_id = ? AND uid = ?").arg(kColumns),
        {orderId, uid}));
    if (found.isEmpty())
        return std::nullopt;
    return found.front();
}

QList<CourtOrder> courtOrdersOf(DevServer &server, qint64 uid)
{
    // Newest first. Courts booked together share one ctime, so the order id settles their
    // sequence, and pages of the list stay stable from one request to the next.
    return rows(server.store().run(
        QStringLiteral("SELECT %1 FROM court_orders WHERE uid = ? ORDER BY ctime DESC, order_id DESC")
            .arg(kColumns),
        {uid}));
}

bool saveCourtOrder(DevServer &server, const CourtOrder &o)
{
    Store &store = server.store();
    // The order and its held parts change in one write, so the grid is not left with a slot that
    // disagrees with its order.
    return store.write([&] {
        // The whole row is replaced, so the order passed in must be complete: one read through
        // findCourtOrder, or one newly built. A field left at its default overwrites the stored
        // value.
        store.run(QStringLiteral("INSERT OR REPLACE INTO court_orders (%1) VALUES "
                                 "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                      .arg(kColumns),
                  {o.orderId,
                   o.uid,
                   o.orderNo,
                   o.gymId,
                   o.ballId,
                   o.placeName,
                   o.parts.join(QLatin1Char(',')),
                   o.slotCount,
                   o.codes.join(QLatin1Char(',')),
                   o.startTime,
                   o.endTime,
                   o.ctime,
                   o.payEndTime,
                   o.payTime,
                   o.payAmount,
                   o.payType,
                   o.orderState,
                   o.orderType,
                   o.payId,
                   o.isMake,
                   o.makeOpen,
                   o.makeState,
                   o.makeAmount,
                   o.isTeam,
                   o.teamId,
                   o.isEvaluate,
                   o.seen ? 1 : 0});
        const int state = o.stateAt(serverNow());
        const bool live = state == kCourtUnpaid || state == kCourtPaid || state == kCourtUnderWay;
        // The old rows go first and come back only for a live order. Cancelling or refunding
        // therefore frees the slots, while saving an unpaid or paid order again leaves it with
        // exactly its present parts.
        store.run(QStringLiteral("DELETE FROM held_parts WHERE order_id = ?"), {o.orderId});
        // An order that lapses writes nothing, so its row may still be there when another order
        // takes the part; the insert then replaces it.
        if (live)
            for (const QString &p : o.parts)
                store.run(
                    QStringLiteral("INSERT OR REPLACE INTO held_parts (part_id, order_id) VALUES (?, ?)"),
                    {p, o.orderId});
        return true;
    });
}

QSet<QString> heldParts(DevServer &server)
{
    // The LEFT JOIN keeps parts sold without an order. Stored state paid covers bookings under way
    // as well. The time test matches stateAt, so a lapsed unpaid order stops blocking its slots at
    // pay_end_time although its rows remain.
    QSqlQuery q = server.store().run(
        QStringLiteral(
            "SELECT h.part_id FROM held_parts h LEFT JOIN court_orders o ON o.order_id = h.order_id "
            "WHERE h.order_id IS NULL OR o.state = ? OR (o.state = ? AND o.pay_end_time > ?)"),
        {int(kCourtPaid), int(kCourtUnpaid), serverNow()});
    QSet<QString> out;
    while (q.next())
        out.insert(q.value(0).toString());
    return out;
}

// These rows name no order, so cancelling or saving an order that lacks the part does not remove
// them, and heldParts counts them whatever the time.
void sellParts(DevServer &server, const QStringList &parts)
{
    Store &store = server.store();
    store.write([&] {
        for (const QString &p : parts)
            store.run(
                QStringLiteral("INSERT OR REPLACE INTO held_parts (part_id, order_id) VALUES (?, NULL)"),
                {p});
        return true;
    });
}

void releaseAllParts(DevServer &server)
{
    Store &store = server.store();
    store.write([&] {
        // Only the holds go, also those of sellParts. The orders stay, and one saved again while
        // it is live takes its parts back.
        store.run(QStringLiteral("DELETE FROM held_parts"));
        return true;
    });
}

// Looks by order id alone, without asking whose order it is; an unknown id gives false.
bool courtOrderHasTeamOrTransfer(DevServer &server, const QString &orderId)
{
    return server.store()
               .value(QStringLiteral("SELECT COUNT(*) FROM court_orders WHERE order_id = ? AND (is_team = 2 "
                                     "OR is_make = 2)"),
                      {orderId})
               .toInt() > 0;
}

void setCourtOrderTeam(DevServer &server, const QString &orderId, const QString &teamId)
{
    Store &store = server.store();
    store.write([&] {
        // From here on createMakeOver refuses the order. An unknown order id changes nothing and
        // is not reported.
        store.run(QStringLiteral("UPDATE court_orders SET is_team = 2, team_id = ? WHERE order_id = ?"),
                  {teamId, orderId});
        return true;
    });
}

// Goes by the team id whoever owns the order, unlike courtOrderExitJoin, which changes only the
// caller's own. A second call finds nothing marked and returns false.
bool releaseCourtOrderTeam(DevServer &server, const QString &teamId)
{
    Store &store = server.store();
    int changed = 0;
    store.write([&] {
        QSqlQuery q = store.run(
            QStringLiteral(
                "UPDATE court_orders SET is_team = 1, team_id = '' WHERE is_team = 2 AND team_id = ?"),
            {teamId});
        // The count belongs to the update just run, so it is read from that query inside the write
        // and carried out through `changed`.
        changed = q.numRowsAffected();
        return true;
    });
    return changed > 0;
}

Reply courtOrderExitJoin(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const QString teamId = r.param("team_id");
    if (teamId.isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("组队不存在"));
    Store &store = server.store();
    int changed = 0;
    store.write([&] {
        // The update is also the check: its conditions on user, mark and team find the order and
        // change it in one step. No row changed means that the team is not one launched from this
        // user's orders.
        changed = store
                      .run(QStringLiteral("UPDATE court_orders SET is_team = 1, team_id = '' "
                                          "WHERE uid = ? AND is_team = 2 AND team_id = ?"),
                           {r.uid, teamId})
                      .numRowsAffected();
        return true;
    });
    if (changed == 0)
        return Reply::error(kCodeBadParams, QStringLiteral("组队不存在"));
    return Reply::ok(QJsonObject{});
}

QString courtPartId(const QString &gymId, const QString &ballId, const QDate &day, int court, int hour)
{
    // The padding keeps ids apart: court 1 at hour 12 ends in 0112 and court 11 at hour 2 in 1102,
    // where bare numbers would both end in 112. The venue id goes in as it is, and sport "1"
    // becomes 01.
    return QStringLiteral("%1%2%3%4%5")
        .arg(gymId)
        .arg(ballId.toInt(), 2, 10, QLatin1Char('0'))
        .arg(day.toString(QStringLiteral("yyMMdd")))
        .arg(court, 2, 10, QLatin1Char('0'))
        .arg(hour, 2, 10, QLatin1Char('0'));
}

// Each seed order is placed either on a day from today ("day", "from", "to": hours of the
// day) or around the current hour ("hours": [from, to] relative to it), so its state by the
// clock is the one it is there to show.
void seedCourtOrders(DevServer &server)
{
    const QJsonObject seed = server.fixture(QStringLiteral("courtOrders")).toObject();
    const qint64 uid = seed.value("uid").toInteger();
    const qint64 t = serverNow();
    const QDate today = serverToday();
    // The start of the current hour, so that relative hours fall on whole slots. At 14:35, "hours"
    // of [-1, 1] run from 13:00 to 15:00, a booking under way.
    const qint64 hour = t - t % 3600;
    int n = 0;
    for (const QJsonValue &v : seed.value("orders").toArray()) {
        const QJsonObject f = v.toObject();
        CourtOrder o;
        o.orderId = f.value("order_id").toString();
        o.uid = uid;
        o.gymId = f.value("gym_id").toString(QStringLiteral("101"));
        o.ballId = f.value("ball_id").toString(QStringLiteral("1"));
        QList<int> courts;
        for (const QJsonValue &c : f.value("courts").toArray())
            courts << c.toInt();
        // Without courts in the seed the orders are spread by position: the first gets court 1,
        // the ninth court 9, and the tenth court 1 again.
        if (courts.isEmpty())
            courts << 1 + n % 9;
        QStringList names;
        for (int c : courts)
            names << QStringLiteral("%1号场").arg(c);
        o.placeName = names.join(QLatin1Char(','));
        if (f.contains("hours")) {
            const QJsonArray h = f.value("hours").toArray();
            o.startTime = hour + qint64(h.at(0).toInt()) * 3600;
            o.endTime = hour + qint64(h.at(1).toInt()) * 3600;
        } else {
            const QDate day = today.addDays(f.value("day").toInt());
            o.startTime = serverTime(day, f.value("from").toInt());
            o.endTime = serverTime(day, f.value("to").toInt());
        }
        const QDateTime start = QDateTime::fromSecsSinceEpoch(o.startTime, zone());
        const int rowsPerCourt = int((o.endTime - o.startTime) / 3600);
        // One part for each court and hour: two courts from 9 to 11 give four parts and a
        // slotCount of 4. The ids come from courtPartId, so they match how the parts are named
        // elsewhere.
        for (int c : courts)
            for (int i = 0; i < rowsPerCourt; ++i)
                o.parts << courtPartId(o.gymId, o.ballId, start.date(), c, start.time().hour() + i);
        o.slotCount = rowsPerCourt * int(courts.size());
        o.orderNo =
            QStringLiteral("VM%1%2").arg(start.date().toString(QStringLiteral("yyyyMMdd")), o.orderId);
        // The earlier in the seed, the newer.
        o.ctime = t - 3600 - qint64(n) * 60;
        o.orderState = f.value("state").toInt(kCourtPaid);
        // An unpaid seed gets a full window from now, so that it can still be paid. Counted from
        // ctime, which lies an hour or more back, it might have lapsed already.
        o.payEndTime = o.orderState == kCourtUnpaid ? t + kCourtPayWindow : o.ctime + kCourtPayWindow;
        // The default is 40 for each slot, so four slots cost "160.00".
        o.payAmount = f.value("pay_amount").toString(QString::number(40.0 * o.slotCount, 'f', 2));
        o.orderType = f.value("order_type").toInt(1);
        for (const QJsonValue &c : f.value("codes").toArray())
            o.codes << c.toString();
        if (o.paid()) {
            o.payType = 1;
            o.payTime = o.ctime + 60;
        }
        o.isMake = f.value("is_make").toInt(1);
        o.makeOpen = f.value("make_open").toInt();
        o.makeState = f.value("make_state").toInt();
        o.makeAmount = f.value("make_amount").toString();
        // Derived from the team id, so the mark and the id cannot disagree in a seed.
        o.isTeam = f.value("team_id").toString().isEmpty() ? 1 : 2;
        o.teamId = f.value("team_id").toString();
        o.isEvaluate = f.value("is_evaluate").toInt();
        // Seed orders count as already looked at, so they do not raise the number that orderRead
        // answers.
        o.seen = true;
        // Saved last, when state and times are set, because saving decides from them whether the
        // parts are held. Seeding again replaces the rows with the same ids.
        saveCourtOrder(server, o);
        ++n;
    }
}

} // namespace devserver
