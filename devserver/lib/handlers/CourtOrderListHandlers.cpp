/*
 * Lists a user's court orders and changes them one at a time. An action on one order fetches a
 * copy through userOrder, tests its state by the clock, alters the copy and writes it back with
 * saveCourtOrder, which also updates the held slots. Cancelling, quitting and opening or closing a
 * transfer answer ok when the state asked for is already reached, so a repeated request does no
 * harm. Leaving a team goes by team id instead and is handed to courtOrderExitJoin.
 */
#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "devserver/lib/Store.h"
#include "devserver/lib/handlers/CourtRecords.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>
#include <variant>

// The court order lists of the orders tab and what their cards do: cancelling, quitting,
// transfers and their share card, cancelling a team launched from an order, and the
// unread-order flags. Every list, detail and card action reads the same rows.
namespace devserver {

namespace {

const QString kListMethod = QStringLiteral("vm.place.getUserOrderList");
const QString kCancelMethod = QStringLiteral("vm.place.cancelOrder");
const QString kRefundMethod = QStringLiteral("vm.place.refundOrder");
const QString kCancelMakeMethod = QStringLiteral("vm.place.cancelMakeOver");
const QString kExitJoinMethod = QStringLiteral("vm.member.team.exitJoin");
const QString kCreateMakeMethod = QStringLiteral("vm.place.createMakeOver");
const QString kSetMakeMethod = QStringLiteral("vm.place.setMakeOver");
const QString kShareMethod = QStringLiteral("vm.place.appletShare");
const QString kReadMethod = QStringLiteral("vm.member.team.getOrderRead");
constexpr double kMaxAmount = 99999.99;

// Days and hours shown to the user follow this zone, not the zone of the machine the server runs
// on.
QTimeZone zone()
{
    return QTimeZone(QByteArrayLiteral("Asia/Shanghai"));
}

// The filter of a tab: 1 unpaid, 2 not started, 3 under way, 4 finished within the
// complaint window; 0 everything.
bool inFilter(int filter, const CourtOrder &o, qint64 t)
{
    // The state comes from the clock, so an order moves from one tab to the next without a write
    // to its row.
    const int state = o.stateAt(t);
    switch (filter) {
    case 1:
        return state == kCourtUnpaid;
    case 2:
        return state == kCourtPaid;
    case 3:
        return state == kCourtUnderWay;
    case 4:
        // The window counts from the end of play. Once it has passed, the order is found only
        // under filter 0.
        return state == kCourtFinished && t - o.endTime < kComplaintWindow;
    default:
        return true;
    }
}

// Both bounds are included. A value outside them and text that is no number both give nullopt, so
// the caller needs one test.
std::optional<int> intParam(const Request &r, const QString &key, int lo, int hi)
{
    bool ok = false;
    const int v = r.param(key).toInt(&ok);
    if (!ok || v < lo || v > hi)
        return std::nullopt;
    return v;
}

Reply userOrderList(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const auto filter = intParam(r, QStringLiteral("state"), 0, 4);
    if (!filter)
        return Reply::error(kCodeBadParams, QStringLiteral("订单状态不正确"));
    const auto limit = intParam(r, QStringLiteral("limit"), 1, 100);
    const auto page = intParam(r, QStringLiteral("page"), 1, 100000);
    if (!limit || !page)
        return Reply::error(kCodeBadParams, QStringLiteral("分页参数不正确"));
    // One moment serves the whole request, so an order cannot be counted under one tab and listed
    // under another when a boundary passes in between.
    const qint64 t = serverNow();
    QList<CourtOrder> mine;
    int counts[5] = {0, 0, 0, 0, 0};
    // The counts cover the user's orders whatever filter and page were asked for, so the tab
    // badges stay the same while paging. counts[0] is not used.
    for (const CourtOrder &o : courtOrdersOf(server, r.uid)) {
        for (int f = 1; f <= 4; ++f)
            counts[f] += inFilter(f, o, t) ? 1 : 0;
        if (inFilter(*filter, o, t))
            mine << o;
    }
    QJsonArray list;
    // Page 3 with a limit of 20 starts at index 40 and stops before 60. A page past the end gives
    // an empty list, not an error.
    const qsizetype from = qsizetype(*page - 1) * *limit;
    for (qsizetype i = from; i < mine.size() && i < from + *limit; ++i)
        list.append(courtOrderJson(server, mine[i]));
    // A first page is the user looking at the orders: nothing is unread any more.
    if (*page == 1) {
        Store &store = server.store();
        // This marks the user's orders as seen, also those outside the filter or on later pages,
        // and orderRead then counts none until a new one comes.
        store.write([&] {
            store.run(QStringLiteral("UPDATE court_orders SET seen = 1 WHERE uid = ?"), {r.uid});
            return true;
        });
    }
    return Reply::ok(QJsonObject{
        {"list", list},
        {"statistics", QJsonObject{{"place_order_num_nopay", counts[1]},
                                   {"place_order_num_nostart", counts[2]},
                                   {"place_order_num_underway", counts[3]},
                                   {"place_order_num_evaluate", counts[4]}}},
    });
}

// The user's order named by "order_id", or the error to answer.
std::variant<CourtOrder, Reply> userOrder(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const auto o = findCourtOrder(server, r.uid, r.param("order_id").trimmed());
    if (!o)
        return Reply::error(kCodeBadParams, QStringLiteral("订单不存在"));
    // The caller gets a copy; its changes last only if it passes them to saveCourtOrder.
    return *o;
}

// Cancelling an unpaid order; a second cancel answers the state reached.
Reply cancelOrder(DevServer &server, const Request &r)
{
    auto found = userOrder(server, r);
    if (auto *reply = std::get_if<Reply>(&found))
        return *reply;
    CourtOrder o = std::get<CourtOrder>(found);
    // An unpaid order past its payment window already reads as cancelled, so it takes this way out
    // and its row is left alone.
    if (o.stateAt(serverNow()) == kCourtCancelled)
        return Reply::ok(QJsonObject{});
    if (o.stateAt(serverNow()) != kCourtUnpaid)
        return Reply::error(kCodeBadParams, QStringLiteral("该订单不能取消"));
    o.orderState = kCourtCancelled; // its slots go back on sale
    // Saving removes the order's rows from held_parts, because a cancelled order is no longer
    // live.
    saveCourtOrder(server, o);
    return Reply::ok(QJsonObject{});
}

// Quitting a paid booking before its start; a second quit answers the state reached.
Reply refundOrder(DevServer &server, const Request &r)
{
    auto found = userOrder(server, r);
    if (auto *reply = std::get_if<Reply>(&found))
        return *reply;
    CourtOrder o = std::get<CourtOrder>(found);
    if (o.orderState == kCourtRefunded)
        return Reply::ok(QJsonObject{});
    // Once play has started stateAt no longer gives kCourtPaid for an ordinary booking, so
    // quitting ends at the start time. A booking taken over from a transfer, or one with a
    // transfer on it, cannot be quit.
    if (o.stateAt(serverNow()) != kCourtPaid || o.orderType != 1 || o.isMake == 2)
        return Reply::error(kCodeBadParams, QStringLiteral("该订单不能退场"));
    o.orderState = kCourtRefunded;
    saveCourtOrder(server, o);
    return Reply::ok(QJsonObject{});
}

Reply cancelMakeOver(DevServer &server, const Request &r)
{
    auto found = userOrder(server, r);
    if (auto *reply = std::get_if<Reply>(&found))
        return *reply;
    CourtOrder o = std::get<CourtOrder>(found);
    // No transfer open and nothing handed over: cancelled already (a retry), the state reached.
    if (!o.transferOpen() && !o.transferredAway())
        return Reply::ok(QJsonObject{});
    // A transfer already handed over passes the test above and is refused here, so it is not
    // mistaken for a successful retry.
    if (o.stateAt(serverNow()) != kCourtPaid || !o.transferOpen())
        return Reply::error(kCodeBadParams, QStringLiteral("该订单没有进行中的转让"));
    // The four fields are reset together. createMakeOver refuses an order whose isMake is 2, so
    // going back to 1 is what lets it be offered again.
    o.isMake = 1;
    o.makeOpen = 0;
    o.makeState = 0;
    o.makeAmount.clear();
    saveCourtOrder(server, o);
    return Reply::ok(QJsonObject{});
}

// A money amount above 0, at most two decimals and at most the field's maximum.
std::optional<double> amountOf(const QString &text)
{
    // Signs, exponents and leading zeros are refused: "80", "0.5" and "12.30" match, while "080",
    // ".5" and "1.234" do not.
    static const QRegularExpression re(QStringLiteral("^(0|[1-9][0-9]{0,7})(\\.[0-9]{1,2})?$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    const double v = text.toDouble();
    // The pattern still lets through "0.00" and long amounts such as "100000", so the range is
    // tested on the number.
    if (v <= 0 || v > kMaxAmount)
        return std::nullopt;
    return v;
}

// Opening a transfer; the same transfer asked again answers that it is open.
Reply createMakeOver(DevServer &server, const Request &r)
{
    auto found = userOrder(server, r);
    if (auto *reply = std::get_if<Reply>(&found))
        return *reply;
    CourtOrder o = std::get<CourtOrder>(found);
    const auto open = intParam(r, QStringLiteral("make_open"), 1, 2);
    if (!open)
        return Reply::error(kCodeBadParams, QStringLiteral("转让方式不正确"));
    const auto amount = amountOf(r.param("make_amount"));
    if (!amount)
        return Reply::error(kCodeBadParams, QStringLiteral("请输入正确的转让金额"));
    // Written with two decimals, "80", "80.0" and "80.00" become the same text, which the retry
    // test below relies on.
    const QString text = QString::number(*amount, 'f', 2);
    // This must come before the state test, since opening the transfer set isMake to 2 and the
    // retry would be refused there. Another price or way of opening is no retry; that change
    // belongs to setMakeOver.
    if (o.transferOpen() && o.makeAmount == text && o.makeOpen == *open)
        return Reply::ok(QJsonObject{});
    // The order must be paid and not yet started, booked by the user, and free of any transfer or
    // team.
    if (o.stateAt(serverNow()) != kCourtPaid || o.orderType == 2 || o.isMake == 2 || o.isTeam == 2)
        return Reply::error(kCodeBadParams, QStringLiteral("该订单不能转让"));
    o.isMake = 2;
    o.makeOpen = *open;
    o.makeState = 1;
    o.makeAmount = text;
    saveCourtOrder(server, o);
    return Reply::ok(QJsonObject{});
}

Reply setMakeOver(DevServer &server, const Request &r)
{
    auto found = userOrder(server, r);
    if (auto *reply = std::get_if<Reply>(&found))
        return *reply;
    CourtOrder o = std::get<CourtOrder>(found);
    const auto open = intParam(r, QStringLiteral("make_open"), 1, 2);
    if (!open)
        return Reply::error(kCodeBadParams, QStringLiteral("转让方式不正确"));
    const auto amount = amountOf(r.param("make_amount"));
    if (!amount)
        return Reply::error(kCodeBadParams, QStringLiteral("请输入正确的转让金额"));
    if (o.stateAt(serverNow()) != kCourtPaid || !o.transferOpen())
        return Reply::error(kCodeBadParams, QStringLiteral("该订单没有进行中的转让"));
    const QString text = QString::number(*amount, 'f', 2);
    // Not even the same price again: a change must raise it.
    if (*amount <= o.makeAmount.toDouble() + 1e-9)
        return Reply::error(kCodeBadParams, QStringLiteral("修改转让场地金额必须高于当前金额"));
    o.makeAmount = text;
    o.makeOpen = *open;
    saveCourtOrder(server, o);
    return Reply::ok(QJsonObject{});
}

QString dayWord(qint64 start)
{
    const QDate today = serverToday();
    const QDate day = QDateTime::fromSecsSinceEpoch(start, zone()).date();
    // Calendar days are compared, not spans of 24 hours: at 23:00, a start at 00:30 is already
    // tomorrow.
    switch (today.daysTo(day)) {
    case -1:
        return QStringLiteral("昨天");
    case 0:
        return QStringLiteral("今天");
    case 1:
        return QStringLiteral("明天");
    case 2:
        return QStringLiteral("后天");
    default:
        return day.toString(QStringLiteral("M月d日"));
    }
}

Reply appletShare(DevServer &server, const Request &r)
{
    auto found = userOrder(server, r);
    if (auto *reply = std::get_if<Reply>(&found))
        return *reply;
    const CourtOrder o = std::get<CourtOrder>(found);
    // The card leads to the transfer, so there is nothing to share before one is opened or after
    // it is closed.
    if (!o.transferOpen())
        return Reply::error(kCodeBadParams, QStringLiteral("该订单没有进行中的转让"));
    // An end at hour 24 is midnight of the next day, so it shows as 00:00.
    auto hm = [](qint64 s) {
        return QDateTime::fromSecsSinceEpoch(s, zone()).toString(QStringLiteral("HH:mm"));
    };
    const QString gymName = venueRecord(server, o.gymId).value("gym_name").toString();
    // The title's values go into one arg call, which fills the places in a single pass; a percent
    // sign in a venue's name is therefore not taken for a place. A venue without a record leaves
    // the name empty.
    return Reply::ok(QJsonObject{
        {"title", QStringLiteral("【转让】%1 %2%3-%4")
                      .arg(gymName, dayWord(o.startTime), hm(o.startTime), hm(o.endTime))},
        {"path", QStringLiteral("pages/transfer/detail?order_id=%1").arg(o.orderId)},
        {"imageUrl", server.httpBaseUrl() + QStringLiteral("/images/transfer_share.png")},
        {"webpageUrl", server.httpBaseUrl() + QStringLiteral("/index.html")},
    });
}

Reply orderRead(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    // Counts what the first page of userOrderList has not yet marked as seen. Only court orders
    // are counted, so "team" is a fixed 0.
    const int place =
        server.store()
            .value(QStringLiteral("SELECT COUNT(*) FROM court_orders WHERE uid = ? AND seen = 0"), {r.uid})
            .toInt();
    return Reply::ok(QJsonObject{{"place", place}, {"team", 0}});
}

// The request names a team and not an order, so userOrder does not apply; the login check is made
// in the function called.
Reply exitJoin(DevServer &server, const Request &r)
{
    return courtOrderExitJoin(server, r);
}

} // namespace

void installCourtOrderListHandlers(DevServer &server)
{
    DevServer *s = &server;
    // The handlers share one signature, so plain function pointers are enough; a new method needs
    // its name and function added here.
    const std::pair<QString, Reply (*)(DevServer &, const Request &)> methods[] = {
        {kListMethod, userOrderList},  {kCancelMethod, cancelOrder},
        {kRefundMethod, refundOrder},  {kCancelMakeMethod, cancelMakeOver},
        {kExitJoinMethod, exitJoin},   {kCreateMakeMethod, createMakeOver},
        {kSetMakeMethod, setMakeOver}, {kShareMethod, appletShare},
        {kReadMethod, orderRead},
    };
    // The table is gone when this function returns, so each handler takes its own copy of the
    // function pointer.
    for (const auto &[method, fn] : methods)
        server.setBuiltInHandler(method, [s, fn = fn](const Request &r) { return fn(*s, r); });
}

} // namespace devserver
