/*
 * Drives the order confirmation page through payment. The page asks the server for an order,
 * passes it to a simulated WeChat or Alipay where the kind of payment needs one, then gives way to
 * the pay-finished page or the orders list, or stays with a message. Tests script the outside
 * app's answer or tap the sheet that plays it, and some replace the server's reply. Toasts and
 * animations run on a test clock that has to be advanced by hand. Where a test loops over cases,
 * it drops the window after each one so that no page carries over.
 */
#include "booking/PayTestSupport.h"
#include "booking/confirm/QVConfirmRemindView.h"
#include "booking/confirm/QVCourtPayFinishController.h"
#include "booking/confirm/QVCourtSelectConfirmController.h"
#include "booking/confirm/QVCourtSelectConfirmHead.h"
#include "booking/grid/QVCourtSelectController.h"
#include "devserver/lib/handlers/CourtRecords.h"
#include "devserver/lib/handlers/Payments.h"
#include "orders/QVAllOrderContainerController.h"
#include "platform/Animations.h"
#include "platform/Clock.h"
#include "sdk/OutsideAppSheet.h"
#include "sdk/PayProviderNotify.h"
#include "support/MalformedData.h"

#include <QDateTime>
#include <QJsonArray>

using booking_test::hudText;
using booking_test::payType;
using vesmar::test::pumpUntil;

namespace {

const QString kCreate = QStringLiteral("vm.place.createOrder");
// Court 2 and court 3 at 13:00 on the test day (10:00): free, 40.00 each.
const QString kTwoCourts = QStringLiteral("101012603020213,101012603020313");

// Fills in just what the page displays. The order is made from the ids given to setCourtIds, so
// the times here need not match those of kTwoCourts.
std::shared_ptr<QVCourtSelectItem> slot(const QString &place, const QString &time)
{
    auto s = std::make_shared<QVCourtSelectItem>();
    s->setPlaceName(place);
    s->setShowTime(time);
    return s;
}

// Goes through the item's own JSON mapper, so the fields carry the server's names.
std::shared_ptr<QVMapStadiumItem> venue(const QString &note)
{
    auto v = QVMapStadiumItem::jsonMapper().fromJson(QJsonObject{{"gym_id", "101"},
                                                                 {"gym_name", "天鹅湖羽毛球馆"},
                                                                 {"business_time_str", "08:00-22:00"},
                                                                 {"area", "政务区"},
                                                                 {"unsubscribe_cfg_info", note}});
    return v;
}

} // namespace

