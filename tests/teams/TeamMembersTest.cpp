/*
 * Covers who may call whom in a team's member list, the texts on member and order cards, and the
 * page shown after a team payment. Most checks feed made-up members or order JSON straight into
 * cells and pages; the finished page is driven through the test server, first with an error and
 * then with an answer. Phone calls are caught as URLs instead of leaving the app. The last test
 * only renders the screens and checks that each picture was written.
 */
#include "booking/PayTestSupport.h"
#include "model/QVTeamOrderListItem.h"
#include "platform/Application.h"
#include "platform/Screen.h"
#include "platform/ui/NavigationBar.h"
#include "teams/join/QVTeamMakeJoinController.h"
#include "teams/join/QVTeamMakeMemberCell.h"
#include "teams/join/QVTeamMakeMemberController.h"
#include "teams/join/QVTeamMakePayFinishController.h"
#include "teams/join/QVTeamMakePayFinishListCell.h"
#include "teams/organize/QVTeamOrderDetailController.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVPlaceholderView.h"

#include <QJsonArray>

using booking_test::hudText;
using vesmar::test::pumpUntil;

namespace {

// The defaults describe a member who signed up one man and no women, so the call tests need to
// name only what the call rule depends on: leading, consent and phone.
std::shared_ptr<QVTeamMemberItem> member(const QString &uid, bool leader, bool contact, const QString &phone,
                                         int boys = 1, int girls = 0, const QString &level = "初级")
{
    auto m = std::make_shared<QVTeamMemberItem>();
    m->setUid(uid);
    m->setNickname("球友" + uid);
    m->setIsLeader(leader);
    m->setEnableContact(contact);
    m->setPhone(phone);
    m->setNumberBoy(boys);
    m->setNumberGirl(girls);
    m->setLevelName(level);
    return m;
}

QJsonObject orderJson(const QString &place, int supplies)
{
    // The two members together bring 2 + 1 = 3 men and 0 + 2 = 2 women, the 5 people the finished
    // card must show. The second has no name or phone, so the mapper has to accept missing keys.
    // The end is 7200 seconds after the start, a two-hour slot.
    return QJsonObject{
        {"tm_id", "800001"},
        {"supplies", supplies},
        {"team_info",
         QJsonObject{
             {"team_id", "5001"},
             {"place_name", place},
             {"ball_name", "羽毛球"},
             {"s_time", "1772539200"},
             {"e_time", "1772546400"},
             {"members", QJsonArray{QJsonObject{{"uid", "9001"},
                                                {"nickname", "张教练"},
                                                {"phone", "13800000001"},
                                                {"is_leader", 1},
                                                {"number_boy", 2},
                                                {"number_girl", 0}},
                                    QJsonObject{{"uid", "77"}, {"number_boy", 1}, {"number_girl", 2}}}}}},
        {"gym_info", QJsonObject{{"gym_id", "101"}, {"gym_name", "天鹅湖羽毛球馆"}}}};
}

} // namespace

class TeamMembersTest : public booking_test::PayFlowTest {
protected:
    // Must run before a call button is clicked. Both callbacks answer true, so the app goes on as
    // if the URL could be opened and was, while the test finds it in opened.
    void captureCalls()
    {
        sdk::OutsideApps::shared();
        platform::Application::shared().setUrlOpener([](const QUrl &) { return true; },
                                                     [this](const QUrl &url) {
                                                         opened.append(url);
                                                         return true;
                                                     });
    }
    // The viewer's role is passed in and not worked out from the signed-in account, so a test can
    // show any mix of viewer and members. All three values are set before the push, ahead of the
    // page being shown. An open window is reused, and pages from earlier calls stay below unless
    // the test pops them.
    QVTeamMakeMemberController *openList(std::vector<std::shared_ptr<QVTeamMemberItem>> list, bool leader,
                                         bool joined)
    {
        if (!window)
            openWindow();
        auto *c = new QVTeamMakeMemberController;
        c->setDataList(list);
        c->setIsLeader(leader);
        c->setIsJoined(joined);
        nav->pushViewController(c, false);
        vesmar::test::pumpEvents();
        return c;
    }
    // URLs in the order they were opened; tests that run several cases clear it before each one.
    QList<QUrl> opened;
};

