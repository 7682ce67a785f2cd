/*
 * Checks the development server's team calls by sending requests and reading the results back
 * through other calls. Two forms feed the tests: a complete one for setting up a team, and a
 * smaller one shared by editing a team and launching one from a court order. Tests take a form
 * that is accepted, spoil one value and compare the exact refusal text, or send it whole and look
 * for the result in lists and details. The signed-in user matters throughout, since ownership
 * decides what is found. Dates are relative to the fixed test clock.
 */
#include "booking/BookingTestSupport.h"
#include "devserver/lib/handlers/TeamRecords.h"
#include "platform/Clock.h"

#include <QJsonArray>

namespace {

const QString kSetUp = QStringLiteral("vm.member.team.setUp");
const QString kEdit = QStringLiteral("vm.member.team.edit");
const QString kLaunch = QStringLiteral("vm.member.team.orderLaunch");
const QString kMyDetail = QStringLiteral("vm.member.team.myDetail");
// The user who leads seed team 5101 and owns the court orders launched below.
constexpr qint64 kUser = 10001;

// A sound new team: tomorrow 19:00-21:00 at 101, badminton (test clock 2026-03-02 10:00).
Params setUpParams()
{
    // Dates come both with and without leading zeros, "2026-3-3" and "2026-03-03", so every use of
    // this form also checks that both spellings are accepted.
    return Params{{"s_time", "2026-3-3 19:00"},
                  {"e_time", "2026-03-03 21:00"},
                  {"gym_id", "101"},
                  {"ball_id", "1"},
                  {"team_name", "周二晚局"},
                  {"level_id", "0"},
                  {"sex", "0"},
                  {"price_boy", "30"},
                  {"price_girl", "20.5"},
                  {"max_number", "8"},
                  {"deadline", "2026-3-3 17:00"},
                  {"supplies", "1"},
                  {"is_refund", "1"},
                  {"refund_cfg", "24_0,2_50"},
                  {"describe", "一起打球"}};
}

// idKey selects the call: "team_id" for an edit, "order_id" for a launch. Place, sport and playing
// time are left out, since a team or court order already has them. With sex 1, price_boy is the
// only fee sent.
Params formParams(const QString &idKey, const QString &id)
{
    return Params{
        {idKey, id},         {"team_name", "新名字"},     {"level_id", "3"},   {"sex", "1"},
        {"price_boy", "25"}, {"max_number", "10"},        {"supplies", "2"},   {"deadline", "2026-3-4 12:00"},
        {"is_refund", "1"},  {"refund_cfg", "24_0,2_50"}, {"describe", "改过"}};
}

// Returns an empty object when the team is not in the list, so callers check isEmpty() before
// reading fields.
QJsonObject teamInList(const QJsonValue &data, const QString &id)
{
    for (const QJsonValue &t : data.toObject().value("list").toArray())
        if (t.toObject().value("team_id").toString() == id)
            return t.toObject();
    return {};
}

} // namespace

class TeamBuildServerTest : public booking_test::ServerTest {};

