/*
 * Shows a user's team orders and lets the user cancel or leave them. What an order's state is gets
 * worked out on each request by orderState, from the order's flags, the payment window and the
 * team's times; orderJson builds the answer around it, and the list, the detail and the day's view
 * all start from that JSON. The handlers bound here apply the expiry of unpaid orders before
 * reading any. Cancelling and leaving save the order and free its places in the same store write.
 * seedTeamOrders fills the store with sample orders in the various states.
 */
#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "devserver/lib/Store.h"
#include "devserver/lib/handlers/CourtRecords.h"
#include "devserver/lib/handlers/TeamRecords.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <optional>

// The user's team orders: vm.member.team.order (five lists and their counts),
// vm.member.team.cancel (an unpaid order), a member's vm.member.team.exitJoin (leaving
// with the refund the team's rules allow), vm.member.team.orderDetail and
// vm.member.team.todayRelevant (the day's paid, unfinished team and court orders).
namespace devserver {

namespace {

const QString kOrderMethod = QStringLiteral("vm.member.team.order");
const QString kCancelMethod = QStringLiteral("vm.member.team.cancel");
const QString kOrderDetailMethod = QStringLiteral("vm.member.team.orderDetail");
const QString kTodayMethod = QStringLiteral("vm.member.team.todayRelevant");
constexpr qint64 kFixtureUser = 10001;
// How long after the end of play an order still counts as under way in orderState.
constexpr qint64 kDay = 86400;

// These numbers go out as "state" and come in as the list's filter. They are not the values of
// TeamOrder::state, which is 0 for an order in force, 5 once refunded and 7 when the leader's
// cancel hit it unpaid; orderState translates between the two.
enum State { Unpaid = 6, NotStarted = 1, OnGoing = 2, ToEvaluate = 3, Cancelled = 4, Refunded = 5 };

// Whole seconds, rounded down, to match applyTime and the teams' times.
qint64 now()
{
    return qint64(std::floor(platform::Clock::now()));
}

// The default branch serves Refunded, and would give the same name to a number outside the enum.
QString stateName(int state)
{
    switch (state) {
    case Unpaid:
        return QStringLiteral("待付款");
    case NotStarted:
        return QStringLiteral("未开始");
    case OnGoing:
        return QStringLiteral("进行中");
    case ToEvaluate:
        return QStringLiteral("待评价");
    case Cancelled:
        return QStringLiteral("已取消");
    default:
        return QStringLiteral("已退款");
    }
}

// Used for fees and refunds alike: 27.5 becomes "27.50".
QString money(double v)
{
    return QString::number(v, 'f', 2);
}

// Payment plays no part: an unpaid order holds its places too, until it is cancelled. The third
// test covers a leader's cancel, which changes the state and not the flags.
bool holdsPlaces(const TeamOrder &o)
{
    return !o.cancelled && !o.refunded && o.state == 0;
}

// The order's team as its user sees it (the user among its members while the order holds
// places).
QJsonObject orderTeam(DevServer &server, const TeamOrder &o)
{
    return teamForViewer(server, findTeam(server, o.teamId), o.uid);
}

// The first test that fits wins, so the order matters: what happened to the order itself comes
// before payment, and payment before the team and its times. For a paid order of 19:00 to 21:00
// the result is NotStarted until 19:00, OnGoing until 21:00 the next day, then ToEvaluate.
int orderState(const TeamOrder &o, const QJsonObject &team)
{
    // The leader's cancel: paid orders refunded (5), unpaid ones cancelled (7).
    if (o.refunded || o.state == Refunded)
        return Refunded;
    if (o.cancelled || o.state == 7)
        return Cancelled;
    // An order past its window reads as cancelled even if nothing has marked it so yet. The last
    // second is exclusive: at applyTime plus the window it is already over.
    if (!o.paid)
        return now() < o.applyTime + kTeamPayWindow ? Unpaid : Cancelled;
    // A team its organiser cancelled pays its members back.
    if (team.value("status").toInt() == 2)
        return Refunded;
    const qint64 t = now();
    if (t < team.value("s_time").toString().toLongLong())
        return NotStarted;
    // The extra day means that OnGoing does not prove play is still going on; todayRelevant
    // therefore checks the end time itself.
    if (t < team.value("e_time").toString().toLongLong() + kDay)
        return OnGoing;
    return ToEvaluate;
}

// Works out the state once and derives the name, the entry codes and the remaining time from it,
// so that these fields agree with each other.
QJsonObject orderJson(DevServer &server, const TeamOrder &o)
{
    QJsonObject team = orderTeam(server, o);
    const int state = orderState(o, team);
    // Entry codes are for those who paid and still hold their places.
    const bool codes = o.paid && (state == NotStarted || state == OnGoing || state == ToEvaluate);
    // The whole team is embedded below as team_info, so the code has to be blanked there as well,
    // not just left out at the top level.
    if (!codes)
        team.insert("pt_code", QString());
    // The remaining time is sent in seconds and only while the order is unpaid; in other states it
    // is 0.
    const qint64 deadline = o.applyTime + kTeamPayWindow;
    QJsonObject j{{"tm_id", o.tmId},
                  {"team_id", o.teamId},
                  {"team_name", team.value("team_name")},
                  {"create_uid", team.value("create_uid")},
                  {"s_time", team.value("s_time")},
                  {"e_time", team.value("e_time")},
                  {"gym_id", team.value("gym_id")},
                  {"gym_name", team.value("gym_name")},
                  {"place_id", team.value("place_id")},
                  {"place_name", team.value("place_name")},
                  {"ball_id", team.value("ball_id")},
                  {"ball_name", team.value("ball_name")},
                  {"supplies", team.value("supplies")},
                  {"max_number", QString::number(team.value("max_number").toInt())},
                  {"state", state},
                  {"state_name", stateName(state)},
                  {"apply_time", QString::number(o.applyTime)},
                  {"pay_deadline", QString::number(deadline)},
                  {"pay_remaining_time", state == Unpaid ? int(deadline - now()) : 0},
                  {"amount", o.payAmount},
                  {"discount_amount", "0.00"},
                  {"card_pay_amount", "0.00"},
                  {"pay_amount", o.payAmount},
                  {"pay_state", o.paid ? 2 : 1},
                  {"number_boy", o.boys},
                  {"number_girl", o.girls},
                  {"members", team.value("members")},
                  {"team_info", team}};
    if (codes)
        j.insert("pt_code", team.value("pt_code"));
    if (o.refunded)
        j.insert("refund_amount", o.refundAmount);
    return j;
}

// Returns false for blank, non-numeric or out-of-range text and leaves *out alone, so a caller's
// default survives. Unlike a missing parameter, blank text is an error here, which is why
// orderList tests isEmpty first.
bool wholeNumber(const QString &text, int min, int max, int *out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < min || v > max)
        return false;
    *out = v;
    return true;
}

// Converts all of the user's orders, even those outside the filter, because the state to filter
// and count by exists only after orderJson has worked it out.
Reply orderList(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    int state = 0, page = 1, limit = 20;
    // 0 means no filter. 4 and 5 are within the range but refused, so cancelled and refunded
    // orders can be seen only in the unfiltered list.
    if (!r.param("state").isEmpty() &&
        (!wholeNumber(r.param("state"), 0, 6, &state) || state == 4 || state == 5))
        return Reply::error(kCodeBadParams, QStringLiteral("订单状态不正确"));
    if (!r.param("page").isEmpty() && !wholeNumber(r.param("page"), 1, 100000, &page))
        return Reply::error(kCodeBadParams, QStringLiteral("页码不正确"));
    if (!r.param("limit").isEmpty() && !wholeNumber(r.param("limit"), 1, 100, &limit))
        return Reply::error(kCodeBadParams, QStringLiteral("每页数量不正确"));
    // Has to run before the orders are read, so that the list and the counts reflect orders whose
    // time to pay has run out.
    expireUnpaidTeamOrders(server);
    QJsonArray matching;
    std::map<int, int> counts;
    for (const TeamOrder &o : teamOrdersOf(server, r.uid)) {
        const QJsonObject j = orderJson(server, o);
        const int s = j.value("state").toInt();
        // Counted before the filter, so the red dots are the same whichever list is asked for.
        ++counts[s];
        if (state == 0 || s == state)
            matching.append(j);
    }
    QJsonArray list;
    // Page 3 with a limit of 20 starts at index 40. Nothing is sorted here: the orders stay as
    // teamOrdersOf returns them.
    for (qsizetype i = qsizetype(page - 1) * limit; i < matching.size() && list.size() < limit; ++i)
        list.append(matching.at(i));
    QJsonObject data{{"list", list}, {"total", int(matching.size())}};
    // Reading a state that no order had creates it with 0, so the four numbers are present even
    // for a user without orders.
    if (r.param("red_dot") == QLatin1String("1"))
        data.insert("red_dot", QJsonObject{{"unpaid", counts[Unpaid]},
                                           {"not_start", counts[NotStarted]},
                                           {"on_going", counts[OnGoing]},
                                           {"to_evaluated", counts[ToEvaluate]}});
    return Reply::ok(data);
}

// Handles unpaid orders only; a paid one is given up through memberExitJoin, where the refund
// rules apply.
Reply cancelOrder(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    // Comes before the lookup, so that an order whose window has closed is found in its lapsed
    // state and gets the answer for a finished cancel.
    expireUnpaidTeamOrders(server);
    std::optional<TeamOrder> o = findTeamOrder(server, r.uid, r.param("tm_id").trimmed());
    if (!o)
        return Reply::error(kCodeBadParams, QStringLiteral("订单不存在"));
    // Prepared up front because a first cancel and a repeated one give the same answer.
    const QJsonObject cancelled{{"tm_id", o->tmId}, {"state", Cancelled}};
    // Cancelled already (a retry, the payment clock or the team's cancel): the state reached.
    if (!o->paid && !holdsPlaces(*o))
        return Reply::ok(cancelled);
    if (o->paid)
        return Reply::error(kCodeBadParams, QStringLiteral("订单不可取消"));
    o->cancelled = true;
    // Saving the order without freeing its places would keep them taken in the team for nobody, so
    // both happen in one write. The places are found by the order's tmId.
    server.store().write([&] {
        saveTeamOrder(server, *o);
        freeOrderPlaces(server, o->tmId);
        return true;
    });
    return Reply::ok(cancelled);
}

// "24_0,2_50" → (hours, percent) pairs; malformed parts are skipped.
std::vector<std::pair<int, int>> refundRules(const QString &cfg)
{
    // The second number is the percentage kept back, not the one returned. "24_0,2_50" gives (24,
    // 0) and (2, 50); an empty text gives no rules, which memberExitJoin treats as not refundable.
    std::vector<std::pair<int, int>> rules;
    for (const QString &part : cfg.split(',', Qt::SkipEmptyParts)) {
        const QStringList hp = part.split('_');
        int hours = 0, percent = 0;
        if (hp.size() == 2 && wholeNumber(hp[0], 0, 999, &hours) && wholeNumber(hp[1], 0, 100, &percent))
            rules.emplace_back(hours, percent);
    }
    return rules;
}

} // namespace