class ConfirmPayTest : public booking_test::PayFlowTest {
protected:
    // Opens a window and shows the confirmation page in it, with its data set before the push. The
    // pointer is good while the page lives: a test in which the page may go away holds it in a
    // QPointer too.
    QVCourtSelectConfirmController *open(std::vector<std::shared_ptr<QVPayTypeItem>> pay,
                                         const QString &amount = "80.00",
                                         const QString &note = "开场前24小时可免费退订")
    {
        openWindow();
        auto *c = new QVCourtSelectConfirmController;
        c->setCourtIds(kTwoCourts);
        c->setSelectCourtList({slot("2号场", "08:00-09:00"), slot("3号场", "08:00-09:00")});
        c->setStadiumInfoItem(venue(note));
        c->setPayTypeList(pay);
        c->setConfirmTitle("3月2日(今天)-羽毛球");
        c->setPayAmountCount(amount);
        nav->pushViewController(c, false);
        vesmar::test::pumpEvents();
        return c;
    }
    // n free one-hour slots of today on different courts (badminton at 101), as the grid
    // shows them: their ids joined with ",".
    QString freeSlots(int n)
    {
        // Asks the server at the time of the call, so slots sold by an earlier case are left out.
        const booking_test::Answer grid = call("vm.placePart.getPlacePartList",
                                               {{"gym_id", "101"}, {"ball_id", "1"}, {"day", "2026-03-02"}});
        QStringList ids;
        for (const QJsonValue &column : grid.data["partList"].toArray()) {
            for (const QJsonValue &slot : column.toArray()) {
                const QJsonObject o = slot.toObject();
                // State 2 is free and one row is one hour; a two-row slot would need two ids.
                if (o["state"].toInt() == 2 && o["row"].toInt() == 1) {
                    ids << o["pt_id"].toString();
                    // Leaves this court after its first match, so the ids fall on different courts
                    // and can't repeat.
                    break;
                }
            }
            if (ids.size() == n)
                break;
        }
        // With too few free courts the test is marked failed, but the shorter list is still
        // returned.
        EXPECT_EQ(ids.size(), n);
        return ids.join(QLatin1Char(','));
    }
    // The signed-in user's court orders the server still has as unpaid.
    int unpaidOrders()
    {
        // Reads one page of 20, so the count can't go above 20.
        const booking_test::Answer list =
            call("vm.place.getUserOrderList", {{"state", "1"}, {"limit", "20"}, {"page", "1"}});
        // A failed request would give an empty list and pass for "nothing unpaid", hence the check
        // of the status.
        EXPECT_EQ(list.status, 0u) << list.msg.toStdString();
        return int(list.data["list"].toArray().size());
    }
    // The sheet playing the outside app, once it shows.
    sdk::OutsideAppSheet *sheet()
    {
        // Null means that no sheet is visible; tests use this both to wait for the sheet and to
        // see that it has gone.
        const auto sheets =
            vesmar::test::findAllVisibleByName<sdk::OutsideAppSheet>(window.get(), "outsideAppSheet");
        return sheets.isEmpty() ? nullptr : sheets.first();
    }
    // Lets a running transition or slide finish (animations on run on the test clock).
    static void settle()
    {
        // Ten steps of 0.1 make one second. Events run between the steps, so something started by
        // one step can move on in the next.
        for (int i = 0; i < 10; ++i) {
            platform::Clock::advance(0.1);
            vesmar::test::pumpEvents();
        }
    }
    // Answers createOrder with this data instead of the server's own.
    void replyCreate(const QJsonObject &data)
    {
        server.setHandler(kCreate, [data](const devserver::Request &) { return devserver::Reply::ok(data); });
    }
};

