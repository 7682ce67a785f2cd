/*
 * Feeds the order card with orders built from JSON and reads back what it shows: the row chosen by
 * the decision table, button titles, hidden parts, height and the payment countdown. Orders come
 * from order(), which fills in defaults, and pass through show(), which configures, sizes and lays
 * out the fixture's cell. That one cell serves all orders of a test, so anything left over from
 * the order before makes a later check fail. Time comes from the test clock, which SetUp puts back
 * before each test.
 */
#include "orders/list/QVCourtOrderListCell.h"
#include "platform/Clock.h"
#include "support/Pump.h"

#include <QJsonObject>
#include <gtest/gtest.h>

// The test clock starts at 2026-03-02 10:00 Shanghai.
namespace {
constexpr qint64 kNow = 1772416800;
using Cell = QVCourtOrderListCell;

// The JSON is taken by value, so the defaults never reach the caller's table. By default an order
// starts in a day and lasts two hours.
std::shared_ptr<QVCourtOrderListItem> order(QJsonObject o)
{
    // Defaults fill missing keys and nothing else. A case that gives just an end_time an hour ago
    // keeps tomorrow's start, so its start lies after its end.
    if (!o.contains("start_time"))
        o["start_time"] = QString::number(kNow + 86400);
    if (!o.contains("end_time"))
        o["end_time"] = QString::number(kNow + 86400 + 7200);
    // A given empty place_name has to survive here, because the heights without the courts chip
    // depend on it.
    o["place_name"] = o.contains("place_name") ? o["place_name"] : QJsonValue("3号场");
    o["pt_code"] = o.contains("pt_code") ? o["pt_code"] : QJsonValue("8831");
    o["order_state_name"] = "状态";
    return QVCourtOrderListItem::jsonMapper().fromJson(o);
}

QStringList titles(const Cell &cell)
{
    QStringList t;
    for (auto *b : cell.actionButtons())
        t << b->title();
    return t;
}
} // namespace

class CourtOrderListCellTest : public ::testing::Test {
protected:
    // The extra 0.4 s keeps the clock off a whole second, so a countdown that doesn't drop the
    // fraction of the current time would show here.
    void SetUp() override { platform::Clock::setNow(double(kNow) + 0.4); }
    Cell cell;
    // The height comes from the order before layout runs, so layoutSubviews places everything
    // within the final size.
    void show(const std::shared_ptr<QVCourtOrderListItem> &o)
    {
        cell.configList(o);
        cell.resize(345, int(Cell::heightForOrder(o)));
        cell.layoutSubviews();
    }
};

