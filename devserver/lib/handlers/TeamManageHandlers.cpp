/*
 * Builds the teams the fixture user leads, with times reckoned from today, and answers the
 * leader's requests for them. A stored team carries only facts such as its times, its member count
 * and whether it was cancelled; teamForOrganiser adds the sign-ups, works out the status from the
 * clock and totals the income each time a team is shown. The list and the detail both go through
 * it. Leaving a team has one entry, exitJoin, which tries the leader's cancel first, then a
 * member's exit, then the court order's cancel. Changes made by a cancel go through one store
 * write.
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

// The organiser's side of teams: the teams a user leads ("vm.member.team.myList"), one of
// them with its fee income ("vm.member.team.myDetail"), and the leader's cancel
// ("vm.member.team.exitJoin"), which refunds every member.
namespace devserver {

namespace {

// The install function at the end binds these two names to their handlers; myDetail is served
// through organiserTeamDetail, which has external linkage.
const QString kMyListMethod = QStringLiteral("vm.member.team.myList");
const QString kExitJoinMethod = QStringLiteral("vm.member.team.exitJoin");
constexpr qint64 kFixtureUser = 10001;
constexpr int kCodeNoSuchTeam = 1004;
// Shown for any settlement_state other than 2; the remark below belongs to state 2 alone.
const QString kSettleRemark = QStringLiteral("活动结束后3个工作日内结算");
const QString kSettledRemark = QStringLiteral("已结算至钱包");

// Rounds down to whole seconds, the unit of s_time, e_time and deadline, so that comparisons with
// them are plain integer ones.
qint64 now()
{
    return qint64(std::floor(platform::Clock::now()));
}

// A fixed zone, so that "today" and the hours in the seed table mean the same on a host set to
// another zone.
QTimeZone zone()
{
    return QTimeZone(QByteArrayLiteral("Asia/Shanghai"));
}

// Gives two decimals in every case, so 210 becomes "210.00".
QString money(double v)
{
    return QString::number(v, 'f', 2);
}

// Names and addresses hold non-ASCII text and must be read with fromUtf8; the other fields are
// plain ASCII.
struct Gym {
    const char *id, *name, *address, *lat, *lng, *ballId, *ballName;
};
constexpr Gym kGyms[] = {
    {"101", "天鹅湖羽毛球馆", "安徽省合肥市蜀山区政务区天鹅湖路 88 号", "31.816300", "117.233500", "1",
     "羽毛球"},
    {"102", "奥体中心综合馆", "安徽省合肥市包河区滨湖新区紫云路 1 号", "31.763900", "117.201800", "1",
     "羽毛球"},
    {"103", "逍遥津全民健身中心", "安徽省合肥市庐阳区寿春路 15 号", "31.871500", "117.290400", "3", "乒乓球"},
};

// An unknown id falls back to the first gym instead of failing, so a mistyped gymId in a seed
// shows up as 101. The reference points into a constant table and stays valid.
const Gym &gym(const char *id)
{
    for (const Gym &g : kGyms)
        if (qstrcmp(g.id, id) == 0)
            return g;
    return kGyms[0];
}

// A nickname passed in wins; without one the user's own is taken, and failing that a name made
// from the uid. The picture and phone come from the user record in either case. Each member stands
// for exactly one place (number_boy 1, number_girl 0), which lets seedTeam match the member list
// to the team's number.
QJsonObject memberJson(DevServer &server, qint64 uid, bool leader, const QString &nickname = {})
{
    const QJsonObject user = server.user(uid);
    return QJsonObject{{"uid", QString::number(uid)},
                       {"nickname", nickname.isEmpty()
                                        ? user.value("nickname").toString(QStringLiteral("用户%1").arg(uid))
                                        : nickname},
                       {"head_url", user.value("head_url")},
                       {"phone", user.value("phone")},
                       {"level_id", "1"},
                       {"level_name", QStringLiteral("初级")},
                       {"gender", 1},
                       {"is_leader", leader ? 1 : 0},
                       {"is_contact", 1},
                       {"number_boy", 1},
                       {"number_girl", 0}};
}

// One seeded team: where, when (days from today, hours), how full and what it allows.
struct Seed {
    // Also varies the fields that have no column here: seedTeam takes remainders of it. 5401 gives
    // place 2 (1 + 5401 % 6), while 5405, divisible by 5, gets no place name.
    int id;
    const char *gymId;
    int officer;
    const char *name;
    // A negative offset lies in the past; from and to are hours counted from that day's midnight.
    int dayOffset, from, to;
    int number, max;
    int storedStatus; // 2 cancelled, else 1: the clock decides the rest
    // Picks between a full set of refund rules and none at all; memberExitJoin refuses a refund
    // when is_refund is 0.
    bool refund;
    int deadlineHoursBefore; // sign-up closes this long before the start
    // Copied to the team as it is; 2 makes teamForOrganiser show the settled remark.
    int settlementState;
    double income; // fees already taken before this server started
};

// Turns a row into a full team record with absolute times. The date is read when this runs, so a
// record keeps its times afterwards, even once the day has changed.
QJsonObject seedTeam(DevServer &server, const Seed &s)
{
    const Gym &g = gym(s.gymId);
    const QDate today = QDateTime::fromSecsSinceEpoch(now(), zone()).date();
    // Midnight in the server's zone. Hours are then added as seconds, so from = 19 starts 68400
    // seconds later; this equals 19:00 because the zone has no daylight saving change.
    const qint64 day = QDateTime(today.addDays(s.dayOffset), QTime(0, 0), zone()).toSecsSinceEpoch();
    const qint64 start = day + qint64(s.from) * 3600, end = day + qint64(s.to) * 3600;
    // The leader comes first and takes one of the places, so the loop starts at 1: a number of 8
    // gives the leader and seven others, uids 9101 to 9107.
    QJsonArray members{memberJson(server, kFixtureUser, true)};
    for (int i = 1; i < s.number; ++i)
        members.append(memberJson(server, 9100 + i, false, QStringLiteral("队友%1").arg(i)));
    // Wrapped for comparison because == on two const char pointers would compare addresses, not
    // text.
    const bool tableTennis = QLatin1String(g.ballId) == QLatin1String("3");
    return QJsonObject{
        {"team_id", QString::number(s.id)},
        {"create_uid", QString::number(kFixtureUser)},
        {"officer", s.officer},
        {"gym_id", QString::fromLatin1(g.id)},
        {"gym_name", QString::fromUtf8(g.name)},
        {"gym_gallery", QJsonArray{QStringLiteral("{httpBase}/images/gym_%1.svg").arg(QLatin1String(g.id))}},
        {"gym_notice", QStringLiteral("请穿运动鞋入场")},
        {"address", QString::fromUtf8(g.address)},
        {"latitude", QString::fromLatin1(g.lat)},
        {"longitude", QString::fromLatin1(g.lng)},
        {"ball_id", QString::fromLatin1(g.ballId)},
        {"ball_name", QString::fromUtf8(g.ballName)},
        {"place_id", QString::number(1 + s.id % 6)},
        {"place_name", s.id % 5 == 0 ? QString() : QStringLiteral("%1号场").arg(1 + s.id % 6)},
        {"pt_code", ""},
        {"team_name", QString::fromUtf8(s.name)},
        {"level_id", s.id % 3 == 0 ? "" : "1"},
        {"level_name", s.id % 3 == 0 ? QString() : QStringLiteral("初级")},
        {"sex", s.officer == 2 ? 0 : s.id % 3},
        {"price_boy", tableTennis ? "25" : "30"},
        {"price_girl", tableTennis ? "20" : "25"},
        {"max_number", s.max},
        {"number", s.number},
        {"is_refund", s.refund ? 1 : 0},
        {"refund_cfg", s.refund ? "24_0,6_50" : ""},
        {"refund_cfg_text",
         s.refund ? QStringLiteral("活动前24小时(含)以上退出全额退款；6小时(含)以上收取50%违约费")
                  : QString()},
        {"supplies", s.id % 2 ? 2 : 1},
        {"describe", QStringLiteral("欢迎球友报名，准时到场，一起运动。")},
        {"status", s.storedStatus},
        {"can_join", 1},
        {"member_tags", QJsonArray{}},
        {"members", members},
        {"s_time", QString::number(start)},
        {"e_time", QString::number(end)},
        {"deadline", start - qint64(s.deadlineHoursBefore) * 3600},
        {"settlement_state", s.settlementState},
        {"seed_income", s.income},
    };
}

} // namespace

// Saves each row as a managed team led by the fixture user. The rows are chosen by what
// teamStatusByClock makes of them: 5403 has 8 of 8 places taken and reads as 3, while 5404 starts
// tomorrow at 10:00 but closes 48 hours earlier, so it reads as 4 from the outset with only 1 of 6
// places taken. A stored status of 2 overrides the clock.
void seedManagedTeams(DevServer &server)
{
    // Launched by the fixture user: every status, past and future, at 101 and 103.
    static const Seed kSeeds[] = {
        {5401, "101", 1, "周一晚羽毛球畅打", 0, 19, 21, 1, 8, 1, true, 2, 0, 0},
        {5402, "103", 1, "乒乓球午间局", 0, 9, 12, 2, 6, 1, false, 2, 0, 50},
        {5403, "101", 1, "羽毛球周末双打", 5, 14, 16, 8, 8, 1, true, 2, 0, 210},
        {5404, "103", 1, "乒乓球夜场", 1, 10, 12, 1, 6, 1, false, 48, 0, 0},
        {5405, "101", 1, "新手羽毛球练习", 2, 19, 21, 1, 8, 2, true, 2, 0, 0},
        {5406, "103", 1, "乒乓球友谊赛", -1, 19, 21, 4, 6, 1, false, 2, 1, 95},
        {5407, "101", 1, "羽毛球晨练", -3, 7, 9, 3, 8, 1, true, 2, 2, 85},
        {5408, "103", 1, "乒乓球双打局", 3, 18, 20, 1, 4, 1, false, 2, 0, 0},
        {5409, "101", 1, "羽毛球进阶训练", 4, 19, 21, 1, 8, 1, true, 2, 0, 0},
        {5410, "103", 1, "乒乓球单打挑战", 6, 9, 11, 2, 6, 1, false, 2, 0, 25},
        {5411, "101", 1, "羽毛球夜猫局", 7, 20, 22, 1, 8, 1, true, 2, 0, 0},
        {5412, "103", 1, "乒乓球亲子场", 8, 14, 16, 1, 6, 2, false, 2, 0, 0},
        {5413, "101", 1, "羽毛球混双", 9, 19, 21, 1, 8, 1, false, 2, 0, 0},
        {5414, "103", 1, "乒乓球教学", 10, 10, 12, 1, 6, 1, true, 2, 0, 0},
        {5415, "101", 1, "羽毛球公司团建", 11, 18, 20, 6, 6, 1, false, 2, 0, 180},
        {5416, "103", 1, "乒乓球周五局", 12, 19, 21, 1, 6, 1, false, 2, 0, 0},
        {5417, "101", 1, "羽毛球周六局", 13, 9, 11, 1, 8, 1, true, 2, 0, 0},
        {5418, "103", 1, "乒乓球周日局", 14, 9, 11, 1, 6, 1, false, 2, 0, 0},
        {5419, "101", 1, "羽毛球上月畅打", -20, 19, 21, 5, 8, 1, true, 2, 2, 150},
        {5420, "103", 1, "乒乓球上月局", -21, 19, 21, 3, 6, 2, false, 2, 0, 0},
        {5421, "101", 1, "羽毛球老友局", -7, 19, 21, 2, 8, 1, false, 2, 2, 60},
        {5422, "103", 1, "乒乓球快乐局", 15, 19, 21, 1, 6, 1, false, 2, 0, 0},
        {5423, "101", 1, "羽毛球球友会", 16, 19, 21, 1, 8, 1, true, 2, 0, 0},
        {5424, "103", 1, "乒乓球月末局", 17, 19, 21, 1, 6, 1, false, 2, 0, 0},
        // Assigned to the fixture user by the platform, at 奥体中心综合馆.
        {5501, "102", 2, "周六业余联赛", 5, 14, 17, 1, 12, 1, true, 2, 0, 0},
        {5502, "102", 2, "奥体羽毛球满员局", 4, 19, 21, 10, 10, 1, false, 2, 0, 300},
        {5503, "102", 2, "奥体羽毛球周末赛", -10, 14, 17, 4, 10, 1, true, 2, 2, 120},
    };
    for (const Seed &s : kSeeds)
        saveTeam(server, seedTeam(server, s), kTeamManaged);
}

namespace {

// The creator always counts as leader. Otherwise the members decide, and the first one flagged
// is_leader settles it: a second flagged member is not considered.
bool isLeader(const QJsonObject &team, qint64 uid)
{
    // Signed-out requests carry uid 0, which must not match a record whose create_uid is "0".
    if (uid <= 0)
        return false;
    if (team.value("create_uid").toString() == QString::number(uid))
        return true;
    for (const QJsonValue &m : team.value("members").toArray()) {
        const QJsonObject o = m.toObject();
        if (o.value("is_leader").toInt() == 1)
            return o.value("uid").toString() == QString::number(uid);
    }
    return false;
}

// Fees taken for the team less what was refunded.
double settlementOf(DevServer &server, const QJsonObject &team)
{
    // The seeded income is the starting sum, so the team passed in must still have its seed_income
    // field.
    double amount = team.value("seed_income").toDouble();
    const QString id = team.value("team_id").toString();
    for (const TeamOrder &o : teamOrdersOfTeam(server, id)) {
        if (!o.paid)
            continue;
        // A partial refund leaves the rest as income: 30.00 paid and 15.00 refunded adds 15. A
        // full refund adds nothing.
        amount += o.payAmount.toDouble() - o.refundAmount.toDouble();
    }
    // Keeps the displayed income from going below zero.
    return std::max(0.0, amount);
}

} // namespace

// Takes the team by value, so the changes here, including the removal of seed_income, do not reach
// the caller's record.
QJsonObject teamForOrganiser(DevServer &server, QJsonObject team, qint64 uid)
{
    // Must come before the status is worked out: it adds the sign-ups to "number", and the test
    // for a full team depends on that count.
    team = teamForViewer(server, team, uid);
    const int status = teamStatusByClock(team, now());
    team.insert("status", status);
    team.insert("can_join", status == 1 ? 1 : 0);
    const int settled = team.value("settlement_state").toInt();
    // Written back so that the field is present as a number, 0 when the record had none.
    team.insert("settlement_state", settled);
    team.insert("settlement_amount", money(settlementOf(server, team)));
    team.insert("settlement_remark", settled == 2 ? kSettledRemark : kSettleRemark);
    // An internal field that is not sent out; it may go only after settlementOf has read it.
    team.remove("seed_income");
    return team;
}

namespace {

// Blank text means the fallback and counts as success. Text that is no whole number, or lies
// outside 1 to max, returns false and leaves *out as it was.
bool pageParam(const QString &text, int fallback, int max, int *out)
{
    if (text.trimmed().isEmpty()) {
        *out = fallback;
        return true;
    }
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < 1 || v > max)
        return false;
    *out = v;
    return true;
}

// Filters, then completes and sorts all the matching teams before cutting out the page, so that
// the order and the total do not depend on the page asked for.
Reply myList(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const QString officer = r.param("officer").trimmed();
    // The parameter is required: when absent it is an empty string and is refused. "0" asks for
    // both kinds.
    if (officer != "0" && officer != "1" && officer != "2")
        return Reply::error(kCodeBadParams, QStringLiteral("组队类型不正确"));
    int page = 1, limit = 20;
    if (!pageParam(r.param("page"), 1, 100000, &page))
        return Reply::error(kCodeBadParams, QStringLiteral("页码不正确"));
    if (!pageParam(r.param("limit"), 20, 100, &limit))
        return Reply::error(kCodeBadParams, QStringLiteral("每页数量不正确"));
    QList<QJsonObject> teams;
    for (const QJsonObject &t : teamsLedBy(server, r.uid)) {
        // Anything but 2, a missing value included, is treated as launched by the user, so each
        // team falls under exactly one kind.
        const int kind = t.value("officer").toInt() == 2 ? 2 : 1;
        if (officer != "0" && officer.toInt() != kind)
            continue;
        teams.append(teamForOrganiser(server, t, r.uid));
    }
    // Latest start first; the id keeps equal starts in a stable order.
    std::sort(teams.begin(), teams.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const qint64 sa = a.value("s_time").toString().toLongLong(),
                     sb = b.value("s_time").toString().toLongLong();
        if (sa != sb)
            return sa > sb;
        return a.value("team_id").toString() > b.value("team_id").toString();
    });
    QJsonArray list;
    // Page 2 with a limit of 20 covers indices 20 to 39. A page past the end gives an empty list,
    // still with the full total.
    for (qsizetype i = qsizetype(page - 1) * limit; i < teams.size() && list.size() < limit; ++i)
        list.append(teams.at(i));
    return Reply::ok(QJsonObject{{"list", list}, {"total", int(teams.size())}});
}

// The address is sent under the key "area", and the telephone is left empty.
QJsonObject gymInfo(const QJsonObject &team)
{
    return QJsonObject{{"gym_id", team.value("gym_id")},       {"gym_name", team.value("gym_name")},
                       {"area", team.value("address")},        {"latitude", team.value("latitude")},
                       {"longitude", team.value("longitude")}, {"telephone", ""},
                       {"gallery", team.value("gym_gallery")}};
}

} // namespace

// Looks the team up, checks leadership on the stored record, and only then builds the organiser's
// view with the income in it.
Reply organiserTeamDetail(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const QString teamId = r.param("team_id").trimmed();
    if (teamId.isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("缺少组队"));
    const QJsonObject team = findTeam(server, teamId);
    if (team.isEmpty())
        return Reply::error(kCodeNoSuchTeam, QStringLiteral("该组队不存在"));
    // Only the organiser sees the income; to anyone else the team is not there.
    if (!isLeader(team, r.uid))
        return Reply::error(kCodeBadParams, QStringLiteral("组队不存在"));
    return Reply::ok(
        QJsonObject{{"team_info", teamForOrganiser(server, team, r.uid)}, {"gym_info", gymInfo(team)}});
}

// The order of the tests is the rule: a cancel outranks the clock, and the clock outranks a full
// team. A full team reads 3 until its deadline, 4 until its end, then 5. Limits are inclusive, so
// the exact second of the end already gives 5. The caller must pass a team whose "number" includes
// the sign-ups, or a full team will look open.
int teamStatusByClock(const QJsonObject &team, qint64 at)
{
    if (team.value("status").toInt() == 2)
        return 2;
    if (at >= team.value("e_time").toString().toLongLong())
        return 5;
    // The deadline is stored as a JSON number, unlike s_time and e_time, which are decimal
    // strings; reading it with toString would give an empty text.
    if (at >= qint64(team.value("deadline").toDouble()))
        return 4;
    if (team.value("number").toInt() >= team.value("max_number").toInt())
        return 3;
    return 1;
}

// The leader cancels the team for good: every paid team order refunded in full, the unpaid
// ones cancelled, a court order that launched it free to launch again.
Reply cancelTeamAsLeader(DevServer &server, const Request &r, const QJsonObject &team)
{
    // Does not check who is asking: exitJoin calls it only after isLeader has agreed, and another
    // caller must do the same.
    const QString teamId = team.value("team_id").toString();
    const QJsonObject cancelled{{"team_id", teamId}, {"status", 2}};
    const int status = teamStatusByClock(teamForViewer(server, team, r.uid), now());
    // A second cancel (its answer lost) finds the state it reached.
    if (status == 2)
        return Reply::ok(cancelled);
    if (status == 5)
        return Reply::error(kCodeBadParams, QStringLiteral("活动已结束，无法取消"));
    // The team, its orders and the court order that launched it change within a single store
    // write.
    server.store().write([&] {
        setTeamStatus(server, teamId, 2);
        for (TeamOrder o : teamOrdersOfTeam(server, teamId)) {
            // A state other than 0 is already settled. A member who left earlier has state 5 and
            // perhaps only half the fee back; that amount must stay.
            if (o.state != 0)
                continue;
            if (o.paid) {
                // orderState reads 5 as refunded and 7 as cancelled. With the refund equal to the
                // payment, the order no longer adds to settlementOf.
                o.state = 5;
                o.refundAmount = o.payAmount;
            } else {
                o.state = 7;
            }
            saveTeamOrder(server, o);
        }
        releaseCourtOrderTeam(server, teamId);
        return true;
    });
    return Reply::ok(cancelled);
}

namespace {

// Leadership is tested first because memberExitJoin passes over leaders' orders. An empty optional
// from it means that the user has no order there to leave, and only then does the request go on to
// the court orders.
Reply exitJoin(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const QString teamId = r.param("team_id").trimmed();
    if (teamId.isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("组队不存在"));
    const QJsonObject team = findTeam(server, teamId);
    if (!team.isEmpty() && isLeader(team, r.uid))
        return cancelTeamAsLeader(server, r, team);
    // teamorders: a member leaves with the refund the team's rules allow.
    if (auto reply = memberExitJoin(server, r))
        return *reply;
    // Teams this server does not hold fall back to the court order card's cancel.
    return courtOrderExitJoin(server, r);
}

} // namespace

// The handlers keep a plain pointer to the server, so they must not be called after it is gone.
void installTeamManageHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.setBuiltInHandler(kMyListMethod, [s](const Request &r) { return myList(*s, r); });
    server.setBuiltInHandler(kExitJoinMethod, [s](const Request &r) { return exitJoin(*s, r); });
}

} // namespace devserver