// The call rule: (viewer leads, viewer joined) × (member leads, consent, phone).
TEST_F(TeamMembersTest, CallRuleAndButtons)
{
    struct Case {
        const char *name;
        bool viewerLeads, viewerJoined;
        bool memberLeads, contact;
        QString phone;
        bool button, calls;
    };
    // In these rows the button shows when exactly one of viewer and member leads. A shown button
    // calls only if there is a number and either the member consents or a joined viewer is calling
    // the leader. So a joined member reaches the leader without consent, an outsider does not, and
    // a leader still needs a member's consent.
    const Case cases[] = {
        {"leader calls a consenting member", true, true, false, true, "13900000001", true, true},
        {"leader, member without consent", true, true, false, false, "13900000001", true, false},
        {"leader, consenting member without a number", true, true, false, true, "", true, false},
        {"leader's own row has no button", true, true, true, true, "13800000001", false, false},
        {"member calls the leader without consent", false, true, true, false, "13800000001", true, true},
        {"outsider, leader allowing contact", false, false, true, true, "13800000001", true, true},
        {"outsider, leader not allowing contact", false, false, true, false, "13800000001", true, false},
        {"member sees no button on another member", false, true, false, true, "13900000001", false, false},
    };
    captureCalls();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a URL caught in an earlier case would break the size check here.
        opened.clear();
        auto m = member("9", c.memberLeads, c.contact, c.phone);
        auto *page = openList({m}, c.viewerLeads, c.viewerJoined);
        // The search starts at this page's view, because the pages of earlier cases are still on
        // the stack and have a cell of the same name.
        auto *cell = vesmar::test::findByName<QVTeamMakeMemberCell>(page->view(), "memberCell_0");
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(!cell->callBtn()->isHidden(), c.button);
        // Rows without a button end here, as there is nothing to click.
        if (!c.button)
            continue;
        cell->clickCallBtn();
        if (c.calls) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened.front().toString(), "telprompt://" + c.phone);
        } else {
            // A refused call must do both: open nothing and tell the user why.
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(hudText(page->view()), "无法拨打对方号码");
        }
    }
}

TEST_F(TeamMembersTest, InfoTextsAndSexMarks)
{
    struct Case {
        int boys, girls;
        QString level, text;
    };
    // The level and its separator are left out when it is empty, and a sex with 0 people is left
    // out as well. If both are 0, the men's part stays as "男0人", so the text never ends after the
    // colon.
    const Case cases[] = {{2, 1, "初级", "初级 | 报名:男2人 女1人"},
                          {2, 1, "", "报名:男2人 女1人"},
                          {0, 0, "", "报名:男0人"},
                          {0, 2, "", "报名:女2人"},
                          {3, 0, "中级", "中级 | 报名:男3人"}};
    for (const Case &c : cases)
        EXPECT_EQ(QVTeamMakeMemberCell::infoText(*member("1", false, false, "", c.boys, c.girls, c.level)),
                  c.text);
    // Signed out, nobody leads or has joined, whatever the records hold.
    signOut();
    // The record has uid "0" and is flagged as leader, so it would count as a match if a
    // signed-out user were compared as id 0.
    QVTeamDetailItem t;
    t.setMembersList({member("0", true, true, "1")});
    EXPECT_FALSE(t.imLeader());
    EXPECT_FALSE(t.isJoined());
}

