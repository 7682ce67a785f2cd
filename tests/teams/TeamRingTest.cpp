/*
 * Walks two whole journeys through the real screens against the fixture's dev server: a team is
 * created, found in the lists and edited, and a team launched from a court order is cancelled with
 * a refund. The screens load and save through requests, so each step waits with pumpUntil for its
 * result before the next one uses it. Where the screen alone is not proof enough, the tests read
 * the server's own records.
 */
#include "devserver/lib/handlers/TeamRecords.h"
#include "model/QVBaseBallItem.h"
#include "model/QVMapStadiumItem.h"
#include "orders/list/QVCourtOrderListController.h"
#include "teams/TeamManageTestSupport.h"
#include "teams/organize/QVTeamBuildController.h"

using namespace teammanage_test;
using vesmar::test::pumpUntil;

namespace {

class TeamRingTest : public TeamManageTest {
protected:
    QVTeamManagerListController *page(QVTeamManagerController *pager, int index)
    {
        // Null if the page does not exist yet or has another type, so callers test the result
        // before they use it.
        return dynamic_cast<QVTeamManagerListController *>(pager->listContainerView()->list(index));
    }
    static int rowOf(QVTeamManagerListController *list, const QString &teamId)
    {
        for (size_t i = 0; i < list->dataList().size(); ++i)
            if (list->dataList()[i]->teamId() == teamId)
                return int(i);
        // A missing team gives -1, which a waiting condition simply treats as not there yet, for
        // example while a list reloads.
        return -1;
    }
};

} // namespace

// The ring: a new team lands on "全部"; its detail's "编辑" edits it and returns to the
// reloaded lists.
TEST_F(TeamRingTest, ANewTeamLandsOnAllAndAnEditReturnsToTheReloadedLists)
{
    signIn(kFixtureUser);
    openWindow();
    auto *form = new QVTeamBuildController;
    // 0 opens the form for a new team; the same class reports 1 when it is reached from the
    // detail's edit button.
    form->setBuildType(0);
    nav->pushViewController(form, false);
    vesmar::test::pumpEvents();
    auto venue = QVMapStadiumItem::jsonMapper().fromJson(
        QJsonObject{{"gym_id", "101"},
                    {"gym_name", "天鹅湖羽毛球馆"},
                    {"ball", QJsonArray{QJsonObject{{"ball_id", "1"}, {"ball_name", "羽毛球"}}}}});
    auto ball = std::make_shared<QVBaseBallItem>();
    ball->setBallId("1");
    ball->setBallName("羽毛球");
    // Later than every seed, so it heads the list.
    form->setBeginDateText("2026-3-25 19:00");
    form->setPlayTime(2);
    form->setSelectedStadiumItem(venue);
    form->setSelectBallItem(ball);
    form->setActivityName("月底羽毛球局");
    form->setBoyPriceText(QString("30"));
    form->setGirlPriceText(QString("20"));
    form->setNumberText("8");
    // Two hours before the 19:00 start, so this is not the end of play; the length of play is
    // given apart, by setPlayTime.
    form->setEndDateText("2026-3-25 17:00");
    form->setRemarkInfoText("一起打球");
    // The fields were set in code, not typed, so the button state is refreshed by hand before
    // applying.
    form->configApplyBtnStatus();
    form->clickApplyBtn();
    ASSERT_TRUE(pumpUntil([&] { return qobject_cast<QVTeamManagerController *>(nav->topViewController()); }));
    auto *pager = qobject_cast<QVTeamManagerController *>(nav->topViewController());
    vesmar::test::pumpEvents();
    // The pager can be on top before its first list exists or has loaded, so the null check must
    // come first.
    ASSERT_TRUE(pumpUntil([&] { return page(pager, 0) && !page(pager, 0)->dataList().empty(); }));
    auto *all = page(pager, 0);
    // The server gave out this id, so the test reads it from the list and uses it to find the same
    // team after the edit.
    const QString newId = all->dataList().front()->teamId();
    EXPECT_EQ(all->dataList().front()->teamName(), "月底羽毛球局");
    EXPECT_FALSE(devserver::findTeam(server, newId).isEmpty()) << "the team the form made";

    all->didSelectRow(all->listTableView(), platform::IndexPath{0, 0});
    auto *detail = top<QVTeamDetailController>();
    ASSERT_TRUE(detail);
    // The edit button is judged only after the detail has loaded.
    ASSERT_TRUE(pumpUntil([&] { return detail->detailItem() != nullptr; }));
    ASSERT_FALSE(detail->editBtn()->isHidden());
    ASSERT_TRUE(vesmar::test::tap(detail->editBtn()));
    auto *edit = top<QVTeamBuildController>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->buildType(), 1u);
    ASSERT_TRUE(pumpUntil([&] { return edit->tableView() != nullptr; }));
    vesmar::test::pumpEvents();
    EXPECT_EQ(edit->activityName(), "月底羽毛球局");
    // Taken before saving. The lists were loaded earlier, so only a rise above this count proves a
    // reload.
    const int before = server.requestCount(kMyList);
    edit->setNumberText("10");
    edit->configApplyBtnStatus();
    edit->clickApplyBtn();
    // Compares with the same pager object, so both the edit form and the detail must have been
    // popped.
    ASSERT_TRUE(pumpUntil([&] { return nav->topViewController() == pager; })) << "back past the detail";
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kMyList) > before; })) << "the lists reload";
    // rowOf goes first: it is 0 only when the list has a first row, which keeps front() off an
    // empty list.
    ASSERT_TRUE(
        pumpUntil([&] { return rowOf(all, newId) == 0 && all->dataList().front()->maxNumber() == 10; }));
}

