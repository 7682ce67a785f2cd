/*
 * Seeds the public teams and answers for them: the filtered list, one team's detail, its share
 * card and the payment of a team order. Seeding saves the fixture's teams, then copies the first
 * of them with values computed from a running index, so every run gives the same set. List and
 * detail pass the saved teams through teamForViewer, which works out the status and hides phone
 * numbers for the caller. Payment first cancels overdue orders, then starts a payment, saves its
 * id on the order, and settles at once when the server itself is the payer.
 */
#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "devserver/lib/handlers/Payments.h"
#include "devserver/lib/handlers/TeamRecords.h"
#include "platform/Clock.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>
#include <algorithm>
#include <vector>

// vm.team.*: a pick-up team's detail, the open teams by venue, day and sport, and its share
// card; vm.member.team.payTeamApply: paying a team order.
namespace devserver {

namespace {

// Also the fixture's key: the seed reads its "teams" from there and teamDetail its "pay_cfg".
const QString kDetailMethod = QStringLiteral("vm.team.detail");
const QString kPayApplyMethod = QStringLiteral("vm.member.team.payTeamApply");
const QString kShareMethod = QStringLiteral("vm.team.share");
QTimeZone serverZone()
{
    return QTimeZone(QByteArrayLiteral("Asia/Shanghai"));
}

// Teams beyond the fixture's, made from the first fixture team: per venue, how many, their
// first id and how their fee, level and head count vary. Later lists add rows here.
struct TeamRow {
    const char *gymId;
    const char *gymName;
    // With more than one team, the name prefix gets a number counted from 1; a single team keeps
    // the bare prefix.
    int count;
    // Ids run upwards from here, one per team.
    int firstId;
    const char *namePrefix;
    // The teams tab's seed: courts booked for every other team, varied supplies, notices
    // and descriptions (one without), spread over the week's days and evenings.
    bool varied = false;
};

// The ids taken are 5003, 5301 to 5322 and 5601 to 5626. A new row needs a range that meets
// neither these nor 5101, the seeded team of the team form.
constexpr TeamRow kTeamRows[] = {
    {"101", "天鹅湖羽毛球馆", 1, 5003, "周日上午羽毛球"},
    {"103", "逍遥津全民健身中心", 22, 5301, "逍遥津乒乓球"},
    {"105", "明光路羽毛球馆", 26, 5601, "明光路羽毛球", true},
};

// Runs after the common fields are set and overwrites some of them, the weekday and hours among
// them. It reads "is_refund" as copied from the first fixture team.
void varyTeam(QJsonObject &t, int i)
{
    // Even indexes have a court: 4 gives place "5", the name "5号场" and code "600104". Odd ones get
    // place "0" with an empty name and code.
    const bool booked = i % 2 == 0;
    t.insert("place_id", booked ? QString::number(1 + i % 6) : QStringLiteral("0"));
    t.insert("place_name", booked ? QStringLiteral("%1号场").arg(1 + i % 6) : QString());
    t.insert("pt_code", booked ? QStringLiteral("%1").arg(600100 + i) : QString());
    // Indexes 0 to 5 give 1, 2, 0, 2, 1, 0, so all three values turn up early in the list.
    t.insert("supplies", i % 3 == 2 ? 0 : 1 + i % 2);
    t.insert("gym_notice", i % 4 == 3 ? QString() : QStringLiteral("场馆内禁止吸烟，请穿羽毛球鞋"));
    t.insert("gym_gallery", i % 5 == 4 ? QJsonArray()
                                       : QJsonArray{QStringLiteral("{httpBase}/images/gym_101.svg"),
                                                    QStringLiteral("{httpBase}/images/venue_101_1.svg"),
                                                    QStringLiteral("{httpBase}/images/gym_101.svg")});
    // The key is removed, not emptied, because the copy already carries the first fixture team's
    // description.
    if (i == 1)
        t.remove("describe");
    else
        t.insert("describe", QStringLiteral("第%1场：新老球友都欢迎，按水平分组轮换上场。").arg(i + 1));
    t.insert("refund_cfg_text",
             t.value("is_refund").toInt() ? QStringLiteral("开场前24小时全额退款") : QString());
    // Evening hours, two at a time: index 5 gives weekday 6 from 20 to 22. The cycles of 7 and 3
    // differ, so days and hours mix.
    t.insert("weekday", 1 + i % 7);
    t.insert("from", 18 + i % 3);
    t.insert("to", 20 + i % 3);
    if (i % 4 == 1)
        t.insert("member_tags", QJsonArray());
}

// A made-up team mate of a seeded team: the k-th place, a woman or a man.
QJsonObject seedMember(const QJsonArray &base, int k, bool girl)
{
    // Reuses the first fixture team's members while they last, then makes people up with ids from
    // 9200 + k. Made-up members are never leaders, so a leader can come from the reused ones
    // alone.
    QJsonObject m = k < base.size()
                        ? base.at(k).toObject()
                        : QJsonObject{{"uid", QString::number(9200 + k)},
                                      {"nickname", QStringLiteral("球友%1").arg(k)},
                                      {"head_url", QStringLiteral("{httpBase}/images/avatar.svg")},
                                      {"phone", QString()},
                                      {"level_id", "1"},
                                      {"level_name", QStringLiteral("初级")},
                                      {"is_leader", 0},
                                      {"is_contact", 0}};
    // Gender and counts are overwritten for reused members too, so that each one stands for
    // exactly one place and fits the team's rule.
    m.insert("gender", girl ? 2 : 1);
    m.insert("number_boy", girl ? 0 : 1);
    m.insert("number_girl", girl ? 1 : 0);
    return m;
}

} // namespace

// The teams tab's seed: the fixture's teams as written, then the rows' teams, made from the
// first fixture team, each with as many members as places taken.
void seedListedTeams(DevServer &server)
{
    const QJsonArray fixtureTeams = server.fixture(kDetailMethod).toObject().value("teams").toArray();
    for (const QJsonValue &v : fixtureTeams)
        saveTeam(server, v.toObject(), kTeamListed);
    // Without a fixture team there is nothing to copy, so the rows are skipped as well.
    if (fixtureTeams.isEmpty())
        return;
    const QJsonObject base = fixtureTeams.first().toObject();
    const QJsonArray baseMembers = base.value("members").toArray();
    for (const TeamRow &row : kTeamRows) {
        for (int i = 0; i < row.count; ++i) {
            // Starts from a full copy, so whatever is not overwritten below keeps the first
            // fixture team's value.
            QJsonObject t = base;
            t.insert("team_id", QString::number(row.firstId + i));
            t.insert("gym_id", QString::fromLatin1(row.gymId));
            t.insert("gym_name", QString::fromUtf8(row.gymName));
            t.insert("team_name",
                     QString::fromUtf8(row.namePrefix) + (row.count > 1 ? QString::number(i + 1) : ""));
            // 103 offers no badminton: its teams play table tennis.
            const bool tableTennis = QLatin1String(row.gymId) == QLatin1String("103");
            t.insert("ball_id", tableTennis ? "3" : "1");
            t.insert("ball_name", tableTennis ? QStringLiteral("乒乓球") : QStringLiteral("羽毛球"));
            // Index 12 gives weekday 6 from 11 to 13. Rows marked as varied get their hours
            // replaced in varyTeam.
            t.insert("weekday", 1 + i % 7);
            t.insert("from", 9 + i % 10);
            t.insert("to", 11 + i % 10);
            // Cycles through 0 open to both, 1 men and 2 women, the values applyJoin checks.
            const int sex = i % 3;
            t.insert("sex", sex);
            // Runs from 20 to 40 in steps of 5. Women pay nothing at odd indexes and 5 less than
            // men at even ones: index 4 gives 40 and 35.
            t.insert("price_boy", QString::number(20 + i % 5 * 5));
            t.insert("price_girl", QString::number(i % 2 ? 0 : 15 + i % 5 * 5));
            t.insert("level_id", i % 2 ? "" : "1");
            t.insert("level_name", i % 2 ? QString() : QStringLiteral("初级"));
            t.insert("max_number", 8);
            // The places taken are the members': one each, as the team's rule allows.
            QJsonArray members;
            // One to seven members, below the limit of 8. In an open team the members at k = 2 and
            // 5 are women, so index 5 has four men and two women.
            for (int k = 0; k < 1 + i % 7; ++k)
                members.append(seedMember(baseMembers, k, sex == 2 || (sex == 0 && k % 3 == 2)));
            t.insert("members", members);
            if (row.varied)
                varyTeam(t, i);
            saveTeam(server, t, kTeamListed);
        }
    }
}

namespace {

// Accepts 1 to max and writes the result on success alone. Empty text fails, so callers with a
// default test for it first.
bool positiveInt(const QString &text, int *out, int max)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 1 || v > max)
        return false;
    *out = v;
    return true;
}

