/*
 * Checks how the payment manager turns answers from WeChat, Alipay and the message centre into one
 * result per payment. The tests share one pattern: set a handler, start an order, deliver an
 * answer, then count the results. An answer may come by callback, by URL or by notification,
 * possibly twice, late, or for another payment, and only the one that belongs to the pending
 * payment may end it. Some tests call the callback directly and see the result at once, while
 * others let the simulated app answer and have to pump events.
 */
#include "BridgeFixture.h"
#include "core/services/QVPayTypeItem.h"
#include "platform/NotificationCenter.h"
#include "support/Pump.h"

#include <QJsonDocument>
#include <QUrlQuery>

using namespace vesmar::test;
using sdk::OutsideApps;

namespace {

struct Result {
    bool success = false;
    QString message;
};

// An order text naming its trade, as the server signs it.
QString orderText(const QString &tradeNo)
{
    QUrlQuery q;
    q.addQueryItem("app_id", "2021000000000000");
    // The trade number goes in before the encoding. Afterwards the text is full of escapes such as
    // %22, which arg() would take for place markers.
    q.addQueryItem("biz_content",
                   QString::fromUtf8(QUrl::toPercentEncoding(
                       QStringLiteral("{\"out_trade_no\":\"%1\",\"total_amount\":\"40.00\"}").arg(tradeNo))));
    // Already percent-encoded: the two "=" at the end are written as %3D.
    q.addQueryItem("sign", "c2lnbg%3D%3D");
    return q.toString(QUrl::FullyEncoded);
}

// The prepay id can be replaced, so that a test can pass an empty one and have the request
// refused.
QJsonObject wxParams(const QString &prepayId = "wx2026prepay")
{
    return QJsonObject{{"partnerid", "1900000109"},      {"prepayid", prepayId},
                       {"noncestr", "5K8264ILTKCH16CQ"}, {"timestamp", "1772416800"},
                       {"package", "Sign=WXPay"},        {"sign", "C380BEC2BFD727A4"}};
}

// Adds a recorder to the bridge fixture. Its handler captures the fixture, which is why the base
// TearDown has to clear it from the shared manager.
class PayManagerTest : public BridgeFixture {
protected:
    QVPayManager &pay() { return QVPayManager::sharedPayManager(); }
    // Sets a handler that records every call.
    void expectResults()
    {
        // Emptied before the new handler is set, so results[0] belongs to the payment started
        // next. A payment that is already pending keeps the handler it had.
        results.clear();
        pay().setPayCompletionHandler([this](bool ok, const QString &msg) { results.append({ok, msg}); });
    }
    QList<Result> results;
};

} // namespace

TEST_F(PayManagerTest, AlipayStatusTable)
{
    struct Case {
        QString status, memo;
        bool success;
        QString message;
    };
    // 9000, 8000 and 6004 all count as success, and a memo such as "正在处理中" is then left out. For a
    // failure the memo wins over the fixed text: 4000 gives "余额不足" with that memo and "订单支付失败"
    // without one. Unknown or empty statuses end in the general "支付失败".
    const Case cases[] = {
        {"9000", "", true, ""},
        {"8000", "正在处理中", true, ""},
        {"6004", "", true, ""},
        {"6001", "", false, "已取消"},
        {"4000", "余额不足", false, "余额不足"},
        {"4000", "", false, "订单支付失败"},
        {"6002", "", false, "网络异常，请稍后重试"},
        {"5000", "", false, "支付失败"},
        {"", "", false, "支付失败"},
    };
    for (const Case &c : cases) {
        expectResults();
        pay().aliPayWithOrder(orderText("T1"), QJsonValue("O1"));
        EXPECT_EQ(pay().pendroOrderId(), "O1");
        pay().aliPayCallback({{"resultStatus", c.status}, {"memo", c.memo}});
        ASSERT_EQ(results.size(), 1) << c.status.toStdString();
        EXPECT_EQ(results[0].success, c.success) << c.status.toStdString();
        EXPECT_EQ(results[0].message, c.message) << c.status.toStdString();
        EXPECT_FALSE(pay().isPaying());
        EXPECT_TRUE(pay().pendroOrderId().isEmpty());
        pay().aliPayCallback({{"resultStatus", "6001"}}); // a second report: nothing
        EXPECT_EQ(results.size(), 1);
    }
}

