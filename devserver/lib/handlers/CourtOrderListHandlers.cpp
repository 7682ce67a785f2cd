#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "devserver/lib/handlers/BookingState.h"
#include "devserver/lib/handlers/CourtOrderState.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

// The court order lists of the orders tab and what their cards do: cancelling, quitting,
// transfers and their share card, cancelling a team launched from an order, and the
// unread-order flags.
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
constexpr qint64 kFixtureUid = 10001;
constexpr qint64 kComplaintWindow = 86400;
constexpr double kMaxAmount = 99999.99;

// What the list shows beyond the booking itself: the transfer, the team and the wording.
struct OrderExtra {
    int isMake = 1, makeOpen = 0, makeState = 0;
    QString makeAmount;
    int isTeam = 1;
    QString teamId;
    int isEvaluate = 0;
    QString stateName; // empty: from the state
};

struct CourtOrderListState {
    bool seeded = false;
    std::map<QString, OrderExtra> extra;
    // Orders the user has seen on a first page (or that were there from the start).
    std::map<qint64, QSet<QString>> seen;
    QSet<QString> seededIds;
};

QTimeZone zone()
{
    return QTimeZone(QByteArrayLiteral("Asia/Shanghai"));
}

qint64 now()
{
    return qint64(std::floor(platform::Clock::now()));
}

QString defaultStateName(int state)
{
    switch (state) {
    case 1:
        return QStringLiteral("待支付");
    case 2:
        return QStringLiteral("进行中");
    case 3:
        return QStringLiteral("待使用");
    case 4:
        return QStringLiteral("已完成");
    case 5:
        return QStringLiteral("已取消");
    case 6:
        return QStringLiteral("已退场");
    default:
        return QString();
    }
}

CourtOrderListState &listState(DevServer &server)
{
    CourtOrderState &orders = courtOrders(server);
    CourtOrderListState &st = server.state<CourtOrderListState>();
    if (st.seeded)
        return st;
    st.seeded = true;
    const qint64 t = now();
    const QDate today = QDateTime::fromSecsSinceEpoch(t, zone()).date();
    auto dayAt = [&](int offset, int hour) {
        return QDateTime(today.addDays(offset), QTime(0, 0), zone()).toSecsSinceEpoch() + qint64(hour) * 3600;
    };
    struct Seed {
        QString id;
        int state, dayOffset, from, to, orderType;
        QStringList codes;
        OrderExtra extra;
    };
    auto ex = [](int isMake, int makeOpen, int makeState, const QString &amount, int isTeam,
                 const QString &team, int eval, const QString &name) {
        OrderExtra e;
        e.isMake = isMake;
        e.makeOpen = makeOpen;
        e.makeState = makeState;
        e.makeAmount = amount;
        e.isTeam = isTeam;
        e.teamId = team;
        e.isEvaluate = eval;
        e.stateName = name;
        return e;
    };
    // One order per kind of card, then finished orders enough for two pages.
    QList<Seed> seeds = {
        {"210001", 1, 1, 19, 21, 1, {}, ex(1, 0, 0, {}, 1, {}, 0, {})},
        {"210002", 2, 0, 9, 11, 1, {"8841"}, ex(1, 0, 0, {}, 1, {}, 0, {})},
        {"210003", 3, 1, 8, 9, 1, {"8842"}, ex(2, 2, 5, "50.00", 1, {}, 0, QStringLiteral("转让已关闭"))},
        {"210004", 3, -1, 18, 20, 1, {"8843"}, ex(2, 1, 4, "70.00", 1, {}, 2, QStringLiteral("已转让"))},
        {"210005", 3, 2, 19, 21, 1, {"8844"}, ex(2, 2, 1, "90.00", 1, {}, 0, QStringLiteral("转让中"))},
        {"210006", 3, 2, 14, 16, 1, {"8845"}, ex(1, 0, 0, {}, 2, "5101", 0, {})},
        {"210007", 3, 3, 19, 21, 1, {"8846", "8847"}, ex(1, 0, 0, {}, 1, {}, 0, {})},
        {"210008", 3, 3, 10, 11, 2, {"8848"}, ex(1, 0, 0, {}, 1, {}, 0, {})},
        {"210009", 3, 4, 20, 22, 3, {"8849"}, ex(1, 0, 0, {}, 1, {}, 0, {})},
        {"210010", 4, 0, 7, 9, 1, {"8850"}, ex(1, 0, 0, {}, 1, {}, 1, {})},
        {"210011", 4, 0, 6, 7, 1, {"8851"}, ex(2, 1, 3, "40.00", 1, {}, 1, QStringLiteral("已完成"))},
        {"210012", 5, 1, 12, 13, 1, {}, ex(1, 0, 0, {}, 1, {}, 0, {})},
        {"210013", 7, 5, 12, 13, 1, {}, ex(1, 0, 0, {}, 1, {}, 0, QStringLiteral("处理中"))},
    };
    for (int i = 0; i < 25; ++i)
        seeds.append({QString::number(211001 + i),
                      4,
                      -1,
                      20,
                      21,
                      1,
                      {QString::number(9001 + i)},
                      ex(1, 0, 0, {}, 1, {}, 1, {})});
    const QString gymName = QStringLiteral("天鹅湖羽毛球馆");
    int n = 0;
    for (const Seed &s : seeds) {
        CourtOrder o;
        o.orderId = s.id;
        o.uid = kFixtureUid;
        o.orderNo = QStringLiteral("VM%1%2").arg(today.addDays(s.dayOffset).toString("yyyyMMdd"), s.id);
        o.gymId = QStringLiteral("101");
        o.gymName = gymName;
        o.ballId = QStringLiteral("1");
        o.ballName = QStringLiteral("羽毛球");
        o.placeName = QStringLiteral("%1号场").arg(1 + n % 9);
        o.startTime = dayAt(s.dayOffset, s.from);
        o.endTime = dayAt(s.dayOffset, s.to);
        // The earlier in the list, the newer.
        o.ctime = t - 7200 - n * 60;
        o.payEndTime = s.state == 1 ? t + 15 * 60 : o.ctime + 15 * 60;
        o.payAmount = QString::number(40 * (s.to - s.from), 'f', 2);
        o.orderState = s.state;
        o.orderType = s.orderType;
        o.codes = s.codes;
        o.payType = s.state == 1 ? 0 : 1;
        o.slotCount = s.to - s.from;
        orders.orders[o.orderId] = o;
        st.extra[o.orderId] = s.extra;
        ++n;
    }
    for (const auto &[id, o] : orders.orders) {
        st.seen[o.uid].insert(id);
        st.seededIds.insert(id);
    }
    return st;
}

