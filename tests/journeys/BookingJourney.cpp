// Booking: a day, two slots on two courts, the confirmation, paying by WeChat (with a
// double tap on 立即支付) and by Alipay through their sheets, the pay-finished page and
// the order's entry codes.
#include "journeys/Journey.h"
#include "journeys/JourneyHelpers.h"

#include "booking/confirm/QVCourtPayFinishController.h"
#include "booking/confirm/QVCourtSelectConfirmController.h"
#include "booking/grid/QVCourtSelectController.h"
#include "home/QVHomePageController.h"
#include "orders/QVCourtOrderDetailController.h"
#include "platform/ui/Window.h"
#include "ui/ProgressHUD.h"
#include "venues/list/QVHomePageStadiumController.h"

#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace vesmar::test {

namespace {

// A toast on screen showing that text.
bool toastShows(Journey &j, const QString &text)
{
    // Looks once and does not wait. The label, the details and any labels of a custom view are
    // joined into one string, and a toast that exists but is hidden does not count.
    for (ProgressHUD *hud : j.window()->findChildren<ProgressHUD *>()) {
        QString shown = hud->labelText() + hud->detailsLabelText();
        if (hud->customView())
            for (auto *l : hud->customView()->findChildren<QLabel *>())
                shown += l->text();
        if (hud->isVisible() && shown.contains(text))
            return true;
    }
    return false;
}

// From home to 天鹅湖羽毛球馆's court grid through its 约场地.
void openGrid(Journey &j)
{
    // Has to start on the home page. Each tap is followed by a wait for the screen it opens,
    // because the next lookup would otherwise search the screen being left.
    j.waitForScreen<QVHomePageController>();
    tapTextIn(j, "homeSportsView", "羽毛球");
    j.waitForScreen<QVHomePageStadiumController>();
    tapInCellShowing(j, "listTableView", "QVStadiumListCell", "天鹅湖羽毛球馆", "reserveBtn");
    j.waitForScreen<QVCourtSelectController>();
    // The controller can be on top before its slots are there; the first slot on screen shows that
    // the grid can be tapped.
    j.waitForVisible("slot_0_0");
}

// The day chip `index` days from today in the grid's date bar.
void chooseDay(Journey &j, int index)
{
    // Filled in by the condition below. waitUntil throws on a timeout, so the chip is not null
    // once the wait has returned.
    QWidget *chip = nullptr;
    j.waitUntil(
        [&] {
            QWidget *bar = j.visible("dateView");
            if (!bar)
                return false;
            QList<QWidget *> chips;
            for (QWidget *c : bar->findChildren<QWidget *>("QVCourtDateCollectionCell"))
                if (c->isVisible())
                    chips.append(c);
            // The order of child widgets says nothing about where they stand, so the chips are
            // sorted by their centre from left to right; index 0 is the leftmost visible one.
            std::sort(chips.begin(), chips.end(),
                      [](QWidget *a, QWidget *b) { return journeyCentre(a).x() < journeyCentre(b).x(); });
            // While there are too few chips the condition stays false and the wait goes on: index
            // 3 needs at least four visible chips.
            chip = index < chips.size() ? chips.at(index) : nullptr;
            return chip != nullptr;
        },
        QStringLiteral("day chip %1").arg(index));
    j.tapAt(journeyCentre(chip));
    // This wait also passes when the loading text has not come up yet, and slot_0_0 may still
    // belong to the day before, so the fixed pause gives the new day's slots time to arrive.
    j.waitForNoText("加载中");
    j.wait(600);
    j.waitForVisible("slot_0_0");
}

// Two one-hour slots on two courts, then 提交订单: the confirmation.
void chooseTwoSlotsAndConfirm(Journey &j, const QString &first, const QString &second)
{
    // Slot names hold a zero-based court and hour, the first hour being 08:00: slot_0_1 is court 1
    // at 09:00 and slot_2_2 is court 3 at 10:00. The wait for chip_0 makes sure the first choice
    // has registered before the second is made. The two prices must add up to ¥80, which the
    // confirmation is checked against.
    j.tap(first);
    j.waitForVisible("chip_0");
    j.tap(second);
    j.waitForVisible("chip_1");
    j.tap("doneBtn");
    j.waitForScreen<QVCourtSelectConfirmController>();
    j.waitForText("场地2个;合计¥80");
    j.waitForText("¥80.00 立即支付");
}

} // namespace