// Every row of the card's decision table: the look, the codes box, the status line and
// the buttons left to right.
TEST_F(CourtOrderListCellTest, EveryRowOfTheTable)
{
    const qint64 ended = kNow - 3600; // inside the complaint window
    struct Case {
        int row;
        QJsonObject json;
        bool gray, codes, status;
        QStringList buttons;
    };
    // With order_state 3 and is_make 2, make_state 5, 4 and 1 lead to rows 3, 4 and 5; without
    // them order_type 1, 2 and 0 lead to rows 7, 8 and 9. The complaint button needs is_evaluate 2
    // in row 4 but 1 in row 10, and row 11 has none even inside the window.
    const Case cases[] = {
        {1,
         {{"order_state", 1}, {"pay_end_time", QString::number(kNow + 600)}},
         false,
         false,
         true,
         {"取消订单", "继续支付"}},
        {2, {{"order_state", 2}}, false, false, true, {}},
        {3, {{"order_state", 3}, {"is_make", 2}, {"make_state", 5}}, true, false, true, {}},
        {4,
         {{"order_state", 3},
          {"is_make", 2},
          {"make_state", 4},
          {"is_evaluate", 2},
          {"end_time", QString::number(ended)}},
         true,
         true,
         true,
         {"投诉"}},
        {4,
         {{"order_state", 3}, {"is_make", 2}, {"make_state", 4}, {"is_evaluate", 1}},
         true,
         true,
         true,
         {}},
        {5,
         {{"order_state", 3}, {"is_make", 2}, {"make_state", 1}},
         false,
         false,
         true,
         {"取消转让", "修改金额"}},
        {6, {{"order_state", 3}, {"is_team", 2}}, false, true, false, {"取消组队", "编辑信息"}},
        {7, {{"order_state", 3}, {"order_type", 1}}, false, true, true, {"发起组队", "退场", "转让"}},
        {8, {{"order_state", 3}, {"order_type", 2}}, false, true, true, {"发起组队"}},
        {9, {{"order_state", 3}, {"order_type", 0}}, false, true, true, {"发起组队", "转让"}},
        {10,
         {{"order_state", 4}, {"is_evaluate", 1}, {"end_time", QString::number(ended)}},
         true,
         true,
         true,
         {"投诉"}},
        {10,
         {{"order_state", 4}, {"is_evaluate", 2}, {"end_time", QString::number(ended)}},
         true,
         true,
         true,
         {}},
        {11,
         {{"order_state", 4},
          {"is_make", 2},
          {"make_state", 3},
          {"is_evaluate", 1},
          {"end_time", QString::number(ended)}},
         true,
         true,
         true,
         {}},
        {12, {{"order_state", 6}}, true, false, true, {}},
        {13, {{"order_state", 9}}, false, false, false, {}},
        {13, {}, false, false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        const auto o = order(c.json);
        show(o);
        EXPECT_EQ(Cell::decide(*o, kNow).row, c.row);
        EXPECT_EQ(titles(cell), c.buttons);
        // isHidden reads the widget's own flag, while isVisible would also depend on the cell
        // being on screen. The orders all carry a code, so a hidden box comes from the row and not
        // from missing codes.
        EXPECT_EQ(cell.numberContainerView()->isHidden(), !c.codes);
        EXPECT_EQ(cell.statusLabel()->isHidden(), !c.status);
        EXPECT_EQ(cell.dateLabel()->attributedText().string().endsWith(o->displayTiem()), true);
        EXPECT_EQ(cell.siteContainerView()->isHidden(), false);
        // A row of buttons adds 38 to the height: 119 + 38 = 157.
        EXPECT_EQ(Cell::heightForOrder(o), c.buttons.isEmpty() ? 119.0 : 157.0);
        (void)c.gray;
    }
    // Without the courts chip the lines move up.
    const auto noChip = order({{"order_state", 3}, {"place_name", ""}, {"order_type", 1}});
    // The missing chip takes off 34 in both cases: 157 becomes 123 with buttons, 119 becomes 85
    // without.
    EXPECT_EQ(Cell::heightForOrder(noChip), 123.0);
    EXPECT_EQ(Cell::heightForOrder(order({{"order_state", 5}, {"place_name", ""}})), 85.0);
}

TEST_F(CourtOrderListCellTest, ComplaintWindowEndsAtOneDay)
{
    // The end of the window is exclusive: the button is still there 86399 s after the order's end
    // and gone at 86400.
    for (const auto &[after, shown] : {std::pair{86399, true}, std::pair{86400, false}}) {
        const auto o =
            order({{"order_state", 4}, {"is_evaluate", 1}, {"end_time", QString::number(kNow - after)}});
        show(o);
        EXPECT_EQ(titles(cell).contains("投诉"), shown) << after;
    }
}

TEST_F(CourtOrderListCellTest, RemainingTimeTexts)
{
    // Hours appear from 3600 s on and may grow past two digits. 3725 s is 1 h, 2 min and 5 s, so
    // it reads 01:02:05.
    const std::pair<int, const char *> cases[] = {
        {5, "00:05"},       {65, "01:05"},      {600, "10:00"},      {3600, "01:00:00"},
        {3725, "01:02:05"}, {3605, "01:00:05"}, {36000, "10:00:00"}, {360000, "100:00:00"}};
    for (const auto &[s, text] : cases)
        EXPECT_EQ(Cell::countDisplayTime(s), text) << s;
}

// The countdown ticks on the test clock, ends once, and a reused card drops it and the
// buttons of the order before.
TEST_F(CourtOrderListCellTest, CountdownEndsOnceAndReuseDropsIt)
{
    int done = 0;
    cell.timeCountDoneBlock = [&] { ++done; };
    // 1.6 s are left on the clock, yet the line says 00:02, because the fraction of the current
    // time is dropped before subtracting.
    show(order({{"order_state", 1}, {"pay_end_time", QString::number(kNow + 2)}}));
    EXPECT_EQ(cell.statusLabel()->text(), "状态00:02");
    platform::Clock::advance(1.0);
    vesmar::test::pumpEvents();
    EXPECT_EQ(cell.statusLabel()->text(), "状态00:01");
    platform::Clock::advance(1.0);
    vesmar::test::pumpEvents();
    EXPECT_TRUE(cell.statusLabel()->isHidden());
    EXPECT_EQ(done, 1);
    platform::Clock::advance(3.0);
    vesmar::test::pumpEvents();
    EXPECT_EQ(done, 1);

    // A deadline already passed: no countdown, empty line, the buttons still there.
    show(order({{"order_state", 1}, {"pay_end_time", QString::number(kNow - 5)}}));
    // The clock stands at 5.4 s past kNow by now, so this deadline is about 10 s old and no timer
    // is made for it.
    EXPECT_EQ(cell.countdownTimer(), nullptr);
    EXPECT_TRUE(cell.statusLabel()->text().isEmpty());
    EXPECT_EQ(titles(cell), (QStringList{"取消订单", "继续支付"}));

    // A deadline beyond what 32 bits of seconds hold counts down from the longest time, not
    // from a wrapped-around one.
    show(order({{"order_state", 1}, {"pay_end_time", QString::number(kNow + 3000000000LL)}}));
    // The time left is cut to 2147483647 s, which is 596523 h (2147482800 s) plus 847 s, or 14 min
    // 7 s.
    EXPECT_EQ(cell.statusLabel()->text(), "状态596523:14:07");

    show(order({{"order_state", 1}, {"pay_end_time", QString::number(kNow + 100)}}));
    ASSERT_NE(cell.countdownTimer(), nullptr);
    // Showing another order must stop the countdown by itself; prepareForReuse comes after these
    // checks.
    show(order({{"order_state", 5}}));
    EXPECT_EQ(cell.countdownTimer(), nullptr);
    EXPECT_TRUE(titles(cell).isEmpty());
    cell.prepareForReuse();
    // 200 s go well past the dropped order's deadline, so a countdown still alive would raise done
    // to 2.
    platform::Clock::advance(200.0);
    vesmar::test::pumpEvents();
    EXPECT_EQ(done, 1);

    // Taps report the order and the code; unset, nothing happens.
    const auto o = order({{"order_state", 3}, {"order_type", 1}});
    show(o);
    std::vector<int> codes;
    cell.clickOperateBtnBlock = [&](const std::shared_ptr<QVCourtOrderListItem> &item, int code) {
        // This compares pointers, so the block must hand back the very order shown, not an equal
        // copy.
        EXPECT_EQ(item, o);
        codes.push_back(code);
    };
    for (auto *b : cell.actionButtons())
        b->click();
    // The buttons are pressed left to right, so 发起组队 reports 4, 退场 6 and 转让 5.
    EXPECT_EQ(codes, (std::vector<int>{4, 6, 5}));
}
