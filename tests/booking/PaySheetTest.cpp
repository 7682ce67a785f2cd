#include "booking/PayTestSupport.h"
#include "devserver/lib/handlers/Payments.h"
#include "platform/Clock.h"
#include "ui/UIViewControllerInterfaceOrientationsConfig.h"
#include "ui/pay/QVCoutinusPayAlertController.h"

#include <QJsonArray>

using booking_test::hudText;
using booking_test::payType;
using vesmar::test::pumpUntil;

namespace {
const QString kCourt = QStringLiteral("vm.place.paymentOrder");
const QString kTeam = QStringLiteral("vm.member.team.payTeamApply");
// The owner of the orders that the tests pay; another user is told that the order does not exist.
constexpr qint64 kFixtureUser = 10001;
} // namespace

// Fixture that presents the sheet from the root controller and counts how often it reports a
// finished payment.
class PaySheetTest : public booking_test::PayFlowTest {
protected:
    // Everything is set before presenting, because the sheet picks its current pay kind from the
    // list it is given. It is presented without animation.
    QVCoutinusPayAlertController *open(uint type, const QString &orderId,
                                       std::vector<std::shared_ptr<QVPayTypeItem>> pay,
                                       const QString &amount = "60.00")
    {
        openWindow();
        auto *sheet = new QVCoutinusPayAlertController;
        sheet->setOrderType(type);
        sheet->setOrderId(orderId);
        sheet->setPayAmount(amount);
        sheet->setPayList(pay);
        // Counts instead of setting a flag, so that finishing twice would show.
        sheet->finishPayBlock = [this] { ++finished; };
        root->presentViewController(sheet, false);
        vesmar::test::pumpEvents();
        return sheet;
    }
    bool sheetGone() const { return root->presentedViewController() == nullptr; }
    int finished = 0;
};

