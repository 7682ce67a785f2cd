/*
 * Checks the organiser's team page from two sides: cells, header and button rule fed directly with
 * JSON teams, and the whole page run against the in-process server. Teams come from teamJson with
 * single keys overwritten, so a test changes just the value it is about. Tests of the whole page
 * sign in, open it through openDetail or openDetailFor, and then read its buttons, table and
 * toasts. Server replies are scripted before the load or tap they should affect. Views reused over
 * several cases also show that a reload replaces what the previous team left.
 */
#include "model/QVMapStadiumItem.h"
#include "teams/TeamManageTestSupport.h"
#include "teams/join/QVTeamMakeMemberController.h"
#include "teams/organize/QVTeamDetailCell.h"
#include "teams/organize/QVTeamDetailHeadView.h"
#include "teams/organize/QVTeamDetailMemberCell.h"
#include "teams/organize/QVTeamDetailPriceCell.h"
#include "teams/organize/QVTeamDetailTextCell.h"
#include "ui/UIColorTheme.h"

using namespace teammanage_test;
using booking_test::hudText;
using vesmar::test::pumpUntil;

namespace {
class OrganiserDetailTest : public TeamManageTest {};

// The object comes in by value, so the caller's JSON is untouched. The flag is written as the
// number 1 or 0, not as a JSON boolean.
QJsonObject withRefund(QJsonObject t, bool refund)
{
    t["is_refund"] = refund ? 1 : 0;
    return t;
}
} // namespace

TEST_F(OrganiserDetailTest, ButtonsByStatusSourceNumberAndRefund)
{
    struct Case {
        int status, officer, number;
        bool refund, cancel, edit;
    };
    // Statuses 1 and 4 give both buttons for officer 1 or 0 while number is 0 or 1; a number of 2
    // takes both away. With officer 2, cancel needs refund and edit is never offered: {1, 2, 1}
    // with refund has cancel, {4, 2, 1} without has nothing. Status 3 keeps only edit, even at
    // number 5, and not for officer 2. Statuses 2, 5 and 6 offer neither, although refund is on in
    // their rows.
    const Case cases[] = {
        {1, 1, 1, false, true, true},  {4, 1, 0, false, true, true},  {1, 1, 2, true, false, false},
        {4, 0, 1, false, true, true},  {1, 2, 1, true, true, false},  {4, 2, 1, false, false, false},
        {1, 2, 2, true, false, false}, {2, 1, 1, true, false, false}, {3, 1, 5, false, false, true},
        {3, 0, 5, false, false, true}, {3, 2, 1, true, false, false}, {5, 1, 1, true, false, false},
        {6, 1, 1, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QString("%1/%2/%3/%4").arg(c.status).arg(c.officer).arg(c.number).arg(c.refund).toStdString());
        QJsonObject j = withRefund(teamJson(1, c.status, c.officer), c.refund);
        j["number"] = c.number;
        // The rule is asked of the controller class with just a team, so these thirteen rows need
        // no page, window or server.
        const auto b = QVTeamDetailController::buttonsFor(*team(j));
        EXPECT_EQ(b.cancel, c.cancel);
        EXPECT_EQ(b.edit, c.edit);
    }
}