TEST_F(TeamMembersTest, FinishedCardHeightsSuppliesAndCount)
{
    // An order without a court name gets a card that is 171 - 136 = 35 lower.
    for (const auto &[place, height] : {std::pair<QString, double>{"3号场", 171}, {"", 136}}) {
        auto order = QVTeamOrderListItem::jsonMapper().fromJson(orderJson(place, 2));
        EXPECT_EQ(QVTeamMakePayFinishListCell::heightForOrder(order), height);
    }
    struct Case {
        int supplies;
        QString tag;
    };
    // Only 1 and 2 have a tag. For 0 and the unknown 3 the container must be hidden and the text
    // empty too.
    for (const Case &c : {Case{1, "羽毛球自备"}, Case{2, "免费提供羽毛球"}, Case{0, ""}, Case{3, ""}}) {
        QVTeamMakePayFinishListCell cell;
        cell.resize(343, 171);
        cell.configList(QVTeamOrderListItem::jsonMapper().fromJson(orderJson("3号场", c.supplies)), nullptr);
        EXPECT_EQ(cell.freeTagContainerView()->isHidden(), c.tag.isEmpty());
        EXPECT_EQ(cell.freeTagLabel()->text(), c.tag);
        // Both numbers in brackets are sums over the order's members, and the total is their sum:
        // 3 + 2 = 5.
        EXPECT_EQ(cell.countLabel()->attributedText().string(), "报名  5人(男3名，女2名)");
    }
    // The order's derived values.
    auto order = QVTeamOrderListItem::jsonMapper().fromJson(orderJson("", 1));
    EXPECT_EQ(order->orderId(), "800001");
    // The start is 12:00 UTC, so 20:00 needs a zone eight hours ahead, and "明天" needs the test
    // clock to stand on the day before the start.
    EXPECT_EQ(order->displayTime(), "明天 3月3日 20:00-22:00");
}

TEST_F(TeamMembersTest, FinishedPageFailsRetriesAndOpensTheOrder)
{
    signIn();
    openWindow();
    // Installed before the push, so that the page's own first request already meets the error.
    server.setHandler("vm.member.team.orderDetail", [](const devserver::Request &) {
        return devserver::Reply::error(500, "网络开小差了");
    });
    auto *page = new QVTeamMakePayFinishController;
    page->setOrderId("800001");
    nav->pushViewController(page, false);
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount("vm.member.team.orderDetail") == 1; }));
    // The wait above ends once the server has counted the request; the page still needs events to
    // take in the reply and show its placeholder.
    vesmar::test::pumpEvents();
    EXPECT_NE(UIViewQVPlaceholderView::wp_placeholderContainer(page->view()), nullptr);
    // The table is made only after a successful reply, which is why the waits further down can use
    // it as the sign that the order has loaded.
    EXPECT_EQ(page->listTableView(), nullptr);
    const QJsonObject ok = orderJson("3号场", 2);
    server.setHandler("vm.member.team.orderDetail", [ok](const devserver::Request &r) {
        EXPECT_EQ(r.param("tm_id"), "800001");
        return devserver::Reply::ok(ok);
    });
    // Asks again on the same page, as a retry would. The placeholder must then be gone and the
    // table present.
    page->reqForDetail();
    ASSERT_TRUE(pumpUntil([&] { return page->listTableView() != nullptr; }));
    vesmar::test::pumpEvents();
    EXPECT_EQ(UIViewQVPlaceholderView::wp_placeholderContainer(page->view()), nullptr);
    // The title holds an image as an attachment character. It is removed before comparing, and the
    // space that parted it from the text remains.
    EXPECT_EQ(page->titleLabel()->attributedText().string().remove(
                  platform::AttributedString::kAttachmentCharacter),
              " 支付成功");
    EXPECT_EQ(page->payBtn()->currentTitle(), "返回首页");
    auto *card = vesmar::test::findByName<QVTeamMakePayFinishListCell>(page->view(), "orderCard");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->addressLabel()->text(), "羽毛球 | 天鹅湖羽毛球馆");
    // The detail page must get its order id from this page, so 800001 is followed from setOrderId
    // through the request to the page opened here.
    page->didSelectRow(page->listTableView(), platform::IndexPath{0, 0});
    ASSERT_TRUE(pumpUntil([&] { return top<QVTeamOrderDetailController>() != nullptr; }));
    EXPECT_EQ(top<QVTeamOrderDetailController>()->orderId(), "800001");
    EXPECT_EQ(top<QVTeamOrderDetailController>()->title(), "组队详情");

    // Back from the finished page: the page below, with the bar black on white again.
    nav->popViewController(false);
    vesmar::test::pumpEvents();
    ASSERT_EQ(nav->topViewController(), page);
    // The finished page has to colour the bar green again when it returns to the top, since
    // another page was shown in between.
    EXPECT_EQ(nav->navigationBar()->barTintColor(), Theme::textGreenColor());
    page->navGoBack();
    // navGoBack must lead to the root page, and the bar must not keep the green of the page just
    // left.
    ASSERT_TRUE(pumpUntil([&] { return nav->topViewController() == root; }));
    EXPECT_EQ(nav->navigationBar()->barTintColor(), QColor(Qt::white));
}