// Every outcome of paying, against the server and the outside-app stand-ins: where the user
// lands, what is said, and that going back skips the confirmation.
TEST_F(ConfirmPayTest, OutcomesTable)
{
    // Finished is the pay-finished page, Orders the list of orders, and Stays the confirmation
    // page with a message on it.
    enum class Lands { Finished, Orders, Stays };
    // One way of paying. Without a reply the server's own createOrder answers; an empty
    // outsideAnswer means that no answer is scripted.
    struct Case {
        const char *name;
        int payType; // 0: no kind on offer
        std::optional<QJsonObject> reply;
        QString outsideAnswer; // "": none expected
        Lands lands;
        QString toast;
    };
    // The order is made but unpaid, and there is nothing to hand to an outside app.
    const QJsonObject noPayId{{"pay_state", 1}, {"order_id", QJsonArray{"1"}}, {"pay_info", QJsonObject{}}};
    // State 2 means the order is already settled, so the page must go on without opening WeChat
    // even though that kind is chosen.
    const QJsonObject paid{
        {"pay_state", 2}, {"order_id", QJsonArray{"1"}}, {"pay_info", QJsonObject{{"pay_id", "p9"}}}};
    // The same reply with the state as a string: "2" must count like the number 2.
    const QJsonObject paidAsText{
        {"pay_state", "2"}, {"order_id", QJsonArray{"1"}}, {"pay_info", QJsonObject{{"pay_id", "p9"}}}};
    // Unpaid, but with a pay id. What follows depends on the kind: kind 3 still goes to the
    // pay-finished page, while no kind leads to the orders list with the reply's message.
    const QJsonObject unpaid3{
        {"pay_state", 1}, {"order_id", QJsonArray{"1"}}, {"pay_info", QJsonObject{{"pay_id", "p9"}}}};
    // The outside answers are the apps' own result codes: "0" and "-2" are WeChat's paid and
    // cancelled, "9000" and "6001" are Alipay's.
    const Case cases[] = {
        {"wechat paid", 1, std::nullopt, "0", Lands::Finished, ""},
        {"wechat cancelled", 1, std::nullopt, "-2", Lands::Orders, "支付失败"},
        {"wechat without pay id", 1, noPayId, "", Lands::Stays, "获取订单失败"},
        {"alipay paid", 2, std::nullopt, "9000", Lands::Finished, ""},
        {"alipay cancelled", 2, std::nullopt, "6001", Lands::Orders, "用户中途取消"},
        {"alipay without order string", 2, noPayId, "", Lands::Stays, "获取订单失败"},
        {"server-settled kind", 3, std::nullopt, "", Lands::Finished, ""},
        {"server-settled kind still unpaid", 3, unpaid3, "", Lands::Finished, ""},
        {"already paid whatever the kind", 1, paid, "", Lands::Finished, ""},
        {"already paid, the state as text", 1, paidAsText, "", Lands::Finished, ""},
        {"no kind, refused by the server", 0, std::nullopt, "", Lands::Stays, "请选择支付方式"},
        {"no kind, accepted", 0, unpaid3, "", Lands::Orders, "ok"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signIn();
        // The cases order the same two courts, so a reply scripted by the case before and the
        // slots it sold must be undone first.
        server.removeHandler(kCreate);
        devserver::releaseAllParts(server);
        if (c.reply) {
            QJsonObject r = *c.reply;
            // The handler keeps its own copy of the reply, because it runs after this block has
            // ended.
            server.setHandler(kCreate, [r](const devserver::Request &) {
                devserver::Reply reply = devserver::Reply::ok(r);
                // The case without a kind expects this text as its toast, which shows that the
                // message comes from the reply.
                reply.msg = "ok";
                return reply;
            });
        }
        std::vector<std::shared_ptr<QVPayTypeItem>> pay;
        if (c.payType)
            pay = {payType(c.payType, true)};
        auto *page = open(pay);
        // Sent payments add up over the cases, so the later check compares with this count instead
        // of zero.
        const int wechatBefore = int(sdk::WeChatApi::sentPayments().size());
        // The answer has to be in place before the click that leads to the payment.
        if (!c.outsideAnswer.isEmpty())
            sdk::OutsideApps::shared().scriptOutcome(c.payType == 1 ? "wechat" : "alipay", c.outsideAnswer);
        // Turns null when the page is destroyed, so the waits below can stop instead of reading a
        // dead page.
        QPointer<QVCourtSelectConfirmController> alive(page);
        const int sent = server.requestCount(kCreate);
        page->clickPayBtn();
        // Wait until the request has arrived; lastRequest() is dereferenced right after.
        ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kCreate) == sent + 1; }));
        // Without a chosen kind the page still sends the request, with "0", and leaves the refusal
        // to the server.
        EXPECT_EQ(server.lastRequest(kCreate)->param("pay_type"), QString::number(c.payType));
        EXPECT_EQ(server.lastRequest(kCreate)->param("accept_other_pt"), "2");
        EXPECT_EQ(server.lastRequest(kCreate)->param("pt_id"), kTwoCourts);
        if (c.lands == Lands::Stays) {
            // The page must still be there before anything on it is read.
            ASSERT_TRUE(pumpUntil([&] { return !alive || hudText(alive->view()) == c.toast; }));
            ASSERT_TRUE(alive) << "the page stays";
            ASSERT_EQ(hudText(alive->view()), c.toast);
            EXPECT_EQ(nav->topViewController(), page);
            EXPECT_FALSE(alive->isPaying()) << "can pay again";
            // An order that can't be paid must not reach an outside app: no new WeChat payment and
            // no request left waiting.
            EXPECT_EQ(int(sdk::WeChatApi::sentPayments().size()), wechatBefore);
            EXPECT_TRUE(sdk::OutsideApps::shared().pendingRequests().isEmpty());
        } else {
            // Of the answers in the table just WeChat's "0" brings the one-second toast; after
            // Alipay's "9000" the page moves on at once.
            if (c.outsideAnswer == "0") {
                // WeChat: "支付完成" for a second on this page, then the next page.
                ASSERT_TRUE(pumpUntil([&] { return !alive || hudText(alive->view()) == "支付完成"; }));
                ASSERT_TRUE(alive) << "the page waits a second";
                vesmar::test::pumpEvents();
                // The clock has not been advanced yet, so running events alone must not change the
                // page.
                EXPECT_EQ(nav->topViewController(), page);
                platform::Clock::advance(1.0);
            }
            ASSERT_TRUE(pumpUntil([&] { return nav->topViewController() != page; }));
            // Root and the new page: the confirmation was replaced, not covered.
            EXPECT_EQ(nav->viewControllers().size(), 2) << "back skips the confirmation";
            EXPECT_EQ(nav->viewControllers().first(), root);
            if (c.lands == Lands::Finished) {
                auto *finish = top<QVCourtPayFinishController>();
                ASSERT_TRUE(finish);
                EXPECT_FALSE(finish->payId().isEmpty());
                EXPECT_TRUE(hudText(window.get()).isEmpty());
            } else {
                auto *orders = top<QVAllOrderContainerController>();
                ASSERT_TRUE(orders);
                EXPECT_EQ(orders->defalutSelectIndex(), 0);
                // On the window itself, readable over the orders page.
                auto *hud = window->findChild<ProgressHUD *>(QString(), Qt::FindDirectChildrenOnly);
                ASSERT_TRUE(hud);
                // The text may sit in the main label or in the details label, so both are joined
                // before comparing.
                EXPECT_EQ(hud->labelText() + hud->detailsLabelText(), c.toast);
            }
        }
        window.reset();
        signOut();
    }
}