// An empty result means that this user has no paid or refunded member order in the team, and the
// caller should try elsewhere; an error reply means there is one but it cannot be left. The login
// is not checked here: exitJoin has done so before calling.
std::optional<Reply> memberExitJoin(DevServer &server, const Request &r)
{
    const QString teamId = r.param("team_id").trimmed();
    std::optional<TeamOrder> mine;
    const QList<TeamOrder> orders = teamId.isEmpty() ? QList<TeamOrder>() : teamOrdersOfTeam(server, teamId);
    // The loop does not stop at a match, so of several orders in force the last one is taken. An
    // order in force also goes before an already refunded one, which lets someone who left and
    // joined again leave a second time.
    for (const TeamOrder &o : orders)
        if (o.uid == r.uid && !o.leader && o.paid && holdsPlaces(o))
            mine = o;
    if (!mine)
        // Left already (a retry): the state reached, nothing refunded twice.
        for (const TeamOrder &o : orders)
            if (o.uid == r.uid && !o.leader && o.refunded)
                return Reply::ok(QJsonObject{{"tm_id", o.tmId}, {"refund_amount", o.refundAmount}});
    if (teamId.isEmpty() || !mine)
        return std::nullopt;
    const QJsonObject team = orderTeam(server, *mine);
    // Any other state is refused with this same answer, including a team that was cancelled in the
    // meantime.
    if (orderState(*mine, team) != NotStarted)
        return Reply::error(kCodeBadParams, QStringLiteral("组队已开始，不可退出"));
    // Kept as a fraction: with 1 hour 59 minutes left, the value is just under 2 and a two-hour
    // rule is not reached.
    const double hoursLeft = double(team.value("s_time").toString().toLongLong() - now()) / 3600.0;
    // The rule with the most hours that the time left still reaches decides the charge.
    std::optional<int> percent;
    // Starts below zero so that a rule of 0 hours can still be chosen. With "24_0,2_50", 30 hours
    // left reach both rules and 24 wins, free of charge; 5 hours reach only the second, at 50
    // percent; 1 hour reaches none.
    int bestHours = -1;
    if (team.value("is_refund").toInt() == 1)
        for (const auto &[hours, p] : refundRules(team.value("refund_cfg").toString()))
            if (hours <= hoursLeft && hours > bestHours) {
                bestHours = hours;
                percent = p;
            }
    // The optional keeps "no rule applies" apart from a charge of 0 percent, which is a full
    // refund.
    if (!percent)
        return Reply::error(kCodeBadParams, QStringLiteral("该组队报名后不可退"));
    const double paid = mine->payAmount.toDouble();
    // The flag is what a repeated request looks for; it is then answered with the stored amount
    // instead of a new calculation.
    mine->refunded = true;
    mine->state = Refunded; // a later cancel by the leader leaves this refund as it is
    // Multiplying by a percentage gives hundredths of the currency unit, so rounding happens at
    // the smallest amount: 55.00 at 50 percent is 2750, which becomes "27.50".
    mine->refundAmount = money(std::round(paid * (100 - *percent)) / 100.0);
    // Order and places change in one write, as in cancelOrder.
    server.store().write([&] {
        saveTeamOrder(server, *mine);
        freeOrderPlaces(server, mine->tmId);
        return true;
    });
    return Reply::ok(QJsonObject{{"tm_id", mine->tmId}, {"refund_amount", mine->refundAmount}});
}

