/*
 * Runs the order list page against the local test server and checks its rows, paging,
 * placeholders, reported counts and card actions. A test signs in, scripts the server's reply
 * where it needs one, opens the page for a state and then waits for replies before it looks. The
 * server, the window and the collected counts live in the fixture, so a script has to be set
 * before the request it should answer, and loops clear counts and window between rounds. The last
 * test leaves the page out and asks the server directly.
 */
#include "core/link/ReplyData.h"
#include "orders/OrdersTestSupport.h"
#include "support/MalformedData.h"
#include "ui/QVPlaceholderView.h"

using booking_test::hudText;
using orders_test::kFixtureUser;
using orders_test::kList;
using vesmar::test::pumpUntil;

namespace {
// Gives the placeholder now showing, or null, so it also serves as a wait condition. isVisibleTo
// asks whether it would show along with the page's view, which skips hidden ones without needing
// the window on screen. Callers look it up anew for each check instead of keeping the pointer.
QVPlaceholderView *placeholder(QVCourtOrderListController *page)
{
    for (auto *p : page->listTableView()->findChildren<QVPlaceholderView *>())
        if (p->isVisibleTo(page->view()))
            return p;
    return nullptr;
}
} // namespace

class CourtOrderListTest : public orders_test::OrdersTest {};