TEST_F(ConfirmPayTest, UnusableOrderDataKeepsThePageWithTheFailure)
{
    // A reply that would work, used as the base. The cases are replies that are malformed as a
    // whole, then this one with pay_info spoiled, then with order_id spoiled.
    const QJsonObject good{
        {"pay_state", 1}, {"order_id", QJsonArray{"1"}}, {"pay_info", QJsonObject{{"pay_id", "p9"}}}};
    QList<vesmar::test::MalformedData> cases = vesmar::test::malformedRecords();
    for (const auto &c : vesmar::test::spoiled(good, "pay_info"))
        cases.append(c);
    // A list of texts is the proper form of order_id, as in the base reply, so that variant would
    // not fail and is left out.
    for (const auto &c : vesmar::test::spoiled(good, "order_id"))
        if (!c.name.endsWith("a list of texts"))
            cases.append(c);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        signIn();
        // A copy of its own for the handler to capture, independent of the loop's reference.
        const QJsonValue data = c.data;
        server.setHandler(kCreate, [data](const devserver::Request &) { return devserver::Reply::ok(data); });
        auto *page = open({payType(1, true)});
        QPointer<QVCourtSelectConfirmController> alive(page);
        const int wechatBefore = int(sdk::WeChatApi::sentPayments().size());
        page->clickPayBtn();
        // Whatever is wrong with the data, the user gets the same message, and a page that closed
        // itself ends the wait too.
        ASSERT_TRUE(pumpUntil([&] { return !alive || hudText(alive->view()) == "获取订单失败"; }));
        ASSERT_TRUE(alive) << "the page stays";
        EXPECT_EQ(nav->topViewController(), page);
        EXPECT_FALSE(alive->isPaying()) << "can pay again";
        EXPECT_EQ(int(sdk::WeChatApi::sentPayments().size()), wechatBefore);
        window.reset();
        signOut();
    }
}

