/*
 * Tests the organiser's side of teams: listing them, the status the clock gives them, the income
 * shown, and cancelling. Most tests send requests directly and compare the team with the orders
 * stored on the dev server; two open the list and detail pages to see that these show the same
 * state. The helpers act on behalf of whoever is signed in, so the order of sign-ins matters
 * throughout. Other users join through the public sign-up call, which produces the paid and unpaid
 * orders that a cancel must treat differently. Counts and ids rely on the seeded teams.
 */
#include "devserver/lib/handlers/TeamRecords.h"
#include "teams/TeamManageTestSupport.h"
#include "teams/organize/QVTeamManagerCell.h"

using namespace teammanage_test;
using vesmar::test::pumpUntil;

namespace {

class TeamManageServerTest : public TeamManageTest {
protected:
    // Meant for valid requests, since any other status counts as a failure here. The page size of
    // 20 explains the full first pages expected below.
    QJsonArray list(const QString &officer, const QString &page = "1")
    {
        const auto a = call(kMyList, {{"officer", officer}, {"page", page}, {"limit", "20"}});
        EXPECT_EQ(a.status, 0u) << a.msg.toStdString();
        return a.data.toObject().value("list").toArray();
    }
    // The reply's status is not checked: a refused request gives an empty object, whose numbers
    // read as 0 and texts as empty.
    QJsonObject detail(const QString &teamId)
    {
        return call(kMyDetail, {{"team_id", teamId}}).data.toObject().value("team_info").toObject();
    }
    // Another user takes a place in the team; pay kind 3 pays at once, 1 leaves it unpaid.
    QString join(qint64 uid, const QString &teamId, const QString &payType)
    {
        // The user is switched for the request and set back to the fixture user afterwards. A
        // caller that wants to go on as the joining user has to sign in again.
        signIn(uid);
        const auto a =
            call("vm.member.team.applyJoin",
                 {{"team_id", teamId}, {"number_boy", "1"}, {"number_girl", "0"}, {"pay_type", payType}});
        EXPECT_EQ(a.status, 0u) << a.msg.toStdString();
        signIn(kFixtureUser);
        return a.data.toObject().value("tm_id").toString();
    }
    // Returns a copy, so it is called again after each request to see the new state. An unknown id
    // throws, as value() does on an empty optional.
    devserver::TeamOrder order(const QString &tmId) { return devserver::findTeamOrder(server, tmId).value(); }
};

} // namespace

TEST_F(TeamManageServerTest, MyListByOfficerLatestStartFirst)
{
    signIn(kFixtureUser);
    struct Case {
        const char *officer;
        int firstPage, secondPage;
    };
    // The seeds and the form's seed team 5101.
    for (const Case &c : {Case{"0", 20, 8}, Case{"1", 20, 5}, Case{"2", 3, 0}}) {
        SCOPED_TRACE(c.officer);
        const QJsonArray first = list(c.officer), second = list(c.officer, "2");
        EXPECT_EQ(first.size(), c.firstPage);
        EXPECT_EQ(second.size(), c.secondPage);
        // Carried over from the first page to the second, so the order is checked across the page
        // break too. Equal start times are allowed.
        qint64 last = std::numeric_limits<qint64>::max();
        for (const QJsonArray &page : {first, second})
            for (const QJsonValue &v : page) {
                const QJsonObject t = v.toObject();
                const qint64 start = t.value("s_time").toString().toLongLong();
                EXPECT_LE(start, last) << t.value("team_id").toString().toStdString();
                last = start;
                if (QString(c.officer) != "0")
                    EXPECT_EQ(t.value("officer").toInt(), QString(c.officer).toInt());
            }
    }
    // An empty value is refused and not taken as "0", and so is text that merely begins with a
    // valid digit.
    for (const char *bad : {"3", "", "-1", "1'"}) {
        const auto a = call(kMyList, {{"officer", bad}, {"page", "1"}});
        EXPECT_EQ(a.code, 400) << bad;
        EXPECT_EQ(a.msg, "组队类型不正确");
    }
    // Pages count from 1.
    EXPECT_EQ(call(kMyList, {{"officer", "0"}, {"page", "0"}}).code, 400);
    signIn(10002);
    EXPECT_TRUE(list("0").isEmpty()) << "another user leads none of them";
    signOut();
    EXPECT_EQ(call(kMyList, {{"officer", "0"}}).code, 401);
}