TEST_F(TeamBuildServerTest, LevelsAndTheSeedTeamOfTheOrdersTab)
{
    // Called before any sign-in, so the level list has to be open to guests.
    const auto levels = call("vm.basic.userLevel", {{"page", "1"}, {"limit", "50"}});
    ASSERT_EQ(levels.status, 0u);
    QStringList names;
    // Joining id and name lets one comparison check ids, names and their order together.
    for (const QJsonValue &l : levels.data.toObject().value("list").toArray())
        names << l.toObject().value("level_id").toString() + l.toObject().value("name").toString();
    EXPECT_EQ(names, (QStringList{"1新手", "2初级", "3中级", "4高级", "5专业"}));

    signIn(kUser);
    const auto detail = call(kMyDetail, {{"team_id", "5101"}});
    ASSERT_EQ(detail.status, 0u) << detail.msg.toStdString();
    const QJsonObject team = detail.data.toObject().value("team_info").toObject();
    EXPECT_EQ(team.value("team_name").toString(), "周五晚羽毛球进阶局");
    EXPECT_EQ(team.value("gym_id").toString(), "101");
    EXPECT_EQ(team.value("price_boy").toString(), "30");
    EXPECT_EQ(team.value("price_girl").toString(), "20");
    EXPECT_EQ(team.value("max_number").toInt(), 8);
    EXPECT_EQ(team.value("level_name").toString(), "初级");
    EXPECT_EQ(team.value("supplies").toInt(), 2);
    EXPECT_EQ(team.value("refund_cfg").toString(), "24_0,2_50");
    EXPECT_EQ(team.value("officer").toInt(), 1);
    EXPECT_EQ(detail.data.toObject().value("gym_info").toObject().value("gym_name").toString(),
              "天鹅湖羽毛球馆");
    // The orders tab's order with a team points at it.
    bool found = false;
    // found stays false both when the order is missing and when it names another team.
    for (const QJsonValue &o :
         call("vm.place.getUserOrderList", {{"page", "1"}, {"limit", "20"}, {"state", "0"}})
             .data.toObject()
             .value("list")
             .toArray())
        if (o.toObject().value("order_id").toString() == "210006")
            found = o.toObject().value("team_id").toString() == "5101";
    EXPECT_TRUE(found);

    // Only the leader reads it here.
    signIn(77);
    // Another user gets "does not exist" rather than a refusal that would confirm the team is
    // there.
    const auto other = call(kMyDetail, {{"team_id", "5101"}});
    EXPECT_EQ(other.code, 400);
    EXPECT_EQ(other.msg, "组队不存在");
}

TEST_F(TeamBuildServerTest, ANewTeamIsListedWithItsOrganiserAsLeader)
{
    signIn(kUser);
    const auto made = call(kSetUp, setUpParams());
    ASSERT_EQ(made.status, 0u) << made.msg.toStdString();
    const QString id = made.data.toObject().value("team_id").toString();
    ASSERT_FALSE(id.isEmpty());
    // The organiser holds the first place as a team order of nothing to pay.
    int leaderOrders = 0;
    for (int page = 1; page <= 3; ++page)
        for (const QJsonValue &o :
             call("vm.member.team.order", {{"page", QString::number(page)}}).data["list"].toArray())
            if (o["team_id"].toString() == id) {
                ++leaderOrders;
                EXPECT_EQ(o["pay_amount"].toString(), "0.00");
            }
    EXPECT_EQ(leaderOrders, 1);

    signOut();
    // Read after signing out: the public list and detail must show the team to guests. The high
    // limit keeps the new team from falling off the first page.
    const QJsonObject listed =
        teamInList(call("vm.team.list", {{"gym_id", "101"}, {"limit", "100"}}).data, id);
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed.value("status").toInt(), 1);
    // The organiser already counts as one place taken, matching the single member in the detail
    // below.
    EXPECT_EQ(listed.value("number").toInt(), 1);
    EXPECT_EQ(listed.value("price_girl").toString(), "20.5");
    const QDateTime start = QDateTime(QDate(2026, 3, 3), QTime(19, 0), QTimeZone("Asia/Shanghai"));
    // Times come back as text holding seconds since the epoch. The start is 33 hours after the
    // test clock's 10:00, so 1772416800 + 118800 = 1772535600, and the end is 7200 s, or two
    // hours, later.
    EXPECT_EQ(listed.value("s_time").toString(), QString::number(start.toSecsSinceEpoch()));
    EXPECT_EQ(listed.value("e_time").toString(), QString::number(start.toSecsSinceEpoch() + 7200));
    const auto detail = call("vm.team.detail", {{"team_id", id}});
    ASSERT_EQ(detail.status, 0u);
    const QJsonArray members = detail.data.toObject().value("members").toArray();
    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(members[0].toObject().value("uid").toString(), "10001");
    EXPECT_EQ(members[0].toObject().value("is_leader").toInt(), 1);
    EXPECT_EQ(detail.data.toObject().value("officer").toInt(), 1);
}