// The paging rule: "page" names the next page, the footer by reply size and row count.
TEST_F(CourtOrderListTest, PagingByReplySize)
{
    signIn(kFixtureUser);
    // A more of 0 means the case has no second load, and its last two values are then not looked
    // at.
    struct Case {
        int first, more;
        QString pageAfterFirst;
        bool footer, noMore;
        QString pageAfterMore;
        bool noMoreAfter;
    };
    // A full reply of 20 moves "page" on; a shorter one leaves it and marks the end. So 20 then 5
    // gives 25 rows with "page" still "2". The footer also depends on the row count: 12 rows have
    // one, 8 do not.
    const Case cases[] = {
        {20, 20, "2", true, false, "3", false}, {20, 5, "2", true, false, "2", true},
        {19, 0, "1", true, true, "", false},    {12, 0, "1", true, true, "", false},
        {8, 0, "1", false, false, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        // Opening the page sends the first request, so the reply has to be scripted before that.
        answerOrders(c.first);
        auto *page = openList(2);
        ASSERT_TRUE(settle(page, 1));
        EXPECT_EQ(page->mParamers().value("page"), c.pageAfterFirst);
        EXPECT_EQ(page->footerInstalled(), c.footer);
        EXPECT_EQ(page->footerNoMoreData(), c.noMore);
        EXPECT_EQ(page->dataList().size(), size_t(c.first));
        EXPECT_EQ(server.lastRequest(kList)->param("state"), "2");
        EXPECT_EQ(server.lastRequest(kList)->param("limit"), "20");
        ASSERT_EQ(counts.size(), 1u);
        // The four numbers come from the reply's statistics and are reported once, with the first
        // page.
        EXPECT_EQ(counts.back(), (std::array<int, 4>{1, 2, 3, 4}));
        if (c.more) {
            answerOrders(c.more);
            // The page's own parameters already name page 2 here, and true asks for the rows to be
            // added to those shown.
            page->reqForListDataWithParamer(page->mParamers(), true);
            ASSERT_TRUE(settle(page, 2));
            EXPECT_EQ(server.lastRequest(kList)->param("page"), "2");
            EXPECT_EQ(page->dataList().size(), size_t(c.first + c.more));
            EXPECT_EQ(page->mParamers().value("page"), c.pageAfterMore);
            EXPECT_EQ(page->footerNoMoreData(), c.noMoreAfter);
            EXPECT_EQ(counts.size(), 1u) << "a load-more never reports counts";
        }
        // The fixture keeps counts and window for the whole test, so both are emptied before the
        // next case opens its own page.
        counts.clear();
        window.reset();
    }
}

TEST_F(CourtOrderListTest, FailureShowsTheMessageAndRetries)
{
    signIn(kFixtureUser);
    server.setReplyCode(kList, 1001, "订单服务繁忙");
    auto *page = openList(0);
    // The failure is awaited through the placeholder, since no rows will ever arrive to wait for.
    ASSERT_TRUE(pumpUntil([&] { return placeholder(page) != nullptr; }));
    EXPECT_EQ(placeholder(page)->type(), QVPlaceholderTypeNoNetwork);
    EXPECT_EQ(placeholder(page)->titleLabel()->text(), "订单服务繁忙");
    EXPECT_TRUE(counts.empty());
    // The error script must go before the tap, or the retry would get the same failure again.
    server.clearScript(kList);
    ASSERT_TRUE(vesmar::test::tap(placeholder(page)->expandBtn()));
    ASSERT_TRUE(pumpUntil([&] { return page->dataList().size() == 20; }));
    EXPECT_EQ(placeholder(page), nullptr);
    // A failed load-more changes nothing and asks for the same page again.
    server.setReplyCode(kList, 1001, "订单服务繁忙");
    // The retry has already raised this number, so the wait below counts on from here rather than
    // from a fixed value.
    const int applied = page->appliedReplies();
    page->reqForListDataWithParamer(page->mParamers(), true);
    ASSERT_TRUE(settle(page, applied + 1));
    EXPECT_EQ(page->dataList().size(), 20u);
    EXPECT_EQ(page->mParamers().value("page"), "2");
    // The 20 rows stay on screen, so a failed load-more must not cover them with a placeholder.
    EXPECT_EQ(placeholder(page), nullptr);

    // Empty: "暂无数据", counts still reported.
    server.clearScript(kList);
    answerOrders(0);
    // The successful retry has already reported once. Without clearing, the size of 1 below would
    // not show that the empty reply reports too.
    counts.clear();
    page->refreshData();
    ASSERT_TRUE(pumpUntil([&] { return placeholder(page) != nullptr; }));
    EXPECT_EQ(placeholder(page)->type(), QVPlaceholderTypeNoData);
    EXPECT_EQ(counts.size(), 1u);
}

TEST_F(CourtOrderListTest, UnusableDataShowsTheFailureAndKeepsNoOrder)
{
    signIn(kFixtureUser);
    const QJsonObject order{{"order_id", "210001"}, {"order_state", 1}};
    QList<vesmar::test::MalformedData> cases = vesmar::test::malformed(
        QJsonObject{{"list", QJsonArray{order}}, {"statistics", QJsonObject{}}}, "list");
    // A good order stands before the null entry. The whole reply must be refused, so that order
    // may not show up in the list either.
    cases.append({"a list with a null entry", QJsonObject{{"list", QJsonArray{order, QJsonValue()}}}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The handler runs later, when the request arrives, so it captures its own copy of the
        // data.
        const QJsonValue data = c.data;
        server.setHandler(kList, [data](const devserver::Request &) { return devserver::Reply::ok(data); });
        counts.clear();
        auto *page = openList(0);
        ASSERT_TRUE(pumpUntil([&] { return placeholder(page) != nullptr; }));
        EXPECT_EQ(placeholder(page)->type(), QVPlaceholderTypeNoNetwork);
        // These replies come with a success code and so bring no error message; the page shows the
        // fixed text instead.
        EXPECT_EQ(placeholder(page)->titleLabel()->text(), ReplyData::kUnusableText);
        EXPECT_TRUE(page->dataList().empty());
        EXPECT_TRUE(counts.empty());
        window.reset();
    }
}

// A load-more still on its way when the user pulls down is dropped when it lands: no
// stale rows on the new first page and no page skipped.
TEST_F(CourtOrderListTest, HeldLoadMoreIsDroppedAfterAPullDown)
{
    signIn(kFixtureUser);
    answerOrders(20);
    auto *page = openList(0);
    ASSERT_TRUE(settle(page, 1));
    // The delay holds the load-more back long enough for the refresh to overtake it.
    server.setDelay(kList, 0.3);
    page->reqForListDataWithParamer(page->mParamers(), true);
    // The load-more must have reached the server before the script is cleared, otherwise it could
    // lose its delay and land first.
    ASSERT_TRUE(waitForList(2));
    server.clearScript(kList);
    page->listTableView()->beginRefreshing();
    ASSERT_TRUE(waitForList(3));
    ASSERT_TRUE(pumpUntil([&] { return server.lastRequest(kList)->param("page") == "1"; }));
    // Both replies in: the delayed load-more came last.
    ASSERT_TRUE(settle(page, 2));
    // The delayed load-more lands after the new first page and is dropped.
    ASSERT_TRUE(pumpUntil([&] { return page->droppedReplies() == 1; }));
    // Applied are the first load and the refresh; the held load-more is counted in droppedReplies
    // instead. Had it been applied, there would be more than 20 rows and "page" would have moved
    // on from "2".
    EXPECT_EQ(page->appliedReplies(), 2);
    EXPECT_EQ(page->dataList().size(), 20u);
    EXPECT_EQ(page->mParamers().value("page"), "2");
}

// The seeded orders against the real methods: dialogs, requests, toasts and reloads.
TEST_F(CourtOrderListTest, CardActionsEndToEnd)
{
    signIn(kFixtureUser);
    auto *page = openList(1);
    ASSERT_TRUE(settle(page, 1));
    ASSERT_TRUE(hasOrder(page, "210001"));

    // "暂不取消" sends nothing.
    card(page, "210001")->clickCancelOrderBtn();
    ASSERT_TRUE(dialog(page));
    ASSERT_TRUE(vesmar::test::tapByName(dialog(page)->customHeaderView(), "leftBtn"));
    // The dialog has to be gone before the next press, so that the next lookup finds the new
    // dialog and not this one.
    ASSERT_TRUE(pumpUntil([&] { return !page->presentedViewController(); }));
    EXPECT_EQ(server.requestCount("vm.place.cancelOrder"), 0);

    card(page, "210001")->clickCancelOrderBtn();
    ASSERT_TRUE(vesmar::test::tapByName(dialog(page)->customHeaderView(), "rightBtn"));
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == "已取消"; }));
    EXPECT_EQ(server.lastRequest("vm.place.cancelOrder")->param("order_id"), "210001");
    // The page lists state 1. The cancelled order is in state 5, as the direct call below
    // confirms, so the reload drops its row.
    ASSERT_TRUE(pumpUntil([&] { return !hasOrder(page, "210001"); }));
    // A second cancel (a retry) answers the state reached and changes nothing.
    const auto again = call("vm.place.cancelOrder", {{"order_id", "210001"}});
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(
        call("vm.place.getUserOrderInfo", {{"order_id", "210001"}}).data["order_info"]["order_state"].toInt(),
        5);

    // Quit (code 6) and cancel (code 7) share the texts but not the method.
    window.reset();
    page = openList(2);
    ASSERT_TRUE(settle(page, 1));
    ASSERT_TRUE(pumpUntil([&] { return hasOrder(page, "210007"); }));
    card(page, "210007")->clickRefundBtn();
    ASSERT_TRUE(dialog(page));
    ASSERT_TRUE(vesmar::test::tapByName(dialog(page)->customHeaderView(), "rightBtn"));
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == "已退场"; }));
    // Still the two requests from before, so quitting did not go through cancelOrder.
    EXPECT_EQ(server.requestCount("vm.place.cancelOrder"), 2) << "the page's and the direct call";
    EXPECT_EQ(server.lastRequest("vm.place.refundOrder")->param("order_id"), "210007");
    ASSERT_TRUE(pumpUntil([&] { return !hasOrder(page, "210007"); }));

    // Cancel the team launched from 210006, then the transfer of 210005.
    card(page, "210006")->clickCancelTeamBtn();
    ASSERT_TRUE(vesmar::test::tapByName(dialog(page)->customHeaderView(), "rightBtn"));
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == "取消成功"; }));
    // The request names the team by its own id, 5101, not by the order's id 210006.
    EXPECT_EQ(server.lastRequest("vm.member.team.exitJoin")->param("team_id"), "5101");
    // Cancelling the team keeps the order in the list, so the wait is for the field to change and
    // not for the row to go. The rows are searched again on each try because the reload brings new
    // ones.
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto &o : page->dataList())
            if (o->orderId() == "210006")
                return o->isTeam() == 1;
        return false;
    }));
    card(page, "210005")->clickCancelTransferBtn();
    ASSERT_TRUE(vesmar::test::tapByName(dialog(page)->customHeaderView(), "rightBtn"));
    // The request is awaited first and the reloaded order after it; isTransfer reading 1 shows
    // that the list was fetched again.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount("vm.place.cancelMakeOver") == 1; }));
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto &o : page->dataList())
            if (o->orderId() == "210005")
                return o->isTransfer() == 1;
        return false;
    }));
    // A refused action shows the server's words and does not reload.
    const int lists = server.requestCount(kList);
    card(page, "210008")->clickRefundBtn();
    ASSERT_TRUE(vesmar::test::tapByName(dialog(page)->customHeaderView(), "rightBtn"));
    // The toast carries the server's own sentence, and the number of list requests must be the one
    // taken before the press.
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == "该订单不能退场"; }));
    EXPECT_EQ(server.requestCount(kList), lists);
}