TEST_F(PayManagerTest, WeChatResponseTable)
{
    struct Case {
        int errCode;
        QString errStr;
        bool success;
        QString message;
    };
    // The error text is used when there is one. Otherwise a code other than 0 gives the general
    // message.
    const Case cases[] = {
        {0, "", true, ""}, {-2, "", false, "支付失败"}, {-1, "签名错误", false, "签名错误"}};
    for (const Case &c : cases) {
        expectResults();
        pay().wxPayWithWxParamer(wxParams(), QJsonValue(1234));
        // The order id may arrive as a JSON number and is kept as text.
        EXPECT_EQ(pay().pendroOrderId(), "1234");
        ASSERT_FALSE(sdk::WeChatApi::sentPayments().isEmpty());
        const sdk::PayReq sent = sdk::WeChatApi::sentPayments().last();
        EXPECT_EQ(sent.prepayId, "wx2026prepay");
        // The server sends the timestamp as text, but the request carries it as a number.
        EXPECT_EQ(sent.timeStamp, 1772416800u);
        EXPECT_EQ(sent.sign, "C380BEC2BFD727A4");
        sdk::WeChatResp resp;
        resp.kind = sdk::WeChatResp::Kind::Pay;
        resp.errCode = c.errCode;
        resp.errStr = c.errStr;
        // The answer carries the transaction of the request just sent, which ties it to this
        // payment.
        resp.transaction = sent.transaction;
        QVShareManager::sharedManager().onResp(resp); // WeChat reports to the share bridge
        ASSERT_EQ(results.size(), 1) << c.errCode;
        EXPECT_EQ(results[0].success, c.success);
        EXPECT_EQ(results[0].message, c.message);
        // The same answer again, this time straight to the payment manager: nothing is pending any
        // more, so it is dropped.
        pay().wxPayCallback(resp);
        EXPECT_EQ(results.size(), 1);
        EXPECT_FALSE(pay().isPaying());
    }
}

TEST_F(PayManagerTest, AlipayAnswerComesBackByBothRoadsAndCountsOnce)
{
    expectResults();
    // The simulated app answers both through the payment's callback and through the return URL
    // that the fixture routes.
    OutsideApps::shared().scriptOutcome("alipay", "9000");
    pay().aliPayWithOrder(orderText("T100"), QJsonValue("O100"));
    ASSERT_EQ(sdk::AlipayService::defaultService().sentOrders().size(), 1);
    EXPECT_EQ(sdk::AlipayService::defaultService().sentOrders()[0].second, "AlipayUrlScheme-Vesmar");
    EXPECT_TRUE(results.isEmpty()); // the outside app answers later
    ASSERT_TRUE(pumpUntil([&] { return !results.isEmpty(); }));
    // Lets the answer on the other road arrive as well, before the results are counted.
    pumpEvents();
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].success);
    EXPECT_FALSE(pay().isPaying());
}

TEST_F(PayManagerTest, WeChatAnswersThroughTheUniversalLinkOrTheUrlScheme)
{
    for (bool universal : {true, false}) {
        sdk::WeChatApi::setAnswersThroughUniversalLink(universal);
        // The counter belongs to the fixture and would otherwise carry over from the first round.
        universalLinks = 0;
        expectResults();
        OutsideApps::shared().scriptOutcome("wechat", "-2");
        pay().wxPayWithWxParamer(wxParams(), QJsonValue("W1"));
        ASSERT_TRUE(pumpUntil([&] { return !results.isEmpty(); }));
        // The link counter tells which road the answer took, as the result is the same for both.
        EXPECT_EQ(universalLinks, universal ? 1 : 0);
        EXPECT_FALSE(results[0].success);
        EXPECT_EQ(results[0].message, "支付失败");
    }
}