// The venues' districts, as the venue list has them.
QString areaOfGym(const QString &gymId)
{
    // A venue without a district here gives empty text, which equals no area asked for, since the
    // filter runs just when one was sent.
    if (gymId == QLatin1String("101"))
        return QStringLiteral("70103");
    if (gymId == QLatin1String("102"))
        return QStringLiteral("70104");
    if (gymId == QLatin1String("103"))
        return QStringLiteral("70102");
    return {};
}

// Cancelled, ended and finished teams are no longer open.
bool openTeam(const QJsonObject &timed)
{
    // Full teams and those past their deadline still count as open here; they stay in the list
    // until they end.
    const int status = timed.value("status").toInt();
    if (status == 2 || status == 5)
        return false;
    return timed.value("e_time").toString().toLongLong() > qint64(platform::Clock::now());
}

bool numberText(const QString &text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

Reply teamList(DevServer &server, const Request &r)
{
    int page = 1, limit = 20;
    if (!r.param("page").isEmpty() && !positiveInt(r.param("page"), &page, 100000))
        return Reply::error(kCodeBadParams, QStringLiteral("页码不正确"));
    if (!r.param("limit").isEmpty() && !positiveInt(r.param("limit"), &limit, 100))
        return Reply::error(kCodeBadParams, QStringLiteral("每页数量不正确"));
    const QString date = r.param("date").trimmed();
    // The pattern requires padded digits, so "2024-5-1" is refused. The filter below compares
    // dates as text and relies on that form.
    if (!date.isEmpty() && !QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid())
        return Reply::error(kCodeBadParams, QStringLiteral("日期不正确"));
    const QString gymId = r.param("gym_id").trimmed();
    const QString ballId = r.param("ball_id").trimmed();
    const QString areaId = r.param("area_id").trimmed();
    for (const char *key : {"longitude", "latitude"})
        if (!r.param(key).isEmpty() && !numberText(r.param(key)))
            return Reply::error(kCodeBadParams, QStringLiteral("位置不正确"));

    QList<QJsonObject> teams;
    for (const QJsonObject &timed : listedTeams(server)) {
        const QJsonObject &t = timed;
        if (!gymId.isEmpty() && t.value("gym_id").toString() != gymId)
            continue;
        if (!ballId.isEmpty() && t.value("ball_id").toString() != ballId)
            continue;
        if (!areaId.isEmpty() && areaOfGym(t.value("gym_id").toString()) != areaId)
            continue;
        if (!openTeam(timed))
            continue;
        // A team belongs to the day it starts in Shanghai, even if it runs past midnight.
        if (!date.isEmpty() &&
            QDateTime::fromSecsSinceEpoch(timed.value("s_time").toString().toLongLong(), serverZone())
                    .date()
                    .toString(QStringLiteral("yyyy-MM-dd")) != date)
            continue;
        // Done after the filters, so the sign-up lookup and the hiding of phone numbers are spent
        // on matching teams alone.
        teams.append(teamForViewer(server, timed, r.uid));
    }
    // Earliest start first. The sort is stable, so teams with the same start keep the order
    // listedTeams gave them, and pages do not shuffle them.
    std::stable_sort(teams.begin(), teams.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("s_time").toString().toLongLong() < b.value("s_time").toString().toLongLong();
    });
    QJsonArray list;
    // Page 3 with a limit of 20 starts at index 40. A page beyond the end gives an empty list,
    // while "total" still counts all matches.
    for (qsizetype i = qsizetype(page - 1) * limit; i < teams.size() && list.size() < limit; ++i)
        list.append(teams.at(i));
    return Reply::ok(QJsonObject{{"list", list}, {"total", int(teams.size())}});
}

