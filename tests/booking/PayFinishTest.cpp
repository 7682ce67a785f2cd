/*
 * Checks the page shown after a court payment: its state and icon, the cards of the paid orders
 * and the pages they lead to. The page is opened with nothing but a pay id and fetches the rest,
 * either from the server's own records or from a reply scripted for the test. Its table appears
 * with a good reply, so the tests wait for the table, or for the cover that takes its place on a
 * failure.
 */
#include "booking/PayTestSupport.h"
#include "booking/confirm/QVCourtPayFinishController.h"
#include "booking/confirm/QVCourtPayFinishListCell.h"
#include "devserver/lib/handlers/Payments.h"
#include "orders/QVCourtOrderDetailController.h"
#include "orders/QVCourtTransferInfoController.h"
#include "teams/organize/QVTeamBuildController.h"
#include "ui/QVPlaceholderView.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/WPPlaceholderContainer.h"

#include <QJsonArray>

using vesmar::test::pumpUntil;

namespace {

const QString kResult = QStringLiteral("vm.place.paymentOrderResult");

// One entry of the reply's order list. An empty place or empty codes are allowed and hide parts of
// the card; type 2 is an order taken over from someone else. The times are seconds as text, 3600
// apart, so one hour.
QJsonObject order(const QString &id, const QString &place, const QString &codes, int type = 1)
{
    return QJsonObject{{"order_id", id},        {"place_name", place},          {"pt_code", codes},
                       {"ball_name", "羽毛球"}, {"gym_name", "天鹅湖羽毛球馆"}, {"pay_amount", "40.00"},
                       {"order_type", type},    {"start_time", "1772496000"},   {"end_time", "1772499600"}};
}

} // namespace

// Fixture that opens the page in the window of the shared pay flow fixture and scripts its result
// request.
class PayFinishTest : public booking_test::PayFlowTest {
protected:
    // Returns without waiting, because the caller knows whether to expect the table or the failure
    // cover. The pay id is set before the push, as the page's request depends on it.
    QVCourtPayFinishController *open(const QString &payId)
    {
        openWindow();
        auto *page = new QVCourtPayFinishController;
        page->setPayId(payId);
        nav->pushViewController(page, false);
        return page;
    }
    // Answers every result request with the same data until it is replaced, so a retry or a
    // reopened page gets it too.
    void reply(const QJsonObject &data)
    {
        server.setHandler(kResult, [data](const devserver::Request &) { return devserver::Reply::ok(data); });
    }
    // Each order is a section of its own with one row, hence {i, 0} and not {0, i}. A row without
    // a cell of this class gives null.
    QVCourtPayFinishListCell *card(QVCourtPayFinishController *page, int i)
    {
        return qobject_cast<QVCourtPayFinishListCell *>(page->listTableView()->cellForRow({i, 0}));
    }
};

// A payment made against the server: unpaid at first (warning and "支付处理中"), then
// settled by the provider's notification (tests settle through the server).
TEST_F(PayFinishTest, ServerStateByPayId)
{
    signIn();
    // Places the order with the server directly, without the booking pages. The two slot ids lead
    // to the two cards expected below.
    const QJsonObject info =
        call("vm.place.createOrder",
             {{"pt_id", "101012603020213,101012603020313"}, {"pay_type", "1"}, {"accept_other_pt", "2"}})
            .data.toObject();
    // A missing field would read as an empty text and open the page for no payment at all, so it
    // is checked first.
    const QString payId = info["pay_info"].toObject()["pay_id"].toString();
    ASSERT_FALSE(payId.isEmpty());
    auto *page = open(payId);
    ASSERT_TRUE(pumpUntil([&] { return page->listTableView() != nullptr; }));
    EXPECT_EQ(page->payState(), 1);
    EXPECT_EQ(page->payResultTitle(), "支付处理中");
    EXPECT_EQ(page->resultIconName(), "icon_commom_status_warning");
    // Skips the one character that stands before the space and the title.
    EXPECT_EQ(page->remindLabel()->attributedText().string().mid(1), " 支付处理中");
    ASSERT_EQ(page->dataList().size(), 2u);
    EXPECT_TRUE(page->dataList()[0]->courtCodes().isEmpty()) << "codes come with the payment";
    window.reset();

    // The state changes on the server only. The page is opened anew to read it, under the same pay
    // id.
    ASSERT_TRUE(devserver::settlePayment(server, payId));
    page = open(payId);
    ASSERT_TRUE(pumpUntil([&] { return page->listTableView() != nullptr; }));
    EXPECT_EQ(page->payState(), 2);
    EXPECT_EQ(page->resultIconName(), "icon_commom_status_finish");
    EXPECT_EQ(page->dataList()[0]->courtCodes().split(',').size(), 1);
    // Lets the table lay out its cells before one is asked for.
    vesmar::test::pumpEvents();
    auto *first = card(page, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->siteLabel()->text(), "2号场");
    EXPECT_EQ(first->addressLabel()->text(), "羽毛球 | 天鹅湖羽毛球馆");
    EXPECT_TRUE(first->dateLabel()->text().startsWith("今天 3月2日 13:00-14:00"));
}