// The three layouts on the page: both buttons side by side, one full width, none.
TEST_F(OrganiserDetailTest, BottomLayouts)
{
    signIn(kFixtureUser);
    struct Case {
        int status, officer, number;
        const char *shotName;
    };
    const Case cases[] = {{1, 1, 1, "team-organiser-two"},
                          {3, 1, 4, "team-organiser-one"},
                          {1, 1, 2, "team-organiser-none"},
                          {2, 1, 1, "team-organiser-cancelled"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shotName);
        QJsonObject j = teamJson(4101, c.status, c.officer);
        j["number"] = c.number;
        j["describe"] = "周末一起打球，新手友好。";
        j["settlement_amount"] = "120.00";
        j["settlement_remark"] = "活动结束后3个工作日内结算";
        auto *page = openDetail(j);
        ASSERT_TRUE(page->detailItem());
        const int w = page->view()->width(), h = page->view()->height();
        const int bottom = h - 43; // a notched phone keeps 43 below the buttons
        auto *cancel = page->cancelBtn();
        auto *edit = page->editBtn();
        if (!cancel->isHidden() && !edit->isHidden()) {
            // Equal halves of an odd width round to the point.
            EXPECT_EQ(cancel->geometry().topLeft(), QPoint(17, bottom - 44));
            // The 54 is 17 at each side plus the gap of 20. On a 375 wide view each half is (375 -
            // 54) / 2 = 160.5, which no integer rectangle can hold, hence the tolerance of 1 here
            // and in the three checks below.
            EXPECT_NEAR(cancel->width(), (w - 54) / 2.0, 1.0);
            EXPECT_NEAR(edit->width(), cancel->width(), 1.0);
            // QRect::right() is x + width - 1, so 1 is added to get the real edge; bottom() below
            // needs the same.
            EXPECT_NEAR(edit->geometry().right() + 1, w - 17, 1.0);
            EXPECT_NEAR(edit->x() - (cancel->geometry().right() + 1), 20, 1.0);
            EXPECT_EQ(edit->height(), 44);
            // The table ends 12 above the buttons, which are 44 high, so that its last row is not
            // covered by them.
            EXPECT_EQ(page->listTableView()->geometry().bottom() + 1, bottom - 44 - 12);
        } else if (!edit->isHidden()) {
            EXPECT_EQ(edit->geometry(), QRect(17, bottom - 44, w - 34, 44));
            EXPECT_EQ(page->listTableView()->geometry().bottom() + 1, bottom - 44 - 12);
        } else {
            // A page with cancel alone would also come to this branch and fail here; none of the
            // four cases is meant to produce that layout.
            EXPECT_TRUE(cancel->isHidden());
            EXPECT_EQ(page->listTableView()->geometry(), page->view()->rect());
        }
        // The rows do not depend on the buttons: eight in the first section and one in the second,
        // for each of the four teams.
        EXPECT_EQ(page->dataList(), (QList<QStringList>{{"0", "1", "2", "3", "4", "5", "6", "7"}, {"8"}}));
        shot(c.shotName);
        nav->popViewController(false);
        // Lets the events left by the pop run before the next case pushes its page.
        vesmar::test::pumpEvents();
    }
}

TEST_F(OrganiserDetailTest, BadgeBySourceStatusAndClock)
{
    struct Case {
        int status, officer;
        qint64 startIn, endIn;
        const char *text;
        bool gray;
    };
    // The clock counts for status 1 only. A start of exactly 0 is still 未开始, one of -3600 with the
    // end ahead is 进行中, and once the end has passed too (-7200, -3600) the text is 未开始 again. The
    // other statuses have one text each and the gray image. Officer 0 reads 平台指派 like officer 2,
    // though for the buttons it goes with officer 1.
    const Case cases[] = {
        {1, 1, 3600, 7200, "我发起的-未开始", false},     {1, 1, -3600, 3600, "我发起的-进行中", false},
        {1, 2, 0, 3600, "平台指派-未开始", false},        {1, 0, -7200, -3600, "平台指派-未开始", false},
        {2, 1, 3600, 7200, "我发起的-已取消", true},      {3, 1, -3600, 3600, "我发起的-报名已满", true},
        {4, 2, -3600, 3600, "平台指派-报名已结束", true}, {5, 1, 3600, 7200, "我发起的-活动已结束", true},
        {6, 2, 3600, 7200, "平台指派-活动已结束", true},
    };
    QVTeamDetailHeadView head;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        head.reloadHeadView(team(teamJson(1, c.status, c.officer, c.startIn, c.endIn)));
        EXPECT_EQ(head.siteLabel()->text(), c.text);
        EXPECT_EQ(head.siteContainerView()->imageName(),
                  c.gray ? "icon_common_num_bg_gray" : "icon_common_num_bg");
    }
    // The header grows with a long name.
    QJsonObject j = teamJson(1);
    // The comma operator makes the reload run before the height is measured; the value kept is the
    // height.
    const int oneLine = (head.reloadHeadView(team(j)), head.heightForWidth(375));
    // The fixed parts add up to 81, and the title counts for at least 20, so the header is never
    // below 101 here however small the font.
    EXPECT_EQ(oneLine,
              9 + 26 + 23 + std::max(20, head.titleLabel()->sizeThatFits(QSize(345, 1000)).height()) + 23);
    // Sixty full-width characters cannot fit in one line of 345, so the title has to wrap.
    j["team_name"] = QString(60, QChar(0x7403));
    head.reloadHeadView(team(j));
    EXPECT_GT(head.heightForWidth(375), oneLine + 20);
}