Reply teamDetail(DevServer &server, const Request &r)
{
    const QString teamId = r.param("team_id");
    if (teamId.isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("缺少组队"));
    const QJsonObject fixture = server.fixture(kDetailMethod).toObject();
    const QString kind = teamKind(server, teamId);
    // Seeded and self-opened teams are shown; an id of any other kind is answered as if it did not
    // exist.
    if (kind != kTeamListed && kind != kTeamBuilt)
        return Reply::error(kCodeBadParams, QStringLiteral("组队不存在"));
    QJsonObject team = teamForViewer(server, findTeam(server, teamId), r.uid);
    // The payment settings come from the fixture for every team, including those opened on this
    // server.
    team.insert("pay_cfg", fixture.value("pay_cfg"));
    return Reply::ok(team);
}

// The mini-program card of a team, for a signed-in user.
Reply teamShare(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const QString teamId = r.param("team_id").trimmed();
    // An empty id is not looked up; it ends in the same answer as an unknown one.
    const QJsonObject team = teamId.isEmpty() ? QJsonObject() : findTeam(server, teamId);
    if (team.isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("组队不存在"));
    return Reply::ok(QJsonObject{
        {"title",
         QStringLiteral("%1｜%2").arg(team.value("team_name").toString(), team.value("gym_name").toString())},
        {"path", QStringLiteral("pages/team/detail?team_id=%1").arg(teamId)},
        {"imageUrl", server.httpBaseUrl() + QStringLiteral("/images/team_share.png")},
        {"webpageUrl", server.httpBaseUrl() + QStringLiteral("/index.html")},
    });
}

