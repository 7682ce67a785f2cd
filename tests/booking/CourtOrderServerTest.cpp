/*
 * Tests ordering and paying for courts against a local development server, over the same calls a
 * client makes. A test signs in, creates or pays an order through call(), and reads the state back
 * with the payment id it received. Payments start at pay_state 1 and reach 2 by a provider's
 * notification, by settling directly on the server, or at once for pay type 3. Orders, payments
 * and held slots live in the server, so steps within a test build on each other and their order
 * matters.
 */
#include "booking/BookingTestSupport.h"
#include "devserver/lib/handlers/CourtRecords.h"
#include "devserver/lib/handlers/Payments.h"
#include "sdk/PayProviderNotify.h"

#include <QJsonArray>
#include <QUrlQuery>

using booking_test::Answer;
using vesmar::test::pumpUntil;

namespace {
const QString kCreate = QStringLiteral("vm.place.createOrder");
const QString kResult = QStringLiteral("vm.place.paymentOrderResult");
// Today (the test clock is 10:00) at 11:00, courts 2 and 3.
const QString kTwoCourts = QStringLiteral("101012603020211,101012603020311");
} // namespace

class CourtOrderServerTest : public booking_test::ServerTest {
protected:
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a
    // failure the caller goes on with whatever data came back, possibly an empty object.
    QJsonObject create(const QString &payType, const QString &ids = kTwoCourts)
    {
        const Answer a = call(kCreate, {{"pt_id", ids}, {"pay_type", payType}, {"accept_other_pt", "2"}});
        EXPECT_EQ(a.status, 0u) << a.msg.toStdString();
        return a.data.toObject();
    }
    // Posts a provider notification as the stand-ins do.
    void notify(const sdk::PayProviderNotify::Form &form)
    {
        // Posting is asynchronous. Waiting for the callback ensures that a state read after
        // notify() comes after the post has finished.
        bool done = false;
        sdk::PayProviderNotify::post(
            form, [&] { done = true; }, QUrl(server.httpBaseUrl() + "/pay/notify"));
        EXPECT_TRUE(pumpUntil([&] { return done; }));
    }
};

// One order per court with its slots held at once; WeChat's keys or Alipay's order string;
// the server's own kind settled at once with entry codes.
TEST_F(CourtOrderServerTest, CreateOrderPerCourtAndHoldTheSlots)
{
    signIn();
    const QJsonObject wx = create("1");
    EXPECT_EQ(wx["pay_state"].toInt(), 1);
    ASSERT_EQ(wx["order_id"].toArray().size(), 2);
    const QJsonObject info = wx["pay_info"].toObject();
    for (const char *key : {"pay_id", "partnerid", "prepayid", "noncestr", "timestamp", "package", "sign"})
        EXPECT_FALSE(info[key].toString().isEmpty()) << key;
    // Payment is still open here, so the slots are held from creation and not from settlement.
    const auto booked = devserver::heldParts(server);
    EXPECT_TRUE(booked.contains("101012603020211") && booked.contains("101012603020311"));
    // Held: another user cannot order the same slots; this user's retry is this order.
    const Answer again = call(kCreate, {{"pt_id", kTwoCourts}, {"pay_type", "1"}});
    EXPECT_EQ(again.data["order_id"], wx["order_id"]);
    signIn(42);
    // User 42 asks for the same slots and is refused with 1002, whereas the first user's repeat
    // returned the existing order ids.
    EXPECT_EQ(call(kCreate, {{"pt_id", kTwoCourts}, {"pay_type", "1"}}).code, 1002);
    signIn();

    // Takes another slot, court 6 at 13:00, since the first two are already held. The response is
    // a query string with encoded values, so they are read fully decoded before comparing.
    const QJsonObject ali = create("2", "101012603020613");
    const QString order = ali["pay_info"].toObject()["response"].toString();
    const QUrlQuery q(order);
    EXPECT_TRUE(q.queryItemValue("biz_content", QUrl::FullyDecoded)
                    .contains(ali["pay_info"].toObject()["pay_id"].toString()));
    EXPECT_EQ(q.queryItemValue("notify_url", QUrl::FullyDecoded), server.httpBaseUrl() + "/pay/notify");

    // Pay type 3 needs no notification: it answers with state 2, and the result already lists the
    // order with its four-character entry code.
    const QJsonObject card = create("3", "101012603020512");
    EXPECT_EQ(card["pay_state"].toInt(), 2);
    const Answer result = call(kResult, {{"pay_id", card["pay_info"].toObject()["pay_id"].toString()}});
    EXPECT_EQ(result.data["pay_state"].toInt(), 2);
    EXPECT_EQ(result.data["pay_state_name"].toString(), "支付成功");
    const QJsonObject o = result.data["list"].toArray().at(0).toObject();
    EXPECT_EQ(o["place_name"].toString(), "5号场");
    EXPECT_EQ(o["pt_code"].toString().size(), 4);
    EXPECT_EQ(o["gym_name"].toString(), "天鹅湖羽毛球馆");
    EXPECT_EQ(o["ball_name"].toString(), "羽毛球");
    EXPECT_EQ(o["pay_amount"].toString(), "40.00");
}

