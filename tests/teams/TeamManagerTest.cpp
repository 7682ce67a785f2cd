/*
 * Checks the team management screens from the single card up to the tabbed pager. The card tests
 * feed JSON straight into a cell and read back its labels and colours, without a server. The list
 * tests sign in, open a page against the test server and count applied and dropped replies to know
 * when each request has been dealt with. Some replace the server's answer with made-up teams,
 * while the tab and row tests rely on the server's seeded teams and their exact numbers.
 */
#include "platform/ui/CategoryTitleView.h"
#include "platform/ui/ListContainerView.h"
#include "teams/TeamManageTestSupport.h"
#include "teams/join/QVTeamMakeMemberController.h"
#include "teams/organize/QVTeamDetailHeadView.h"
#include "teams/organize/QVTeamManagerCell.h"
#include "ui/UIColorTheme.h"

using namespace teammanage_test;
using vesmar::test::pumpUntil;

namespace {

class TeamManagerCardTest : public TeamManageTest {};
class TeamManagerListTest : public TeamManageTest {};

} // namespace

// The card's status on the test clock: times count only for 1, 3 and 4, both strictly.
TEST_F(TeamManagerCardTest, StatusTextColourAndLook)
{
    struct Case {
        int status;
        qint64 startIn, endIn;
        const char *text;
        bool green, greyed;
    };
    // A start equal to now has not begun and an end equal to now is no longer running, so the rows
    // with an offset of 0 both read as not started. An open team that is already over also falls
    // back to that text. For statuses 3 and 4 the running text wins over "full" or "closed" while
    // now lies between the times; statuses 2 and 5 ignore the times, and 0 and 6 are shown as
    // ended.
    const Case cases[] = {
        {1, 3600, 7200, "未开始", true, false},      {1, -3600, 3600, "进行中", true, false},
        {1, 0, 3600, "未开始", true, false},         {1, -7200, 0, "未开始", true, false},
        {1, -7200, -3600, "未开始", true, false},    {3, -3600, 3600, "进行中", true, false},
        {3, 3600, 7200, "报名已满", false, false},   {4, -3600, 3600, "进行中", true, false},
        {4, 3600, 7200, "报名已结束", false, false}, {2, -3600, 3600, "已取消", false, true},
        {5, -3600, 3600, "活动已结束", false, true}, {0, 3600, 7200, "活动已结束", false, true},
        {6, 3600, 7200, "活动已结束", false, true},
    };
    // One cell serves all the rows, so each configList must overwrite the look left by the row
    // before, such as grey from status 2 before the next case. The zero offsets also need the
    // clock to read the same here as in teamJson.
    QVTeamManagerCell cell;
    cell.resize(375, 172);
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.status).arg(c.startIn).arg(c.endIn).toStdString());
        cell.configList(team(teamJson(1, c.status, 1, c.startIn, c.endIn)));
        EXPECT_EQ(cell.statusLabel()->text(), c.text);
        EXPECT_EQ(cell.statusLabel()->textColor(),
                  c.green ? Theme::textGreenColor() : Theme::textLightGrayColor());
        EXPECT_EQ(cell.isGreyed(), c.greyed);
        EXPECT_EQ(cell.titleLabel()->textColor(),
                  c.greyed ? Theme::textLightGrayColor() : Theme::textBlackColor());
        EXPECT_EQ(cell.timeContainerView()->backgroundColor(),
                  c.greyed ? QColor(0xA7, 0xA7, 0xA7) : Theme::buttonNormalBackgroundColor());
    }
}

// Times past 2038 still compare: the clock and the team's times are 64-bit seconds.
TEST_F(TeamManagerCardTest, TimesAfter2038)
{
    // Set before any team is made, because teamJson reads the same clock. The value is above
    // 2147483647, the largest signed 32-bit number, so a narrowed time could not hold it.
    platform::Clock::setNow(2209000000.0); // 2040
    QVTeamManagerCell cell;
    cell.configList(team(teamJson(1, 1, 1, -3600, 3600)));
    EXPECT_EQ(cell.statusLabel()->text(), "进行中");
    cell.configList(team(teamJson(1, 4, 1, 3600, 7200)));
    EXPECT_EQ(cell.statusLabel()->text(), "报名已结束");
    QVTeamDetailHeadView head;
    // The head view joins the source and the status in one label, so officer 2 puts its text
    // before the running state.
    head.reloadHeadView(team(teamJson(1, 1, 2, -3600, 3600)));
    EXPECT_EQ(head.siteLabel()->text(), "平台指派-进行中");
}

