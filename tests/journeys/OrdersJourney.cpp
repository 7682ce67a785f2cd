// Orders: each state tab, then cancelling, paying on, leaving and transferring a court
// order from its card, each checked in the server's record.
#include "journeys/Journey.h"
#include "journeys/JourneyHelpers.h"

#include "orders/QVAllOrderContainerController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace vesmar::test {

namespace {

// The card on screen (orderCard_<n>) that offers the button `code`, as its row; -1 when none.
int cardOffering(Journey &j, int code)
{
    // Only rows 0 to 5 are tried, from the top, so when several cards offer the same button the
    // lowest row wins.
    for (int row = 0; row < 6; ++row) {
        QWidget *card = j.visible(QStringLiteral("orderCard_%1").arg(row));
        QWidget *btn = card ? card->findChild<QWidget *>(QStringLiteral("operateBtn_%1").arg(code)) : nullptr;
        if (btn && btn->isVisible() && j.visible(btn->objectName()))
            return row;
    }
    return -1;
}

// The id of the order in that row of the server's list for the tab's state.
QString orderInRow(Journey &j, int state, int row)
{
    // The row only names the right order while the cards stand in the server's own list order. A
    // row past the end, or a reply without a list, yields an empty string, because Qt's JSON
    // lookups return undefined values instead of failing.
    const QJsonObject reply = j.serverReply(
        "vm.place.getUserOrderList", {{"state", QString::number(state)}, {"page", "1"}, {"limit", "20"}});
    return reply.value("data")
        .toObject()
        .value("list")
        .toArray()
        .at(row)
        .toObject()
        .value("order_id")
        .toVariant()
        .toString();
}

// Shows the tab and waits for its first card.
void showTab(Journey &j, int tab, const QString &title)
{
    // The tap is confined to the container because the same words can also stand elsewhere in the
    // window.
    tapTextIn(j, "courtOrderContainerView", title);
    j.waitUntil([&] { return j.visible(QStringLiteral("courtOrderListView_%1").arg(tab)) != nullptr; },
                QStringLiteral("the %1 list").arg(title));
    // The tab must hold at least one order: an empty one never shows this card and fails the step
    // when the wait runs out.
    j.waitForVisible("orderCard_0");
    j.wait(300);
}

// Taps the button `code` on the first card offering it; answers that card's order id.
QString tapCardButton(Journey &j, int state, int code)
{
    int row = -1;
    // The condition stores the row as it polls, so the wait ends with the row it found; -1 keeps
    // it waiting.
    j.waitUntil([&] { return (row = cardOffering(j, code)) >= 0; },
                QStringLiteral("a card with button %1").arg(code));
    // Read before the tap, since the action may move the order out of this state and shift the
    // rows.
    const QString id = orderInRow(j, state, row);
    // Looked up inside the card, as other cards can carry a button of the same name.
    QWidget *btn = j.visible(QStringLiteral("orderCard_%1").arg(row))
                       ->findChild<QWidget *>(QStringLiteral("operateBtn_%1").arg(code));
    j.tapAt(journeyCentre(btn));
    return id;
}

} // namespace