TEST_F(PayManagerTest, ReturnUrlsCountOnlyFromTheAppTheyClaimAndOnlyOnce)
{
    // The URL scheme is used because a return URL can name the app that opened it, which is what
    // this test varies. No outcome is scripted, so nothing answers by itself.
    sdk::WeChatApi::setAnswersThroughUniversalLink(false);
    expectResults();
    pay().wxPayWithWxParamer(wxParams(), QJsonValue("W2"));
    const QString transaction = sdk::WeChatApi::sentPayments().last().transaction;
    const QUrl paid(
        QStringLiteral("%1://pay?errCode=0&transaction=%2").arg(QVServiceKeys::wechatAppId(), transaction));
    auto &app = platform::Application::shared();

    app.handleOpenUrl(paid, {"com.example.other"}); // another app opening WeChat's answer
    app.handleOpenUrl(paid);                        // no source at all
    app.handleOpenUrl(
        QUrl(QStringLiteral("%1://pay?errCode=0&transaction=guess").arg(QVServiceKeys::wechatAppId())),
        {sdk::WeChatApi::bundleId()}); // no such request
    EXPECT_TRUE(results.isEmpty());
    // Refused URLs must leave the payment pending, or the real answer below would find nothing to
    // finish.
    EXPECT_TRUE(pay().isPaying());

    app.handleOpenUrl(paid, {sdk::WeChatApi::bundleId()});
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].success);

    // An Alipay result that another app opens is no result either.
    expectResults();
    pay().aliPayWithOrder(orderText("T7"), QJsonValue("O7"));
    // The host "safepay" makes the fixture send this URL to Alipay. The same URL is opened twice
    // below and only the source app differs.
    QUrl forged("AlipayUrlScheme-Vesmar://safepay/");
    forged.setQuery("result=" + QUrl::toPercentEncoding(R"({"resultStatus":"9000","memo":""})"));
    app.handleOpenUrl(forged, {"com.example.other"});
    EXPECT_TRUE(results.isEmpty());
    app.handleOpenUrl(forged, {sdk::AlipayService::bundleId()});
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].success);
}

TEST_F(PayManagerTest, AWeChatPaymentThatCannotBeHandedOverFailsAtOnce)
{
    OutsideApps::shared().setInstalled("wechat", false);
    expectResults();
    pay().wxPayWithWxParamer(wxParams(), QJsonValue("W3"));
    // Checked without pumping: the failure is reported before wxPayWithWxParamer() returns, since
    // no outside app will ever answer.
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].success);
    EXPECT_EQ(results[0].message, "未安装微信");
    EXPECT_FALSE(pay().isPaying());

    OutsideApps::shared().setInstalled("wechat", true);
    expectResults();
    pay().wxPayWithWxParamer(wxParams(""), QJsonValue("W4")); // no prepay id: WeChat refuses it
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].message, "支付失败");
    EXPECT_FALSE(pay().isPaying());
}