// The fee line's supply note is about shuttlecocks: none for a table-tennis team.
TEST_F(OrganiserDetailTest, ATableTennisTeamsFeeLineNamesNoShuttlecocks)
{
    auto gym = std::make_shared<QVMapStadiumItem>();
    gym->setStadiumName("逍遥津全民健身中心");
    QVTeamDetailCell cell;
    // Both values of supplies are tried, as for badminton each adds its own note. Here the text
    // must end after the prices, with no semicolon left behind.
    for (const int supplies : {1, 2}) {
        QJsonObject j = teamJson(1);
        j["supplies"] = supplies;
        j["ball_id"] = "3";
        j["ball_name"] = "乒乓球";
        cell.configList(team(j), gym, 0);
        EXPECT_EQ(cell.infoLabel()->attributedText().string(), "男¥30/人;女¥20/人") << supplies;
    }
}

TEST_F(OrganiserDetailTest, RowTexts)
{
    auto gym = std::make_shared<QVMapStadiumItem>();
    gym->setStadiumName("天鹅湖羽毛球馆");
    QJsonObject j = teamJson(1);
    j["supplies"] = 2;
    j["refund_cfg_text"] = "活动前24小时全额退款";
    j["is_refund"] = 1;
    j["deadline"] = 1772503230; // 2026-03-03 10:00:30 Shanghai
    QVTeamDetailCell cell;
    // One cell serves all the calls, and each call overwrites it. A title must therefore be read
    // straight after the info() call it belongs to.
    auto info = [&](uint kind, const QJsonObject &json) {
        cell.configList(team(json), gym, kind);
        return cell.infoLabel()->attributedText().string();
    };
    EXPECT_EQ(info(0, j), "男¥30/人;女¥20/人;(提供羽毛球)");
    EXPECT_EQ(cell.titleLabel()->text(), "费用：");
    EXPECT_EQ(info(2, j), "天鹅湖羽毛球馆-羽毛球(3号场)");
    EXPECT_EQ(info(4, j), "初级以上");
    EXPECT_EQ(info(5, j), "活动前24小时全额退款");
    EXPECT_EQ(info(6, j), "2026-03-03 10:00") << "minutes, no seconds";
    EXPECT_EQ(cell.titleLabel()->text(), "报名截止：");
    // A copy, since j is used again for the member, price and text rows below.
    QJsonObject k = j;
    k["supplies"] = 1;
    // An empty court name drops the brackets as well, so the venue line ends at the sport instead
    // of showing "()".
    k["place_name"] = "";
    k["level_name"] = "";
    k["is_refund"] = 0;
    EXPECT_TRUE(info(0, k).endsWith("(自备羽毛球)"));
    EXPECT_EQ(info(2, k), "天鹅湖羽毛球馆-羽毛球");
    EXPECT_EQ(info(4, k), "无段位要求");
    EXPECT_EQ(info(5, k), "不可退");
    // Kind 3 belongs to the member row: the labels stay as they were.
    EXPECT_EQ(info(3, k), "不可退");
    EXPECT_EQ(cell.titleLabel()->text(), "退订规则：");

    QVTeamDetailMemberCell members;
    QJsonObject m = j;
    // The count is 9 while only two members are listed, which shows that "9/10" is taken from
    // number and max_number and not from the length of the list.
    m["number"] = 9;
    m["max_number"] = 10;
    m["members"] = QJsonArray{QJsonObject{{"uid", "1"}, {"is_leader", 1}}, QJsonObject{{"uid", "2"}}};
    members.configList(team(m));
    EXPECT_EQ(members.infoLabel()->text(), "9/10");
    EXPECT_EQ(members.memberView()->dataList().size(), 2u);

    struct Amount {
        const char *amount;
        const char *shown;
        int state;
        bool orange;
    };
    // Trailing zeros go, but decimals that matter stay: "120.00" becomes ¥120 and "12.35" is kept
    // whole. Orange belongs to state 2 alone; 0, 1 and 3 are light gray.
    const Amount amounts[] = {{"120.00", "¥120", 2, true},
                              {"12.5", "¥12.5", 1, false},
                              {"12.35", "¥12.35", 0, false},
                              {"0", "¥0", 3, false}};
    QVTeamDetailPriceCell price;
    for (const Amount &a : amounts) {
        SCOPED_TRACE(a.amount);
        QJsonObject p = j;
        p["settlement_amount"] = a.amount;
        p["settlement_state"] = a.state;
        p["settlement_remark"] = "已结算至钱包";
        price.configList(team(p));
        EXPECT_EQ(price.priceLabel()->text(), a.shown);
        EXPECT_EQ(price.infoLabel()->textColor(),
                  a.orange ? Theme::textOrangeColor() : Theme::textLightGrayColor());
    }
    QVTeamDetailTextCell text;
    // The team has no key but the description, and the tags must come out as typed characters
    // instead of being taken as markup.
    text.configList(team(QJsonObject{{"describe", "<b>不是标记</b>"}}));
    EXPECT_EQ(text.infoLabel()->attributedText().string(), "<b>不是标记</b>");
}