// 2 stays; else 5 after the end, 4 after the deadline, 3 when full, 1.
TEST_F(TeamManageServerTest, StatusFromTheClock)
{
    const qint64 t = now();
    struct Case {
        int stored;
        qint64 deadline, end;
        int number, max;
        int status;
    };
    // The limits are inclusive: a deadline of exactly t gives 4 and an end of exactly t gives 5.
    // The third case is both full and past its deadline, and the deadline wins. A stored 3 or 4 is
    // worked out afresh and comes back as 1, while a stored 2 outlasts even the end.
    const Case cases[] = {{1, t + 10, t + 20, 1, 8, 1}, {1, t + 10, t + 20, 8, 8, 3},
                          {1, t, t + 20, 8, 8, 4},      {1, t - 1, t, 1, 8, 5},
                          {2, t - 1, t - 1, 1, 8, 2},   {3, t + 10, t + 20, 1, 8, 1},
                          {4, t + 10, t + 20, 1, 8, 1}};
    for (const Case &c : cases) {
        const QJsonObject team{{"status", c.stored},
                               {"deadline", c.deadline},
                               {"e_time", QString::number(c.end)},
                               {"number", c.number},
                               {"max_number", c.max}};
        EXPECT_EQ(devserver::teamStatusByClock(team, t), c.status) << c.stored << " " << c.number;
    }
    signIn(kFixtureUser);
    const std::pair<const char *, int> seeds[] = {{"5401", 1}, {"5402", 4}, {"5403", 3}, {"5404", 4},
                                                  {"5405", 2}, {"5406", 5}, {"5502", 3}, {"5503", 5}};
    // The same rule seen through the detail request, which must not return a stale stored status.
    for (const auto &[id, status] : seeds)
        EXPECT_EQ(detail(id).value("status").toInt(), status) << id;
    // After its end the open team reads as ended, on the card too.
    platform::Clock::advance(12 * 3600);
    const QJsonObject later = detail("5401");
    EXPECT_EQ(later.value("status").toInt(), 5);
    QVTeamManagerCell cell;
    cell.configList(team(later));
    EXPECT_EQ(cell.statusLabel()->text(), "活动已结束");
}

TEST_F(TeamManageServerTest, SettlementKeysFollowFeesAndRefunds)
{
    signIn(kFixtureUser);
    const QJsonObject settled = detail("5503");
    EXPECT_EQ(settled.value("settlement_state").toInt(), 2);
    EXPECT_EQ(settled.value("settlement_remark").toString(), "已结算至钱包");
    EXPECT_EQ(settled.value("settlement_amount").toString(), "120.00");
    const auto gym = call(kMyDetail, {{"team_id", "5503"}}).data.toObject().value("gym_info").toObject();
    EXPECT_EQ(gym.value("gym_name").toString(), "奥体中心综合馆");
    // Before anyone else joins, the income is 0.00 although the organiser already holds a place.
    const QJsonObject open = detail("5501");
    EXPECT_EQ(open.value("settlement_remark").toString(), "活动结束后3个工作日内结算");
    EXPECT_EQ(open.value("settlement_amount").toString(), "0.00");
    EXPECT_EQ(open.value("officer").toInt(), 2);
    EXPECT_EQ(open.value("is_refund").toInt(), 1);

    // One man paying at once adds his 30.00 and brings the number from 1 to 2.
    join(10002, "5501", "3");
    EXPECT_EQ(detail("5501").value("settlement_amount").toString(), "30.00");
    EXPECT_EQ(detail("5501").value("number").toInt(), 2);

    // This user has just paid for a place in the team and is still refused: membership does not
    // open the organiser's view.
    signIn(10002);
    const auto stranger = call(kMyDetail, {{"team_id", "5501"}});
    EXPECT_EQ(stranger.code, 400) << "only the organiser sees the income";
    EXPECT_EQ(call(kMyDetail, {{"team_id", "9999"}}).code, 1004);
}