namespace {

// Adds the venue to the same JSON that the list sends for an order.
Reply orderDetail(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const QString tmId = r.param("tm_id").trimmed();
    if (tmId.isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("缺少订单"));
    expireUnpaidTeamOrders(server);
    // Another user's order is answered like a missing one.
    const std::optional<TeamOrder> o = findTeamOrder(server, r.uid, tmId);
    if (!o)
        return Reply::error(kCodeBadParams, QStringLiteral("订单不存在"));
    QJsonObject j = orderJson(server, *o);
    // Taken from the finished JSON and not from the store, so the sign-ups are in it and the entry
    // code is already blanked where it must be.
    const QJsonObject team = j.value("team_info").toObject();
    // The venue's own record where the store has it: one description of each venue.
    const QJsonObject venue = venueRecord(server, team.value("gym_id").toString());
    // Only the telephone comes from the venue's record; the other fields are the team's own. A
    // venue record without a number gives an empty text and does not fall back to the team's.
    j.insert("gym_info", QJsonObject{{"gym_id", team.value("gym_id")},
                                     {"gym_name", team.value("gym_name")},
                                     {"area", team.value("address")},
                                     {"latitude", team.value("latitude")},
                                     {"longitude", team.value("longitude")},
                                     {"telephone", venue.isEmpty() ? team.value("gym_telephone").toString()
                                                                   : venue.value("telephone").toString()},
                                     {"gallery", team.value("gym_gallery")}});
    return Reply::ok(j);
}

// Fixed, so that day limits and seeded hours do not follow the host's own zone.
QTimeZone serverZone()
{
    return QTimeZone(QByteArrayLiteral("Asia/Shanghai"));
}

// Seconds since 1970 of a day counted from today at an hour (Asia/Shanghai).
qint64 at(int dayOffset, int hour)
{
    // The date is taken in the server's zone, since a host elsewhere may already be on another
    // day. at(1, 9) is tomorrow at 09:00; the hour must be from 0 to 23 to make a valid QTime.
    const QDate today = QDateTime::fromSecsSinceEpoch(now(), serverZone()).date();
    return QDateTime(today.addDays(dayOffset), QTime(hour, 0), serverZone()).toSecsSinceEpoch();
}

// The rows below fill this by position, so the order of the fields is part of the table: moving
// one of the flags would silently change the meaning of every row.
struct Seed {
    // When startOffset is set, days and hour are ignored, but the length still applies.
    int days, hour, hours; // start day from today and hour, length
    qint64 startOffset;    // when not 0: start this many seconds from now instead
    // Several entry codes are joined by a comma in one text.
    const char *gymId, *gymName, *place, *codes;
    int boys, girls;
    bool paid, cancelled, refunded, leader, refundable;
};

} // namespace