TEST_F(ConfirmPayTest, AFailedRequestKeepsThePageAndItsChoice)
{
    signIn();
    auto *page = open({payType(1, true), payType(2)});
    // Scripts the refusal for createOrder until clearScript() lets the server answer by itself
    // again.
    server.setReplyCode(kCreate, 1002, "所选场地已售出，请重新选择");
    page->clickPayBtn();
    // Read straight after the click, before events run, while the request is still on its way.
    EXPECT_EQ(hudText(page->view()), "创建订单中");
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == "所选场地已售出，请重新选择"; }));
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(page->currentPayItem()->payType(), 1);
    server.clearScript(kCreate);
    sdk::OutsideApps::shared().scriptOutcome("wechat", "0");
    // A second click on the same page must work, which shows that the refusal has ended the paying
    // state.
    page->clickPayBtn();
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == "支付完成"; }));
}

// Paying as the user does: 立即支付, the outside app's sheet, 确认支付 / 确认付款 on it; the
// server records the orders paid and the pay-finished page takes the confirmation's place,
// with animations on and off.
TEST_F(ConfirmPayTest, PaysThroughTheOutsideAppSheet)
{
    struct Case {
        const char *name;
        int payType;
        bool animations;
        QString confirm; // the sheet's button
    } cases[] = {{"wechat, animations on", 1, true, "outsideAppChoice_0"},
                 {"wechat, animations off", 1, false, "outsideAppChoice_0"},
                 {"alipay, animations on", 2, true, "outsideAppChoice_9000"},
                 {"alipay, animations off", 2, false, "outsideAppChoice_9000"}};
    // A new user for each case, 81 to 84, so that unpaidOrders() counts the orders of that case
    // alone.
    qint64 uid = 81;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signIn(uid++);
        platform::Animations::setEnabled(c.animations);
        sdk::OutsideApps::shared().reset(); // the sheets play the outside apps
        auto *page = open({payType(c.payType, true)});
        // Replaces the fixed pair of courts: the case before has bought its slots and nothing
        // frees them here, so free ones are looked up again.
        page->setCourtIds(freeSlots(2));
        booking_test::tapInWindow(page->payBtn());
        ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr; }));
        // Lets the sheet finish sliding in, since a tap while it is still coming up is not taken
        // as an answer.
        settle();
        auto *confirm = vesmar::test::findByName(sheet(), c.confirm);
        ASSERT_NE(confirm, nullptr);
        booking_test::tapInWindow(confirm);
        // WeChat holds the page for a second with its toast; Alipay has no such pause, so there is
        // nothing to advance.
        if (c.payType == 1) {
            ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == "支付完成"; }));
            platform::Clock::advance(1.0);
            settle(); // the toast fades out
        }
        ASSERT_TRUE(pumpUntil([&] { return top<QVCourtPayFinishController>() != nullptr; }))
            << hudText(window.get()).toStdString() << hudText(page->view()).toStdString();
        settle();
        auto *finish = top<QVCourtPayFinishController>();
        // The page appears before its orders have loaded, so wait for the list before checking the
        // title.
        ASSERT_TRUE(pumpUntil([&] { return !finish->dataList().empty(); }));
        EXPECT_TRUE(finish->view()->isVisible());
        EXPECT_EQ(finish->payResultTitle(), "支付成功");
        // The server must have the orders as paid too, whatever the page says.
        EXPECT_EQ(unpaidOrders(), 0);
        EXPECT_EQ(sheet(), nullptr);
        shot(QStringLiteral("confirm-paid-through-sheet-%1").arg(c.payType));
        window.reset();
        signOut();
    }
}

