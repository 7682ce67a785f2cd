/*
 * Drives the court booking grid and its bottom bar as real widgets, with slots, time labels, court
 * names and teams built in memory. The chart tests pass shared items to a chart, reload it, then
 * read marks back from those same items, or offsets, texts and colours from its cells. Because
 * test and chart hold the same objects, changing an item and reloading is enough to reach a new
 * state. The repaint test compares window contents with those of a newly built chart. The bar
 * tests switch one bar between default, confirm and join modes; replaced panels wait in the event
 * queue, so lookups by name flush it or start from the current panel.
 */
#include "booking/grid/QVCourtSelectBottomCell.h"
#include "booking/grid/QVCourtSelectBottomView.h"
#include "booking/grid/QVCourtSelectChartView.h"
#include "booking/grid/QVCourtSelectItemCell.h"
#include "booking/grid/QVCourtTimeCell.h"
#include "booking/model/QVCourtPlaceItem.h"
#include "booking/model/QVCourtSelectConfig.h"
#include "booking/model/QVCourtSelectItem.h"
#include "booking/model/QVCourtTimeItem.h"
#include "model/QVTeamDetailItem.h"
#include "platform/Screen.h"
#include "support/Pump.h"
#include "support/Ui.h"
#include "ui/QVPlaceholderView.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/WPPlaceholderContainer.h"

#include <QImage>
#include <QJsonDocument>
#include <QScreen>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Column = std::vector<std::shared_ptr<QVCourtSelectItem>>;

// The defaults give an open, unchosen slot. The time text is the same wherever the slot sits: its
// row follows from the counts of the slots above it in its column.
std::shared_ptr<QVCourtSelectItem> slot(int rows, bool chosen = false, uint state = 2)
{
    auto s = std::make_shared<QVCourtSelectItem>();
    s->setCount(rows);
    s->setIsSelected(chosen);
    s->setStatus(state);
    s->setPrice("40.00");
    s->setPlaceName("1号场");
    s->setShowTime("08:00-09:00");
    return s;
}

// Title i is the hour 8 + i padded to two digits: 08:00 for i = 0, 10:00 for i = 2. The hour does
// not wrap at 24, so a long list ends in plain labels such as 38:00. A column of n single rows
// takes n + 1 labels, because the end of its last slot has one too.
std::vector<std::shared_ptr<QVCourtTimeItem>> times(int n)
{
    std::vector<std::shared_ptr<QVCourtTimeItem>> list;
    for (int i = 0; i < n; ++i) {
        auto t = std::make_shared<QVCourtTimeItem>();
        t->setTitle(QString("%1:00").arg(8 + i, 2, 10, QChar('0')));
        list.push_back(t);
    }
    return list;
}

std::vector<std::shared_ptr<QVCourtPlaceItem>> courts(int n)
{
    std::vector<std::shared_ptr<QVCourtPlaceItem>> list;
    for (int i = 0; i < n; ++i) {
        auto p = std::make_shared<QVCourtPlaceItem>();
        p->setTitle(QString("%1号场").arg(i + 1));
        list.push_back(p);
    }
    return list;
}

// Gives positions in ascending order, so tests can compare with a sorted list. It reads the items
// and not the cells, which works without showing the chart.
QList<int> markedTimes(const std::vector<std::shared_ptr<QVCourtTimeItem>> &list)
{
    QList<int> marked;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->selected())
            marked << int(i);
    return marked;
}

// Text that does not parse yields an empty object, so a typo in the JSON behaves like "{}" and
// does not fail here.
std::shared_ptr<QVTeamDetailItem> team(const char *json)
{
    return QVTeamDetailItem::jsonMapper().fromJson(QJsonDocument::fromJson(json).object());
}

// Panels of an earlier mode go with deleteLater.
void flushDeletes()
{
    // The event type has to be named: ordinary event pumping outside a running event loop leaves
    // deferred deletes in the queue.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The screen profile is static state shared by the whole test program. Resetting it in a
// destructor also covers a test that leaves early on a failed ASSERT. It goes back to Notched, not
// to whatever was set before.
struct ProfileGuard {
    ~ProfileGuard() { platform::Screen::setProfile(platform::Screen::Profile::Notched); }
};

} // namespace