TEST_F(CourtOrderListTest, ARefundConfirmedTwiceWhileItsReplyIsOutSendsOnce)
{
    signIn(kFixtureUser);
    auto *page = openList(2);
    ASSERT_TRUE(settle(page, 1));
    ASSERT_TRUE(pumpUntil([&] { return hasOrder(page, "210007"); }));
    // Half a second keeps the first reply out while the second press goes through its dialog.
    server.setDelay("vm.place.refundOrder", 0.5);
    for (int press = 0; press < 2; ++press) {
        card(page, "210007")->clickRefundBtn();
        ASSERT_TRUE(dialog(page));
        ASSERT_TRUE(vesmar::test::tapByName(dialog(page)->customHeaderView(), "rightBtn"));
        // Waiting here lets the first dialog close before the button is pressed again, so both
        // rounds confirm a dialog of their own.
        ASSERT_TRUE(pumpUntil([&] { return !page->presentedViewController(); }));
    }
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == "已退场"; }));
    EXPECT_EQ(server.requestCount("vm.place.refundOrder"), 1);
    // Once answered, the same action may be asked again (the server now refuses it).
    server.setDelay("vm.place.refundOrder", 0);
    ASSERT_TRUE(pumpUntil([&] { return !hasOrder(page, "210007"); }));
}