// Seeds the fixture user's team orders: 700001 of team 5001, and 700101–700123, each with
// a team of its own (5701–5723), against the clock of the first use.
void seedTeamOrders(DevServer &server)
{
    // Team 5001 is the pattern for the seeded teams and must be available first; without it
    // nothing is seeded.
    const QJsonObject base = findTeam(server, QStringLiteral("5001"));
    if (base.isEmpty())
        return;
    // Read once, so that the order times and the offset starts are measured from the same moment.
    const qint64 t = now();
    // The joining fixture's unpaid order pays for one man's place ("30.00"); it is not among
    // 5001's members, so the fixture user may still sign up there.
    TeamOrder first;
    first.tmId = QStringLiteral("700001");
    first.uid = kFixtureUser;
    first.teamId = QStringLiteral("5001");
    first.payAmount = QStringLiteral("30.00");
    first.applyTime = t;
    first.boys = 1;
    saveTeamOrder(server, first);
    // A row's index gives its ids: row 0 becomes order 700101 of team 5701. A row inserted in the
    // middle would renumber the ones after it.
    std::vector<Seed> seeds = {
        // unpaid, 12 minutes left to pay
        {2, 19, 2, 0, "101", "天鹅湖羽毛球馆", "5号场", "", 2, 0, false, false, false, false, true},
        // tomorrow with two entry codes, refund rules 24_0 and 2_50
        {1, 19, 2, 0, "101", "天鹅湖羽毛球馆", "3号场", "83726154,83726155", 1, 1, true, false, false, false,
         true},
        // under way
        {0, 0, 2, -3600, "101", "天鹅湖羽毛球馆", "2号场", "83726160", 1, 0, true, false, false, false, true},
        // ended three hours ago
        {0, 0, 2, -5 * 3600, "105", "明光路羽毛球馆", "1号场", "83726161", 1, 0, true, false, false, false,
         true},
        // ended two days ago
        {-2, 19, 2, 0, "101", "天鹅湖羽毛球馆", "4号场", "83726162", 0, 1, true, false, false, false, true},
        // cancelled
        {3, 19, 2, 0, "101", "天鹅湖羽毛球馆", "6号场", "", 1, 0, false, true, false, false, true},
        // refunded
        {4, 19, 2, 0, "105", "明光路羽毛球馆", "2号场", "", 1, 0, true, false, true, false, true},
        // a team the user leads
        {1, 9, 2, 0, "101", "天鹅湖羽毛球馆", "", "83726163", 1, 0, true, false, false, true, true},
        // no refund allowed
        {3, 20, 2, 0, "105", "明光路羽毛球馆", "3号场", "83726164", 2, 0, true, false, false, false, false},
    };
    // Adds paid orders that alternate between future and past. For i = 3 the result is six days
    // ago at 12:00, gym 105, two men and one woman; i = 0 lies two days ahead at 09:00 and has no
    // place name. With the nine rows above this makes 23.
    for (int i = 0; i < 14; ++i) {
        const bool ahead = i % 2 == 0;
        seeds.push_back({ahead ? 2 + i % 5 : -(3 + i), 9 + i % 10, 2, 0, i % 3 ? "101" : "105",
                         i % 3 ? "天鹅湖羽毛球馆" : "明光路羽毛球馆", i % 4 ? "7号场" : "",
                         ahead ? "83726170" : "83726171", 1 + i % 2, i % 3 == 0 ? 1 : 0, true, false, false,
                         false, true});
    }
    const QJsonArray baseMembers = base.value("members").toArray();
    for (size_t k = 0; k < seeds.size(); ++k) {
        const Seed &s = seeds[k];
        const QString tmId = QString::number(700101 + int(k));
        const QString teamId = QString::number(5701 + int(k));
        // A row set relative to now, such as -3600 with two hours of play, is under way at
        // whatever time of day the seeding runs.
        const qint64 start = s.startOffset ? t + s.startOffset : at(s.days, s.hour);
        const qint64 end = start + s.hours * 3600;
        // Starts from a copy, so whatever is not replaced below, the prices for instance, stays as
        // in 5001.
        QJsonObject team = base;
        team.insert("team_id", teamId);
        // The first three characters of the gym's name and a running number: the first team is
        // "天鹅湖羽毛球畅打1".
        team.insert("team_name",
                    QStringLiteral("%1羽毛球畅打%2").arg(QString::fromUtf8(s.gymName).left(3)).arg(k + 1));
        team.insert("gym_id", QString::fromLatin1(s.gymId));
        team.insert("gym_name", QString::fromUtf8(s.gymName));
        team.insert("place_name", QString::fromUtf8(s.place));
        team.insert("pt_code", QString::fromLatin1(s.codes));
        team.insert("s_time", QString::number(start));
        team.insert("e_time", QString::number(end));
        // Two hours before the start, stored as a number because teamStatusByClock reads it that
        // way.
        team.insert("deadline", start - 7200);
        team.insert("is_refund", s.refundable ? 1 : 0);
        // In the form refundRules parses: free of charge from 24 hours before the start, half from
        // 2 hours before.
        team.insert("refund_cfg", s.refundable ? QStringLiteral("24_0,2_50") : QString());
        team.insert("refund_cfg_text",
                    s.refundable ? QStringLiteral("开场前24小时全额退款，2小时前退一半") : QString());
        // Matches the kinds in the organiser's list, where 1 is a team the user launched and 2 an
        // assigned one.
        team.insert("officer", s.leader ? 1 : 2);
        team.insert("supplies", 1 + int(k) % 2);
        QJsonArray members = baseMembers;
        if (s.leader) {
            // The user leads: their place is the leader's, the fixture's leader a member.
            const QJsonObject user = server.user(kFixtureUser);
            // The old leader's flag has to go, because isLeader stops at the first member who
            // carries it.
            QJsonObject first = members.at(0).toObject();
            first.insert("is_leader", 0);
            members.replace(0, first);
            members.prepend(QJsonObject{{"uid", QString::number(kFixtureUser)},
                                        {"nickname", user.value("nickname")},
                                        {"head_url", user.value("head_url")},
                                        {"phone", user.value("phone")},
                                        {"is_leader", 1},
                                        {"is_contact", 1},
                                        {"number_boy", 1},
                                        {"number_girl", 0}});
            // isLeader tests the creator before the members, so without this the creator of 5001
            // would count as leader of this team too.
            team.insert("create_uid", QString::number(kFixtureUser));
        }
        team.insert("members", members);
        // Stored ahead of the order and the sign-up, which refer to it by id.
        saveTeam(server, team, kTeamOfOrder);

        TeamOrder o;
        o.tmId = tmId;
        o.uid = kFixtureUser;
        o.teamId = teamId;
        o.boys = s.boys;
        o.girls = s.girls;
        o.paid = s.paid;
        o.cancelled = s.cancelled;
        o.refunded = s.refunded;
        o.leader = s.leader;
        // The prices are decimal strings in the pattern team and are multiplied per man and per
        // woman. A leader's order costs nothing, whatever this gives.
        const double fee = s.boys * base.value("price_boy").toString().toDouble() +
                           s.girls * base.value("price_girl").toString().toDouble();
        o.payAmount = s.leader ? QStringLiteral("0.00") : money(fee);
        if (s.refunded)
            o.refundAmount = o.payAmount;
        // Newest first: the unpaid one was made three minutes ago, then one an hour apart.
        o.applyTime = k == 0 ? t - 180 : t - qint64(k) * 3600;
        saveTeamOrder(server, o);
        // The places of an order that holds them are the user's among the members.
        if (!s.leader && holdsPlaces(o))
            addTeamMember(server, teamId, TeamSignUp{kFixtureUser, s.boys, s.girls, false, tmId});
    }
}