TEST_F(TeamBuildServerTest, SetUpRefusesUnsoundValues)
{
    struct Case {
        QString key, value, msg;
    };
    // Each row spoils one key of the sound form, often by the smallest step: an end equal to the
    // start, 51 characters where 50 are allowed, 1 or 51 places where 2 to 50 are. The 09:00 start
    // is in the past because the test clock stands at 10:00 that day.
    const Case cases[] = {
        {"s_time", "2026-03-02 09:00", "开始时间须晚于当前时间"},
        {"s_time", "2026/3/3 19:00", "活动时间不正确"},
        {"e_time", "2026-3-3 19:00", "结束时间须晚于开始时间"},
        {"deadline", "2026-3-3 19:10", "报名截止时间不能晚于开始时间"},
        {"gym_id", "999", "场馆不存在"},
        {"ball_id", "2", "该场馆不提供此运动"},
        {"team_name", "", "活动名称需为1-50个字"},
        {"team_name", QString(51, QChar(u'局')), "活动名称需为1-50个字"},
        {"describe", QString(2001, QChar(u'字')), "活动描述需为1-2000个字"},
        {"price_boy", "-1", "请输入正确的费用"},
        {"price_girl", "1.234", "请输入正确的费用"},
        {"max_number", "1", "人数上限需为2-50人"},
        {"max_number", "51", "人数上限需为2-50人"},
        {"level_id", "9", "段位要求不正确"},
        {"supplies", "3", "羽毛球提供方式不正确"},
        {"refund_cfg", "1000_10", "退队规则不正确"},
        {"refund_cfg", "24_101", "退队规则不正确"},
        {"refund_cfg", "", "退队规则不正确"},
    };
    signIn(kUser);
    for (const Case &c : cases) {
        // Only the first 12 characters go into the trace, as one of the values is 2001 characters
        // long.
        SCOPED_TRACE(c.key.toStdString() + "=" + c.value.left(12).toStdString());
        // A fresh form for each row, so that the refusal can only come from this row's value.
        Params p = setUpParams();
        p.insert(c.key, c.value);
        const auto a = call(kSetUp, p);
        EXPECT_EQ(a.code, 400);
        EXPECT_EQ(a.msg, c.msg);
    }
    // A women-only team needs only the women's fee; 2000 characters and 50 places are fine.
    Params p = setUpParams();
    p.insert("sex", "2");
    p.remove("price_boy");
    p.insert("describe", QString(2000, QChar(u'字')));
    p.insert("max_number", "50");
    EXPECT_EQ(call(kSetUp, p).status, 0u);
    signOut();
    // The form itself is sound, so 401 comes from the missing sign-in, as opposed to 400 for bad
    // values.
    EXPECT_EQ(call(kSetUp, setUpParams()).code, 401);
}

TEST_F(TeamBuildServerTest, EditKeepsToTheLeadersOpenTeam)
{
    signIn(kUser);
    // Head count below the places taken: a second member first.
    devserver::addTeamMember(server, "5101", {9301, 1, 1, false, {}});
    auto p = formParams("team_id", "5101");
    // 2 is within the 2 to 50 range that set-up accepts, so the refusal has to come from the
    // places already taken.
    p.insert("max_number", "2");
    EXPECT_EQ(call(kEdit, p).msg, "人数上限不能少于已报名人数");
    // Rebuilt, or the head count of 2 would still be in the form and could be refused first.
    p = formParams("team_id", "5101");
    p.insert("is_refund", "0");
    p.remove("refund_cfg");
    EXPECT_EQ(call(kEdit, p).msg, "已开启退队，不能关闭");

    const auto ok = call(kEdit, formParams("team_id", "5101"));
    ASSERT_EQ(ok.status, 0u) << ok.msg.toStdString();
    // Read back with a separate call, to show that the edit was stored and not merely accepted.
    const QJsonObject team =
        call(kMyDetail, {{"team_id", "5101"}}).data.toObject().value("team_info").toObject();
    EXPECT_EQ(team.value("team_name").toString(), "新名字");
    EXPECT_EQ(team.value("sex").toInt(), 1);
    EXPECT_EQ(team.value("max_number").toInt(), 10);
    EXPECT_EQ(team.value("level_name").toString(), "中级");
    EXPECT_EQ(team.value("refund_cfg").toString(), "24_0,2_50");

    // Status 2 marks the team as cancelled, after which even its leader can't edit it.
    devserver::setTeamStatus(server, "5101", 2);
    EXPECT_EQ(call(kEdit, formParams("team_id", "5101")).msg, "组队已取消");
    // Another user's team, or a fixture team the user does not lead.
    signIn(77);
    // The team is still cancelled here, yet the answer is "does not exist": ownership is checked
    // before status, so a stranger learns nothing about the team's state.
    EXPECT_EQ(call(kEdit, formParams("team_id", "5101")).msg, "组队不存在");
    EXPECT_EQ(call(kEdit, formParams("team_id", "5001")).msg, "组队不存在");
}