TEST(CourtChartTest, MarksTheTimesAndCourtsOfChosenSlots)
{
    auto config = std::make_shared<QVCourtSelectConfig>();
    QVCourtSelectChartView chart(config);
    chart.resize(359, 500);
    // Column 0: rows 0-2 single, then a chosen two-row slot from row 3. Column 2: a chosen
    // two-row slot at the end, whose lower label does not exist.
    const std::vector<Column> data{{slot(1), slot(1), slot(1), slot(2, true), slot(1)},
                                   {slot(1), slot(1)},
                                   {slot(1), slot(1), slot(1), slot(1), slot(1), slot(2, true)}};
    auto t = times(7);
    auto c = courts(3);
    chart.configChartViewWithDataList(data, t, c);
    chart.reloadData();
    // A chosen slot marks the label of each row it covers plus the one at its end. Column 0 starts
    // at row 3 with two rows and marks 3, 4 and 5; column 2 starts at row 5 and would mark 5, 6
    // and 7, but seven labels end at 6.
    EXPECT_EQ(markedTimes(t), QList<int>({3, 4, 5, 6}));
    EXPECT_TRUE(c[0]->selected());
    EXPECT_FALSE(c[1]->selected());
    EXPECT_TRUE(c[2]->selected());

    // The chart shares this item, so a reload without a new configuration picks up the change.
    // Label 5 stays marked because column 2 still covers it, which shows that marks are rebuilt
    // from all columns and not just cleared for one slot.
    data[0][3]->setIsSelected(false);
    chart.reloadData();
    EXPECT_EQ(markedTimes(t), QList<int>({5, 6})) << "only the labels that exist";
    EXPECT_FALSE(c[0]->selected());

    // Rows that count as one: a slot with no rows still moves the counter by one.
    const std::vector<Column> zero{{slot(0), slot(1, true)}};
    auto t2 = times(4);
    chart.configChartViewWithDataList(zero, t2, courts(1));
    chart.reloadData();
    EXPECT_EQ(markedTimes(t2), QList<int>({1, 2}));
}

