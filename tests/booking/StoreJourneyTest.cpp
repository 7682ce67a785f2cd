/*
 * Sends requests as signed-in users to an in-process server, then reads the results back through
 * several calls and compares them. The shared step helper sends one row of a journey table and
 * checks its reply; two fixtures built on it fetch a court order or a team order from both its
 * list and its detail, so a row needs to name just the expected state. Rows of one test share one
 * server, so a later row sees what earlier rows booked, paid or cancelled. The restart tests run a
 * second server on a temporary folder and point the client library back at the fixture's server
 * when they finish.
 */
#include "booking/BookingTestSupport.h"
#include "devserver/lib/handlers/CourtRecords.h"
#include "devserver/lib/handlers/Payments.h"
#include "model/QVCourtOrderListItem.h"
#include "orders/list/QVCourtOrderListCell.h"
#include "platform/Clock.h"

#include <QDate>
#include <QJsonArray>
#include <QTemporaryDir>
#include <memory>

// The server's one store through the app's request link: what a user does to an order is
// what every later list, detail and card reads; the clock decides what is for sale and
// what a card offers; money steps asked twice happen once; a restart keeps it all.
using booking_test::Answer;

namespace {

const QString kCreate = QStringLiteral("vm.place.createOrder");
const QString kList = QStringLiteral("vm.place.getUserOrderList");
const QString kDetail = QStringLiteral("vm.place.getUserOrderInfo");
// The user whose session most of the court tests use; the seed orders 200001 and 200002 are read
// and changed as this user's.
constexpr qint64 kUser = 10001;

// 101's badminton grid: court `court` at `hour`, `days` after the test clock's today
// (2026-03-02, 10:00).
QString part(int court, int hour, int days = 0)
{
    // Court and hour are padded to two digits, so the id keeps a fixed width. part(2, 11) is the
    // prefix 10101, then 260302, 02 and 11: "101012603020211". With days = 1 the date part becomes
    // 260303.
    return QStringLiteral("10101%1%2%3")
        .arg(QDate(2026, 3, 2).addDays(days).toString(QStringLiteral("yyMMdd")))
        .arg(court, 2, 10, QLatin1Char('0'))
        .arg(hour, 2, 10, QLatin1Char('0'));
}

// A journey's step: "$order" in its parameters is the journey's order; the reply's code and,
// when given, its message are checked.
class JourneyTest : public booking_test::ServerTest {
protected:
    // Takes the parameters by value, so filling in the order id leaves the table's row as written.
    // The checks are EXPECTs: a wrong reply is reported and the journey goes on. An empty msg
    // means the message is not compared.
    Answer step(const QString &method, Params params, const QString &order, int code, const QString &msg)
    {
        // The whole value must be "$order"; text that merely contains it is left alone. While no
        // order is known yet, the placeholder becomes an empty string.
        for (auto it = params.begin(); it != params.end(); ++it)
            if (it.value() == "$order")
                it.value() = order;
        const Answer a = call(method, params);
        EXPECT_EQ(a.code, code) << method.toStdString() << " " << a.msg.toStdString();
        if (!msg.isEmpty()) {
            EXPECT_EQ(a.msg, msg);
        }
        return a;
    }
};

// Reads one court order by two routes, the user's list and the order's detail, so that a test can
// demand that both tell the same story.
class StoreJourneyTest : public JourneyTest {
protected:
    // Looks through the first page of up to 100 orders, with the state "0" that the journeys rely
    // on to bring unpaid, paid and cancelled orders alike. An order that is not on that page gives
    // an empty object.
    QJsonObject listed(const QString &orderId)
    {
        const Answer a = call(kList, {{"state", "0"}, {"page", "1"}, {"limit", "100"}});
        for (const QJsonValue &v : a.data["list"].toArray())
            if (v["order_id"].toString() == orderId)
                return v.toObject();
        return {};
    }
    QJsonObject detail(const QString &orderId)
    {
        return call(kDetail, {{"order_id", orderId}}).data["order_info"].toObject();
    }
    // The list and the detail name the order's state alike; the name.
    QString agreedState(const QString &orderId)
    {
        // An order missing from one side leaves its fields undefined there, so the comparisons
        // below fail. Missing from both, the fields match, but the returned name is empty and the
        // caller's comparison with a state name fails.
        const QJsonObject l = listed(orderId), d = detail(orderId);
        // These compare JSON values, so the type counts too: a number 1 on one side and a string
        // "1" on the other do not match.
        EXPECT_EQ(l["order_state"], d["order_state"]) << orderId.toStdString();
        EXPECT_EQ(l["order_state_name"], d["order_state_name"]) << orderId.toStdString();
        EXPECT_EQ(l["is_evaluate"], d["is_evaluate"]) << orderId.toStdString();
        return l["order_state_name"].toString();
    }
};

// One journey per row: each step's reply code, then the state list and detail agree on
// ("" = not looked at). "$order" is the journey's order: the given one, or the one its
// first step made.
TEST_F(StoreJourneyTest, JourneysListAndDetailAgreeAfterEveryStep)
{
    // One request with what must hold after it. An empty state skips the look at list and detail,
    // which a step needs when no order exists.
    struct Step {
        QString method;
        Params params;
        int code;
        QString state;
        QString msg = {};
    };
    struct Journey {
        const char *name;
        QString order; // empty: made by the first step
        QList<Step> steps;
    };
    // Two neighbouring hours on court 2, booked in one request by joining the part ids with a
    // comma.
    const QString two = part(2, 11) + "," + part(2, 12);
    // The rows run in order against the same store, so they use different slots and different seed
    // orders. In the last row the clock stands at 10:00: the 9 o'clock slot has passed, and the 10
    // o'clock one is refused as well because its start is already reached.
    const QList<Journey> journeys = {
        {"book, cancel, cancel again, pay refused",
         {},
         {{kCreate, {{"pt_id", two}, {"pay_type", "1"}}, 0, "待支付"},
          {"vm.place.cancelOrder", {{"order_id", "$order"}}, 0, "已取消"},
          {"vm.place.cancelOrder", {{"order_id", "$order"}}, 0, "已取消"},
          {"vm.place.paymentOrder",
           {{"order_id", "$order"}, {"pay_type", "3"}},
           400,
           "已取消",
           "订单已取消，不能支付"}}},
        {"book, pay, pay again, quit, quit again, pay refused",
         {},
         {{kCreate, {{"pt_id", part(4, 15)}, {"pay_type", "2"}}, 0, "待支付"},
          {"vm.place.paymentOrder", {{"order_id", "$order"}, {"pay_type", "3"}}, 0, "待使用"},
          {"vm.place.paymentOrder", {{"order_id", "$order"}, {"pay_type", "1"}}, 0, "待使用"},
          {"vm.place.refundOrder", {{"order_id", "$order"}}, 0, "已退场"},
          {"vm.place.refundOrder", {{"order_id", "$order"}}, 0, "已退场"},
          {"vm.place.paymentOrder",
           {{"order_id", "$order"}, {"pay_type", "3"}},
           400,
           "已退场",
           "订单已退场，不能支付"}}},
        {"the seed's unpaid order cancelled",
         "200001",
         {{"vm.place.cancelOrder", {{"order_id", "$order"}}, 0, "已取消"},
          {"vm.place.paymentOrder", {{"order_id", "$order"}, {"pay_type", "1"}}, 400, "已取消"}}},
        {"the seed's paid order quit",
         "200002",
         {{"vm.place.refundOrder", {{"order_id", "$order"}}, 0, "已退场"}}},
        {"a transfer opened twice, then cancelled twice",
         "210007",
         {{"vm.place.createMakeOver",
           {{"order_id", "$order"}, {"make_open", "1"}, {"make_amount", "90"}},
           0,
           "转让中"},
          {"vm.place.createMakeOver",
           {{"order_id", "$order"}, {"make_open", "1"}, {"make_amount", "90.00"}},
           0,
           "转让中"},
          {"vm.place.cancelMakeOver", {{"order_id", "$order"}}, 0, "待使用"},
          {"vm.place.cancelMakeOver", {{"order_id", "$order"}}, 0, "待使用"}}},
        {"a past slot is not sold",
         "",
         {{kCreate, {{"pt_id", part(2, 9)}, {"pay_type", "1"}}, 1002, "", "所选场地已过开场时间，请重新选择"},
          {"vm.place.verifyOrder", {{"pt_id", part(2, 10)}}, 1002, ""}}},
    };
    for (const Journey &j : journeys) {
        SCOPED_TRACE(j.name);
        signIn(kUser);
        QString order = j.order;
        for (const Step &s : j.steps) {
            const Answer a = step(s.method, s.params, order, s.code, s.msg);
            // createOrder answers with an array of ids, and the journey follows the first. A
            // refused booking leaves the order empty, as in the past-slot row, whose steps
            // therefore name no state.
            if (order.isEmpty() && s.method == kCreate && a.code == 0)
                order = a.data["order_id"][0].toString();
            if (!s.state.isEmpty()) {
                EXPECT_EQ(agreedState(order), s.state) << s.method.toStdString();
            }
        }
    }
    // Another user finds none of it.
    signIn(42);
    // The order does exist, and a row above has just quit it as its owner. A stranger gets the
    // message of an order that is not there, for reading and for changing alike.
    EXPECT_EQ(call(kDetail, {{"order_id", "200002"}}).msg, "订单不存在");
    EXPECT_EQ(call("vm.place.refundOrder", {{"order_id", "200002"}}).msg, "订单不存在");
}

// The user's team order as the order list and the order detail say it, and its team's places
// as the order's team, the team detail and the teams tab say them (a team the tab lists).
struct TeamView {
    // -1 stands for "not known": no order to read a state from, or a team whose detail the server
    // refused.
    int state = -1;
    int number = -1;
};

// Gathers the places taken in a team from four answers (team detail, teams tab, order list, order
// detail) and the order's state from the last two, failing where they differ.
class TeamJourneyTest : public JourneyTest {
protected:
    // The team order's counterpart of the court order lookup: an empty object when the id is not
    // among the first 100.
    QJsonObject listedOrder(const QString &tmId)
    {
        const Answer a = call("vm.member.team.order", {{"state", "0"}, {"page", "1"}, {"limit", "100"}});
        for (const QJsonValue &v : a.data["list"].toArray())
            if (v["tm_id"].toString() == tmId)
                return v.toObject();
        return {};
    }
    // Places taken according to the team itself. The detail is asked first because it names the
    // venue whose tab has to be searched.
    int teamNumber(const QString &teamId)
    {
        const Answer d = call("vm.team.detail", {{"team_id", teamId}});
        // Without a detail there is nothing to compare the tab with, so the tab is not asked and
        // the caller gets -1.
        if (d.code != 0)
            return -1;
        const QString gym = d.data["gym_id"].toString();
        // Stays -1 when the tab does not show the team, so a team that has a detail but is absent
        // from the tab fails the comparison below.
        int listed = -1;
        const Answer l = call("vm.team.list", {{"gym_id", gym}, {"page", "1"}, {"limit", "100"}});
        for (const QJsonValue &v : l.data["list"].toArray())
            if (v["team_id"].toString() == teamId)
                listed = v["number"].toInt();
        EXPECT_EQ(listed, d.data["number"].toInt()) << "the tab and the detail, " << teamId.toStdString();
        return d.data["number"].toInt();
    }
    // With an empty tmId only the team's places are read and the state stays -1; this is how a
    // journey takes its starting count before its first step has made an order.
    TeamView agreed(const QString &teamId, const QString &tmId)
    {
        TeamView v;
        v.number = teamNumber(teamId);
        if (tmId.isEmpty())
            return v;
        const QJsonObject l = listedOrder(tmId);
        const QJsonObject d = call("vm.member.team.orderDetail", {{"tm_id", tmId}}).data.toObject();
        EXPECT_EQ(l["state"], d["state"]) << tmId.toStdString();
        EXPECT_EQ(l["state_name"], d["state_name"]) << tmId.toStdString();
        EXPECT_EQ(l["pay_amount"], d["pay_amount"]) << tmId.toStdString();
        const int number = d["team_info"]["number"].toInt();
        EXPECT_EQ(l["team_info"]["number"].toInt(), number) << tmId.toStdString();
        // A team whose detail is refused gave -1, which says nothing about the order, so the two
        // counts are compared just when the team answered.
        if (v.number >= 0) {
            EXPECT_EQ(v.number, number) << "the order's team is the team, " << tmId.toStdString();
        }
        // Once there is an order, the count handed back is the one in its own detail, which is
        // available even when the team's detail is not.
        v.number = number;
        v.state = d["state"].toInt();
        return v;
    }
};

// One team journey per row, each money step asked twice: the step's code, then the order's
// state (list and detail agreed) and the places taken since the journey began (the team's
// every view agreed). "$order" is the journey's team order: the given one, or the one its
// first step made.
TEST_F(TeamJourneyTest, TeamJourneysListAndDetailAgreeAfterEveryStep)
{
    // What one request must leave behind. The places are a difference from the start of the
    // journey, so the rows need not know how many members the seed put in a team.
    struct Step {
        QString method;
        Params params;
        int code;
        int state;  // the order's, -1 not looked at
        int places; // taken since the start
        QString msg = {};
    };
    struct Journey {
        const char *name;
        qint64 uid;
        QString team;
        QString order; // empty: made by the first step
        QList<Step> steps;
    };
    // Shared by several steps. The pay step carries the placeholder, which is filled in on a copy
    // each time it is sent.
    const Params join{{"team_id", "5101"}, {"number_boy", "1"}, {"number_girl", "0"}, {"pay_type", "1"}};
    const Params pay{{"tm_id", "$order"}, {"pay_type", "3"}};
    // In these rows the order's state is 6 after joining, 1 after paying, 5 after leaving and 4
    // after cancelling. The first row takes one place, keeps it at 1 through the repeats, and
    // falls back to 0 on leaving; paying after that answers 0 but must leave state 5. The seed
    // rows end at -2 because their order's two places were already in the starting count.
    const QList<Journey> journeys = {
        {"join, join again, pay, pay again, leave, leave again",
         42,
         "5101",
         {},
         {{"vm.member.team.applyJoin", join, 0, 6, 1},
          {"vm.member.team.applyJoin", join, 0, 6, 1},
          {"vm.member.team.payTeamApply", pay, 0, 1, 1},
          {"vm.member.team.payTeamApply", pay, 0, 1, 1},
          {"vm.member.team.exitJoin", {{"team_id", "5101"}}, 0, 5, 0},
          {"vm.member.team.exitJoin", {{"team_id", "5101"}}, 0, 5, 0},
          {"vm.member.team.payTeamApply", pay, 0, 5, 0}}},
        {"join two women, cancel, cancel again, pay refused",
         43,
         "5002",
         {},
         {{"vm.member.team.applyJoin",
           {{"team_id", "5002"}, {"number_boy", "0"}, {"number_girl", "2"}, {"pay_type", "2"}},
           0,
           6,
           2},
          {"vm.member.team.cancel", {{"tm_id", "$order"}}, 0, 4, 0},
          {"vm.member.team.cancel", {{"tm_id", "$order"}}, 0, 4, 0},
          {"vm.member.team.payTeamApply", pay, 400, 4, 0, "订单已取消"}}},
        {"the seed's unpaid order cancelled twice",
         10001,
         "5701",
         "700101",
         {{"vm.member.team.cancel", {{"tm_id", "$order"}}, 0, 4, -2},
          {"vm.member.team.cancel", {{"tm_id", "$order"}}, 0, 4, -2}}},
        {"the seed's paid order left twice, refunded once",
         10001,
         "5702",
         "700102",
         {{"vm.member.team.exitJoin", {{"team_id", "5702"}}, 0, 5, -2},
          {"vm.member.team.exitJoin", {{"team_id", "5702"}}, 0, 5, -2}}},
    };
    for (const Journey &j : journeys) {
        SCOPED_TRACE(j.name);
        signIn(j.uid);
        QString order = j.order;
        // Must be read before the first step, since each later count is measured against it. For a
        // seed order it already includes that order's places.
        const int before = agreed(j.team, order).number;
        for (const Step &s : j.steps) {
            const Answer a = step(s.method, s.params, order, s.code, s.msg);
            // Joining answers with a single tm_id, not an array. The first successful step of a
            // row without a given order is taken to be the one that made it.
            if (order.isEmpty() && a.code == 0)
                order = a.data["tm_id"].toString();
            const TeamView v = agreed(j.team, order);
            if (s.state >= 0) {
                EXPECT_EQ(v.state, s.state) << s.method.toStdString();
            }
            // Checked after each step, repeats included: a second join that took another place
            // would give 2 instead of 1 in the first row.
            EXPECT_EQ(v.number - before, s.places) << s.method.toStdString();
        }
        // Limited to journeys that made their own order. The session changes to user 44 here; the
        // next journey signs in its own user before doing anything else.
        if (!order.isEmpty() && j.order.isEmpty()) {
            // Another user finds none of it.
            signIn(44);
            EXPECT_EQ(call("vm.member.team.orderDetail", {{"tm_id", order}}).msg, "订单不存在");
            EXPECT_EQ(call("vm.member.team.cancel", {{"tm_id", order}}).msg, "订单不存在");
        }
    }
    signIn(10001);
    EXPECT_EQ(listedOrder("700102")["refund_amount"].toString(), "50.00") << "the whole fee, once";
}

// A team's places are its members': so on every team of the tab, and one woman joining adds one.
TEST_F(TeamJourneyTest, ATeamsPlacesAreItsMembers)
{
    signIn(46);
    // Sums heads and not members, because one sign-up can bring several: a member with 0 men and 2
    // women counts as two places.
    auto places = [](const QJsonValue &team) {
        int n = 0;
        for (const QJsonValue &m : team["members"].toArray())
            n += m["number_boy"].toInt() + m["number_girl"].toInt();
        return n;
    };
    const QJsonArray all = call("vm.team.list", {{"page", "1"}, {"limit", "100"}}).data["list"].toArray();
    // Makes sure that the loop below has teams to look at; with an empty list it would pass
    // without checking anything.
    ASSERT_GT(all.size(), 20);
    for (const QJsonValue &t : all)
        EXPECT_EQ(t["number"].toInt(), places(t)) << t["team_id"].toString().toStdString();
    const int before = teamNumber("5601");
    const Answer joined =
        call("vm.member.team.applyJoin",
             {{"team_id", "5601"}, {"number_boy", "0"}, {"number_girl", "1"}, {"pay_type", "1"}});
    // Stops here if the join was refused, because the "one more" checks below would then fail for
    // a misleading reason.
    ASSERT_EQ(joined.code, 0) << joined.msg.toStdString();
    const QJsonObject team = call("vm.team.detail", {{"team_id", "5601"}}).data.toObject();
    EXPECT_EQ(team["number"].toInt(), before + 1);
    EXPECT_EQ(places(team), before + 1);
}

// The team form's own checks: a name of 1–50 characters, a head count of 2–50, fees of two
// decimals; the sign-up's head counts within the places left.
TEST_F(TeamJourneyTest, TeamChecksAServerMakes)
{
    signIn(10001);
    // A form the server accepts as it stands. Each case below changes one field, so a refusal can
    // be put down to that field alone.
    const Params form{{"s_time", "2026-3-5 19:00"},
                      {"e_time", "2026-3-5 21:00"},
                      {"deadline", "2026-3-5 17:00"},
                      {"gym_id", "101"},
                      {"ball_id", "1"},
                      {"team_name", "周四局"},
                      {"describe", "来打球"},
                      {"sex", "0"},
                      {"price_boy", "30"},
                      {"price_girl", "20.5"},
                      {"max_number", "8"},
                      {"level_id", "0"},
                      {"supplies", "1"},
                      {"is_refund", "0"}};
    // Limits are tried on both sides: a name of 50 characters is taken and one of 51 refused, 50
    // people taken and 51 refused. The last row starts at 09:59, a minute before the test clock's
    // 10:00; its deadline then lies after its start, yet the message expected is the one about the
    // start.
    const struct {
        const char *key;
        QString value;
        QString msg; // empty: taken
    } cases[] = {
        {"team_name", "", "活动名称需为1-50个字"},
        {"team_name", QString(51, QChar(u'球')), "活动名称需为1-50个字"},
        {"team_name", QString(50, QChar(u'球')), ""},
        {"max_number", "1", "人数上限需为2-50人"},
        {"max_number", "51", "人数上限需为2-50人"},
        {"max_number", "50", ""},
        {"price_boy", "-1", "请输入正确的费用"},
        {"price_boy", "1.234", "请输入正确的费用"},
        {"price_boy", "0", ""},
        {"s_time", "2026-3-2 09:59", "开始时间须晚于当前时间"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1=%2").arg(c.key, c.value).toStdString());
        // Works on a copy, so that one case's bad value does not carry over into the next.
        Params p = form;
        p.insert(c.key, c.value);
        const Answer a = call("vm.member.team.setUp", p);
        // Rows without a message must really be taken, so three teams with the same hours and
        // venue are set up along the way.
        EXPECT_EQ(a.code, c.msg.isEmpty() ? 0 : 400) << a.msg.toStdString();
        if (!c.msg.isEmpty()) {
            EXPECT_EQ(a.msg, c.msg);
        }
    }
    // A different user from the one who set up the teams above. Six heads are asked for where five
    // places are left, and the message must name the five.
    signIn(45);
    const Answer tooMany =
        call("vm.member.team.applyJoin",
             {{"team_id", "5001"}, {"number_boy", "6"}, {"number_girl", "0"}, {"pay_type", "1"}});
    EXPECT_EQ(tooMany.msg, "报名人数超过剩余名额，还可报名5人");
    // -1 and 2 add up to 1, which would fit into the places left, so this passes only if each
    // count is checked by itself and not just their sum.
    EXPECT_EQ(call("vm.member.team.applyJoin",
                   {{"team_id", "5001"}, {"number_boy", "-1"}, {"number_girl", "2"}, {"pay_type", "1"}})
                  .msg,
              "报名人数不正确");
}

// A kept folder: the teams, sign-ups and team orders of before a restart are there after it.
TEST_F(TeamJourneyTest, TeamsAndTeamOrdersOutliveARestart)
{
    // Declared before the server, so on leaving the test the server is destroyed first and its
    // folder removed afterwards.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    devserver::Options options = devserver::Options::forTests();
    options.dataDir = dir.path();
    auto kept = std::make_unique<devserver::DevServer>(options);
    ASSERT_TRUE(kept->start());
    // From here on the requests go to this server and not the fixture's, so its session is created
    // on it directly and put into the cookie by hand.
    vesmar::test::useForClientLibrary(*kept);
    QVUdpConfig::setupCookie(QStringLiteral("session_id=") + kept->createSession(10001));
    const Answer joined =
        call("vm.member.team.applyJoin",
             {{"team_id", "5201"}, {"number_boy", "1"}, {"number_girl", "1"}, {"pay_type", "1"}});
    ASSERT_EQ(joined.code, 0) << joined.msg.toStdString();
    const QString tmId = joined.data["tm_id"].toString();
    ASSERT_EQ(call("vm.member.team.cancel", {{"tm_id", "700101"}}).code, 0);
    ASSERT_EQ(call("vm.member.team.exitJoin", {{"team_id", "5409"}}).code, 0) << "the leader's cancel";
    // Taken after all the changes, so it holds the state that the restarted server has to
    // reproduce.
    const QJsonObject before = call("vm.team.detail", {{"team_id", "5201"}}).data.toObject();

    // The old server has to be gone before the new one opens the same folder. Assigning the new
    // one straight away would build it while the old one still existed.
    kept.reset();
    kept = std::make_unique<devserver::DevServer>(options);
    ASSERT_TRUE(kept->start());
    // The restart made a new server object, so the client library has to be pointed at it again
    // before the next request.
    vesmar::test::useForClientLibrary(*kept);
    const QJsonObject after = call("vm.team.detail", {{"team_id", "5201"}}).data.toObject();
    EXPECT_EQ(after["number"], before["number"]);
    EXPECT_EQ(after["my_apply"], before["my_apply"]);
    EXPECT_EQ(after["members"].toArray().size(), before["members"].toArray().size());
    // Stored pictures must not keep the address of the earlier run: the link has to begin with the
    // base URL of the server that is running now.
    EXPECT_TRUE(after["members"][0]["head_url"].toString().startsWith(kept->httpBaseUrl()))
        << "pictures at the address of this run";
    EXPECT_EQ(agreed("5201", tmId).state, 1) << "free: paid at once";
    EXPECT_EQ(agreed("5701", "700101").state, 4);
    EXPECT_EQ(call("vm.member.team.myDetail", {{"team_id", "5409"}}).data["team_info"]["status"].toInt(), 2);
    const Answer next =
        call("vm.member.team.applyJoin",
             {{"team_id", "5001"}, {"number_boy", "1"}, {"number_girl", "0"}, {"pay_type", "1"}});
    // The last team order made before the restart was tmId, so the next must be exactly one
    // higher; a counter begun anew would miss that.
    EXPECT_EQ(next.data["tm_id"].toString().toLongLong(), tmId.toLongLong() + 1) << "ids count on";
    kept.reset();
    // Sends later requests, the fixture's own clean-up included, to the server that is still
    // running.
    vesmar::test::useForClientLibrary(server);
}

// Every listed order whose card offers "投诉" takes a complaint, once; none other does.
TEST_F(StoreJourneyTest, ComplaintsAreTakenExactlyWhereTheCardOffersThem)
{
    signIn(kUser);
    // Read once, before any complaint is made, so complaints sent in the loop do not alter what
    // the remaining cards offer.
    const Answer a = call(kList, {{"state", "0"}, {"page", "1"}, {"limit", "100"}});
    const qint64 now = qint64(platform::Clock::now());
    int offered = 0, refused = 0;
    for (const QJsonValue &v : a.data["list"].toArray()) {
        const auto item = QVCourtOrderListItem::jsonMapper().fromJson(v.toObject());
        ASSERT_TRUE(item);
        // Asks the cell's own decision, the one that picks a card's buttons, with the clock's
        // present time, and then holds the server to the same answer.
        const auto d = QVCourtOrderListCell::decide(*item, now);
        const bool offers = d.right.contains(QVCourtOrderListCell::Evaluate);
        const QString id = v["order_id"].toString();
        // Sent for each order whether its card offers it or not, since the refusals are half of
        // what is being tested.
        const Answer c =
            call("vm.place.userComplainMakeOverOrder", {{"order_id", id}, {"described", "灯光太暗"}});
        EXPECT_EQ(c.code, offers ? 0 : 400) << id.toStdString();
        if (offers) {
            ++offered;
            EXPECT_EQ(
                call("vm.place.userComplainMakeOverOrder", {{"order_id", id}, {"described", "again"}}).code,
                400)
                << "one complaint per order";
            EXPECT_EQ(detail(id)["is_evaluate"].toInt(), 0);
        } else {
            ++refused;
        }
    }
    // 200102, 210004, 210010 and the 25 finished orders offer it (210011's closed transfer not).
    EXPECT_EQ(offered, 28);
    // Shows that the refusing side was exercised too, by more than ten orders.
    EXPECT_GT(refused, 10);
}

// The clock's boundaries, each on both sides: pay window, start, end and complaint window
// of one order, and the sale of a slot.
TEST_F(StoreJourneyTest, TheClockBoundaries)
{
    signIn(kUser);
    const Answer made = call(kCreate, {{"pt_id", part(5, 14)}, {"pay_type", "1"}});
    ASSERT_EQ(made.code, 0) << made.msg.toStdString();
    const QString id = made.data["order_id"][0].toString();
    // Stands for the second the order was made. The pay window below is tested to the second, so
    // nothing may move the clock between the booking and this line.
    const qint64 t0 = qint64(platform::Clock::now());
    // The booked slot is one hour: it starts at 14:00 and ends 3600 seconds later, at 15:00.
    const qint64 start = devserver::serverTime(QDate(2026, 3, 2), 14), end = start + 3600;
    struct Case {
        const char *name;
        qint64 at;
        QString listState; // the agreed name
        int stateCode;
    };
    // The window includes its start but not its end: one second before t0 plus the window the
    // order can still be paid, at that very second it counts as cancelled. No cancel request is
    // sent in between; just the clock moves.
    const Case unpaid[] = {
        {"pay window: last second", t0 + devserver::kCourtPayWindow - 1, "待支付", 1},
        {"pay window: closed", t0 + devserver::kCourtPayWindow, "已取消", 5},
    };
    for (const Case &c : unpaid) {
        SCOPED_TRACE(c.name);
        platform::Clock::setNow(double(c.at));
        EXPECT_EQ(agreedState(id), c.listState);
        EXPECT_EQ(listed(id)["order_state"].toInt(), c.stateCode);
    }
    // The clock still stands at the last case's time, past the window, so this payment comes too
    // late.
    EXPECT_EQ(call("vm.place.paymentOrder", {{"order_id", id}, {"pay_type", "3"}}).code, 400) << "lapsed";
    EXPECT_FALSE(devserver::heldParts(server).contains(part(5, 14))) << "its slot is for sale again";

    // Back to the time of booking, so that the second order is made well ahead of its 14:00 start.
    // It uses another court and pay type 3, which leaves it paid at once.
    platform::Clock::setNow(double(t0));
    const Answer again = call(kCreate, {{"pt_id", part(6, 14)}, {"pay_type", "3"}});
    ASSERT_EQ(again.code, 0) << again.msg.toStdString();
    const QString paid = again.data["order_id"][0].toString();
    // Each boundary belongs to the later state: at the start second the order is under way, at the
    // end second it is finished. The state numbers do not rise with time; here they run 3, 2, 4,
    // 4.
    const Case clock[] = {
        {"before the start", start - 1, "待使用", 3},
        {"at the start", start, "进行中", 2},
        {"at the end", end, "已完成", 4},
        {"complaint window: last second", end + devserver::kComplaintWindow - 1, "已完成", 4},
    };
    for (const Case &c : clock) {
        SCOPED_TRACE(c.name);
        platform::Clock::setNow(double(c.at));
        EXPECT_EQ(agreedState(paid), c.listState);
        EXPECT_EQ(listed(paid)["order_state"].toInt(), c.stateCode);
    }
    // Quitting and transferring close at the start; a slot is sold until its start.
    struct Gate {
        const char *name;
        qint64 at;
        QString method;
        Params params;
        int code;
    };
    // The bookings use courts 7 and 8, which this test has not touched, so the refusal at 14:00
    // comes from the time and not from a slot already taken.
    const Gate gates[] = {
        {"quit: a second before the start", start - 1, "vm.place.refundOrder", {{"order_id", paid}}, 0},
        {"a slot a second before its start",
         start - 1,
         kCreate,
         {{"pt_id", part(7, 14)}, {"pay_type", "1"}},
         0},
        {"a slot at its start", start, kCreate, {{"pt_id", part(8, 14)}, {"pay_type", "1"}}, 1002},
        {"transfer at the start",
         start,
         "vm.place.createMakeOver",
         {{"order_id", "200002"}, {"make_open", "1"}, {"make_amount", "10"}},
         0},
    };
    for (const Gate &g : gates) {
        SCOPED_TRACE(g.name);
        platform::Clock::setNow(double(g.at));
        EXPECT_EQ(call(g.method, g.params).code, g.code);
    }
    // The complaint window: open at its last second, closed at 86,400 s, as the card.
    const QString finished = "200102";
    const qint64 finishedEnd = detail(finished)["end_time"].toString().toLongLong();
    // The closed side is tried first on purpose. An order takes one complaint, so after an
    // accepted one a refusal would prove nothing about the window. The clock then goes back one
    // second and the same request is taken.
    platform::Clock::setNow(double(finishedEnd + devserver::kComplaintWindow));
    EXPECT_EQ(call("vm.place.userComplainMakeOverOrder", {{"order_id", finished}, {"described", "x"}}).code,
              400);
    platform::Clock::setNow(double(finishedEnd + devserver::kComplaintWindow - 1));
    EXPECT_EQ(call("vm.place.userComplainMakeOverOrder", {{"order_id", finished}, {"described", "x"}}).code,
              0);
}

// Transfer amounts: above 0, at most two decimals, at most 99999.99.
TEST_F(StoreJourneyTest, TransferAmounts)
{
    signIn(kUser);
    // The refused values miss the rule in different ways: 100000 is too large, while 99999.991 has
    // a third decimal. The two accepted ones, 0.01 and 99999.99, are the ends of the range.
    const struct {
        const char *amount;
        bool taken;
    } cases[] = {{"0", false},         {"0.00", false}, {"1.234", false}, {"100000", false},
                 {"99999.991", false}, {"-1", false},   {"0.01", true},   {"99999.99", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        // A fresh paid order each time: a transfer opens on a paid, unplayed one.
        const Answer made = call(kCreate, {{"pt_id", part(7, 17, 1)}, {"pay_type", "3"}});
        ASSERT_EQ(made.code, 0) << made.msg.toStdString();
        const QString id = made.data["order_id"][0].toString();
        const Answer a = call("vm.place.createMakeOver",
                              {{"order_id", id}, {"make_open", "1"}, {"make_amount", c.amount}});
        EXPECT_EQ(a.code, c.taken ? 0 : 400) << a.msg.toStdString();
        if (!c.taken) {
            EXPECT_EQ(a.msg, "请输入正确的转让金额");
        }
        // Not checked, because a refused amount opened no transfer to cancel. Both clean-up calls
        // are needed before the next round, which books the same slot and expects a fresh paid
        // order there.
        call("vm.place.cancelMakeOver", {{"order_id", id}});
        call("vm.place.refundOrder", {{"order_id", id}}); // the slot free again
    }
    // A change of price goes by the same rule.
    const Answer made = call(kCreate, {{"pt_id", part(8, 16, 1)}, {"pay_type", "3"}});
    const QString id = made.data["order_id"][0].toString();
    ASSERT_EQ(
        call("vm.place.createMakeOver", {{"order_id", id}, {"make_open", "1"}, {"make_amount", "10"}}).code,
        0);
    // The refused change must leave the transfer open, as the next request changes the price of
    // the same one and has to succeed.
    EXPECT_EQ(
        call("vm.place.setMakeOver", {{"order_id", id}, {"make_open", "1"}, {"make_amount", "100000"}}).code,
        400);
    EXPECT_EQ(
        call("vm.place.setMakeOver", {{"order_id", id}, {"make_open", "1"}, {"make_amount", "99999.99"}})
            .code,
        0);
}

// A retried createOrder (its answer lost) is the user's own order, not "sold".
TEST_F(StoreJourneyTest, ARetriedBookingIsTheSameOrder)
{
    signIn(kUser);
    // Two courts at the same hour. This makes two orders under one payment, which is why the ids
    // are compared as whole arrays and the pay id once.
    const QString chosen = part(3, 16) + "," + part(4, 16);
    const Answer first = call(kCreate, {{"pt_id", chosen}, {"pay_type", "1"}});
    ASSERT_EQ(first.code, 0);
    const Answer retry = call(kCreate, {{"pt_id", chosen}, {"pay_type", "1"}});
    EXPECT_EQ(retry.code, 0);
    EXPECT_EQ(retry.data["order_id"], first.data["order_id"]);
    EXPECT_EQ(retry.data["pay_info"]["pay_id"], first.data["pay_info"]["pay_id"]);
    // The seed's two unpaid orders plus the two just made give 4; a retry that booked again would
    // give 6.
    EXPECT_EQ(call(kList, {{"state", "1"}, {"page", "1"}, {"limit", "100"}}).data["list"].toArray().size(), 4)
        << "200001, 210001 and the two courts: nothing doubled";
    // The provider's notification told twice settles once: one entry code per slot.
    const QString payId = first.data["pay_info"]["pay_id"].toString();
    // Both calls must report success, so a repeated notification is answered like the first one.
    ASSERT_TRUE(devserver::settlePayment(server, payId));
    ASSERT_TRUE(devserver::settlePayment(server, payId));
    const QString order = first.data["order_id"][0].toString();
    // The first order covers one slot, so it has one code; a second settling that added another
    // would make the comma-separated list two long.
    EXPECT_EQ(detail(order)["pt_code"].toString().split(',').size(), 1);
    EXPECT_EQ(call(kCreate, {{"pt_id", chosen}, {"pay_type", "1"}}).data["pay_state"].toInt(), 2)
        << "a retry after the payment answers it paid";
    // Part of it, or someone else, is sold out.
    EXPECT_EQ(call(kCreate, {{"pt_id", part(3, 16)}, {"pay_type", "1"}}).code, 1002);
    // The same request that counts as a retry for its owner is a clash for another user: it is the
    // user together with the full set of slots that makes it a retry.
    signIn(42);
    EXPECT_EQ(call(kCreate, {{"pt_id", chosen}, {"pay_type", "1"}}).code, 1002);
}

// Venue 101 is described once: the order check, the venue page, the order detail and the
// teams tab give the same record, and its court count is the grid's.
TEST_F(StoreJourneyTest, OneVenueOneDescription)
{
    signIn(kUser);
    const QJsonObject page = call("vm.basic.gymDetail", {{"gym_id", "101"}}).data.toObject();
    const QJsonObject check =
        call("vm.place.verifyOrder", {{"pt_id", part(2, 13)}}).data["info"]["gym_info"].toObject();
    const QJsonObject order = call(kDetail, {{"order_id", "200002"}}).data["gym_info"].toObject();
    // Two empty objects are equal, so without this the comparisons below would pass even if the
    // calls had all failed.
    ASSERT_FALSE(page.isEmpty());
    EXPECT_EQ(check, page);
    EXPECT_EQ(order, page);
    const QJsonObject team = call("vm.team.detail", {{"team_id", "5001"}}).data.toObject();
    // The team detail is compared by its coordinates alone; the order check and the order detail
    // must match the page in every field.
    EXPECT_EQ(team["longitude"], page["longitude"]);
    EXPECT_EQ(team["latitude"], page["latitude"]);
    const QJsonArray grid =
        call("vm.placePart.getPlacePartList", {{"gym_id", "101"}, {"ball_id", "1"}, {"day", "2026-03-02"}})
            .data["placeList"]
            .toArray();
    // The grid's list has one entry per court, so its length is the count the venue page has to
    // show for its first ball type.
    EXPECT_EQ(page["ball"][0]["place_num"].toInt(), grid.size());
}

// A server on a kept folder: after a restart the same session is still signed in and sees
// the same orders; an ended session stays ended; a reset starts again from the seed.
TEST_F(StoreJourneyTest, SessionsAndOrdersOutliveARestart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    devserver::Options options = devserver::Options::forTests();
    options.dataDir = dir.path();
    auto kept = std::make_unique<devserver::DevServer>(options);
    // Captures by reference, so a change to the options takes effect at the next restart. It
    // destroys the old server before making the new one on the same folder. A failed ASSERT in
    // here leaves the lambda, not the test.
    auto restart = [&] {
        kept.reset();
        kept = std::make_unique<devserver::DevServer>(options);
        ASSERT_TRUE(kept->start());
        vesmar::test::useForClientLibrary(*kept);
    };
    ASSERT_TRUE(kept->start());
    vesmar::test::useForClientLibrary(*kept);
    // Kept in a variable because the test ends this session itself later on. The cookie is set
    // once and stays the same over the restarts, so being signed in afterwards depends on what the
    // server stored.
    const QString session = kept->createSession(kUser);
    QVUdpConfig::setupCookie(QStringLiteral("session_id=") + session);
    const Answer made = call(kCreate, {{"pt_id", part(2, 16, 1)}, {"pay_type", "3"}});
    ASSERT_EQ(made.code, 0) << made.msg.toStdString();
    const QString order = made.data["order_id"][0].toString();
    ASSERT_EQ(call("vm.place.cancelOrder", {{"order_id", "200001"}}).code, 0);
    const QJsonObject before = listed(order);

    restart();
    EXPECT_EQ(call("vm.Member.User.getUserInfo", {}).code, 0) << "still signed in";
    EXPECT_EQ(listed(order), before);
    EXPECT_EQ(agreedState("200001"), "已取消");
    EXPECT_TRUE(devserver::heldParts(*kept).contains(part(2, 16, 1)));
    // The paid order was the last one made before the restart, so the next id has to be one above
    // it.
    EXPECT_EQ(call(kCreate, {{"pt_id", part(2, 17, 1)}, {"pay_type", "1"}})
                  .data["order_id"][0]
                  .toString()
                  .toLongLong(),
              order.toLongLong() + 1)
        << "ids count on";

    // The client goes on sending the old cookie; the restarted server has to turn it down instead
    // of bringing the session back from the folder.
    kept->removeSession(session);
    restart();
    EXPECT_EQ(call("vm.Member.User.getUserInfo", {}).code, devserver::kCodeNotLoggedIn)
        << "ended stays ended";

    // The same folder again, but with its contents given up for the seed.
    options.reset = true;
    restart();
    // Asks the store directly, since the session has ended and a request would be refused before
    // it reached the orders.
    EXPECT_FALSE(devserver::findCourtOrder(*kept, kUser, order));
    ASSERT_TRUE(devserver::findCourtOrder(*kept, kUser, "200001"));
    // This order was cancelled before the first restart; unpaid again shows that the seed's state
    // came back and not just its id.
    EXPECT_EQ(devserver::findCourtOrder(*kept, kUser, "200001")->orderState, devserver::kCourtUnpaid);
    kept.reset();
    vesmar::test::useForClientLibrary(server);
}

} // namespace