// A double tap on 立即支付: the second tap lands where the sheet is coming up and is not an
// answer to it; the sheet stays and the first payment goes on.
TEST_F(ConfirmPayTest, ADoubleTapOnPayKeepsTheSheetAndThePaymentGoesOn)
{
    signIn();
    platform::Animations::setEnabled(true);
    sdk::OutsideApps::shared().reset();
    auto *page = open({payType(1, true)});
    page->setCourtIds(freeSlots(2));
    // The tap goes to the button's place in the window, so once a sheet lies over that spot it is
    // the sheet that receives it.
    booking_test::tapInWindow(page->payBtn());
    ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr; }));
    // There is no settle() before this tap, so the sheet is still moving when it lands.
    booking_test::tapInWindow(page->payBtn()); // the second tap, at the same place
    vesmar::test::pumpEvents();
    ASSERT_NE(sheet(), nullptr) << "the second tap answered the sheet";
    // The first request is still waiting, so the second tap neither answered it nor added another.
    EXPECT_EQ(sdk::OutsideApps::shared().pendingRequests().size(), 1);
    EXPECT_NE(hudText(window.get()), "支付失败");
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(server.requestCount(kCreate), 1);
    EXPECT_EQ(sdk::WeChatApi::sentPayments().size(), 1);

    settle();
    // Now that the sheet is at rest, a tap on its button does count and the first payment ends as
    // paid.
    booking_test::tapInWindow(vesmar::test::findByName(sheet(), "outsideAppChoice_0"));
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == "支付完成"; }));
    platform::Clock::advance(1.0);
    settle();
    ASSERT_TRUE(pumpUntil([&] { return top<QVCourtPayFinishController>() != nullptr; }));
    EXPECT_EQ(unpaidOrders(), 0);
}

// Once a payment is in an outside app, taps on pay make no second order.
TEST_F(ConfirmPayTest, PayTapsWaitForTheOutcome)
{
    signIn();
    auto *page = open({payType(1, true)});
    page->clickPayBtn();
    // Comes before events have run, so the first order has no reply yet; the page itself has to
    // refuse the second click.
    page->clickPayBtn();
    ASSERT_TRUE(pumpUntil([] { return !sdk::OutsideApps::shared().pendingRequests().isEmpty(); }));
    // Tried again with the payment in the outside app, once through the button and once by a
    // direct call.
    ASSERT_TRUE(vesmar::test::tap(page->payBtn()));
    page->clickPayBtn();
    vesmar::test::pumpEvents();
    EXPECT_EQ(server.requestCount(kCreate), 1);
    EXPECT_EQ(sdk::WeChatApi::sentPayments().size(), 1);
    // No outcome was scripted, so the payment has been waiting and is answered by hand here.
    ASSERT_TRUE(sdk::OutsideApps::shared().answer("wechat", "0"));
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == "支付完成"; }));
    platform::Clock::advance(1.0);
    ASSERT_TRUE(pumpUntil([&] { return top<QVCourtPayFinishController>() != nullptr; }));
}

// An outcome that arrives once the page has gone changes nothing.
TEST_F(ConfirmPayTest, AnOutcomeAfterThePageHasGone)
{
    signIn();
    auto *page = open({payType(2, true)});
    page->clickPayBtn();
    ASSERT_TRUE(pumpUntil([] { return !sdk::OutsideApps::shared().pendingRequests().isEmpty(); }));
    // The page goes while its payment is still open in Alipay.
    nav->popViewController(false);
    vesmar::test::pumpEvents();
    // True means that there was a request to answer, so the payment outlives the page that started
    // it.
    ASSERT_TRUE(sdk::OutsideApps::shared().answer("alipay", "9000"));
    vesmar::test::pumpEvents(10);
    // A late "paid" must not push the pay-finished page onto the root.
    EXPECT_EQ(nav->viewControllers(), QList<platform::ViewController *>{root});
    EXPECT_TRUE(hudText(window.get()).isEmpty());
}