QJsonObject orderJson(CourtOrderListState &st, const CourtOrder &o)
{
    QJsonObject j = o.toJson();
    const OrderExtra e = st.extra.count(o.orderId) ? st.extra.at(o.orderId) : OrderExtra{};
    j["is_make"] = e.isMake;
    j["make_open"] = e.makeOpen;
    j["make_state"] = e.makeState;
    j["make_amount"] = e.makeAmount;
    j["is_team"] = e.isTeam;
    j["team_id"] = e.teamId;
    j["is_evaluate"] = e.isEvaluate;
    j["order_state"] = o.orderState;
    j["order_state_name"] = e.stateName.isEmpty() ? defaultStateName(o.orderState) : e.stateName;
    return j;
}

// The filter of a tab: 1 unpaid, 2 not started, 3 under way, 4 finished within the
// complaint window; 0 everything.
bool inFilter(int filter, const CourtOrder &o, qint64 t)
{
    switch (filter) {
    case 1:
        return o.orderState == 1;
    case 2:
        return o.orderState == 3;
    case 3:
        return o.orderState == 2;
    case 4:
        return o.orderState == 4 && t - o.endTime < kComplaintWindow;
    default:
        return true;
    }
}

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
    CourtOrderListState &st = listState(server);
    CourtOrderState &orders = courtOrders(server);
    const qint64 t = now();
    std::vector<const CourtOrder *> mine;
    int counts[5] = {0, 0, 0, 0, 0};
    for (const auto &[id, o] : orders.orders) {
        if (o.uid != r.uid)
            continue;
        for (int f = 1; f <= 4; ++f)
            counts[f] += inFilter(f, o, t) ? 1 : 0;
        if (inFilter(*filter, o, t))
            mine.push_back(&o);
    }
    std::sort(mine.begin(), mine.end(), [](const CourtOrder *a, const CourtOrder *b) {
        return a->ctime != b->ctime ? a->ctime > b->ctime : a->orderId > b->orderId;
    });
    QJsonArray list;
    const size_t from = size_t(*page - 1) * size_t(*limit);
    for (size_t i = from; i < mine.size() && i < from + size_t(*limit); ++i)
        list.append(orderJson(st, *mine[i]));
    // A first page is the user looking at the orders: nothing is unread any more.
    if (*page == 1)
        for (const auto &[id, o] : orders.orders)
            if (o.uid == r.uid)
                st.seen[r.uid].insert(id);
    return Reply::ok(QJsonObject{
        {"list", list},
        {"statistics", QJsonObject{{"place_order_num_nopay", counts[1]},
                                   {"place_order_num_nostart", counts[2]},
                                   {"place_order_num_underway", counts[3]},
                                   {"place_order_num_evaluate", counts[4]}}},
    });
}