TEST(CourtChartTest, HugeRowCountsStayWithinADay)
{
    auto config = std::make_shared<QVCourtSelectConfig>();
    QVCourtSelectChartView chart(config);
    chart.resize(359, 500);
    chart.show();
    // Pairs a raw JSON value for the row count with the number of cells it may take up. The inputs
    // include numbers beyond 32 bits, a number in quotes, a negative one, and both sides of the
    // limit: 1440 is kept while 1441 is cut to kMaxRows.
    const struct {
        const char *row;
        qint32 cells;
    } cases[] = {
        {"2147483647", QVCourtSelectItem::kMaxRows},
        {"1e12", QVCourtSelectItem::kMaxRows},
        {"\"99999999999\"", QVCourtSelectItem::kMaxRows},
        {"1441", QVCourtSelectItem::kMaxRows},
        {"1440", 1440},
        {"-2147483648", 1},
        {"3", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        // Goes through the JSON mapper instead of setCount, so the conversion of out-of-range
        // numbers is covered along with the limit in cellCount.
        auto s = QVCourtSelectItem::jsonMapper().fromJson(
            QJsonDocument::fromJson(QByteArray("{\"state\":2,\"row\":") + c.row + "}").object());
        ASSERT_TRUE(s);
        EXPECT_EQ(s->cellCount(), c.cells);
        s->setIsSelected(true);
        auto t = times(5);
        chart.configChartViewWithDataList({{slot(1), s}}, t, courts(1));
        chart.reloadData();
        vesmar::test::pumpEvents();
        // The slot starts at row 1, below a single one. Three cells mark 1, 2, 3 and the end label
        // 4, which is already the last of five, so larger counts give the same list. One cell
        // marks 1 and 2.
        EXPECT_EQ(markedTimes(t), c.cells >= 3 ? QList<int>({1, 2, 3, 4}) : QList<int>({1, 2}));
        auto *column = static_cast<QVCourtSingleListCell *>(chart.itemCollectionView()->cellForItem({0, 0}));
        ASSERT_TRUE(column);
        // The column holds one row above and at most kMaxRows below it, so the bound of kMaxRows +
        // 2 leaves one row to spare. A count that escaped the limit would make the content far
        // taller.
        EXPECT_LE(column->mCollectionView()->contentSize().height(),
                  config->heightForRows(QVCourtSelectItem::kMaxRows + 2))
            << "a day and the row above";
    }
}

TEST(CourtChartTest, ColumnsTimesAndNamesScrollTogether)
{
    auto config = std::make_shared<QVCourtSelectConfig>();
    QVCourtSelectChartView chart(config);
    chart.resize(359, 400);
    chart.show();
    std::vector<Column> data(16);
    for (auto &column : data)
        for (int r = 0; r < 30; ++r)
            column.push_back(slot(1));
    // Thirty single rows need 31 time labels, the last one for the end of the final row.
    chart.configChartViewWithDataList(data, times(31), courts(16));
    vesmar::test::pumpEvents();
    // 313 / 60 is about 5.2, rounded up to 6. The sum starts from 375 and not from the chart's own
    // 359, which would give 297 / 60 and so 5.
    EXPECT_EQ(chart.refreshCount(), 6); // ceil((375 - 59 - 1 - 2) / 60)

    // Courts are sections with one item each, so {1, 0} is the second court's column. The cast is
    // not checked at run time, but a null cell stays null and stops the test at the ASSERT.
    auto *column = static_cast<QVCourtSingleListCell *>(chart.itemCollectionView()->cellForItem({1, 0}));
    ASSERT_TRUE(column);
    // Scrolls one column by hand; the time column and the other visible columns have to take over
    // the same offset, or slots would no longer line up with their times.
    column->mCollectionView()->setContentOffset(QPointF(0, 120));
    EXPECT_EQ(chart.leftCollectionView()->contentOffset(), QPointF(0, 120));
    for (auto *cell : chart.itemCollectionView()->visibleCells())
        EXPECT_EQ(static_cast<QVCourtSingleListCell *>(cell)->mCollectionView()->contentOffset().y(), 120);

    // The horizontal link is checked from both ends, grid to names and names to grid. Moving by
    // 240 and back to 60 also brings in columns that were off screen during the vertical scroll,
    // and these must start at offset 120 and not at the top.
    chart.itemCollectionView()->setContentOffset(QPointF(240, 0));
    EXPECT_EQ(chart.headCollectionView()->contentOffset(), QPointF(240, 0));
    chart.headCollectionView()->setContentOffset(QPointF(60, 0));
    EXPECT_EQ(chart.itemCollectionView()->contentOffset(), QPointF(60, 0));
    for (auto *cell : chart.itemCollectionView()->visibleCells())
        EXPECT_EQ(static_cast<QVCourtSingleListCell *>(cell)->mCollectionView()->contentOffset().y(), 120)
            << "columns brought into view follow the time column";
    // Column and name of the same court share their x.
    EXPECT_EQ(chart.headCollectionView()->frameForItem({3, 0}).x(),
              chart.itemCollectionView()->frameForItem({3, 0}).x());
}

TEST(CourtChartTest, EmptyGridShowsItsPlaceholderUntilCourtsCome)
{
    auto config = std::make_shared<QVCourtSelectConfig>();
    QVCourtSelectChartView chart(config);
    chart.resize(359, 400);
    chart.show();
    // Time labels alone do not make a grid: with no columns the placeholder still covers the chart
    // and the court names are hidden.
    chart.configChartViewWithDataList({}, times(3), {});
    auto *cover = UIViewQVPlaceholderView::wp_placeholderContainer(&chart);
    ASSERT_TRUE(cover);
    auto *placeholder = qobject_cast<QVPlaceholderView *>(cover->placeHolderView());
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->titleLabel()->text(), "暂无可选场地");
    EXPECT_TRUE(chart.headCollectionView()->isHidden());

    chart.configChartViewWithDataList({{slot(1)}}, times(2), courts(1));
    // The lookup gives null once courts arrive, so the cover is detached from the chart and not
    // merely hidden.
    EXPECT_FALSE(UIViewQVPlaceholderView::wp_placeholderContainer(&chart));
    EXPECT_FALSE(chart.headCollectionView()->isHidden());
}