TEST_F(ConfirmPayTest, HeaderButtonAndNote)
{
    auto *page = open({payType(1, true), payType(2)}, "60.0",
                      "开场前24小时可免费退订，开场前6至24小时退订退款50%，开场前6小时内不可退订");
    auto *head = page->headerView();
    // The count comes from the two slots passed in. The header shortens "60.0" to ¥60, while the
    // pay button keeps the amount as given.
    EXPECT_EQ(head->priceLabel()->attributedText().string(), "场地2个;合计¥60");
    EXPECT_EQ(page->payTitleLabel()->attributedText().string(), "¥60.0 立即支付");
    EXPECT_EQ(head->titleLabel()->text(), "3月2日(今天)-羽毛球");
    EXPECT_EQ(head->infoLabel()->attributedText().string(), "08:00-22:00 | 政务区");
    EXPECT_EQ(head->height(), 236);
    EXPECT_EQ(page->title(), "确认订单");
    EXPECT_EQ(page->currentPayItem()->payType(), 1);

    auto *note = page->remindView();
    EXPECT_TRUE(note->isFolded());
    const double folded = note->height();
    // Counts the calls of the block, which runs for unfolding and for folding, so two clicks make
    // 2.
    int folds = 0;
    note->clickFoldBtnBlock = [&] { ++folds; };
    note->clickFoldBtn();
    EXPECT_FALSE(note->isFolded());
    // As in UIKit, 0 lines means no limit, so the whole note shows; folded, it is cut to 1.
    EXPECT_EQ(note->infoLabel()->numberOfLines(), 0);
    // The new height is applied during layout, so lay out by hand before measuring.
    page->view()->layoutSubviews();
    EXPECT_GT(note->height(), folded);
    // Qt's bottom() is the last row inside the rectangle: with top 100 and height 50 it is 149, so
    // one is added to get the edge where the button begins.
    EXPECT_EQ(note->geometry().bottom() + 1, page->payBtn()->y()) << "the note sits on the button";
    note->clickFoldBtn();
    EXPECT_EQ(folds, 2);
    EXPECT_EQ(note->infoLabel()->numberOfLines(), 1);

    // Choosing the other kind moves the mark; the chosen one again changes nothing.
    page->didSelectRow(page->listTableView(), {0, 1});
    // Index {0, 1} is the second row, the kind with payType 2.
    EXPECT_EQ(page->currentPayItem()->payType(), 2);
    EXPECT_FALSE(page->payTypeList()[0]->isSelected());
    EXPECT_TRUE(page->payTypeList()[1]->isSelected());
    // Selecting the chosen row again must not switch it off, or the page would be left without a
    // kind.
    page->didSelectRow(page->listTableView(), {0, 1});
    EXPECT_TRUE(page->payTypeList()[1]->isSelected());
}

TEST_F(ConfirmPayTest, Screenshots)
{
    for (auto profile : {platform::Screen::Profile::Notched, platform::Screen::Profile::Classic}) {
        // Set before the page opens, so that it is laid out for this screen.
        platform::Screen::setProfile(profile);
        auto *page = open({payType(1, true), payType(2)}, "80.00");
        shot("booking-confirm-folded");
        page->remindView()->clickFoldBtn();
        shot("booking-confirm-unfolded");
        window.reset();
    }
}