TEST_F(TeamManagerCardTest, TextsSourceAndAReusedCardLosingTheGreyLook)
{
    QVTeamManagerCell cell;
    cell.resize(375, 172);
    QJsonObject json = teamJson(7, 2, 1);
    // The count label follows this number and not the member array: 3 here against eight members
    // below gives "3/8", while the strip still holds 8 entries.
    json["number"] = 3;
    json["level_name"] = "";
    QJsonArray members;
    for (int i = 0; i < 8; ++i)
        members.append(QJsonObject{{"uid", QString::number(20 + i)}, {"is_leader", i == 0 ? 1 : 0}});
    json["members"] = members;
    cell.configList(team(json));
    EXPECT_EQ(cell.sourceLabel()->text(), "我发起的");
    EXPECT_EQ(cell.stadiumNameLabel()->text(), "羽毛球 | 天鹅湖羽毛球馆");
    EXPECT_EQ(cell.numLabel()->attributedText().string(), "已报名 3/8");
    EXPECT_EQ(cell.levelLabel()->text(), "段位：无段位要求");
    EXPECT_EQ(cell.levelLabel()->textColor(), Theme::textLightGrayColor());
    EXPECT_EQ(cell.memberView()->dataList().size(), 8u) << "every member, no more tile";
    EXPECT_EQ(cell.sourceLabel()->backgroundColor(), QColor(0xF8, 0xF8, 0xF8));
    EXPECT_TRUE(cell.isGreyed());

    // Of the values tried, only officer 1 means launched by the user. Even the unknown 9 gets the
    // platform's text, so the label is not left empty or stale.
    for (const uint type : {0u, 2u, 9u}) {
        json["officer"] = int(type);
        cell.configList(team(json));
        EXPECT_EQ(cell.sourceLabel()->text(), "平台指派") << type;
    }
    // The same card for an open team with a level.
    cell.configList(team(teamJson(8, 1, 1)));
    EXPECT_FALSE(cell.isGreyed());
    EXPECT_EQ(cell.titleLabel()->textColor(), Theme::textBlackColor());
    EXPECT_EQ(cell.stadiumNameLabel()->textColor(), Theme::textBlackColor());
    EXPECT_EQ(cell.levelLabel()->text(), "段位：初级以上");
    EXPECT_EQ(cell.levelLabel()->textColor(), Theme::textOrangeColor());
    EXPECT_EQ(cell.sourceLabel()->textColor(), QColor(0xFF, 0x5A, 0x00));
    EXPECT_EQ(cell.timeContainerView()->backgroundColor(), Theme::buttonNormalBackgroundColor());
    EXPECT_EQ(cell.memberView()->dataList().size(), 1u);

    // The strip's tap reports the team shown now, and nothing without a callback.
    cell.clickMemeberView();
    // The click just above ran with no callback set and must do nothing. The next one has to hand
    // over team 8, the last one configured, and not team 7 from before the reuse.
    std::shared_ptr<QVTeamDetailItem> reported;
    cell.clickMemberViewBlock = [&](const std::shared_ptr<QVTeamDetailItem> &t) { reported = t; };
    cell.clickMemeberView();
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->teamId(), "8");
    cell.layoutSubviews();
    // The card is inset by 10 on the left and right and leaves 10 free below: 375 - 20 = 355 and
    // 172 - 10 = 162.
    EXPECT_EQ(cell.cardView()->geometry(), QRect(10, 0, 355, 162));
    // QRect::bottom() is one less than the real edge, hence the + 1. The label's edge lies at 154,
    // which is 18 above the cell's bottom and 8 above the card's.
    EXPECT_EQ(cell.levelLabel()->geometry().bottom() + 1 + 18, 172);
}