TEST(CourtChartTest, SlotCellsShowTheirState)
{
    auto config = std::make_shared<QVCourtSelectConfig>();
    QVCourtSelectItemCell cell;
    cell.setConfig(config);
    cell.resize(59, 27);
    // Expected look by state and choice. States 2 and 3 show the price until chosen, then a
    // picture in its place, and 3 keeps its icon either way. State 4 shows team text and price per
    // person. Other states show the placeholder picture, chosen or not.
    const struct {
        uint state;
        bool chosen;
        QString title;
        bool icon, picture;
    } cases[] = {
        {2, false, "¥40.00", false, false},
        {2, true, "", false, true},
        {3, false, "¥40.00", true, false},
        {3, true, "", true, true},
        {4, false, "周三\n¥30/人", true, false},
        {1, false, "", false, true},
        {1, true, "", false, true},
        {0, false, "", false, true},
    };
    for (const auto &c : cases) {
        // Builds a readable trace number from both inputs: 31 is state 3 chosen, 20 is state 2 not
        // chosen.
        SCOPED_TRACE(c.state * 10 + c.chosen);
        auto s = slot(1, c.chosen, c.state);
        s->setTeamInfo("周三");
        if (c.state == 4)
            s->setPrice("30.00");
        // The same cell is reconfigured for each case, as a reused cell in a scrolling grid would
        // be, so text, icon or picture left over from the previous case shows up as a failure.
        cell.configItemCell(s);
        EXPECT_EQ(cell.titleLabel()->text(), c.title);
        EXPECT_EQ(cell.typeIconView()->isHidden(), !c.icon);
        EXPECT_EQ(cell.placeholderImageView()->isHidden(), !c.picture);
        if (c.state != 2 && c.state != 3 && c.state != 4) {
            EXPECT_EQ(cell.backgroundColor(), QColor("#ECECEC"));
            EXPECT_EQ(cell.placeholderImageView()->imageName(), "icon_reserveCourt_placeholder");
        }
    }
}

namespace {

// What the chart's window holds after its pending repaints: what the screen would show.
QImage onScreen(QWidget &w)
{
    // Pending paints must run before the grab. Reading the window's pixels matters: rendering the
    // widget afresh with QWidget::grab would draw the current state and hide a repaint that never
    // happened. RGB32 drops alpha, so images compare by colour alone.
    vesmar::test::pumpEvents();
    QCoreApplication::sendPostedEvents();
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A 6-court × 20-row grid of single slots: prices of the day, every seventh slot sold.
std::vector<Column> grid(const QString &price, int soldShift = 0)
{
    std::vector<Column> data(6);
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 20; ++r) {
            // A slot is sold when column + row + shift divides by 7. Without a shift, column 0 has
            // rows 0, 7 and 14 sold; with a shift of 3 it has rows 4, 11 and 18.
            auto s = slot(1, false, (c + r + soldShift) % 7 == 0 ? 1 : 2);
            s->setPrice(price);
            data[size_t(c)].push_back(s);
        }
    return data;
}

} // namespace