// The steps share one server and build on each other: the first booking takes orders 300001 and
// 300002, so the second must get 300003 and 300004. Adding a booking in between would shift these
// numbers and the entry codes.
TEST(Journeys, Booking)
{
    Journey j(Journey::Start::SignedIn);
    j.walk({
        {"the court grid of 天鹅湖羽毛球馆",
         [](Journey &j) {
             j.closeUpdateOffer();
             openGrid(j);
         }},
        {"three days on", [](Journey &j) { chooseDay(j, 3); }},
        {"court 1 at 09:00 and court 3 at 10:00, confirmed",
         [](Journey &j) { chooseTwoSlotsAndConfirm(j, "slot_0_1", "slot_2_2"); }},
        {"WeChat, 立即支付 tapped twice: one sheet",
         [](Journey &j) {
             j.tap("payCell_0");
             QWidget *pay = j.waitForVisible("payBtn");
             // The point is taken once and used for both taps. tap() would look the button up
             // again and wait for it to rest, so it could not strike a spot that has just been
             // covered or disabled.
             const QPoint at = journeyCentre(pay);
             j.tapAt(at);
             // A press holds for 60 ms and settles for 40 ms, so with this pause the second one
             // begins about 160 ms after the first.
             j.wait(60);
             j.tapAt(at);
             waitForOutsideAppSheet(j, "微信支付");
             EXPECT_FALSE(toastShows(j, "支付失败"));
         }},
        {"确认支付: the pay-finished page",
         [](Journey &j) {
             j.tapText("确认支付");
             j.waitForScreen<QVCourtPayFinishController>();
             j.waitForVisible("orderCard_1");
             j.waitForText("8831");
             j.waitForText("8832");
             // One booking, two courts, both paid; the second tap made no order.
             EXPECT_EQ(serverCourtOrderState(j, "300001"), 3);
             EXPECT_EQ(serverCourtOrderState(j, "300002"), 3);
             // An empty record means the server knows no such order; the later Alipay booking
             // relies on this number still being free.
             EXPECT_TRUE(serverCourtOrder(j, "300003").isEmpty());
         }},
        {"an order's detail with its entry codes",
         [](Journey &j) {
             j.tap("orderCard_0");
             j.waitForScreen<QVCourtOrderDetailController>();
             j.waitForVisible("codeContainerView");
             j.waitForText("8831");
         }},
        {"back, 返回首页",
         [](Journey &j) {
             j.tap("navBackButton");
             j.waitForScreen<QVCourtPayFinishController>();
             j.tapText("返回首页");
             j.waitForScreen<QVHomePageController>();
         }},
        {"again: the grid, the same day",
         [](Journey &j) {
             // The grid is opened afresh from home, so the day has to be chosen again before the
             // slots are tapped.
             openGrid(j);
             chooseDay(j, 3);
         }},
        {"court 2 at 11:00 and court 4 at 12:00, confirmed",
         [](Journey &j) { chooseTwoSlotsAndConfirm(j, "slot_1_3", "slot_3_4"); }},
        {"Alipay: its sheet",
         [](Journey &j) {
             j.tap("payCell_1");
             j.tap("payBtn");
             waitForOutsideAppSheet(j, "支付宝付款");
         }},
        {"确认付款: the pay-finished page",
         [](Journey &j) {
             j.tapText("确认付款");
             j.waitForScreen<QVCourtPayFinishController>();
             j.waitForVisible("orderCard_1");
             j.waitForText("8833");
             j.waitForText("8834");
             // The numbering goes on directly after the WeChat booking, which shows that nothing
             // in between created an order.
             EXPECT_EQ(serverCourtOrderState(j, "300003"), 3);
             EXPECT_EQ(serverCourtOrderState(j, "300004"), 3);
         }},
    });
}

} // namespace vesmar::test