// Pays the user's unpaid team order; the reply is flat: the payment's keys at the top.
Reply payTeamApply(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    bool ok = false;
    const int payType = r.param("pay_type").toInt(&ok);
    if (!ok || payType < 1 || payType > 3)
        return Reply::error(kCodeBadParams, QStringLiteral("请选择支付方式"));
    // An order whose payment window closed is cancelled before it could be paid.
    expireUnpaidTeamOrders(server);
    // Has to follow the expiry above: read earlier, this copy would still show an overdue order as
    // payable.
    std::optional<TeamOrder> t = findTeamOrder(server, r.uid, r.param("tm_id"));
    if (!t)
        return Reply::error(kCodeBadParams, QStringLiteral("订单不存在"));
    const QString tmId = t->tmId;
    // Tested before the order's own cancellation, so the user is told that the team was called
    // off.
    if (t->state == 7) // its team was cancelled
        return Reply::error(kCodeBadParams, QStringLiteral("组队已取消"));
    if (!t->paid && t->cancelled)
        return Reply::error(kCodeBadParams, QStringLiteral("订单已取消"));
    // Asking again for a paid order reports it as paid with the payment it has; no second one is
    // started.
    if (t->paid)
        return Reply::ok(QJsonObject{{"tm_id", tmId}, {"pay_state", 2}, {"pay_id", t->payId}});
    QJsonObject reply = startPayment(server, r.uid, Payment::Kind::Team, payType, {tmId}, t->payAmount,
                                     QStringLiteral("组队报名"));
    // The order has to be saved with its payment id before settling, because settlePayment is
    // given nothing but that id and marks the orders belonging to it.
    t->payId = reply.value("pay_id").toString();
    saveTeamOrder(server, *t);
    if (payType == 3)
        settlePayment(server, t->payId);
    reply.insert("tm_id", tmId);
    // Read again, since t is a copy from before the settlement. Type 3 can answer 2 here, while
    // types 1 and 2 wait for the provider's notification.
    reply.insert("pay_state", findTeamOrder(server, tmId)->paid ? 2 : 1);
    return Reply::ok(reply);
}

} // namespace

void installTeamHandlers(DevServer &server)
{
    // The handlers hold this pointer, so the server must outlive them.
    DevServer *s = &server;
    server.setBuiltInHandler(kPayApplyMethod, [s](const Request &r) { return payTeamApply(*s, r); });
    server.setBuiltInHandler(kDetailMethod, [s](const Request &r) { return teamDetail(*s, r); });
    server.setBuiltInHandler(QStringLiteral("vm.team.list"),
                             [s](const Request &r) { return teamList(*s, r); });
    server.setBuiltInHandler(kShareMethod, [s](const Request &r) { return teamShare(*s, r); });
}

} // namespace devserver