TEST_F(CourtOrderListTest, ContinuePayingOpensTheSheetWithTheOpenKinds)
{
    signIn(kFixtureUser);
    // The configuration is scripted before the pay button is pressed: kind 1 is closed, kinds 2
    // and 3 are open, so the first kind the sheet may offer is 2.
    server.setHandler("vm.basic.payCfg", [](const devserver::Request &) {
        auto kind = [](int type, bool on) {
            return QJsonObject{{"pay_type", type}, {"name", "kind"}, {"ico", ""}, {"appid", ""}, {"on", on}};
        };
        return devserver::Reply::ok(
            QJsonObject{{"pay_cfg", QJsonArray{kind(1, false), kind(2, true), kind(3, true)}}});
    });
    auto *page = openList(1);
    ASSERT_TRUE(settle(page, 1));
    ASSERT_TRUE(card(page, "210001"));
    card(page, "210001")->clickPayBtn();
    // The sheet is not expected right after the click, so the test polls. The cast gives null for
    // no controller or for one of another class.
    ASSERT_TRUE(pumpUntil(
        [&] { return qobject_cast<QVCoutinusPayAlertController *>(page->presentedViewController()); }));
    auto *sheet = qobject_cast<QVCoutinusPayAlertController *>(page->presentedViewController());
    EXPECT_EQ(sheet->orderId(), "210001");
    EXPECT_EQ(sheet->orderType(), 0u);
    ASSERT_EQ(sheet->payList().size(), 2u) << "closed kinds are left out";
    EXPECT_EQ(sheet->payList().front()->payType(), 2);
    // The first open kind is preselected, and the loop below makes sure it is the only one.
    EXPECT_TRUE(sheet->payList().front()->isSelected());
    for (size_t i = 1; i < sheet->payList().size(); ++i)
        EXPECT_FALSE(sheet->payList()[i]->isSelected());
    ASSERT_TRUE(sheet->finishPayBlock);
    // Taken before the block runs, so the wait below can only be met by a new list request, the
    // reload after a payment.
    const int lists = server.requestCount(kList);
    sheet->finishPayBlock();
    EXPECT_TRUE(waitForList(lists + 1));
}

