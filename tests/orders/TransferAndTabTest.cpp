/*
 * Tests the transfer sheet and the orders tab against the in-process server. The sheet tests
 * record callbacks as strings such as "platform:80.00", so one comparison shows which callback
 * ran, with what amount and how often. The tab tests note request or reply counts before an action
 * and compare them afterwards, which tells a new request from an earlier one. Resetting the window
 * ends the use of the pages opened in it, so tests open new ones after that.
 */
#include "core/account/QVNotificationNames.h"
#include "orders/OrdersTestSupport.h"
#include "orders/QVCourtTransferInfoController.h"
#include "orders/pager/QVCourtOrderContainerController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/ui/CategoryTitleView.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Label.h"
#include "teams/organize/QVTeamOrderContainerController.h"

using booking_test::hudText;
using orders_test::kFixtureUser;
using vesmar::test::pumpUntil;

namespace {
// The pay amount is fixed at 80.00, while the sheet's starting price is passed separately, so the
// two can differ.
std::shared_ptr<QVCourtOrderListItem> item(const QString &id, int open = 0)
{
    auto o = std::make_shared<QVCourtOrderListItem>();
    o->setOrderId(id);
    o->setTransferOpen(open);
    o->setPayAmount("80.00");
    return o;
}
} // namespace

class TransferSheetTest : public orders_test::OrdersTest {
protected:
    // The last argument picks the mode: true starts a transfer, false changes the price of a
    // running one. The callbacks are set before the sheet is presented, so none can be missed.
    QVCourtTransferInfoController *open(const QString &price, const std::shared_ptr<QVCourtOrderListItem> &o,
                                        bool transfer)
    {
        openWindow();
        auto *sheet = QVCourtTransferInfoController::initWithPrice(price, o, transfer);
        sheet->sendFriendsBlock = [this](const QString &a) { calls << "friends:" + a; };
        sheet->sendPlatformBlock = [this](const QString &a) { calls << "platform:" + a; };
        sheet->changePriceBlock = [this](const QString &a) { calls << "change:" + a; };
        root->presentViewController(sheet, false);
        vesmar::test::pumpEvents();
        return sheet;
    }
    // Looks at the presenting page and not at the sheet, whose pointer may no longer be valid once
    // it has closed.
    bool gone() const { return root->presentedViewController() == nullptr; }
    QStringList calls;
};

TEST_F(TransferSheetTest, StartingPriceAndEnabling)
{
    // Zero, empty and non-numeric prices leave the field blank so that the placeholder shows; a
    // real price is kept with its trailing zero.
    const std::pair<QString, QString> prices[] = {{"0", ""}, {"", ""}, {"abc", ""}, {"80.50", "80.50"}};
    for (const auto &[price, shown] : prices) {
        auto *sheet = open(price, item("210007"), true);
        EXPECT_EQ(sheet->textField()->text(), shown) << price.toStdString();
        EXPECT_EQ(sheet->textField()->placeholder(), "价格");
        EXPECT_EQ(sheet->modalPresentationStyle(), platform::ModalPresentationStyle::Custom);
        // The sheet must ignore this: its style stays Custom whatever a caller sets.
        sheet->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
        EXPECT_EQ(sheet->modalPresentationStyle(), platform::ModalPresentationStyle::Custom);
        // Each round gets a new window, so a sheet from the previous price cannot still be
        // presented.
        window.reset();
    }
    auto *sheet = open("", item("210007"), true);
    // The buttons start enabled even with a blank price; they are switched off only when a text
    // change leaves the field empty.
    EXPECT_TRUE(sheet->sendFriendsBtn()->isEnabled());
    ASSERT_TRUE(vesmar::test::typeText(sheet->textField(), "9"));
    EXPECT_TRUE(sheet->sendPlatformBtn()->isEnabled());
    sheet->textField()->setText("");
    // Called by hand after setText(), so the check does not depend on whether a change made from
    // code reports itself.
    sheet->qv_textFieldTextChange(sheet->textField());
    EXPECT_FALSE(sheet->sendFriendsBtn()->isEnabled());
    EXPECT_FALSE(sheet->sendPlatformBtn()->isEnabled());
    // The field refuses an amount above its maximum and the sheet says so.
    sheet->textField()->setText("");
    ASSERT_TRUE(vesmar::test::typeText(sheet->textField(), "999999"));
    // Six nines are typed and five remain: the digit that would pass the maximum is dropped and
    // the earlier ones are kept.
    EXPECT_EQ(sheet->textField()->text(), "99999");
    EXPECT_EQ(hudText(sheet->view()), "输入金额已达最大");
}