TEST_F(TeamBuildServerTest, ALaunchTakesTheCourtOrderAndMarksIt)
{
    signIn(kUser);
    // 210006 already has its team; 210001 is unpaid; 210007 is paid, to be played.
    call("vm.place.getUserOrderList", {{"page", "1"}, {"limit", "20"}, {"state", "0"}});
    EXPECT_EQ(call(kLaunch, formParams("order_id", "210006")).msg, "该订单不能发起组队");
    EXPECT_EQ(call(kLaunch, formParams("order_id", "210001")).msg, "该订单不能发起组队");
    // An unknown order gets a different message from one that exists but can't be launched.
    EXPECT_EQ(call(kLaunch, formParams("order_id", "nope")).msg, "订单不存在");

    const auto made = call(kLaunch, formParams("order_id", "210007"));
    ASSERT_EQ(made.status, 0u) << made.msg.toStdString();
    const QString id = made.data.toObject().value("team_id").toString();
    // Searches the first three pages of the user's team orders for one that belongs to the new
    // team and costs nothing.
    bool leaderOrder = false;
    for (int page = 1; page <= 3; ++page)
        for (const QJsonValue &o :
             call("vm.member.team.order", {{"page", QString::number(page)}}).data["list"].toArray())
            leaderOrder |= o["team_id"].toString() == id && o["pay_amount"].toString() == "0.00";
    EXPECT_TRUE(leaderOrder) << "a launched team's leader holds its first place too";
    const QJsonObject team = call(kMyDetail, {{"team_id", id}}).data.toObject().value("team_info").toObject();
    // The form sent neither these codes nor the gym and sport below, so they must have been taken
    // over from the court order.
    EXPECT_EQ(team.value("pt_code").toString(), "8846,8847");
    EXPECT_EQ(team.value("gym_id").toString(), "101");
    EXPECT_EQ(team.value("ball_name").toString(), "羽毛球");
    QJsonObject order;
    // The order is fetched again after the launch, because the mark and the team id are written to
    // it by that call.
    for (const QJsonValue &o :
         call("vm.place.getUserOrderList", {{"page", "1"}, {"limit", "20"}, {"state", "0"}})
             .data.toObject()
             .value("list")
             .toArray())
        if (o.toObject().value("order_id").toString() == "210007")
            order = o.toObject();
    EXPECT_EQ(order.value("is_team").toInt(), 2);
    EXPECT_EQ(order.value("team_id").toString(), id);
    // toVariant() lets the order's start time be a JSON number or a text; either way it is
    // compared as text with the team's.
    EXPECT_EQ(team.value("s_time").toString(), order.value("start_time").toVariant().toString());
    // The same form that succeeded above is now refused, because the order already has its team.
    EXPECT_EQ(call(kLaunch, formParams("order_id", "210007")).msg, "该订单不能发起组队");
    // Someone else's order is not found.
    signIn(77);
    EXPECT_EQ(call(kLaunch, formParams("order_id", "210009")).msg, "订单不存在");
}