// Paging: 20 or more names the next page; a shorter reply keeps the footer for 9 rows or more.
TEST_F(TeamManagerListTest, PagingByReplySize)
{
    signIn(kFixtureUser);
    struct Case {
        int first;
        const char *pageAfter;
        bool footer, noMore;
    };
    // pageAfter is the page the next load will ask for. A full reply of 20 moves it to 2; 19
    // leaves it at 1 and marks the footer as having no more; 5 rows are too few for a footer at
    // all.
    const Case cases[] = {{20, "2", true, false}, {19, "1", true, true}, {5, "1", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        answerTeams(c.first);
        auto *page = openList(1);
        ASSERT_TRUE(settle(page, 1));
        EXPECT_EQ(page->dataList().size(), size_t(c.first));
        EXPECT_EQ(page->mParamers().value("page"), c.pageAfter);
        EXPECT_EQ(page->footerInstalled(), c.footer);
        EXPECT_EQ(page->footerNoMoreData(), c.noMore);
        // The request must still carry page 1, although the page's own parameters may by now hold
        // 2 for the next load.
        const auto sent = server.lastRequest(kMyList);
        EXPECT_EQ(sent->param("officer"), "1");
        EXPECT_EQ(sent->param("page"), "1");
        EXPECT_EQ(sent->param("limit"), "20");
        if (c.first == 20) {
            // New ids from 100 keep the second page apart from teams 1 to 20. It is full again, so
            // the rows add up to 40 and the next page becomes 3.
            answerTeams(20, 100);
            page->reqForListDataWithParamer(page->mParamers(), true);
            ASSERT_TRUE(settle(page, 2));
            EXPECT_EQ(server.lastRequest(kMyList)->param("page"), "2");
            EXPECT_EQ(page->dataList().size(), 40u);
            EXPECT_EQ(page->mParamers().value("page"), "3");
        }
        // Tears down this case's window, and openList opens a new one for the next. The page
        // pointer must not be used after this.
        window.reset();
    }
}

TEST_F(TeamManagerListTest, EmptyFailureRetryAndAFailedSecondPage)
{
    signIn(kFixtureUser);
    answerTeams(0);
    auto *page = openList(0);
    ASSERT_TRUE(settle(page, 1));
    auto *empty = placeholder(page->listTableView());
    // An empty but successful reply is told apart from a failure by the placeholder's type; only
    // the failure below offers a button to try again.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->type(), QVPlaceholderTypeNoRecommend);
    EXPECT_EQ(empty->titleLabel()->text(), "暂无数据");
    EXPECT_FALSE(empty->expandBtn() && empty->expandBtn()->isVisible()) << "the empty state has no button";
    shot("team-manage-empty");

    // The scripted code takes precedence over the handler that answerTeams installed, and it stays
    // in force until clearScript.
    server.setReplyCode(kMyList, 1001, "组队服务繁忙");
    page->refreshData();
    ASSERT_TRUE(settle(page, 2));
    // Looked up again after the refresh, since the placeholder for the empty state may have been
    // replaced.
    auto *failed = placeholder(page->listTableView());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->type(), QVPlaceholderTypeNoNetwork);
    EXPECT_EQ(failed->titleLabel()->text(), "组队服务繁忙");
    shot("team-manage-failure");
    // The script has to go before the tap, or the retry would get the same error again. The tap
    // itself sends the third request, which starts over at page 1.
    server.clearScript(kMyList);
    answerTeams(20);
    ASSERT_TRUE(vesmar::test::tap(failed->expandBtn()));
    ASSERT_TRUE(settle(page, 3));
    EXPECT_EQ(placeholder(page->listTableView()), nullptr);
    EXPECT_EQ(page->dataList().size(), 20u);
    EXPECT_EQ(server.lastRequest(kMyList)->param("page"), "1");

    // A failed second page keeps the rows and the page number, so the next load asks again.
    server.setReplyCode(kMyList, 1001, "组队服务繁忙");
    // The first page was full, so this asks for page 2 and fails. The failure still counts as
    // applied, which makes it reply 4.
    page->reqForListDataWithParamer(page->mParamers(), true);
    ASSERT_TRUE(settle(page, 4));
    EXPECT_EQ(page->dataList().size(), 20u);
    EXPECT_EQ(page->mParamers().value("page"), "2");
    EXPECT_EQ(placeholder(page->listTableView()), nullptr) << "a later page shows nothing";
    server.clearScript(kMyList);
    answerTeams(3, 200);
    // Page 2 is asked for a second time. Its 3 rows are added to the 20 kept, which gives 23.
    page->reqForListDataWithParamer(page->mParamers(), true);
    ASSERT_TRUE(settle(page, 5));
    EXPECT_EQ(server.lastRequest(kMyList)->param("page"), "2");
    EXPECT_EQ(page->dataList().size(), 23u);
}

// A fresh first page makes an older load-more reply stale: it is dropped, not appended.
TEST_F(TeamManagerListTest, AStaleReplyIsDropped)
{
    signIn(kFixtureUser);
    answerTeams(20);
    auto *page = openList(0);
    ASSERT_TRUE(settle(page, 1));
    // No events are pumped between this load and the notification, so the request for page 2 is
    // still waiting when the fresh first page is asked for.
    page->reqForListDataWithParamer(page->mParamers(), true);
    platform::NotificationCenter::defaultCenter().post(QVPageRefreshOfRefreshTeamManagerListNoti);
    // Three replies are due: the first load, the load-more and the refresh. The sum is awaited
    // because settle would not see the dropped one.
    ASSERT_TRUE(pumpUntil([&] { return page->appliedReplies() + page->droppedReplies() >= 3; }));
    EXPECT_EQ(page->droppedReplies(), 1);
    EXPECT_EQ(page->dataList().size(), 20u) << "the old second page was not mixed in";
    // The refresh returned 20 rows, so the next page is 2 again; had the stale reply been applied
    // as well, it would be 3.
    EXPECT_EQ(page->mParamers().value("page"), "2");
}