TEST_F(PayFinishTest, ThePayStateIsReadAsANumberOrAText)
{
    signIn();
    // Number and text are read alike, and a null state becomes 0. Of these values only 2 gives the
    // finished icon, even though the state's name says paid in each case.
    const struct {
        QJsonValue state;
        qint32 read;
        const char *icon;
    } cases[] = {
        {2, 2, "icon_commom_status_finish"},
        {"2", 2, "icon_commom_status_finish"},
        {"1", 1, "icon_commom_status_warning"},
        {QJsonValue(), 0, "icon_commom_status_warning"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.read);
        reply(QJsonObject{{"pay_state", c.state}, {"pay_state_name", "支付成功"}, {"list", QJsonArray{}}});
        auto *page = open("p1");
        ASSERT_TRUE(pumpUntil([&] { return page->listTableView() != nullptr; }));
        EXPECT_EQ(page->payState(), c.read);
        EXPECT_EQ(page->resultIconName(), c.icon);
        window.reset();
    }
}

TEST_F(PayFinishTest, AFailureOffersARetry)
{
    signIn();
    server.setReplyCode(kResult, 400, "网络不给力");
    auto *page = open("pay000001");
    ASSERT_TRUE(pumpUntil([&] { return UIViewQVPlaceholderView::wp_placeholderContainer(page->view()); }));
    // A failure shows the cover alone; no empty table is built beneath it.
    EXPECT_FALSE(page->listTableView());
    auto *cover = UIViewQVPlaceholderView::wp_placeholderContainer(page->view());
    auto *ph = qobject_cast<QVPlaceholderView *>(cover->placeHolderView());
    ASSERT_TRUE(ph);
    // The scripted failure has to be cleared and the good reply set before the button is tapped,
    // because the tap sends the request again.
    server.clearScript(kResult);
    reply(QJsonObject{{"pay_state", 2}, {"pay_state_name", "支付成功"}, {"list", QJsonArray{}}});
    EXPECT_EQ(ph->titleLabel()->text(), "网络不给力");
    EXPECT_EQ(ph->type(), QVPlaceholderTypeNoNetwork);
    ASSERT_TRUE(vesmar::test::tap(ph->expandBtn()));
    ASSERT_TRUE(pumpUntil([&] { return page->listTableView() != nullptr; }));
    EXPECT_FALSE(UIViewQVPlaceholderView::wp_placeholderContainer(page->view()));
    EXPECT_EQ(page->listTableView()->numberOfSections(), 0) << "no cards, band and button only";
    EXPECT_TRUE(page->payBtn()->isVisible());
    // One request from opening and one from the retry.
    EXPECT_EQ(server.requestCount(kResult), 2);
}