namespace {

// The session user's paid orders that play on "date" (the server's today when absent) and
// have not ended: "team" the teams (with the order's "tm_id"), "place" the court orders,
// each by start time.
Reply todayRelevant(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    // Without a date the day is today in the server's zone.
    QDate day = QDateTime::fromSecsSinceEpoch(now(), serverZone()).date();
    if (const QString text = r.param("date").trimmed(); !text.isEmpty()) {
        day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        // The text must come back unchanged when the date is printed again, so a month or day
        // without its leading zero is refused.
        if (!day.isValid() || day.toString(QStringLiteral("yyyy-MM-dd")) != text)
            return Reply::error(kCodeBadParams, QStringLiteral("日期不正确"));
    }
    const qint64 from = QDateTime(day, QTime(0, 0), serverZone()).toSecsSinceEpoch();
    // The next midnight comes from the calendar and not from adding a fixed number of seconds. It
    // is an exclusive limit.
    const qint64 to = QDateTime(day.addDays(1), QTime(0, 0), serverZone()).toSecsSinceEpoch();
    const qint64 t = now();
    // The start alone decides the day: a game that began before midnight belongs to the previous
    // date even while it is still being played. A game ending exactly now is left out.
    auto playsThatDay = [&](qint64 start, qint64 end) { return start >= from && start < to && end > t; };
    // Makes a comparator for the given key, as teams and court orders name their start
    // differently. The times are decimal strings and are compared as numbers, since as text "1000"
    // would come before "999".
    auto byStart = [](const char *key) {
        return [key](const QJsonValue &a, const QJsonValue &b) {
            return a[QLatin1String(key)].toString().toLongLong() <
                   b[QLatin1String(key)].toString().toLongLong();
        };
    };
    expireUnpaidTeamOrders(server);
    std::vector<QJsonValue> teams;
    for (const TeamOrder &o : teamOrdersOf(server, r.uid)) {
        const QJsonObject j = orderJson(server, o);
        const int state = j.value("state").toInt();
        // The flag and the two states drop unpaid, cancelled and refunded orders as well as those
        // awaiting an evaluation.
        if (!o.paid || (state != NotStarted && state != OnGoing))
            continue;
        QJsonObject team = j.value("team_info").toObject();
        if (!playsThatDay(team.value("s_time").toString().toLongLong(),
                          team.value("e_time").toString().toLongLong()))
            continue;
        // The team alone does not say which order it belongs to, so the order's id is put on it,
        // together with the entry code as orderJson decided it.
        team.insert("tm_id", o.tmId);
        team.insert("pt_code", j.value("pt_code"));
        teams.push_back(team);
    }
    std::vector<QJsonValue> places;
    for (const CourtOrder &o : courtOrdersOf(server, r.uid))
        if ((o.stateAt(t) == kCourtPaid || o.stateAt(t) == kCourtUnderWay) &&
            playsThatDay(o.startTime, o.endTime))
            places.push_back(courtOrderJson(server, o));
    // Stable, so entries with the same start keep the order in which the store returned them.
    std::stable_sort(teams.begin(), teams.end(), byStart("s_time"));
    std::stable_sort(places.begin(), places.end(), byStart("start_time"));
    QJsonArray team, place;
    for (const QJsonValue &v : teams)
        team.append(v);
    for (const QJsonValue &v : places)
        place.append(v);
    return Reply::ok(QJsonObject{{"team", team}, {"place", place}});
}

} // namespace

// exitJoin is not bound here: the handler in TeamManageHandlers.cpp owns that name and calls
// memberExitJoin. The lambdas hold a plain pointer, so the server must outlive them.
void installTeamOrderHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.setBuiltInHandler(kTodayMethod, [s](const Request &r) { return todayRelevant(*s, r); });
    server.setBuiltInHandler(kOrderMethod, [s](const Request &r) { return orderList(*s, r); });
    server.setBuiltInHandler(kCancelMethod, [s](const Request &r) { return cancelOrder(*s, r); });
    server.setBuiltInHandler(kOrderDetailMethod, [s](const Request &r) { return orderDetail(*s, r); });
}

} // namespace devserver