// The local server's list: filters, statistics, paging and state kept.
TEST_F(CourtOrderListTest, ServerListsByStateAndPages)
{
    signIn(kFixtureUser);
    const auto all = call(kList, {{"state", "0"}, {"limit", "20"}, {"page", "1"}});
    ASSERT_EQ(all.status, 0u);
    EXPECT_EQ(all.data["list"].toArray().size(), 20);
    const auto stats = all.data["statistics"].toObject();
    // A page of 100 fetches the orders in one go, and the expected statistics are then counted
    // from it by hand.
    const auto every = call(kList, {{"state", "0"}, {"limit", "100"}, {"page", "1"}}).data["list"].toArray();
    int unpaid = 0, finished = 0;
    for (const auto &o : every) {
        unpaid += o.toObject()["order_state"].toInt() == 1 ? 1 : 0;
        finished += o.toObject()["order_state"].toInt() == 4 ? 1 : 0;
    }
    EXPECT_EQ(stats["place_order_num_nopay"].toInt(), unpaid);
    EXPECT_EQ(stats["place_order_num_evaluate"].toInt(), finished);
    // More than one page of finished orders is needed for the page 2 check below; 25 of them would
    // leave 5 there.
    EXPECT_GE(finished, 25);
    // With 47 orders this asks for page 3 and expects 7 rows. When the number divides evenly by
    // 20, the page lies past the end and must be empty.
    const auto last =
        call(kList, {{"state", "0"}, {"limit", "20"}, {"page", QString::number(every.size() / 20 + 1)}});
    EXPECT_EQ(last.data["list"].toArray().size(), every.size() % 20);
    EXPECT_EQ(call(kList, {{"state", "4"}, {"limit", "20"}, {"page", "2"}}).data["list"].toArray().size(),
              finished - 20);
    // A state the list doesn't offer and a limit that isn't a number are both refused with 400,
    // while a call without a sign-in gets 401.
    EXPECT_EQ(call(kList, {{"state", "5"}, {"limit", "20"}, {"page", "1"}}).code, 400);
    EXPECT_EQ(call(kList, {{"state", "0"}, {"limit", "x"}, {"page", "1"}}).code, 400);
    signOut();
    EXPECT_EQ(call(kList, {{"state", "0"}, {"limit", "20"}, {"page", "1"}}).code, 401);
    // Another user sees none of the fixture user's orders, and cannot act on them.
    signIn(77);
    EXPECT_EQ(call(kList, {{"state", "0"}, {"limit", "20"}, {"page", "1"}}).data["list"].toArray().size(), 0);
    EXPECT_EQ(call("vm.place.cancelOrder", {{"order_id", "210001"}}).code, 400);
}