TEST_F(TeamMembersTest, Screenshots)
{
    signIn(9101);
    auto account = QVAccountManager::currentAccount();
    account->gender = 1;
    openWindow();
    // Turns the callback request into a plain call. The callback writes into the local answer by
    // reference, so the function has to wait for it before returning. Each call maps the JSON into
    // a new item, so changing one result leaves the others as they were.
    auto fetch = [&](const QString &id) {
        booking_test::Answer a;
        QVUdpNetwork::shared().reqWithInterface("vm.team.detail", {{"team_id", id}},
                                                [&](uint, int, const QString &, const QJsonValue &d) {
                                                    ++a.calls;
                                                    a.data = d;
                                                });
        EXPECT_TRUE(pumpUntil([&] { return a.calls == 1; }));
        return QVTeamDetailItem::jsonMapper().fromJson(a.data);
    };
    auto menOnly = fetch("5001");
    // Changed on this item only; the open variant below is fetched anew and keeps the server's
    // value.
    menOnly->setGenderType(1);
    for (const auto &[name, t] :
         {std::pair<QString, std::shared_ptr<QVTeamDetailItem>>{"team-join-men", menOnly},
          {"team-join-open", fetch("5001")}}) {
        auto *c = new QVTeamMakeJoinController;
        c->setDetailItem(t);
        c->setPayTypeList({booking_test::payType(1), booking_test::payType(2), booking_test::payType(3)});
        nav->pushViewController(c, false);
        vesmar::test::pumpEvents();
        EXPECT_FALSE(shot(name).isEmpty());
        nav->popViewController(false);
        vesmar::test::pumpEvents();
    }
    for (const auto &[name, place] : {std::pair<QString, QString>{"team-join-finished-court", "3号场"},
                                      {"team-join-finished-nocourt", ""}}) {
        const QJsonObject data = orderJson(place, 2);
        // Replaced on each pass, before the page is pushed, so that the two pictures show the card
        // with and without a court.
        server.setHandler("vm.member.team.orderDetail",
                          [data](const devserver::Request &) { return devserver::Reply::ok(data); });
        auto *page = new QVTeamMakePayFinishController;
        page->setOrderId("800001");
        nav->pushViewController(page, false);
        ASSERT_TRUE(pumpUntil([&] { return page->listTableView() != nullptr; }));
        vesmar::test::pumpEvents();
        EXPECT_FALSE(shot(name).isEmpty());
        nav->popViewController(false);
        vesmar::test::pumpEvents();
    }
    // The same members are shown twice and only the viewer's flags differ, so any difference
    // between the two pictures comes from the viewer's role.
    auto *list = openList(fetch("5001")->membersList(), false, false);
    (void)list;
    EXPECT_FALSE(shot("team-members-outsider").isEmpty());
    nav->popViewController(false);
    openList(fetch("5001")->membersList(), true, true);
    EXPECT_FALSE(shot("team-members-leader").isEmpty());
}