TEST_F(PayManagerTest, ASecondPaymentEndsTheFirstWhoseLateReportIsDropped)
{
    QList<Result> first;
    pay().setPayCompletionHandler([&](bool ok, const QString &msg) { first.append({ok, msg}); });
    pay().aliPayWithOrder(orderText("TA"), QJsonValue("OA"));
    // A new handler waits for the next order and neither replaces nor ends the pending one. The
    // first payment is cancelled when the second order starts, and its own handler hears of it.
    expectResults(); // the second page's handler, before its order exists
    EXPECT_TRUE(first.isEmpty());
    pay().aliPayWithOrder(orderText("TB"), QJsonValue("OB"));
    ASSERT_EQ(first.size(), 1);
    EXPECT_FALSE(first[0].success);
    EXPECT_EQ(first[0].message, "已取消");
    EXPECT_EQ(pay().pendroOrderId(), "OB");

    // The user finishes the first payment in Alipay after all: its result is not the second's.
    OutsideApps::shared().answer("alipay", "9000");
    // Two requests were open and the oldest is answered first, so one left means that the answer
    // for TA has gone out.
    ASSERT_TRUE(pumpUntil([] { return OutsideApps::shared().pendingRequests().size() == 1; }));
    pumpEvents(5);
    EXPECT_TRUE(results.isEmpty());
    EXPECT_EQ(first.size(), 1);
    EXPECT_TRUE(pay().isPaying());

    OutsideApps::shared().answer("alipay", "6001");
    ASSERT_TRUE(pumpUntil([&] { return !results.isEmpty(); }));
    // With an empty memo 6001 gives "已取消", as in the status table. Here the memo replaces it.
    EXPECT_EQ(results[0].message, "用户中途取消"); // Alipay's memo

    // Without the app, Alipay's web cashier answers through the payment's own callback:
    // the first payment's callback is not the second's, even with no trade number to tell.
    OutsideApps::shared().setInstalled("alipay", false);
    // No handler is set for OD: the last one was used up by OB. That OE cancels OD therefore
    // leaves the results empty.
    pay().aliPayWithOrder("app_id=1&sign=a", QJsonValue("OD"));
    expectResults();
    pay().aliPayWithOrder("app_id=1&sign=b", QJsonValue("OE"));
    OutsideApps::shared().answer("alipay-web", "9000");
    pumpEvents(5);
    EXPECT_TRUE(results.isEmpty());
    // The first answer went to OD's callback and was ignored, so this one reaches OE.
    OutsideApps::shared().answer("alipay-web", "9000");
    ASSERT_TRUE(pumpUntil([&] { return !results.isEmpty(); }));
    EXPECT_TRUE(results[0].success);

    // A WeChat report while an Alipay payment is pending belongs to another payment.
    expectResults();
    pay().aliPayWithOrder(orderText("TC"), QJsonValue("OC"));
    sdk::WeChatResp resp;
    resp.kind = sdk::WeChatResp::Kind::Pay;
    // The kind of payment has to match too: a successful WeChat report must not complete an Alipay
    // order.
    pay().wxPayCallback(resp);
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(PayManagerTest, ClearingTheHandlerSilencesThePendingPayment)
{
    expectResults();
    pay().aliPayWithOrder(orderText("T9"), QJsonValue("O9"));
    // Unlike a new handler, a null one also affects the pending payment. The payment stays open
    // until its report comes, which then ends it without telling anyone.
    pay().setPayCompletionHandler(nullptr);
    pay().aliPayCallback({{"resultStatus", "9000"}});
    EXPECT_TRUE(results.isEmpty());
    EXPECT_FALSE(pay().isPaying());
}

TEST_F(PayManagerTest, APageGetsItsOutcomeOnlyWhileItLives)
{
    for (const bool pageCloses : {false, true}) {
        // The page serves as the context of both callbacks. In the second round it is destroyed
        // before the report, and neither callback may run.
        auto page = std::make_unique<QObject>();
        QStringList calls;
        pay().setPayCompletionHandler(
            page.get(), [&] { calls << "succeeded"; }, [&](const QString &m) { calls << m; });
        pay().aliPayWithOrder(orderText("T11"), QJsonValue("O11"));
        if (pageCloses)
            page.reset();
        pay().aliPayCallback({{"resultStatus", "9000"}});
        EXPECT_EQ(calls, pageCloses ? QStringList() : QStringList{"succeeded"}) << pageCloses;
    }
}

TEST_F(PayManagerTest, MessageCentreNoticeFinishesAMatchingOrder)
{
    auto &center = platform::NotificationCenter::defaultCenter();
    const QString name = QVPayManager::QVMessageCenterDidPayOrderFinishNotification;
    expectResults();
    // The id names two orders joined by a comma. A notice has to match one of them whole: "B" is
    // merely part of "B2" and an empty text matches nothing.
    pay().aliPayWithOrder(orderText("T5"), QJsonValue("A1,B2"));
    center.post(name, QVariantMap{{"payOrder", ""}});
    center.post(name, QVariantMap{{"payOrder", "B"}});
    center.post(name, QString("B2")); // not a dictionary
    // Pumped before the check, so that a notice handled late could not slip past it.
    pumpEvents();
    EXPECT_TRUE(results.isEmpty());
    // One matching order is enough to finish the whole payment, although "A1" is never reported.
    center.post(name, QVariantMap{{"payOrder", "B2"}});
    pumpEvents();
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].success);
    EXPECT_FALSE(pay().isPaying());
}

TEST_F(PayManagerTest, PayTypeItemsFromTheServersTable)
{
    // The two entries mix JSON types on purpose: pay_type is the text "2" and then the number 3,
    // "on" is the number 1 and then the text "0". The mapper has to read both forms, and the text
    // "0" has to mean closed.
    const auto doc = QJsonDocument::fromJson(R"([{"pay_type":"2","name":"支付宝","ico":"https://x/a.png",
        "appid":"2021","on":1},{"pay_type":3,"name":"余额","on":"0"}])");
    const auto items = QVPayTypeItem::jsonMapper().listFromJson(doc.array());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->payType(), 2);
    EXPECT_EQ(items[0]->payName(), "支付宝");
    EXPECT_EQ(items[0]->payIconUrl(), "https://x/a.png");
    EXPECT_EQ(items[0]->appId(), "2021");
    EXPECT_TRUE(items[0]->isOpen());
    EXPECT_EQ(items[1]->payType(), 3);
    EXPECT_FALSE(items[1]->isOpen());
    // Selection is not part of the server's data, so it starts out as false.
    EXPECT_FALSE(items[1]->isSelected());
}