TEST_F(TeamManagerListTest, TabsAskByOfficerAndAReselectedTabReloads)
{
    signIn(kFixtureUser);
    openWindow();
    auto *pager = new QVTeamManagerController;
    nav->pushViewController(pager, false);
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kMyList) >= 1; }));
    // Gives a second, unwanted request time to show up before the count is checked for exactly 1.
    vesmar::test::pumpEvents();
    EXPECT_EQ(pager->title(), "组队管理");
    EXPECT_EQ(pager->categoryView()->selectedIndex(), 0);
    EXPECT_EQ(server.requestCount(kMyList), 1) << "the first tab loads once";
    EXPECT_EQ(server.lastRequest(kMyList)->param("officer"), "0");
    auto *all = dynamic_cast<QVTeamManagerListController *>(pager->listContainerView()->list(0));
    ASSERT_TRUE(all);
    ASSERT_TRUE(pumpUntil([&] { return all->dataList().size() == 20; }));
    shot("team-manage-all");
    // The seeds' cancelled and ended teams are further down: bring a greyed card into view.
    all->listTableView()->setContentOffset(QPointF(0, 172 * 14));
    shot("team-manage-greyed");
    all->reqForListDataWithParamer(all->mParamers(), true);
    // The seeds hold 28 teams for officer 0: 20 on the first page and 8 on the second. This load
    // also makes the request count 2, on which the sums in the loop below depend.
    ASSERT_TRUE(pumpUntil([&] { return all->dataList().size() == 28; }));

    const QString tabs[] = {"1", "2"};
    for (int i = 1; i <= 2; ++i) {
        pager->categoryView()->selectItemAtIndex(i);
        // Two requests went out before the loop, so tab 1 brings the count to 3 and tab 2 to 4.
        // Waiting for "at least" and then checking for the exact number catches a page that loads
        // twice.
        ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kMyList) >= i + 2; }));
        EXPECT_EQ(server.lastRequest(kMyList)->param("officer"), tabs[i - 1]);
        auto *list = dynamic_cast<QVTeamManagerListController *>(pager->listContainerView()->list(i));
        ASSERT_TRUE(list);
        ASSERT_TRUE(pumpUntil([&] { return list->appliedReplies() >= 1; }));
        vesmar::test::pumpEvents();
        EXPECT_EQ(server.requestCount(kMyList), i + 2) << "a new tab's page loads once";
        EXPECT_EQ(list->droppedReplies(), 0);
        EXPECT_EQ(list->dataList().size(), i == 1 ? 20u : 3u);
        shot(i == 1 ? "team-manage-launched" : "team-manage-assigned");
    }
    // The list held 28 rows, so seeing 20 proves that the reselected tab replaced them with its
    // first page; the wait cannot pass on the old rows.
    pager->categoryView()->selectItemAtIndex(0);
    ASSERT_TRUE(pumpUntil([&] { return all->dataList().size() == 20; })) << "back to its first page";
    EXPECT_EQ(server.lastRequest(kMyList)->param("officer"), "0");
    EXPECT_EQ(server.lastRequest(kMyList)->param("page"), "1");
}

TEST_F(TeamManagerListTest, RowAndStripOpenDetailAndMembers)
{
    signIn(kFixtureUser);
    auto *page = openList(2);
    // The rows come from the seeds, where officer 2 has three teams, so index 2 below is the last
    // one.
    ASSERT_TRUE(pumpUntil([&] { return page->dataList().size() == 3; }));
    page->openMembers(page->dataList()[2]);
    auto *members = top<QVTeamMakeMemberController>();
    ASSERT_TRUE(members);
    EXPECT_EQ(members->dataList().size(), page->dataList()[2]->membersList().size());
    // Back to the list first, so that the detail page found next on top comes from the row and not
    // from the strip.
    nav->popViewController(false);
    vesmar::test::pumpEvents();
    page->didSelectRow(page->listTableView(), platform::IndexPath{0, 0});
    auto *detail = top<QVTeamDetailController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->teamId(), page->dataList()[0]->teamId());
}