TEST_F(OrganiserDetailTest, LoadFailureRetriesAndTheMemberRowOpensTheList)
{
    signIn(kFixtureUser);
    // Scripted before the page exists, because the page sends its first load on opening.
    server.setReplyCode(kMyDetail, 1001, "组队服务繁忙");
    openWindow();
    auto *page = openDetailFor("5401");
    auto *failed = placeholder(page->view());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->titleLabel()->text(), "组队服务繁忙");
    EXPECT_EQ(page->listTableView(), nullptr) << "nothing is built before a reply";
    // The script has to go before the tap, or the retry would get the same error again.
    server.clearScript(kMyDetail);
    ASSERT_TRUE(vesmar::test::tap(failed->expandBtn()));
    ASSERT_TRUE(pumpUntil([&] { return page->detailItem() != nullptr; }));
    EXPECT_EQ(placeholder(page->view()), nullptr);
    EXPECT_EQ(server.lastRequest(kMyDetail)->param("team_id"), "5401");
    // Rows are numbered as in dataList, so row 3 of section 0 is the member row and row 2 is an
    // ordinary one.
    page->didSelectRow(page->listTableView(), platform::IndexPath{0, 2});
    EXPECT_EQ(nav->topViewController(), page) << "other rows do nothing";
    page->didSelectRow(page->listTableView(), platform::IndexPath{0, 3});
    auto *members = top<QVTeamMakeMemberController>();
    ASSERT_TRUE(members);
    EXPECT_EQ(members->dataList().size(), page->detailItem()->membersList().size());
    EXPECT_TRUE(members->isLeader());
}

TEST_F(OrganiserDetailTest, CancelFailureKeepsThePage)
{
    signIn(kFixtureUser);
    server.setReplyCode(kExitJoin, 1001, "取消失败");
    server.setDelay(kExitJoin, 0.5); // the loading text is looked at after the tap's events
    auto *page = openDetailFor("5409");
    ASSERT_FALSE(page->cancelBtn()->isHidden());
    ASSERT_TRUE(vesmar::test::tap(page->cancelBtn()));
    EXPECT_EQ(hudText(page->view()), "取消组队中");
    // The failure text replaces the loading text on the same view, so waiting for it also waits
    // out the delayed reply.
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == "取消失败"; }));
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_FALSE(page->cancelBtn()->isHidden());
}