// The whole booking: grid → check → confirmation → WeChat stand-in says paid (and tells the
// server) → pay-finished lists both orders with codes; the next grid shows them sold.
TEST_F(ConfirmPayTest, BookEndToEnd)
{
    signIn();
    openWindow();
    // The test fills in the venue and the ball; the grid loads its slots by itself once shown.
    auto *grid = new QVCourtSelectController;
    auto gym = std::make_shared<QVMapStadiumItem>();
    gym->setStadiumId("101");
    gym->setStadiumName("天鹅湖羽毛球馆");
    auto ball = std::make_shared<QVBaseBallItem>();
    ball->setBallId("1");
    ball->setBallName("羽毛球");
    grid->setStadiumItem(gym);
    grid->setCurrentBallItem(ball);
    nav->pushViewController(grid, false);
    ASSERT_TRUE(pumpUntil([&] { return !grid->dataList().empty(); }));
    vesmar::test::pumpEvents();
    // Finds a slot by its time, as its position depends on how many slots stand above it. Courts
    // count from 1 and columns from 0, so court 2 gives 1 as the first number; a time that isn't
    // there gives {-1, -1}.
    auto slotOf = [&](int court, const QString &time) {
        const auto &column = grid->dataList().at(size_t(court - 1));
        for (size_t i = 0; i < column.size(); ++i)
            if (column[i]->showTime() == time)
                return std::pair<int, int>{court - 1, int(i)};
        return std::pair<int, int>{-1, -1};
    };
    const auto a = slotOf(2, "13:00-14:00"), b = slotOf(3, "13:00-14:00");
    // Stops on a slot that was not found: -1 turned into size_t would index far past the end
    // further down.
    ASSERT_GE(a.first, 0);
    ASSERT_GE(b.first, 0);
    grid->chartDidSelect(grid->chartView(), 2, platform::IndexPath{a.first, 0}, a.second);
    grid->chartDidSelect(grid->chartView(), 2, platform::IndexPath{b.first, 0}, b.second);
    // The done button has the server check the slots first, so the confirmation page comes up
    // after a wait.
    ASSERT_TRUE(vesmar::test::tap(grid->bottomView()->doneBtn()));
    ASSERT_TRUE(pumpUntil([&] { return top<QVCourtSelectConfirmController>() != nullptr; }));
    auto *confirm = top<QVCourtSelectConfirmController>();
    vesmar::test::pumpEvents();
    // Taken before paying, so the check below counts just the notice from this payment.
    const int posted = sdk::PayProviderNotify::postedCount();
    sdk::OutsideApps::shared().scriptOutcome("wechat", "0");
    ASSERT_TRUE(vesmar::test::tap(confirm->payBtn()));
    ASSERT_TRUE(pumpUntil([&] { return hudText(confirm->view()) == "支付完成"; }));
    // Checked while the toast is still up: the server must know of the payment before the
    // pay-finished page asks for the orders.
    EXPECT_EQ(sdk::PayProviderNotify::postedCount(), posted + 1) << "the provider told the server first";
    platform::Clock::advance(1.0);
    ASSERT_TRUE(pumpUntil([&] { return top<QVCourtPayFinishController>() != nullptr; }));
    auto *finish = top<QVCourtPayFinishController>();
    ASSERT_TRUE(pumpUntil([&] { return finish->listTableView() != nullptr; }));
    // State 2 is paid, the same number as pay_state in the order reply.
    EXPECT_EQ(finish->payState(), 2);
    EXPECT_EQ(finish->payResultTitle(), "支付成功");
    ASSERT_EQ(finish->dataList().size(), 2u);
    // The orders come in the order in which the slots were picked, court 2 and then court 3.
    EXPECT_EQ(finish->dataList()[0]->placeName(), "2号场");
    EXPECT_EQ(finish->dataList()[1]->placeName(), "3号场");
    EXPECT_FALSE(finish->dataList()[0]->courtCodes().isEmpty());
    // The grid stays under the pay-finished page and the confirmation is gone, so going back leads
    // to the grid.
    EXPECT_EQ(nav->viewControllers(), (QList<platform::ViewController *>{root, grid, finish}));

    // Back on the grid, a new load shows both slots sold.
    nav->popViewController(false);
    vesmar::test::pumpEvents();
    // Used as a marker: a load replaces the slot objects, so a different first slot shows that new
    // data is in.
    const auto before = grid->dataList()[0][0];
    // Goes to the second day and back to the first, so that today's slots are loaded anew and not
    // read from before the payment.
    grid->dateView()->didSelectItem(grid->dateView()->dateCollectionView(), {0, 1});
    ASSERT_TRUE(pumpUntil([&] { return grid->dataList()[0][0] != before; }));
    grid->dateView()->didSelectItem(grid->dateView()->dateCollectionView(), {0, 0});
    // Taken before events run again, so it is still the second day's slot and the wait ends when
    // today's arrive.
    const auto before2 = grid->dataList()[0][0];
    ASSERT_TRUE(pumpUntil([&] { return grid->dataList()[0][0] != before2; }));
    // The positions found before the booking still hold, since a sale changes a slot's state and
    // not its place in the column.
    EXPECT_EQ(grid->dataList()[size_t(a.first)][size_t(a.second)]->status(), 1);
    EXPECT_EQ(grid->dataList()[size_t(b.first)][size_t(b.second)]->status(), 1);
}