TEST(Journeys, Orders)
{
    Journey j(Journey::Start::SignedIn);
    // Declared outside the steps and captured by reference, so a later step can compare its order
    // with an earlier one's.
    QString cancelled, paid, left, transferred;
    j.walk({
        {"订单: every order",
         [](Journey &j) {
             j.closeUpdateOffer();
             j.tap("tabBarButton2");
             j.waitForScreen<QVAllOrderContainerController>();
             j.waitForVisible("orderCard_0");
         }},
        {"待付款",
         [](Journey &j) {
             showTab(j, 1, "待付款");
             j.waitForText("继续支付");
         }},
        {"未开始", [](Journey &j) { showTab(j, 2, "未开始"); }},
        {"进行中", [](Journey &j) { showTab(j, 3, "进行中"); }},
        {"待评价",
         [](Journey &j) {
             showTab(j, 4, "待评价");
             j.waitForText("投诉");
         }},
        {"待付款: 取消订单, confirmed",
         [&](Journey &j) {
             showTab(j, 1, "待付款");
             // Here 1 is the tab's state and 7 the button's code; the 5 expected below is the
             // order's state on the server.
             cancelled = tapCardButton(j, 1, 7);
             j.waitForScreen<platform::AlertController>();
             j.waitForText("确定取消订单吗？");
             j.tapText("确定取消");
             j.waitForText("已取消");
             EXPECT_EQ(serverCourtOrderState(j, cancelled), 5) << cancelled.toStdString();
         }},
        {"继续支付: the amount and the ways to pay",
         [&](Journey &j) {
             j.waitForNoText("已取消");
             paid = tapCardButton(j, 1, 8);
             j.waitForVisible("commitBtn");
             const QString amount = serverCourtOrder(j, paid).value("pay_amount").toVariant().toString();
             EXPECT_FALSE(amount.isEmpty()) << paid.toStdString();
             // Converting through a number drops trailing zeros: "40.00" from the server is looked
             // for as "¥40", and "40.50" as "¥40.5".
             j.waitForText("¥" + QString::number(amount.toDouble()));
             j.waitForText("微信支付");
             // Over the list, which stays seen under the dimmed backdrop.
             QWidget *list = j.window()->findChild<QWidget *>("courtOrderListView_1");
             EXPECT_TRUE(list && list->isVisible());
             j.waitUntil(
                 [&] {
                     QWidget *cell = j.visible("payCell_1");
                     auto *icon = cell ? cell->findChild<platform::ImageView *>("typeIconView") : nullptr;
                     return icon && !icon->image().isNull();
                 },
                 "the pay types' icons");
         }},
        {"WeChat through its sheet, 确认支付: paid, the tab empty",
         [&](Journey &j) {
             j.tap("payCell_0");
             j.tap("commitBtn");
             waitForOutsideAppSheet(j, "微信支付");
             j.tapText("确认支付");
             // Polled, since the record may change some time after the tap. An order that isn't
             // found reads as state 0, so it can't pass for paid.
             j.waitUntil([&] { return serverCourtOrderState(j, paid) == 3; },
                         "the server's record: " + paid + " paid");
             // Guards the row-to-id mapping: the cancelled order must have left the list before
             // this one was picked.
             EXPECT_NE(paid, cancelled);
             j.waitForScreen<QVAllOrderContainerController>();
             j.waitForText("暂无数据");
         }},
        {"未开始: 退场, confirmed",
         [&](Journey &j) {
             j.waitForScreen<QVAllOrderContainerController>();
             showTab(j, 2, "未开始");
             left = tapCardButton(j, 2, 6);
             j.waitForScreen<platform::AlertController>();
             j.tapText("确定取消");
             j.waitForText("已退场");
             EXPECT_EQ(serverCourtOrderState(j, left), 6) << left.toStdString();
         }},
        {"转让: to the platform for 88",
         [&](Journey &j) {
             j.waitForNoText("已退场");
             // No tab is chosen here: the step relies on the previous one having left tab 2
             // showing.
             transferred = tapCardButton(j, 2, 5);
             j.waitForVisible("transferSheetView");
             // It shows the paid amount: the user empties it and types the price.
             j.tap("textField");
             // With the cursor at the end, each Backspace removes one character.
             j.key(Qt::Key_End);
             auto *field = qobject_cast<QLineEdit *>(j.window()->focusWidget());
             // A failed assertion returns from this step's lambda only, before the null field is
             // used.
             ASSERT_TRUE(field);
             EXPECT_EQ(field->text(), "40.00");
             // "40.00" takes five presses; the limit of 12 stops the loop if the field never
             // empties.
             for (int i = 0; i < 12 && !field->text().isEmpty(); ++i)
                 j.key(Qt::Key_Backspace);
             j.type("88");
             j.tap("sendPlatformBtn");
             j.waitForText("转让成功");
             const QJsonObject o = serverCourtOrder(j, transferred);
             // The typed "88" is expected back with two decimals.
             EXPECT_EQ(o.value("make_amount").toVariant().toString(), "88.00") << transferred.toStdString();
             EXPECT_EQ(o.value("is_make").toVariant().toInt(), 2);
         }},
    });
}

} // namespace vesmar::test