// A shown chart repaints what changed (only what changed): after each change it shows what
// a new chart given the final grid at once shows.
TEST(CourtChartTest, RepaintsFollowEveryChangeOfTheGrid)
{
    struct Case {
        const char *name;
        // The grid after the change, given the shown chart's grid (changed in place or new).
        std::function<std::vector<Column>(std::vector<Column> &)> change;
        double font = 10;
    };
    const Case cases[] = {
        {"another day's prices", [](std::vector<Column> &) { return grid("41.00"); }},
        {"another day's sold slots", [](std::vector<Column> &) { return grid("40.00", 3); }},
        {"a slot chosen in place",
         [](std::vector<Column> &g) {
             // Column 1, row 2 is open at the start, since 1 + 2 is no multiple of 7. The returned
             // grid holds the same item pointers as before, so a chart that compared pointers
             // alone would see no change.
             g[1][2]->setIsSelected(true);
             return g;
         }},
        {"a slot sold in place",
         [](std::vector<Column> &g) {
             g[2][1]->setStatus(1);
             return g;
         }},
        {"the title size", [](std::vector<Column> &g) { return g; }, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto config = std::make_shared<QVCourtSelectConfig>();
        QVCourtSelectChartView chart(config);
        chart.resize(359, 420);
        chart.show();
        std::vector<Column> data = grid("40.00");
        chart.configChartViewWithDataList(data, times(21), courts(6));
        chart.reloadData();
        // Paints the first grid before anything changes. Without this step the initial full paint
        // would still be pending and would draw the new state, so a missing repaint could go
        // unnoticed.
        onScreen(chart);
        const std::vector<Column> after = c.change(data);
        config->setFont(c.font);
        chart.configChartViewWithDataList(after, times(21), courts(6));
        chart.reloadData();
        const QImage changed = onScreen(chart);

        // A separate configuration keeps the reference chart independent of the one that went
        // through the change.
        auto freshConfig = std::make_shared<QVCourtSelectConfig>();
        freshConfig->setFont(c.font);
        QVCourtSelectChartView fresh(freshConfig);
        fresh.resize(359, 420);
        fresh.show();
        fresh.configChartViewWithDataList(after, times(21), courts(6));
        fresh.reloadData();
        EXPECT_TRUE(changed == onScreen(fresh));
    }
    // A sold slot's colour itself (the drawn shapes are kept between charts).
    auto config = std::make_shared<QVCourtSelectConfig>();
    QVCourtSelectChartView chart(config);
    chart.resize(359, 420);
    chart.show();
    chart.configChartViewWithDataList(grid("40.00"), times(21), courts(6));
    const QImage shown = onScreen(chart);
    auto *slot00 = chart.itemCollectionView()->cellForItem({0, 0});
    ASSERT_TRUE(slot00);
    for (int row : {0, 1}) {
        auto *cell = static_cast<QVCourtSingleListCell *>(slot00)->mCollectionView()->cellForItem({0, row});
        ASSERT_TRUE(cell);
        // The sample point lies 4 points in from the slot's left edge at half its height, mapped
        // to chart coordinates because the image covers the whole chart. Using it directly as a
        // pixel position relies on a screen scale of 1.
        const QPoint inside = cell->mapTo(&chart, QPoint(4, cell->height() / 2));
        EXPECT_EQ(shown.pixelColor(inside), row == 0 ? QColor("#ECECEC") : Theme::textGreenColor())
            << "court 1's first slot is sold, the second open";
    }
    // And a mark's colour: the time label of a chosen slot turns green, and back.
    auto data = grid("40.00");
    auto *time2 = static_cast<QVCourtTimeCell *>(chart.leftCollectionView()->cellForItem({2, 0}));
    ASSERT_TRUE(time2);
    for (bool chosen : {true, false}) {
        // Row 2 of the second court covers label 2, so that label follows the choice. The second
        // pass clears it again, which catches a colour that is set but never reset.
        data[1][2]->setIsSelected(chosen);
        chart.configChartViewWithDataList(data, times(21), courts(6));
        chart.reloadData();
        // Fetched again because the cell seen before the reload need not be the one that now shows
        // this label.
        time2 = static_cast<QVCourtTimeCell *>(chart.leftCollectionView()->cellForItem({2, 0}));
        ASSERT_TRUE(time2);
        EXPECT_EQ(time2->titleLabel()->textColor(),
                  chosen ? Theme::textGreenColor() : Theme::textDarkGrayColor());
    }
}

TEST(BookingBarTest, HeightsByModeAndDevice)
{
    ProfileGuard guard;
    // The two devices differ by 34 in all modes, the same as the gap under the button: 89 - 55,
    // 191 - 157, 267 - 233 and 44 - 10. Confirm mode adds 102 to the default height and join mode
    // 178.
    const struct {
        platform::Screen::Profile profile;
        double mode0, mode1, mode2, buttonBottom;
    } cases[] = {{platform::Screen::Profile::Notched, 89, 191, 267, 44},
                 {platform::Screen::Profile::Classic, 55, 157, 233, 10}};
    for (const auto &c : cases) {
        platform::Screen::setProfile(c.profile);
        QVCourtSelectBottomView bar;
        auto check = [&](double height) {
            EXPECT_DOUBLE_EQ(bar.preferredHeight(), height);
            bar.resize(375, int(height));
            bar.layoutSubviews();
            // QRect::bottom() is the last row inside the rectangle, hence the extra 1. In a bar 89
            // high with a gap of 44, bottom() is 44 and 89 - 44 - 1 gives 44.
            EXPECT_EQ(bar.height() - bar.doneBtn()->geometry().bottom() - 1, c.buttonBottom);
            EXPECT_EQ(bar.doneBtn()->x(), 15);
            EXPECT_EQ(bar.doneBtn()->width(), 345);
        };
        check(c.mode0);
        bar.configConfirmCourtView({slot(1)});
        check(c.mode1);
        bar.configJoinTeamView(team("{}"));
        check(c.mode2);
        bar.configDefaultView();
        check(c.mode0);
        EXPECT_FALSE(bar.mask().contains(QPoint(0, 0))) << "round top corners";
        EXPECT_TRUE(bar.mask().contains(QPoint(187, 0)));
    }
}

TEST(BookingBarTest, MainButtonReportsByModeAndChipsReportTheWholeList)
{
    QVCourtSelectBottomView bar;
    bar.resize(375, 300);
    bar.show();
    int pays = 0, joins = 0, clears = 0;
    std::vector<std::shared_ptr<QVCourtSelectItem>> paid, deletedFrom;
    std::shared_ptr<QVCourtSelectItem> deleted;
    bar.clickPayCourtBtnBlock = [&](const auto &list) {
        ++pays;
        paid = list;
    };
    bar.clickJoinTeamBtnBlock = [&](const auto &) { ++joins; };
    bar.clearAllSelectBlock = [&] { ++clears; };
    bar.deleteOneCourtBlock = [&](const auto &item, const auto &list) {
        deleted = item;
        deletedFrom = list;
    };
    EXPECT_FALSE(vesmar::test::tap(bar.doneBtn())) << "disabled with nothing chosen";

    // The mode enables the button, not the number of slots: an empty list still lets the tap
    // through and reports an empty list.
    bar.configConfirmCourtView({});
    EXPECT_EQ(bar.selectCourtTitleLabel()->text(), "已选场地(0片)");
    EXPECT_TRUE(vesmar::test::tap(bar.doneBtn()));
    EXPECT_EQ(pays, 1);
    EXPECT_TRUE(paid.empty());

    // The second slot spans two rows but counts once, so the title says 2 and not 3.
    const std::vector<std::shared_ptr<QVCourtSelectItem>> list{slot(1), slot(2)};
    bar.configConfirmCourtView(list);
    // Removes the panel built for the empty list, so the lookup by name below cannot land in a
    // panel that is already replaced.
    flushDeletes();
    vesmar::test::pumpEvents();
    EXPECT_EQ(bar.selectCourtTitleLabel()->text(), "已选场地(2片)");
    EXPECT_EQ(bar.doneBtn()->title(), "提交订单");
    auto *chip = vesmar::test::findByName<QVCourtSelectBottomCell>(&bar, "chip_1");
    ASSERT_TRUE(chip);
    ASSERT_TRUE(vesmar::test::tap(chip->closeBtn()));
    // Compares pointers: the callback hands over the very item that was configured. Chip names end
    // in the list index, so chip_1 belongs to list[1].
    EXPECT_EQ(deleted, list[1]);
    EXPECT_EQ(deletedFrom, list) << "the bar keeps its list until the page reconfigures it";
    EXPECT_EQ(bar.courtSelectList().size(), 2u);
    vesmar::test::tapByName(&bar, "clearBtn");
    EXPECT_EQ(clears, 1);

    auto *oldPanel = bar.joinTeamCourtContainerView();
    // A QPointer turns null when its object is destroyed, so it can be tested after the flush,
    // when the raw pointer would dangle.
    QPointer<platform::View> old(oldPanel);
    bar.configJoinTeamView(
        team(R"({"team_name":"周三晚羽毛球畅打","price_boy":"30","supplies":0,"level_name":""})"));
    flushDeletes();
    EXPECT_FALSE(old) << "every mode change builds a new panel";
    EXPECT_EQ(bar.doneBtn()->title(), "¥30立即加入");
    EXPECT_TRUE(vesmar::test::findByName(&bar, "freeTagContainerView")->isHidden());
    EXPECT_EQ(vesmar::test::findByName<platform::Label>(&bar, "levelLabel")->text(), "段位：无要求");
    // The same button now reaches the join callback, and the pay count stays at 1 from the earlier
    // tap.
    EXPECT_TRUE(vesmar::test::tap(bar.doneBtn()));
    EXPECT_EQ(joins, 1);
    EXPECT_EQ(pays, 1);
    EXPECT_FALSE(bar.selectCourtTitleLabel());
}

TEST(BookingBarTest, TeamPanelAndTheJoinPrice)
{
    QVCourtSelectBottomView bar;
    bar.resize(375, 300);
    // Sex 2 takes price_girl, while 0 and 1 take price_boy. Supplies 2 reads as shuttlecocks
    // provided and 1 as bring your own. A missing level_name gives the no-requirement text, as an
    // empty one does in the test above.
    const struct {
        const char *json;
        QString button, tag, level;
    } cases[] = {
        {R"({"sex":0,"price_boy":"30","price_girl":"20","supplies":2,"level_name":"初级"})", "¥30立即加入",
         "免费提供羽毛球", "段位：初级及以上"},
        {R"({"sex":1,"price_boy":"30","price_girl":"20","supplies":1})", "¥30立即加入", "羽毛球自备",
         "段位：无要求"},
        {R"({"sex":2,"price_boy":"30","price_girl":"25","supplies":1})", "¥25立即加入", "羽毛球自备",
         "段位：无要求"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        bar.configJoinTeamView(team(c.json));
        EXPECT_EQ(bar.doneBtn()->title(), c.button);
        // Starts at the current panel and not at the bar: this loop does not flush deletes, so
        // panels from earlier cases may still exist with labels of the same names.
        EXPECT_EQ(vesmar::test::findByName<platform::Label>(bar.joinTeamCourtContainerView(), "freeTagLabel")
                      ->text(),
                  c.tag);
        EXPECT_EQ(
            vesmar::test::findByName<platform::Label>(bar.joinTeamCourtContainerView(), "levelLabel")->text(),
            c.level);
    }
    auto full = team(
        R"({"number":3,"max_number":8,"members":[{"nickname":"张教练","is_leader":1},{"nickname":"a"}]})");
    bar.configJoinTeamView(full);
    // The figures come from number and max_number, not from the members array, which has two
    // entries here. The name shown is that of the member marked as leader.
    EXPECT_EQ(vesmar::test::findByName<platform::Label>(bar.joinTeamCourtContainerView(), "numLabel")->text(),
              "已报名 3/8");
    EXPECT_EQ(bar.infoView()->nameLabel()->text(), "张教练");
    EXPECT_DOUBLE_EQ(bar.memberView()->contentWidth(), 40);
}

TEST(BookingBarTest, ChipWidthsAndDeletionSwitch)
{
    const double shortName = QVCourtSelectBottomCell::widthForPlaceName("1号场");
    EXPECT_GT(shortName, 112);
    EXPECT_LT(shortName, 112 + 60);
    const double longName = QVCourtSelectBottomCell::widthForPlaceName(QString(60, QChar(0x573A)));
    // The name's share of the width is capped at half of 375, so sixty wide characters give at
    // most 187.5 + 112 = 299.5.
    EXPECT_LE(longName, 375 / 2.0 + 112);
    EXPECT_GT(longName, 375 / 2.0 + 100);

    QVCourtSelectBottomView bar;
    // The bar has no slots, so index 5 is out of range; it must answer with a fallback size and
    // not read past the list.
    EXPECT_EQ(bar.sizeForItem(nullptr, {0, 5}), QSizeF(130, 31));

    QVCourtSelectBottomCell chip;
    chip.resize(150, 31);
    chip.configList(slot(1));
    EXPECT_EQ(chip.nameLabel()->text(), "1号场");
    EXPECT_EQ(chip.dateLabel()->text(), "08:00-09:00");
    // With the close button, the divider ends 100 and the time 25 before the right edge of a chip
    // 150 wide. Without the button both move right by 20, to 70 and 145.
    EXPECT_EQ(chip.lineView()->geometry().right() + 1, 50);
    EXPECT_EQ(chip.dateLabel()->geometry().right() + 1, 125);
    // A time longer than its 70 points is drawn smaller rather than cut.
    auto longTime = slot(1);
    longTime->setShowTime("08:00-09:00,10:00-11:00");
    chip.configList(longTime);
    EXPECT_LT(chip.dateLabel()->fontScaleToFit(), 1.0);
    chip.configList(slot(1));
    // Counts from here so that the two calls below must add exactly one layout: repeating the same
    // value does no work.
    const int layouts = chip.layoutCount();
    chip.setDisableDelete(true);
    chip.setDisableDelete(true);
    EXPECT_EQ(chip.layoutCount(), layouts + 1);
    EXPECT_TRUE(chip.closeBtn()->isHidden());
    EXPECT_EQ(chip.lineView()->geometry().right() + 1, 70);
    EXPECT_EQ(chip.dateLabel()->geometry().right() + 1, 145);
}