TEST_F(TeamManageServerTest, LeaderCancelRefundsPaidOrdersAndCancelsUnpaidOnes)
{
    // Kind 3 gives a paid order and kind 1 an unpaid one, the two cases the cancel has to tell
    // apart.
    const QString paid = join(10002, "5409", "3");
    const QString unpaid = join(10003, "5409", "1");
    ASSERT_TRUE(order(paid).paid);
    ASSERT_FALSE(order(unpaid).paid);

    // teamorders: a paid member's call is a leave now; an unpaid member's is refused.
    signIn(10003);
    EXPECT_NE(call(kExitJoin, {{"team_id", "5409"}}).status, 0u) << "a member does not cancel the team";
    EXPECT_EQ(order(unpaid).state, 0);

    signIn(kFixtureUser);
    const auto cancelled = call(kExitJoin, {{"team_id", "5409"}});
    ASSERT_EQ(cancelled.status, 0u) << cancelled.msg.toStdString();
    // State 5 goes with a refund of the full amount. The unpaid order ends in state 7 with an
    // empty refund, as no money was taken.
    EXPECT_EQ(order(paid).state, 5);
    EXPECT_EQ(order(paid).refundAmount, order(paid).payAmount) << "refunded in full";
    EXPECT_EQ(order(unpaid).state, 7);
    EXPECT_TRUE(order(unpaid).refundAmount.isEmpty());
    EXPECT_EQ(detail("5409").value("status").toInt(), 2);
    EXPECT_EQ(detail("5409").value("settlement_amount").toString(), "0.00");

    // Repeating the cancel succeeds with the state already reached, so a client that lost the
    // first answer can ask again. The refund must not grow.
    const auto again = call(kExitJoin, {{"team_id", "5409"}});
    EXPECT_EQ(again.code, 0) << "a second cancel answers the state reached";
    EXPECT_EQ(again.data["status"].toInt(), 2);
    EXPECT_EQ(order(paid).refundAmount, order(paid).payAmount) << "refunded once";
    signIn(10004);
    const auto late =
        call("vm.member.team.applyJoin",
             {{"team_id", "5409"}, {"number_boy", "1"}, {"number_girl", "0"}, {"pay_type", "3"}});
    EXPECT_EQ(late.code, 400) << "no join after a cancel";
    signIn(10003);
    EXPECT_EQ(call("vm.member.team.payTeamApply", {{"tm_id", unpaid}, {"pay_type", "3"}}).code, 400)
        << "a cancelled order is not paid any more";
    // Team 5406 belongs to the same organiser, so the refusal is due to its having ended.
    signIn(kFixtureUser);
    const auto ended = call(kExitJoin, {{"team_id", "5406"}});
    EXPECT_EQ(ended.code, 400) << "an ended team is not cancelled";
}

// Another user joins: card and detail count 2 with the avatar, and the detail offers nothing.
TEST_F(TeamManageServerTest, AJoinedTeamShowsTwoAndNoButtons)
{
    // The join has to precede opening the list, which shows the team as it was when fetched.
    join(10002, "5401", "3");
    signIn(kFixtureUser);
    auto *page = openList(1);
    ASSERT_TRUE(pumpUntil([&] { return page->dataList().size() == 20; }));
    // The row depends on the start times, so it is searched by id; -1 means the team is not on the
    // first page.
    int row = -1;
    for (size_t i = 0; i < page->dataList().size(); ++i)
        if (page->dataList()[i]->teamId() == "5401")
            row = int(i);
    ASSERT_GE(row, 0);
    auto *card = vesmar::test::ownedCell<QVTeamManagerCell>(
        page->cellForRow(page->listTableView(), platform::IndexPath{0, row}), page->view());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->numLabel()->attributedText().string(), "已报名 2/8");
    EXPECT_EQ(card->memberView()->dataList().size(), 2u);
    auto *detailPage = openDetailFor("5401");
    ASSERT_TRUE(detailPage->detailItem());
    EXPECT_EQ(detailPage->detailItem()->currentNumber(), 2);
    EXPECT_EQ(detailPage->detailItem()->membersList().size(), 2u);
    EXPECT_TRUE(detailPage->cancelBtn()->isHidden());
    EXPECT_TRUE(detailPage->editBtn()->isHidden());
    // With both buttons hidden the table takes the whole view, with no strip left for a button
    // bar.
    EXPECT_EQ(detailPage->listTableView()->geometry(), detailPage->view()->rect());
}