// A member paid into the team launched from court order 210006; cancelling it on the order
// card refunds the member in full and frees the order to launch again.
TEST_F(TeamRingTest, ACourtOrdersTeamCancelledOnItsCardRefundsTheMember)
{
    // The member joins in a session of their own; the order's owner signs in afterwards to cancel.
    signIn(10002);
    const auto joined =
        call("vm.member.team.applyJoin",
             {{"team_id", "5101"}, {"number_boy", "1"}, {"number_girl", "0"}, {"pay_type", "3"}});
    ASSERT_EQ(joined.status, 0u) << joined.msg.toStdString();
    const QString tmId = joined.data.toObject().value("tm_id").toString();
    ASSERT_TRUE(devserver::findTeamOrder(server, tmId)->paid);

    signIn(kFixtureUser);
    openWindow();
    auto *list = new QVCourtOrderListController;
    list->setListType(0);
    nav->pushViewController(list, false);
    // Shared ownership keeps this item alive even if the list replaces its items on reload.
    std::shared_ptr<QVCourtOrderListItem> order;
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto &o : list->dataList())
            if (o->orderId() == "210006")
                order = o;
        return order != nullptr;
    }));
    EXPECT_EQ(order->teamId(), "5101");
    list->reqForCancelTeam(order);
    ASSERT_TRUE(pumpUntil([&] { return devserver::findTeamOrder(server, tmId)->state == 5; }));
    const devserver::TeamOrder member = *devserver::findTeamOrder(server, tmId);
    EXPECT_EQ(member.refundAmount, member.payAmount);
    // The equality above would also hold for two empty amounts, so the sum itself is pinned too.
    EXPECT_EQ(member.refundAmount, "30.00");
    // Searches the list anew, because the item held in order may date from before the reload.
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto &o : list->dataList())
            if (o->orderId() == "210006")
                return o->isTeam() == 1;
        return false;
    })) << "the card offers a new team again";
    const auto detail = call(kMyDetail, {{"team_id", "5101"}}).data.toObject().value("team_info").toObject();
    EXPECT_EQ(detail.value("status").toInt(), 2);
    // The order is free again, but the cancelled team itself stays closed and refuses an edit.
    EXPECT_EQ(call("vm.member.team.edit", {{"team_id", "5101"}, {"team_name", "再开"}}).msg, "组队已取消");
}
