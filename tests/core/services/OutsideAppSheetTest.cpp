/*
 * Plays the payment, share and login flows through the sheets that stand in for WeChat and Alipay,
 * by tapping a choice as a user would. A manager call brings up a sheet, the tap picks the
 * outcome, and the answer travels back through the fixture's URL routing or the payment's callback
 * to the completion handler. Answers arrive later, so each step pumps events before it looks at
 * the result.
 */
#include "sdk/OutsideAppSheet.h"
#include "BridgeFixture.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/Ui.h"

#include <QUrlQuery>

using namespace vesmar::test;
using sdk::OutsideApps;

namespace {

class OutsideAppSheetTest : public BridgeFixture {
protected:
    void SetUp() override
    {
        BridgeFixture::SetUp();
        // Must follow the base SetUp, which has just installed a player that shows no sheets.
        OutsideApps::shared().reset(); // the sheets play the outside apps
        window.makeKeyAndVisible();
    }
    // The one sheet showing: saved, then answered with a tap.
    void shootAndTap(const QString &shot, const QString &outcome)
    {
        const auto sheets = findAllVisibleByName<sdk::OutsideAppSheet>(&window, "outsideAppSheet");
        // Exactly one sheet may show. A leftover from the step before would make the tap
        // ambiguous.
        ASSERT_EQ(sheets.size(), 1) << shot.toStdString();
        EXPECT_FALSE(saveScreenshot(&window, shot).isEmpty());
        ASSERT_TRUE(tapByName(sheets.first(), "outsideAppChoice_" + outcome)) << outcome.toStdString();
    }
    platform::Window window;
};

QString order()
{
    QUrlQuery q;
    // QUrlQuery takes values that are already encoded, so the quotes and braces of the JSON are
    // escaped here first.
    q.addQueryItem("biz_content",
                   QString::fromUtf8(QUrl::toPercentEncoding(R"({"out_trade_no":"V20260302001"})")));
    return q.toString(QUrl::FullyEncoded);
}

} // namespace

TEST_F(OutsideAppSheetTest, WeChatPaysSharesAndAuthorisesThroughItsSheet)
{
    auto &pay = QVPayManager::sharedPayManager();
    QList<std::pair<bool, QString>> paid;
    pay.setPayCompletionHandler([&](bool ok, const QString &msg) { paid.append({ok, msg}); });
    pay.wxPayWithWxParamer(QJsonObject{{"partnerid", "1900000109"}, {"prepayid", "wx26"}, {"sign", "S"}},
                           QJsonValue("W1"));
    shootAndTap("bridge-wechat-pay", "0");
    ASSERT_TRUE(pumpUntil([&] { return !paid.isEmpty(); }));
    EXPECT_TRUE(paid[0].first);

    QList<qint64> shared;
    QVShareContentItem item;
    item.setContentType(4);
    item.setShareTitle("周六羽毛球约起来");
    item.setShareUrl("https://vesmar.example/team/88");
    QVShareManager::shareWithContent(item, 1, [&](qint64 code, const QString &) { shared.append(code); });
    shootAndTap("bridge-wechat-share", "-2");
    ASSERT_TRUE(pumpUntil([&] { return !shared.isEmpty(); }));
    // The handler gets the app's own code and not WeChat's: -2 arrives as 1 here, and -4 arrives
    // as 2 for the login below.
    EXPECT_EQ(shared[0], 1);

    QList<qint64> authorised;
    QVShareManager::sendWechatAuthRequestWithCompletionHandler(
        [&](qint64 code, const QString &, const QString &) { authorised.append(code); });
    shootAndTap("bridge-wechat-auth", "-4");
    ASSERT_TRUE(pumpUntil([&] { return !authorised.isEmpty(); }));
    EXPECT_EQ(authorised[0], 2);
}

TEST_F(OutsideAppSheetTest, AlipayPaysInItsAppOrInItsWebCashier)
{
    auto &pay = QVPayManager::sharedPayManager();
    QList<std::pair<bool, QString>> paid;
    pay.setPayCompletionHandler([&](bool ok, const QString &msg) { paid.append({ok, msg}); });
    pay.aliPayWithOrder(order(), QJsonValue("O1"));
    shootAndTap("bridge-alipay-pay", "9000");
    ASSERT_TRUE(pumpUntil([&] { return !paid.isEmpty(); }));
    EXPECT_TRUE(paid[0].first);

    // Without the app the same call falls back to the web cashier, which has a sheet of its own.
    OutsideApps::shared().setInstalled("alipay", false);
    // Emptied so that the wait below ends on the second payment and paid[0] is its result.
    paid.clear();
    pay.setPayCompletionHandler([&](bool ok, const QString &msg) { paid.append({ok, msg}); });
    pay.aliPayWithOrder(order(), QJsonValue("O2"));
    shootAndTap("bridge-alipay-web", "4000");
    ASSERT_TRUE(pumpUntil([&] { return !paid.isEmpty(); }));
    EXPECT_FALSE(paid[0].first);
    EXPECT_EQ(paid[0].second, "订单支付失败");
}