// A team nobody joined is cancelled from its detail: "已取消", the lists reload, the page goes.
TEST_F(TeamManageServerTest, CancelFromTheDetailReloadsTheLists)
{
    signIn(kFixtureUser);
    openWindow();
    auto *pager = new QVTeamManagerController;
    nav->pushViewController(pager, false);
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kMyList) >= 1; }));
    // Index 2 is the list of assigned teams. Choosing it loads a second list, so two are loaded by
    // the time of the cancel.
    pager->categoryView()->selectItemAtIndex(2);
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kMyList) >= 2; }));
    auto *assigned = dynamic_cast<QVTeamManagerListController *>(pager->listContainerView()->list(2));
    ASSERT_TRUE(assigned);
    ASSERT_TRUE(pumpUntil([&] { return assigned->dataList().size() == 3; }));
    int row = -1;
    // Bounded by the three rows the wait above has made sure of.
    for (size_t i = 0; i < 3; ++i)
        if (assigned->dataList()[i]->teamId() == "5501")
            row = int(i);
    ASSERT_GE(row, 0);
    assigned->didSelectRow(assigned->listTableView(), platform::IndexPath{0, row});
    auto *detailPage = top<QVTeamDetailController>();
    ASSERT_TRUE(detailPage);
    ASSERT_TRUE(pumpUntil([&] { return detailPage->detailItem() != nullptr; }));
    EXPECT_FALSE(detailPage->cancelBtn()->isHidden()) << "assigned, refundable, one place";
    EXPECT_TRUE(detailPage->editBtn()->isHidden());
    // Taken before the tap, so that the requests made by the cancel itself are the ones counted.
    const int before = server.requestCount(kMyList);
    ASSERT_TRUE(vesmar::test::tap(detailPage->cancelBtn()));
    ASSERT_TRUE(pumpUntil([&] { return booking_test::hudText(detailPage->view()) == "已取消"; }));
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kMyList) >= before + 2; })) << "both lists reload";
    // The toast runs on the test clock, so moving it 2.1 seconds ends the toast without real
    // waiting.
    platform::Clock::advance(2.1);
    ASSERT_TRUE(pumpUntil([&] { return nav->topViewController() == pager; }))
        << "closed once the toast hides";
    // The reload replaces the list's items asynchronously, so the new status is polled for and
    // looked up by id.
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto &t : assigned->dataList())
            if (t->teamId() == "5501")
                return t->status() == 2;
        return false;
    }));
    const auto again = call(kExitJoin, {{"team_id", "5501"}});
    EXPECT_EQ(again.code, 0) << "the state reached";
    EXPECT_EQ(again.data["status"].toInt(), 2);
}

namespace devserver {
// Declared by hand, so the parameter types must match the definition or the link fails. The result
// tells whether an order was tied to the team.
bool releaseCourtOrderTeam(DevServer &server, const QString &teamId);
}

// The court order that launched a cancelled team may launch one again.
TEST_F(TeamManageServerTest, ACancelledTeamsCourtOrderIsLaunchableAgain)
{
    signIn(kFixtureUser);
    // Looks through three pages of 20, the first 60 orders. If the order is not found, the empty
    // object reads is_team as 0, which matches neither expected value, so a missing order cannot
    // pass.
    auto teamOf = [&](const QString &orderId) {
        for (int page = 1; page <= 3; ++page)
            for (const QJsonValue &v :
                 call("vm.place.getUserOrderList",
                      {{"state", "0"}, {"page", QString::number(page)}, {"limit", "20"}})
                     .data.toObject()
                     .value("list")
                     .toArray())
                if (v.toObject().value("order_id").toString() == orderId)
                    return v.toObject();
        return QJsonObject();
    };
    ASSERT_EQ(teamOf("210006").value("is_team").toInt(), 2);
    EXPECT_FALSE(devserver::releaseCourtOrderTeam(server, "5409")) << "no order launched that team";
    EXPECT_TRUE(devserver::releaseCourtOrderTeam(server, "5101"));
    // Releasing takes is_team from 2 back to 1 and clears the team id; the order would otherwise
    // still point to the old team.
    EXPECT_EQ(teamOf("210006").value("is_team").toInt(), 1);
    EXPECT_TRUE(teamOf("210006").value("team_id").toString().isEmpty());
}