// Each mode's request against the local server: parameters, the success order (toast,
// close, callback) and a refusal that keeps the sheet open.
TEST_F(TransferSheetTest, RequestsAndOutcomes)
{
    signIn(kFixtureUser);
    // To the platform: 210009 is paid and free to transfer.
    auto *sheet = open("80.00", item("210009"), true);
    sheet->reqForSendPlatform();
    sheet->reqForSendPlatform(); // a second press while it runs is ignored
    // The callback follows the dismissal: wait for both.
    ASSERT_TRUE(pumpUntil([&] { return gone() && !calls.isEmpty(); }));
    // Exactly one request, although the method was called twice.
    EXPECT_EQ(server.requestCount("vm.place.createMakeOver"), 1);
    auto r = server.lastRequest("vm.place.createMakeOver");
    // 2 marks a transfer to the platform; the friends case below sends 1.
    EXPECT_EQ(r->param("make_open"), "2");
    EXPECT_EQ(r->param("make_amount"), "80.00");
    EXPECT_EQ(calls, QStringList{"platform:80.00"});
    // Read from the window, because the sheet that would otherwise carry the toast has closed.
    EXPECT_EQ(hudText(window.get()), "转让成功");

    // A price not above the current one is refused; the sheet stays.
    calls.clear();
    // The server now holds this order at 80.00 from the step above, so offering 80.00 again is not
    // higher and must be refused.
    sheet = open("80.00", item("210009", 2), false);
    sheet->reqForChangePrice();
    EXPECT_TRUE(hudText(sheet->view()).isEmpty()) << "no progress shown for a price change";
    ASSERT_TRUE(pumpUntil([&] { return hudText(sheet->view()) == "修改转让场地金额必须高于当前金额"; }));
    EXPECT_FALSE(gone());
    EXPECT_EQ(server.lastRequest("vm.place.setMakeOver")->param("make_open"), "2");
    // The same sheet is used again, which shows that a refusal leaves it able to send. 95.5 is
    // above 80.00, and the callback gets the text as entered, not padded to two decimals.
    sheet->textField()->setText("95.5");
    sheet->reqForChangePrice();
    ASSERT_TRUE(pumpUntil([&] { return gone() && !calls.isEmpty(); }));
    EXPECT_EQ(calls, QStringList{"change:95.5"});
    EXPECT_EQ(hudText(window.get()), "修改成功");
    // Closing after a failure calls nothing.
    calls.clear();
    // A blank price cannot succeed. The wait accepts whatever message appears, as only the closing
    // without a callback matters here.
    sheet = open("", item("210009", 2), false);
    sheet->reqForChangePrice();
    ASSERT_TRUE(pumpUntil([&] { return !hudText(sheet->view()).isEmpty(); }));
    ASSERT_TRUE(vesmar::test::tap(sheet->closeBtn()));
    ASSERT_TRUE(pumpUntil([&] { return gone(); }));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(TransferSheetTest, ToFriendsCreatesThenShares)
{
    signIn(kFixtureUser);
    auto *sheet = open("60", item("210007"), true);
    sheet->reqForSendFriend();
    // Checked before events are pumped, so the progress text has to appear within the call itself.
    EXPECT_EQ(hudText(sheet->view()), "获取分享内容");
    ASSERT_TRUE(pumpUntil([&] { return gone() && !calls.isEmpty(); }));
    EXPECT_EQ(server.lastRequest("vm.place.createMakeOver")->param("make_open"), "1");
    EXPECT_EQ(calls, QStringList{"friends:60"});
    // The share content is asked for in a second request, after the transfer was created and the
    // sheet closed.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount("vm.place.appletShare") == 1; }));
    // The share card's picture is served and loads; the card then goes to the bridge.
    const QUrl picture(server.httpBaseUrl() + "/images/transfer_share.png");
    ASSERT_TRUE(pumpUntil([&] { return !platform::ImageLoader::shared().cachedImage(picture).isNull(); }));
    EXPECT_NE(hudText(window.get()), "分享图片加载失败");
    // Has to come after the count check above, since this direct call adds another request to the
    // same method.
    const auto share = call("vm.place.appletShare", {{"order_id", "210007"}});
    EXPECT_TRUE(share.data["title"].toString().startsWith("【转让】天鹅湖羽毛球馆 "));
    EXPECT_TRUE(share.data["imageUrl"].toString().endsWith(".png"));
    // An unreachable picture ends with its own message.
    window.reset();
    server.setHandler("vm.place.appletShare", [](const devserver::Request &) {
        return devserver::Reply::ok(QJsonObject{
            {"title", "t"}, {"path", "p"}, {"imageUrl", "http://127.0.0.1:9/none.png"}, {"webpageUrl", "w"}});
    });
    openWindow();
    // Works without a sheet, so its message is expected on the window.
    QVCourtTransferInfoController::reqForShareInfo("210007");
    ASSERT_TRUE(pumpUntil([&] { return hudText(window.get()) == "分享图片加载失败"; }));
}

class OrdersTabTest : public orders_test::OrdersTest {
protected:
    QVAllOrderContainerController *openTab(int index = 0)
    {
        openWindow();
        auto *tab = new QVAllOrderContainerController;
        // Set before the push, so the tab opens on this page and does not switch to it later.
        tab->setDefalutSelectIndex(index);
        nav->pushViewController(tab, false);
        vesmar::test::pumpEvents();
        return tab;
    }
};

TEST_F(OrdersTabTest, ReadStateLightsTheDots)
{
    signIn(kFixtureUser);
    auto *tab = openTab();
    EXPECT_FALSE(tab->placeDotShown());
    struct Case {
        int place, team;
    };
    // Court only, team only, then neither. The last case follows one with a lit dot, so it shows
    // that a dot is also put out.
    for (const Case &c : {Case{3, 0}, Case{0, 2}, Case{0, 0}}) {
        server.setHandler(QVAllOrderContainerController::kReadMethod, [c](const devserver::Request &) {
            return devserver::Reply::ok(QJsonObject{{"place", c.place}, {"team", c.team}});
        });
        // Taken before the push, because leaving the tab is what sends the request.
        const int before = server.requestCount(QVAllOrderContainerController::kReadMethod);
        auto *other = new platform::ViewController;
        nav->pushViewController(other, false); // leaving the tab asks for the read state
        ASSERT_TRUE(pumpUntil(
            [&] { return tab->placeDotShown() == (c.place > 0) && tab->teamDotShown() == (c.team > 0); }));
        EXPECT_EQ(server.requestCount(QVAllOrderContainerController::kReadMethod), before + 1);
        // The count is stored as a plain yes or no: 3 becomes true, 0 becomes false.
        EXPECT_EQ(platform::UserDefaults::standard().boolForKey(QVUserDefaultsOfOrderPlaceCount),
                  c.place > 0);
        // Back to the tab, so that the next round can leave it again.
        nav->popViewController(false);
        vesmar::test::pumpEvents();
    }
    // Signed out: nothing is asked.
    signOut();
    // The count must stay the same after events have been pumped, which gives a request the chance
    // to show up.
    const int before = server.requestCount(QVAllOrderContainerController::kReadMethod);
    nav->pushViewController(new platform::ViewController, false);
    vesmar::test::pumpEvents();
    EXPECT_EQ(server.requestCount(QVAllOrderContainerController::kReadMethod), before);
}

TEST_F(OrdersTabTest, TeamTabFirstAndCourtCounts)
{
    signIn(kFixtureUser);
    auto *tab = openTab(1);
    EXPECT_EQ(tab->selectedPage(), 1);
    // The back swipe is off on the team page and comes back on once page 0 is selected below.
    EXPECT_FALSE(nav->isBackSwipeEnabled());
    EXPECT_TRUE(dynamic_cast<QVTeamOrderContainerController *>(tab->listContainerView()->list(1)));
    // The court pager and its first page exist from the start; selecting "订单" reloads it.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(orders_test::kList) >= 1; }));
    vesmar::test::pumpEvents();
    // Noted after the first load, so a higher count later means that selecting the page asked
    // again.
    const int lists = server.requestCount(orders_test::kList);
    tab->selectPage(0);
    EXPECT_TRUE(nav->isBackSwipeEnabled());
    auto *court = dynamic_cast<QVCourtOrderContainerController *>(tab->listContainerView()->list(0));
    ASSERT_TRUE(court);
    // Waits for the statistics to reach the tabs. value() gives 0 for a missing entry, so a list
    // that is still empty keeps the wait going.
    ASSERT_TRUE(pumpUntil([&] { return court->categoryView()->counts().value(1) > 0; }));
    EXPECT_TRUE(pumpUntil([&] { return server.requestCount(orders_test::kList) > lists; }));
    EXPECT_EQ(court->categoryView()->counts().value(0), 0) << "全部 always 0";
    EXPECT_EQ(court->listContainerView()->validListDict().size(), 1u) << "pages are made when first shown";
    // Counts during a drag wait for the next selection.
    court->categoryViewDidScroll(court->categoryView(), 0, 1, 0.3);
    const int reloads = court->categoryView()->reloadCount();
    court->updateCounts(7, 7, 7, 7);
    // The new counts are only remembered for now; redrawing the tabs here would disturb the drag.
    EXPECT_EQ(court->categoryView()->reloadCount(), reloads);
    EXPECT_TRUE(court->categoryShouldReload());
    court->categoryView()->selectItemAtIndex(1);
    // The selection applies the held counts with a single reload and ends the scrolling state.
    EXPECT_EQ(court->categoryView()->reloadCount(), reloads + 1);
    EXPECT_FALSE(court->categoryDidScrolling());
    // Selecting tab 1 for the first time made its page, so there are now two.
    EXPECT_EQ(court->listContainerView()->validListDict().size(), 2u);
    auto *first = court->listContainerView()->list(0);
    court->categoryView()->selectItemAtIndex(0);
    EXPECT_EQ(court->listContainerView()->list(0), first) << "kept";

    // A login: no page keeps the previous account's rows.
    auto *page = dynamic_cast<QVCourtOrderListController *>(court->listContainerView()->list(0));
    // Rows have to be there first, or the check for an empty list after the login would prove
    // nothing.
    ASSERT_TRUE(pumpUntil([&] { return !page->dataList().empty(); }));
    signIn(77);
    platform::NotificationCenter::defaultCenter().post(QVUserDidLoginSuccessNotification);
    // Checked before events are pumped: the page must drop the old rows on the notification itself
    // and not wait for the new reply.
    EXPECT_TRUE(page->dataList().empty());
    const int applied = page->appliedReplies();
    // Waits for the new account's own answer. User 77 has no orders, so the list must still be
    // empty after it.
    ASSERT_TRUE(pumpUntil([&] { return page->appliedReplies() > applied; }));
    EXPECT_TRUE(page->dataList().empty());
}

// The orders tab on every court tab, the team tab, the dots, an empty list, and both
// modes of the transfer sheet.
TEST_F(OrdersTabTest, Screenshots)
{
    signIn(kFixtureUser);
    // The stored flags are set before the tab opens, so that the dots can be lit from them.
    platform::UserDefaults::standard().setBool(true, QVUserDefaultsOfOrderPlaceCount);
    platform::UserDefaults::standard().setBool(true, QVUserDefaultsOfOrderTeamCount);
    auto *tab = openTab();
    auto *court = dynamic_cast<QVCourtOrderContainerController *>(tab->listContainerView()->list(0));
    ASSERT_TRUE(court);
    const char *names[] = {"all", "nopay", "nostart", "underway", "evaluate"};
    // The index serves as tab position, page index and file name index alike, so the names must
    // stay in tab order.
    for (int i = 0; i < 5; ++i) {
        court->categoryView()->selectItemAtIndex(i);
        auto *page = dynamic_cast<QVCourtOrderListController *>(court->listContainerView()->list(i));
        ASSERT_TRUE(page);
        ASSERT_TRUE(pumpUntil([&] { return page->appliedReplies() > 0; }));
        shot(QStringLiteral("orders-%1").arg(names[i]));
    }
    // Every card row on one long list.
    auto *all = dynamic_cast<QVCourtOrderListController *>(court->listContainerView()->list(0));
    court->categoryView()->selectItemAtIndex(0);
    // Enough rows to scroll through are needed before the offsets below make sense.
    ASSERT_TRUE(pumpUntil([&] { return all->dataList().size() >= 20; }));
    // Two scroll steps; the picture is taken at the second, 1100.
    for (int y : {400, 1100})
        all->listTableView()->setContentOffset(QPointF(0, y));
    shot("orders-rows-scrolled");
    tab->selectPage(1);
    shot("orders-team-dots");
    // The pointers to the tab and its pages must not be used after this; they are fetched again
    // for the next account.
    window.reset();
    // Empty.
    signIn(77);
    tab = openTab();
    court = dynamic_cast<QVCourtOrderContainerController *>(tab->listContainerView()->list(0));
    auto *empty = dynamic_cast<QVCourtOrderListController *>(court->listContainerView()->list(0));
    // A list is empty before its first reply too, so the wait counts applied replies and not rows.
    ASSERT_TRUE(pumpUntil([&] { return empty->appliedReplies() > 0; }));
    shot("orders-empty");
    window.reset();

    openWindow();
    auto o = std::make_shared<QVCourtOrderListItem>();
    o->setOrderId("210007");
    auto *sheet = QVCourtTransferInfoController::initWithPrice("80.00", o, true);
    root->presentViewController(sheet, false);
    shot("transfer-new");
    // The first sheet has to go before the root page presents the second, which shows the same
    // order in price-change mode.
    sheet->dismissViewController(false);
    vesmar::test::pumpEvents();
    root->presentViewController(QVCourtTransferInfoController::initWithPrice("80.00", o, false), false);
    shot("transfer-change");
}