// Court and team orders of the fixture user through every pay kind: the request sent, the
// order-id text the bridge keeps, and finishing (finishPayBlock once the sheet is gone).
TEST_F(PaySheetTest, CourtAndTeamOrdersPaid)
{
    // The answer is the payment app's result code: "0" is success for WeChat and "9000" for
    // Alipay.
    struct Case {
        const char *name;
        uint orderType;
        QString orderId;
        int payType;
        QString answer;
        QString pendingIds;
    };
    const Case cases[] = {
        {"court, wechat", 0, "200001", 1, "0", "200001"},
        {"team, alipay", 1, "700001", 2, "9000", "700001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signIn(kFixtureUser);
        finished = 0;
        auto *sheet = open(c.orderType, c.orderId, {payType(1, c.payType == 1), payType(2, c.payType == 2)});
        EXPECT_EQ(sheet->currentPayItem()->payType(), c.payType);
        sheet->clickCommitBtn();
        EXPECT_EQ(hudText(sheet->view()), "确认订单中");
        // The sheet first fetches the order from the server. Only when the manager is paying is
        // there a request that the app can answer.
        ASSERT_TRUE(pumpUntil([] { return QVPayManager::sharedPayManager().isPaying(); }));
        EXPECT_EQ(QVPayManager::sharedPayManager().pendroOrderId(), c.pendingIds);
        const QString method = c.orderType == 0 ? kCourt : kTeam;
        // The two kinds of order use different methods and different names for the id, order_id
        // for courts and tm_id for teams.
        EXPECT_EQ(server.lastRequest(method)->param(c.orderType == 0 ? "order_id" : "tm_id"), c.orderId);
        EXPECT_EQ(server.lastRequest(method)->param("pay_type"), QString::number(c.payType));
        ASSERT_TRUE(sdk::OutsideApps::shared().answer(c.payType == 1 ? "wechat" : "alipay", c.answer));
        // Finishing comes with the dismissal's end, after the sheet has left the chain.
        ASSERT_TRUE(pumpUntil([&] { return sheetGone() && finished > 0; }));
        // Gives a second, unwanted report the chance to arrive before the count is checked.
        vesmar::test::pumpEvents();
        EXPECT_EQ(finished, 1);
        // Paid now: asking again is answered "pay_state" 2 and finishes without paying.
        finished = 0;
        // The list grows over the cases of the loop, so only the difference counts. No new entry
        // may come from an order that is paid already.
        const int sent = int(sdk::WeChatApi::sentPayments().size());
        sheet = open(c.orderType, c.orderId, {payType(1, true)});
        sheet->clickCommitBtn();
        ASSERT_TRUE(pumpUntil([&] { return sheetGone() && finished > 0; }));
        vesmar::test::pumpEvents();
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(int(sdk::WeChatApi::sentPayments().size()), sent);
        // Each case signs in and opens its own window, so both are undone here.
        window.reset();
        signOut();
    }
}

TEST_F(PaySheetTest, APaidStateGivenAsTextFinishesWithoutPaying)
{
    for (uint type : {0u, 1u}) {
        SCOPED_TRACE(type);
        signIn(kFixtureUser);
        finished = 0;
        // The empty pay_info could not be paid with: together with an unpaid state it leads to an
        // error toast in the next test. Finishing here thus shows that the text "2" was read as
        // paid.
        server.setHandler(type == 0 ? kCourt : kTeam, [](const devserver::Request &) {
            return devserver::Reply::ok(QJsonObject{
                {"pay_state", "2"}, {"order_id", QJsonArray{"200001"}}, {"pay_info", QJsonObject{}}});
        });
        const int sent = int(sdk::WeChatApi::sentPayments().size());
        auto *sheet = open(type, "200001", {payType(1, true)});
        sheet->clickCommitBtn();
        ASSERT_TRUE(pumpUntil([&] { return sheetGone() && finished > 0; }));
        vesmar::test::pumpEvents();
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(int(sdk::WeChatApi::sentPayments().size()), sent);
        window.reset();
        signOut();
    }
}

// Everything that keeps the sheet open, with its toast.
TEST_F(PaySheetTest, FailuresKeepItOpen)
{
    // Without a reply the server answers by its own rules. An empty object is still a reply, and
    // so stands for data with nothing in it.
    struct Case {
        const char *name;
        uint orderType;
        QString orderId;
        int payType; // 0: none selected
        std::optional<QJsonObject> reply;
        QString answer;
        QString toast;
    };
    const QJsonObject noPayId{
        {"pay_state", 1}, {"order_id", QJsonArray{"200001"}}, {"pay_info", QJsonObject{}}};
    const Case cases[] = {
        {"another user's order", 0, "200002x", 1, std::nullopt, "", "订单不存在"},
        {"no kind chosen", 0, "200001", 0, std::nullopt, "", "请选择支付方式"},
        {"court wechat without pay id", 0, "200001", 1, noPayId, "", "获取订单失败"},
        {"court alipay without order string", 0, "200001", 2, noPayId, "", "获取订单失败"},
        {"team wechat with empty data", 1, "700001", 1, QJsonObject{}, "", "获取订单失败"},
        {"wechat cancelled", 0, "200001", 1, std::nullopt, "-2", "支付失败"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signIn(kFixtureUser);
        const QString method = c.orderType == 0 ? kCourt : kTeam;
        // A handler of the case before would otherwise answer this one too.
        server.removeHandler(method);
        if (c.reply) {
            const QJsonObject r = *c.reply;
            server.setHandler(method, [r](const devserver::Request &) { return devserver::Reply::ok(r); });
        }
        finished = 0;
        std::vector<std::shared_ptr<QVPayTypeItem>> pay{payType(1, c.payType == 1),
                                                        payType(2, c.payType == 2)};
        auto *sheet = open(c.orderType, c.orderId, pay);
        const int wechat = int(sdk::WeChatApi::sentPayments().size());
        // Scripted before the commit, so that the outcome is ready when the sheet hands over the
        // payment.
        if (!c.answer.isEmpty())
            sdk::OutsideApps::shared().scriptOutcome("wechat", c.answer);
        sheet->clickCommitBtn();
        ASSERT_TRUE(pumpUntil([&] { return hudText(sheet->view()) == c.toast; }))
            << hudText(sheet->view()).toStdString();
        EXPECT_FALSE(sheetGone());
        EXPECT_EQ(finished, 0);
        EXPECT_FALSE(sheet->isPaying()) << "can try again";
        // Cases without an answer fail before the app is reached, so nothing may have been sent.
        // The cancelled one does send its payment and is left out.
        if (c.answer.isEmpty()) {
            EXPECT_EQ(int(sdk::WeChatApi::sentPayments().size()), wechat);
        }
        window.reset();
        signOut();
    }
    // Another user cannot pay the fixture user's order.
    signIn(42);
    auto *sheet = open(0, "200001", {payType(1, true)});
    sheet->clickCommitBtn();
    ASSERT_TRUE(pumpUntil([&] { return hudText(sheet->view()) == "订单不存在"; }));
}

TEST_F(PaySheetTest, KindsAmountAndOrderTypeTwo)
{
    signIn(kFixtureUser);
    // Two marked by the opener: the later is in force; choosing a third clears only it.
    std::vector<std::shared_ptr<QVPayTypeItem>> pay{payType(1, true), payType(2, true), payType(3)};
    // The amount is shown as it was passed in; no decimals are added to 12.5.
    auto *sheet = open(2, "200001", pay, "12.5");
    EXPECT_EQ(sheet->currentPayItem(), pay[1]);
    EXPECT_EQ(sheet->moneyLabel()->attributedText().string(), "¥12.5");
    sheet->didSelectRow(sheet->listTableView(), {0, 2});
    EXPECT_TRUE(pay[0]->isSelected());
    EXPECT_FALSE(pay[1]->isSelected());
    EXPECT_TRUE(pay[2]->isSelected());
    EXPECT_EQ(sheet->containerView()->height(), QVCoutinusPayAlertController::panelHeight());
    // Types 0 and 1 each have a request of their own; this one has none, so the commit ends
    // without a toast.
    sheet->clickCommitBtn();
    vesmar::test::pumpEvents();
    EXPECT_EQ(server.requestCount(kCourt), 0) << "order type 2 sends nothing";
    EXPECT_TRUE(hudText(sheet->view()).isEmpty());

    int cancelled = 0;
    sheet->cancelBtnClickBlock = [&] { ++cancelled; };
    sheet->clickCloseBtn();
    ASSERT_TRUE(pumpUntil([&] { return sheetGone(); }));
    // Waited for apart from the dismissal, as the callback need not come in the same moment that
    // the sheet leaves.
    EXPECT_TRUE(pumpUntil([&] { return cancelled == 1; }));
}

TEST_F(PaySheetTest, AnAnswerAfterTheSheetIsGone)
{
    signIn(kFixtureUser);
    auto *sheet = open(0, "200001", {payType(1, true)});
    sheet->clickCommitBtn();
    // Waits until the payment lies with the app, so that the second commit meets one that is still
    // open.
    ASSERT_TRUE(pumpUntil([] { return !sdk::OutsideApps::shared().pendingRequests().isEmpty(); }));
    sheet->clickCommitBtn();
    vesmar::test::pumpEvents();
    EXPECT_EQ(server.requestCount(kCourt), 1) << "one payment at a time";
    root->dismissViewController(false);
    vesmar::test::pumpEvents();
    // The app's answer is still accepted after the sheet has gone, but it must not reach the
    // opener's callback.
    ASSERT_TRUE(sdk::OutsideApps::shared().answer("wechat", "0"));
    vesmar::test::pumpEvents(10);
    EXPECT_EQ(finished, 0);
}

// The app's rule makes presented screens full-screen; the sheet stays over its opener,
// which is still seen (and still appeared) beneath the dimmed backdrop.
TEST_F(PaySheetTest, ItsOpenerStaysSeenUnderTheAppsFullScreenRule)
{
    // Installs a presentation hook for the whole process. It is removed at the end of the test, or
    // later tests would present under the same rule.
    InterfaceOrientationsConfig::install();
    auto *sheet = open(0, "200001", {payType(1, true)});
    platform::Clock::advance(0.5);
    vesmar::test::pumpEvents();
    EXPECT_EQ(sheet->modalPresentationStyle(), platform::ModalPresentationStyle::Custom);
    EXPECT_TRUE(nav->view()->isVisible());
    // A full-screen presentation would have made the opener disappear; the custom style keeps it
    // in the appeared state.
    EXPECT_EQ(root->appearance(), platform::ViewController::Appearance::Appeared);
    platform::ViewController::setPresentationHook(nullptr);
}

TEST_F(PaySheetTest, Screenshots)
{
    signIn(kFixtureUser);
    for (auto profile : {platform::Screen::Profile::Notched, platform::Screen::Profile::Classic}) {
        platform::Screen::setProfile(profile);
        open(0, "200001", {payType(1, true), payType(2)}, "60.00");
        // Moves the clock half a second on before the picture is taken, as in the test above.
        platform::Clock::advance(0.5);
        shot("booking-paysheet-court");
        window.reset();
    }
}