// The user's order named by "order_id", or the error to answer.
std::variant<CourtOrder *, Reply> userOrder(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    listState(server);
    CourtOrder *o = courtOrders(server).find(r.uid, r.param("order_id"));
    if (!o)
        return Reply::error(kCodeBadParams, QStringLiteral("订单不存在"));
    return o;
}

bool transferOpen(const OrderExtra &e)
{
    return e.isMake == 2 && e.makeState != 3 && e.makeState != 4 && e.makeState != 5 && e.makeState != 6;
}

Reply cancelOrder(DevServer &server, const Request &r)
{
    auto found = userOrder(server, r);
    if (auto *reply = std::get_if<Reply>(&found))
        return *reply;
    CourtOrder *o = std::get<CourtOrder *>(found);
    if (o->orderState != 1)
        return Reply::error(kCodeBadParams, QStringLiteral("该订单不能取消"));
    o->orderState = 5;
    listState(server).extra[o->orderId].stateName.clear();
    // The slots go back on sale.
    auto &booked = server.state<BookingState>().bookedParts;
    for (const QString &p : o->parts)
        booked.remove(p);
    return Reply::ok(QJsonObject{});
}

Reply refundOrder(DevServer &server, const Request &r)
{
    auto found = userOrder(server, r);
    if (auto *reply = std::get_if<Reply>(&found))
        return *reply;
    CourtOrder *o = std::get<CourtOrder *>(found);
    OrderExtra &e = listState(server).extra[o->orderId];
    if (o->orderState != 3 || o->orderType != 1 || e.isMake == 2 || o->startTime <= now())
        return Reply::error(kCodeBadParams, QStringLiteral("该订单不能退场"));
    o->orderState = 6;
    e.stateName.clear();
    auto &booked = server.state<BookingState>().bookedParts;
    for (const QString &p : o->parts)
        booked.remove(p);
    return Reply::ok(QJsonObject{});
}

Reply cancelMakeOver(DevServer &server, const Request &r)
{
    auto found = userOrder(server, r);
    if (auto *reply = std::get_if<Reply>(&found))
        return *reply;
    CourtOrder *o = std::get<CourtOrder *>(found);
    OrderExtra &e = listState(server).extra[o->orderId];
    if (o->orderState != 3 || !transferOpen(e))
        return Reply::error(kCodeBadParams, QStringLiteral("该订单没有进行中的转让"));
    e.isMake = 1;
    e.makeOpen = 0;
    e.makeState = 0;
    e.makeAmount.clear();
    e.stateName.clear();
    return Reply::ok(QJsonObject{});
}

Reply exitJoin(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const QString teamId = r.param("team_id");
    if (teamId.isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("组队不存在"));
    CourtOrderListState &st = listState(server);
    for (auto &[id, o] : courtOrders(server).orders) {
        if (o.uid != r.uid)
            continue;
        OrderExtra &e = st.extra[id];
        if (e.isTeam == 2 && e.teamId == teamId) {
            e.isTeam = 1;
            e.teamId.clear();
            return Reply::ok(QJsonObject{});
        }
    }
    return Reply::error(kCodeBadParams, QStringLiteral("组队不存在"));
}

} // namespace

// teammanage: the court orders that launched the team may launch one again.
bool releaseCourtOrderTeam(DevServer &server, const QString &teamId)
{
    bool released = false;
    CourtOrderListState &st = listState(server);
    for (auto &[id, e] : st.extra)
        if (e.isTeam == 2 && e.teamId == teamId) {
            e.isTeam = 1;
            e.teamId.clear();
            released = true;
        }
    return released;
}

// teammanage: the card's own cancel, answered for teams the team handlers do not hold.
Reply courtOrderExitJoin(DevServer &server, const Request &r)
{
    return exitJoin(server, r);
}