// Cards: codes and buttons, a taken-over order, no court names, no codes, reuse; and each
// follow-up.
TEST_F(PayFinishTest, CardsAndFollowUps)
{
    // Four orders, one for each shape of card: an ordinary one, one taken over, one without a
    // court name and one without codes.
    reply(QJsonObject{{"pay_state", 2},
                      {"pay_state_name", "支付成功"},
                      {"list", QJsonArray{order("11", "3号场", "8831,8832"), order("12", "4号场", "8833", 2),
                                          order("13", "", "8834"), order("14", "5号场", "")}}});
    signIn();
    auto *page = open("p1");
    ASSERT_TRUE(pumpUntil([&] { return page->listTableView() != nullptr; }));
    vesmar::test::pumpEvents();
    shot("booking-payfinished-cards");
    auto *c0 = card(page, 0);
    ASSERT_TRUE(c0);
    EXPECT_EQ(c0->numberLabel()->text(), "8831,8832");
    ASSERT_TRUE(c0->teamBuildBtn() && c0->shareBtn());
    EXPECT_TRUE(c0->shareBtn()->isVisible());
    auto *c1 = card(page, 1);
    EXPECT_TRUE(c1->teamBuildBtn()->isVisible());
    EXPECT_FALSE(c1->shareBtn()->isVisible()) << "taken over: no transfer";
    auto *c2 = card(page, 2);
    EXPECT_FALSE(c2->siteContainerView()->isVisible());
    // With the court's row hidden the date moves up to 27 instead of leaving a gap.
    EXPECT_EQ(c2->dateLabel()->y(), 9 + 18);
    auto *c3 = card(page, 3);
    EXPECT_FALSE(c3->numberContainerView()->isVisible());
    // Without codes the buttons are not created at all, unlike the taken-over order, whose share
    // button exists but is hidden.
    EXPECT_FALSE(c3->teamBuildBtn());
    EXPECT_EQ(c3->height(), c3->addressLabel()->geometry().bottom() + 1 + 18) << "ends 18 below the address";
    // Reused for an order without codes: no buttons stay.
    c0->configList(page->dataList()[3]);
    // Cells are used again for other orders, so the buttons of the earlier order have to be
    // removed from the content view.
    EXPECT_TRUE(c0->contentView()->findChildren<platform::Button *>().isEmpty());
    // Puts the first card back to its own order, which the steps below rely on.
    c0->configList(page->dataList()[0]);

    // A tap on the second card opens the second order.
    page->didSelectRow(page->listTableView(), {1, 0});
    ASSERT_TRUE(top<QVCourtOrderDetailController>());
    EXPECT_EQ(top<QVCourtOrderDetailController>()->orderId(), "12");
    nav->popViewController(false);
    vesmar::test::pumpEvents();

    // Looked up again after coming back, so the test does not depend on the table having kept the
    // old cell.
    c0 = card(page, 0);
    c0->clickTeamBuildBtn();
    auto *build = top<QVTeamBuildController>();
    ASSERT_TRUE(build);
    EXPECT_EQ(build->buildType(), 2u);
    // The team page gets the order's own item, not a copy; the comparison is by pointer.
    EXPECT_EQ(build->courtOrderItem(), page->dataList()[0]);
    nav->popViewController(false);
    vesmar::test::pumpEvents();

    card(page, 0)->clickShareBtn();
    // The transfer sheet is presented over the page and not pushed, so it is not found at the top
    // of the navigation stack.
    auto *sheet = qobject_cast<QVCourtTransferInfoController *>(page->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->price(), "40.00");
    EXPECT_TRUE(sheet->isTransfer());
    EXPECT_EQ(sheet->modalPresentationStyle(), platform::ModalPresentationStyle::Custom);
    // The page has to set both callbacks, as the sheet reports the user's choice through them.
    ASSERT_TRUE(sheet->sendFriendsBlock && sheet->sendPlatformBlock);
}

TEST_F(PayFinishTest, Screenshots)
{
    reply(QJsonObject{
        {"pay_state", 2},
        {"pay_state_name", "支付成功"},
        {"list", QJsonArray{order("11", "3号场", "8831,8832"), order("12", "4号场", "8833", 2)}}});
    signIn();
    for (auto profile : {platform::Screen::Profile::Notched, platform::Screen::Profile::Classic}) {
        // Set before the page is opened, so that it is laid out for this phone; the window is
        // dropped before the next one.
        platform::Screen::setProfile(profile);
        auto *page = open("p1");
        ASSERT_TRUE(pumpUntil([&] { return page->listTableView() != nullptr; }));
        shot("booking-payfinished-paid");
        window.reset();
    }
}