TEST_F(CourtOrderServerTest, RefusedRequests)
{
    struct Case {
        const char *method;
        Params params;
        int code;
        QString msg;
    };
    // The bad pay type "x" is reported even though user 42 gets "not found" for the same order
    // with a valid type, so the pay type is checked before the order.
    const Case cases[] = {
        {"vm.place.createOrder", {{"pt_id", kTwoCourts}, {"pay_type", "4"}}, 400, "请选择支付方式"},
        {"vm.place.createOrder", {{"pt_id", kTwoCourts}, {"pay_type", "0"}}, 400, "请选择支付方式"},
        {"vm.place.createOrder", {{"pt_id", "1"}, {"pay_type", "1"}}, 400, "场地不存在"},
        {"vm.place.paymentOrder", {{"order_id", "200001"}, {"pay_type", "1"}}, 400, "订单不存在"},
        {"vm.place.paymentOrder", {{"order_id", "200001"}, {"pay_type", "x"}}, 400, "请选择支付方式"},
        {"vm.member.team.payTeamApply", {{"tm_id", "700001"}, {"pay_type", "1"}}, 400, "订单不存在"},
        {"vm.place.paymentOrderResult", {{"pay_id", "pay000001"}}, 400, "支付记录不存在"},
    };
    // Order 200001 belongs to user 10001. To anyone else it answers as if it did not exist.
    signIn(42); // not the fixture user
    for (const Case &c : cases) {
        const Answer a = call(c.method, c.params);
        EXPECT_EQ(a.code, c.code) << c.method;
        EXPECT_EQ(a.msg, c.msg) << c.method;
    }
    signOut();
    EXPECT_EQ(call(kCreate, {{"pt_id", kTwoCourts}, {"pay_type", "1"}}).code, 401);
}

// The provider's notification settles a payment only with the sign the server gave it.
TEST_F(CourtOrderServerTest, NotificationsSettleOnlyWithTheirSign)
{
    signIn();
    const QJsonObject info = create("1")["pay_info"].toObject();
    const QString payId = info["pay_id"].toString();
    // Asks the server on each use, so every check sees the state after the latest notification.
    auto state = [&] { return call(kResult, {{"pay_id", payId}}).data["pay_state"].toInt(); };
    using F = sdk::PayProviderNotify::Form;
    // The two refused notifications come before the valid one: once the payment is settled, state
    // 2 would hide whether they had been turned down. The first has a wrong sign; the second has
    // the right sign but the wrong channel.
    notify(F{{"channel", "wechat"}, {"prepay_id", info["prepayid"].toString()}, {"sign", "forged"}});
    EXPECT_EQ(state(), 1);
    notify(F{{"channel", "alipay"}, {"out_trade_no", payId}, {"sign", info["sign"].toString()}});
    EXPECT_EQ(state(), 1) << "a WeChat payment is not Alipay's to settle";
    notify(F{{"channel", "wechat"},
             {"prepay_id", info["prepayid"].toString()},
             {"sign", info["sign"].toString()}});
    EXPECT_EQ(state(), 2);
    // Another user cannot read it.
    signIn(43);
    // This user is signed in, so the answer is 400, the code for an unknown payment, and not 401.
    EXPECT_EQ(call(kResult, {{"pay_id", payId}}).code, 400);
}

// The fixture user's orders: an unpaid one paid again, a taken-over one and one without
// codes in the result of their payment.
TEST_F(CourtOrderServerTest, FixtureOrdersAndTeamOrder)
{
    signIn(10001);
    const Answer pay = call("vm.place.paymentOrder", {{"order_id", "200001"}, {"pay_type", "3"}});
    ASSERT_EQ(pay.status, 0u) << pay.msg.toStdString();
    EXPECT_EQ(pay.data["pay_state"].toInt(), 2);
    EXPECT_EQ(pay.data["order_id"].toArray(), QJsonArray{"200001"});
    // Paying a settled order again reports state 2 and does not open a new WeChat payment at state
    // 1.
    const Answer paidAgain = call("vm.place.paymentOrder", {{"order_id", "200002"}, {"pay_type", "1"}});
    EXPECT_EQ(paidAgain.data["pay_state"].toInt(), 2) << "already paid";

    const Answer team = call("vm.member.team.payTeamApply", {{"tm_id", "700001"}, {"pay_type", "1"}});
    ASSERT_EQ(team.status, 0u);
    // For a team the provider's keys sit directly in data, not under pay_info as with court
    // orders.
    for (const char *key : {"tm_id", "pay_id", "partnerid", "prepayid", "sign"})
        EXPECT_FALSE(team.data[key].toString().isEmpty()) << key;
    EXPECT_EQ(team.data["pay_state"].toInt(), 1);
    // Settles on the server without a notification. The next request, though it names another pay
    // type, must then report the team order as paid.
    ASSERT_TRUE(devserver::settlePayment(server, team.data["pay_id"].toString()));
    EXPECT_EQ(call("vm.member.team.payTeamApply", {{"tm_id", "700001"}, {"pay_type", "2"}})
                  .data["pay_state"]
                  .toInt(),
              2);

    const Answer cfg = call("vm.basic.payCfg", {});
    EXPECT_EQ(cfg.data["pay_cfg"].toArray().size(), 3);
    // The fixture orders hold their slots in the grid: 101, tomorrow, court 5 at 19:00.
    EXPECT_TRUE(devserver::heldParts(server).contains("101012603030519"));
}