namespace {

// A money amount above 0, at most two decimals and at most the field's maximum.
std::optional<double> amountOf(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(0|[1-9][0-9]{0,7})(\\.[0-9]{1,2})?$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    const double v = text.toDouble();
    if (v <= 0 || v > kMaxAmount)
        return std::nullopt;
    return v;
}

Reply createMakeOver(DevServer &server, const Request &r)
{
    auto found = userOrder(server, r);
    if (auto *reply = std::get_if<Reply>(&found))
        return *reply;
    CourtOrder *o = std::get<CourtOrder *>(found);
    const auto open = intParam(r, QStringLiteral("make_open"), 1, 2);
    if (!open)
        return Reply::error(kCodeBadParams, QStringLiteral("转让方式不正确"));
    const auto amount = amountOf(r.param("make_amount"));
    if (!amount)
        return Reply::error(kCodeBadParams, QStringLiteral("请输入正确的转让金额"));
    OrderExtra &e = listState(server).extra[o->orderId];
    if (o->orderState != 3 || o->orderType == 2 || e.isMake == 2 || e.isTeam == 2 || o->startTime <= now())
        return Reply::error(kCodeBadParams, QStringLiteral("该订单不能转让"));
    e.isMake = 2;
    e.makeOpen = *open;
    e.makeState = 1;
    e.makeAmount = QString::number(*amount, 'f', 2);
    e.stateName = QStringLiteral("转让中");
    return Reply::ok(QJsonObject{});
}

Reply setMakeOver(DevServer &server, const Request &r)
{
    auto found = userOrder(server, r);
    if (auto *reply = std::get_if<Reply>(&found))
        return *reply;
    CourtOrder *o = std::get<CourtOrder *>(found);
    const auto open = intParam(r, QStringLiteral("make_open"), 1, 2);
    if (!open)
        return Reply::error(kCodeBadParams, QStringLiteral("转让方式不正确"));
    const auto amount = amountOf(r.param("make_amount"));
    if (!amount)
        return Reply::error(kCodeBadParams, QStringLiteral("请输入正确的转让金额"));
    OrderExtra &e = listState(server).extra[o->orderId];
    if (o->orderState != 3 || !transferOpen(e))
        return Reply::error(kCodeBadParams, QStringLiteral("该订单没有进行中的转让"));
    if (*amount <= e.makeAmount.toDouble() + 1e-9)
        return Reply::error(kCodeBadParams, QStringLiteral("修改转让场地金额必须高于当前金额"));
    e.makeAmount = QString::number(*amount, 'f', 2);
    e.makeOpen = *open;
    return Reply::ok(QJsonObject{});
}

QString dayWord(qint64 start)
{
    const QDate today = QDateTime::fromSecsSinceEpoch(now(), zone()).date();
    const QDate day = QDateTime::fromSecsSinceEpoch(start, zone()).date();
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
    const CourtOrder *o = std::get<CourtOrder *>(found);
    if (!transferOpen(listState(server).extra[o->orderId]))
        return Reply::error(kCodeBadParams, QStringLiteral("该订单没有进行中的转让"));
    auto hm = [](qint64 s) {
        return QDateTime::fromSecsSinceEpoch(s, zone()).toString(QStringLiteral("HH:mm"));
    };
    return Reply::ok(QJsonObject{
        {"title", QStringLiteral("【转让】%1 %2%3-%4")
                      .arg(o->gymName, dayWord(o->startTime), hm(o->startTime), hm(o->endTime))},
        {"path", QStringLiteral("pages/transfer/detail?order_id=%1").arg(o->orderId)},
        {"imageUrl", server.httpBaseUrl() + QStringLiteral("/images/transfer_share.png")},
        {"webpageUrl", server.httpBaseUrl() + QStringLiteral("/index.html")},
    });
}

Reply orderRead(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    CourtOrderListState &st = listState(server);
    int place = 0;
    for (const auto &[id, o] : courtOrders(server).orders)
        if (o.uid == r.uid && !st.seen[r.uid].contains(id))
            ++place;
    return Reply::ok(QJsonObject{{"place", place}, {"team", 0}});
}

} // namespace

bool courtOrderHasTeamOrTransfer(DevServer &server, const QString &orderId)
{
    CourtOrderListState &st = listState(server);
    const auto it = st.extra.find(orderId);
    return it != st.extra.end() && (it->second.isTeam == 2 || it->second.isMake == 2);
}

void setCourtOrderTeam(DevServer &server, const QString &orderId, const QString &teamId)
{
    OrderExtra &e = listState(server).extra[orderId];
    e.isTeam = 2;
    e.teamId = teamId;
}

void installCourtOrderListHandlers(DevServer &server)
{
    DevServer *s = &server;
    const std::pair<QString, Reply (*)(DevServer &, const Request &)> methods[] = {
        {kListMethod, userOrderList},  {kCancelMethod, cancelOrder},
        {kRefundMethod, refundOrder},  {kCancelMakeMethod, cancelMakeOver},
        {kExitJoinMethod, exitJoin},   {kCreateMakeMethod, createMakeOver},
        {kSetMakeMethod, setMakeOver}, {kShareMethod, appletShare},
        {kReadMethod, orderRead},
    };
    for (const auto &[method, fn] : methods)
        server.setBuiltInHandler(method, [s, fn = fn](const Request &r) { return fn(*s, r); });
}

} // namespace devserver
