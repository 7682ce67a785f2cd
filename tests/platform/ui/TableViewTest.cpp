/*
 * Runs table, scroll and collection views as real widgets and checks which cells exist, where they
 * lie, how they are reused, and how touches select rows, refresh or turn pages. Rows and Grid are
 * the data sources: they ask the view for a pooled cell and make one only when there is none, so
 * the view's count of created cells shows whether reuse works. Tests change the public counts of a
 * source and then reload the view. The last test puts a table under a navigation controller in a
 * window and checks pixels of a saved screenshot.
 */
#include "platform/ui/TableView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/Ui.h"

#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Rows of a few sections, counting what the table asks for.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    QList<int> counts{30, 30, 30};
    // Needs one entry for each section in counts that has rows, since cellForRow indexes it by
    // section.
    QStringList prefix{QStringLiteral("场馆"), QStringLiteral("组队"), QStringLiteral("订单")};
    int cellAsks = 0;
    int headerAsks = 0;
    QList<IndexPath> selected;

    std::optional<int> numberOfSections(TableView *) override { return int(counts.size()); }
    int numberOfRowsInSection(TableView *, int s) override { return counts[s]; }
    TableViewCell *cellForRow(TableView *tv, const IndexPath &ip) override
    {
        ++cellAsks;
        // Null when the pool has nothing to give. A reused cell still carries the contents of its
        // former row, so everything a row shows is set again below, for new and reused cells
        // alike.
        TableViewCell *cell = tv->dequeueReusableCell("row");
        if (!cell)
            cell = new TableViewCell("row");
        cell->setObjectName("row");
        cell->textLabel()->setText(QStringLiteral("%1 %2").arg(prefix[ip.section]).arg(ip.row));
        cell->detailTextLabel()->setText(QStringLiteral("¥%1.00").arg(ip.row * 10));
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        return cell;
    }
    std::optional<double> heightForRow(TableView *, const IndexPath &ip) override
    {
        // One row of a different height makes wrong offset sums show up: row 0/1 starts at 30 + 80
        // = 110, not at 80.
        return ip.section == 0 && ip.row == 0 ? 80.0 : 50.0;
    }
    std::optional<double> heightForHeaderInSection(TableView *, int) override { return 30.0; }
    QWidget *viewForHeaderInSection(TableView *, int section) override
    {
        // Every ask builds a new view, so this count shows whether the table keeps its headers
        // between reloads.
        ++headerAsks;
        auto *v = new View;
        v->setObjectName(QStringLiteral("header%1").arg(section));
        v->setBackgroundColor(QColor(0xF5, 0xF5, 0xF5));
        auto *l = new Label(QStringLiteral("第%1组").arg(section + 1), v);
        l->setGeometry(15, 0, 200, 30);
        return v;
    }
    void didSelectRow(TableView *, const IndexPath &ip) override { selected.append(ip); }
};

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        table.resize(375, 600);
        table.show();
        // Forces the layout now, so that tests can read cells and geometry without running the
        // event loop.
        table.layoutIfNeeded();
    }
    // Declared before the table, so it is destroyed after the table that points to it as data
    // source and delegate.
    Rows rows;
    TableView table;
};

TEST_F(TableViewTest, OnlyRowsInViewHaveCellsAndScrollingReusesThem)
{
    // 30 header + 80 + 49 rows of 50 fill 600 points: rows 0..10 show.
    EXPECT_EQ(table.contentSize().height(), 3 * 30 + 80 + 89 * 50);
    // Row 10 runs from 110 + 9 * 50 = 560 to 610 and is cut by the lower edge at 600, but still
    // needs a cell. Row 11 starts at 610, which leaves rows 0 to 10, eleven cells.
    const int made = table.createdCellCount();
    EXPECT_EQ(made, 11);
    EXPECT_EQ(table.visibleCells().size(), 11);
    EXPECT_EQ(table.rectForRow({0, 1}), QRectF(0, 110, 375, 50));
    EXPECT_EQ(table.cellForRow({0, 1})->geometry(), QRect(0, 110, 375, 50));

    // Scrolling through every row asks for each row's cell but makes no new ones
    // beyond what one screen needs.
    for (double y = 0; y <= table.maximumContentOffset().y(); y += 37)
        table.setContentOffset(QPointF(0, y));
    // Away from the top, 600 points can cut across 13 rows of 50, eleven whole and two in part,
    // which is two more than the first screen needed.
    EXPECT_LE(table.createdCellCount(), made + 2);
    // The step of 37 is smaller than any row, so no row is jumped over and each of the 90 is asked
    // for at least once.
    EXPECT_GE(rows.cellAsks, 90);
    // The same cell objects serve other rows.
    TableViewCell *cell = table.visibleCells().first();
    EXPECT_EQ(cell->reuseIdentifier(), "row");
    // Section 2 starts at 1560 + 30 + 30 * 50 = 3090 and the last offset is 108 * 37 = 3996, so
    // its rows fill the view, in cells that served other sections before.
    EXPECT_TRUE(cell->textLabel()->text().startsWith(QStringLiteral("订单")));
}

TEST_F(TableViewTest, PlainHeadersPinWhileTheirSectionShowsAndReloadRebuilds)
{
    // The header view exists although section 1 starts at 30 + 80 + 29 * 50 = 1560, far below the
    // 600 points in view.
    QWidget *h1 = table.headerViewForSection(1);
    ASSERT_NE(h1, nullptr);
    const double s1Top = table.rectForHeaderInSection(1).top();
    EXPECT_EQ(h1->y(), int(s1Top));
    table.setContentOffset(QPointF(0, s1Top + 200));
    // Positions are in content coordinates, so a pinned header moves along with the offset: here
    // it is at 1760, inside section 1, which runs from 1560 to 3090.
    EXPECT_EQ(h1->y(), int(s1Top + 200)) << "pinned at the top of the view";
    EXPECT_GT(table.headerViewForSection(0)->y() + 30, 0);

    // Reload with fewer rows: visible cells go back to the pool and come out again.
    table.setContentOffset(QPointF(0, 0));
    // Read after the scrolling above, so that cells made by scrolling are not charged to the
    // reload.
    const int made = table.createdCellCount();
    rows.counts = {2, 0, 1};
    rows.prefix = {QStringLiteral("新"), QStringLiteral("空"), QStringLiteral("尾")};
    table.reloadData();
    EXPECT_EQ(table.createdCellCount(), made) << "no new cells for a reload";
    EXPECT_EQ(table.visibleCells().size(), 3);
    EXPECT_EQ(table.cellForRow({2, 0})->textLabel()->text(), QStringLiteral("尾 0"));
    EXPECT_EQ(table.numberOfRowsInSection(1), 0);
    // An empty section keeps its header but adds no rows: three headers, then 80 and 50 for
    // section 0 and 50 for section 2, 270 in all.
    EXPECT_EQ(table.contentSize().height(), 3 * 30 + 80 + 50 + 50);
    // Three from the first load and three from this reload; the scrolling in between asked for
    // none.
    EXPECT_EQ(rows.headerAsks, 6) << "headers asked once per reload";

    // Reloading one row asks only for that row.
    const int asks = rows.cellAsks;
    rows.prefix[0] = QStringLiteral("改");
    table.reloadRows({{0, 1}});
    EXPECT_EQ(rows.cellAsks, asks + 1);
    EXPECT_EQ(table.cellForRow({0, 1})->textLabel()->text(), QStringLiteral("改 1"));
    // The source now has a new prefix for this row as well, but the row was not reloaded, so it
    // keeps the text it had.
    EXPECT_EQ(table.cellForRow({0, 0})->textLabel()->text(), QStringLiteral("新 0"));
}

TEST_F(TableViewTest, TapSelectsTheRowUnderTheFingerAndDeselectsThePrevious)
{
    TableViewCell *second = table.cellForRow({0, 1});
    // The tap lands on a label inside the cell, so this also checks that a touch on a child widget
    // reaches the row.
    vesmar::test::tap(second->textLabel());
    EXPECT_EQ(rows.selected, (QList<IndexPath>{{0, 1}}));
    EXPECT_TRUE(second->isSelected());
    vesmar::test::tap(table.cellForRow({0, 3}));
    EXPECT_FALSE(second->isSelected());
    EXPECT_EQ(table.indexPathForSelectedRow(), (IndexPath{0, 3}));
    table.setAllowsSelection(false);
    vesmar::test::tap(table.cellForRow({0, 4}));
    EXPECT_EQ(rows.selected.size(), 2);
}

// Whatever a reload finds, the table shows exactly the source's rows in view, and a row
// still in view keeps the cell it had (configured again in place); cells left over hide.
TEST_F(TableViewTest, AReloadShowsExactlyTheSourcesRowsKeepingTheCellsInView)
{
    // The cases run in order on one table, so each starts from what the one before left behind:
    // "rows inserted", for instance, grows from the 3, 0 and 2 rows of "rows removed".
    struct Case {
        const char *name;
        QList<int> counts;
        QStringList prefix;
        double offset = 0;
    };
    const QStringList first{QStringLiteral("场馆"), QStringLiteral("组队"), QStringLiteral("订单")};
    const QStringList renamed{QStringLiteral("新馆"), QStringLiteral("新队"), QStringLiteral("新单")};
    const Case cases[] = {
        {"unchanged", {30, 30, 30}, first},
        {"the rows' data changed", {30, 30, 30}, renamed},
        {"rows removed", {3, 0, 2}, renamed},
        {"rows inserted", {30, 30, 30}, first},
        {"unchanged, scrolled", {30, 30, 30}, first, 700},
        {"rows inserted above, scrolled", {45, 30, 30}, renamed, 700},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Scrolled before the cells are noted, so that the map holds the cells in view at this
        // offset and the count below includes any that scrolling made.
        table.setContentOffset(QPointF(0, c.offset));
        QMap<IndexPath, TableViewCell *> before;
        for (const IndexPath &ip : table.indexPathsForVisibleRows())
            before.insert(ip, table.cellForRow(ip));
        const int made = table.createdCellCount();
        rows.counts = c.counts;
        rows.prefix = c.prefix;
        table.reloadData();

        // Read again after the reload, so the expected rows follow from the offset the table
        // really has.
        const double top = table.contentOffset().y(), bottom = top + table.height();
        QList<IndexPath> inView;
        for (int s = 0; s < table.numberOfSections(); ++s)
            for (int r = 0; r < table.numberOfRowsInSection(s); ++r) {
                const QRectF rect = table.rectForRow({s, r});
                // Both comparisons are strict: a row that only touches an edge of the view is not
                // in view, while one overlapping it by a point is.
                if (rect.bottom() > top && rect.top() < bottom)
                    inView.append({s, r});
            }
        QList<IndexPath> shown = table.indexPathsForVisibleRows();
        // inView was built in ascending order, so sorting makes the comparison independent of the
        // order in which the table reports its rows.
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, inView);
        for (const IndexPath &ip : shown) {
            TableViewCell *cell = table.cellForRow(ip);
            EXPECT_TRUE(cell->isVisibleTo(&table));
            EXPECT_EQ(cell->geometry(), table.rectForRow(ip).toRect());
            // The text comes from the new prefix, which proves that a cell kept in place was
            // configured again.
            EXPECT_EQ(cell->textLabel()->text(),
                      QStringLiteral("%1 %2").arg(c.prefix[ip.section]).arg(ip.row));
            // Cells are kept by index path, not by data. At offset 700 the rows in view are 0/12
            // to 0/24 with 30 rows in the section or with 45, so they keep their cells although
            // the texts change.
            if (before.contains(ip)) {
                EXPECT_EQ(cell, before.value(ip))
                    << "row " << ip.section << "/" << ip.row << " kept its cell";
            }
        }
        // findChildren also returns hidden cells inside the table, so counting the visible ones
        // reveals a leftover that the table no longer reports.
        const auto cells = table.findChildren<TableViewCell *>();
        EXPECT_EQ(std::count_if(cells.begin(), cells.end(),
                                [this](TableViewCell *cell) { return cell->isVisibleTo(&table); }),
                  shown.size())
            << "no cell of another row still shows";
        EXPECT_EQ(table.createdCellCount(), made);
    }
}

TEST(ScrollViewTest, PullDownRefreshAndLoadMoreRunOnceUntilEnded)
{
    Rows rows;
    rows.counts = {10};
    TableView table;
    // No delegate is set, so the row heights are the table's own. That is why the steps below use
    // maximumContentOffset instead of fixed numbers.
    table.setDataSource(&rows);
    table.resize(375, 400);
    table.show();
    int refreshes = 0, loads = 0;
    table.setRefreshHandler([&] { ++refreshes; });
    table.setLoadMoreHandler([&] { ++loads; });
    table.layoutIfNeeded();
    EXPECT_EQ(loads, 0);

    // Drag down by far more than the header and let go.
    QTest::mousePress(&table, Qt::LeftButton, {}, QPoint(100, 100));
    for (int y = 110; y <= 400; y += 30)
        QTest::mouseMove(&table, QPoint(100, y));
    QTest::mouseRelease(&table, Qt::LeftButton, {}, QPoint(100, 400));
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(table.isRefreshing());
    // Asking again while a refresh is running must not call the handler a second time.
    table.beginRefreshing();
    EXPECT_EQ(refreshes, 1);
    table.endRefreshing();
    EXPECT_FALSE(table.isRefreshing());
    // No top inset may remain, or the first row would come to rest below the upper edge.
    EXPECT_EQ(table.contentInset().top(), 0);

    // Reaching the bottom loads more once; no more data stops asking.
    table.setContentOffset(table.maximumContentOffset());
    // Another move near the bottom while the first load has not been ended; it must not ask again.
    table.setContentOffset(table.maximumContentOffset() - QPointF(0, 1));
    EXPECT_EQ(loads, 1);
    table.endLoadingMore();
    // Leaving the bottom and coming back is what asks for the next load, once the previous one has
    // ended.
    table.setContentOffset(QPointF(0, 0));
    table.setContentOffset(table.maximumContentOffset());
    EXPECT_EQ(loads, 2);
    table.setNoMoreData(true);
    table.setContentOffset(QPointF(0, 0));
    table.setContentOffset(table.maximumContentOffset());
    EXPECT_EQ(loads, 2);
}

// A finger's drag on a scroll view inside a paging one, delivered to the window: what the
// inner view cannot follow sideways turns the page; what it can, it keeps.
TEST(ScrollViewTest, ASidewaysDragTheInnerViewCannotFollowTurnsTheOuterPage)
{
    // The swipes go 200 points left and 10 down. Content 375 wide in a view 375 wide cannot move
    // sideways, so the pager goes to page 1. At 750 wide there are 375 points to travel, so the
    // inner view moves by 200 and the pager stays. The upward drag also drifts 10 sideways, which
    // must move neither view.
    const struct {
        const char *what;
        QSizeF innerContent;
        QPoint from, to;
        int page;
        QPointF innerOffset;
    } cases[] = {
        {"a photo that fits, swiped left", {375, 400}, {300, 200}, {100, 210}, 1, {0, 0}},
        {"a photo zoomed in, swiped left", {750, 400}, {300, 200}, {100, 210}, 0, {200, 0}},
        {"a list, dragged up", {375, 1200}, {200, 300}, {210, 100}, 0, {0, 200}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScrollView pager;
        pager.setPagingEnabled(true);
        pager.resize(375, 400);
        pager.setContentSize(QSizeF(375 * 3, 400));
        auto *inner = new ScrollView(pager.contentView());
        inner->setGeometry(0, 0, 375, 400);
        inner->setContentSize(c.innerContent);
        pager.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pager));
        QWindow *handle = pager.windowHandle();
        // Sent to the window instead of a widget, so Qt finds the widget under the point and
        // delivers the events through the nested views as it would real input.
        QTest::mousePress(handle, Qt::LeftButton, {}, c.from);
        // Several small moves, like a finger's: a swipe advances 25 points sideways each time, and
        // the eighth move lands exactly on the end point.
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(handle, c.from + (c.to - c.from) * i / 8);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, c.to);
        EXPECT_EQ(pager.currentPage(), c.page);
        EXPECT_EQ(inner->contentOffset(), c.innerOffset);
    }
}

class Grid : public CollectionViewDataSource {
public:
    int count = 40;
    int numberOfItemsInSection(CollectionView *, int) override { return count; }
    CollectionViewCell *cellForItem(CollectionView *cv, const IndexPath &) override
    {
        // A pooled cell is returned as it is, since these tests look only at the position and
        // identity of cells, not at their contents.
        CollectionViewCell *c = cv->dequeueReusableCell("item");
        return c ? c : new CollectionViewCell("item");
    }
};

TEST(CollectionViewTest, FlowLayoutWrapsLinesInBothDirections)
{
    Grid grid;
    CollectionViewFlowLayout layout;
    layout.itemSize = QSizeF(100, 60);
    layout.minimumInteritemSpacing = 10;
    layout.minimumLineSpacing = 20;
    layout.sectionInset = QMarginsF(15, 5, 15, 5);
    CollectionView cv(layout);
    cv.setDataSource(&grid);
    cv.resize(375, 300);
    cv.show();
    cv.layoutIfNeeded();
    // Three items per 345-point line.
    EXPECT_EQ(cv.frameForItem({0, 2}), QRectF(235, 5, 100, 60));
    // The side insets leave 345 points. Three items and two gaps take 320 and a fourth would need
    // 430, so item 3 opens the second line at 5 + 60 + 20 = 85. The 25 points to spare do not
    // widen the gaps: item 2 starts at 15 + 2 * 110 = 235.
    EXPECT_EQ(cv.frameForItem({0, 3}), QRectF(15, 85, 100, 60));
    // 40 items in threes make 14 lines, the last with a single item: 5 + 840 + 260 + 5 = 1110.
    EXPECT_EQ(cv.contentSize().height(), 5 + 14 * 60 + 13 * 20 + 5);
    // Lines start at 5, 85, 165 and 245, and the next at 325 is below the 300 points in view, so
    // four lines of three are enough.
    EXPECT_LE(cv.createdCellCount(), 12);

    layout.scrollDirection = CollectionViewFlowLayout::ScrollDirection::Horizontal;
    cv.setLayout(layout);
    // Columns of three (300 high) from the top, then the next column.
    EXPECT_EQ(cv.frameForItem({0, 1}), QRectF(15, 75, 100, 60));
    // Sideways, the line spacing separates columns and the item spacing separates items within
    // one. The insets leave 290 points of height, and four items with three gaps take 270, so item
    // 4 opens the second column at 15 + 100 + 20 = 135.
    EXPECT_EQ(cv.frameForItem({0, 4}), QRectF(135, 5, 100, 60));
    EXPECT_TRUE(cv.scrollsHorizontally());
    // Such a view needs the sideways drag for its own scrolling, so it does not leave it to the
    // back swipe.
    EXPECT_FALSE(cv.allowsBackSwipe());
}

// A reload keeps the cells of items still in view, each told it ends and starts being
// displayed again; the cells of items gone hide.
TEST(CollectionViewTest, AReloadKeepsTheCellsOfItemsStillInView)
{
    // Goes up when a cell starts being displayed and down when it ends, so it must equal the
    // number of visible cells. A missed or doubled call would stay in the count through the later
    // rounds.
    struct Counting : Grid, CollectionViewDelegate {
        int shown = 0;
        void willDisplayCell(CollectionView *, CollectionViewCell *, const IndexPath &) override { ++shown; }
        void didEndDisplayingCell(CollectionView *, CollectionViewCell *, const IndexPath &) override
        {
            --shown;
        }
    } grid;
    CollectionViewFlowLayout layout;
    layout.itemSize = QSizeF(100, 60);
    CollectionView cv(layout);
    cv.setDataSource(&grid);
    cv.setDelegate(&grid);
    cv.resize(375, 300);
    cv.show();
    cv.layoutIfNeeded();
    // An unchanged reload, a shrinking one, an empty one and a refill from nothing. In the last
    // round no cell was in view before, so only the counts are checked.
    for (const int count : {40, 7, 0, 40}) {
        SCOPED_TRACE(count);
        QMap<IndexPath, CollectionViewCell *> before;
        for (const IndexPath &ip : cv.indexPathsForVisibleItems())
            before.insert(ip, cv.cellForItem(ip));
        const int made = cv.createdCellCount();
        grid.count = count;
        cv.reloadData();
        const QList<IndexPath> shown = cv.indexPathsForVisibleItems();
        // At most three items of 100 fit into 375, so the 15 in view are five lines; with fewer
        // items than that, all of them show.
        EXPECT_EQ(shown.size(), std::min(count, 15));
        for (const IndexPath &ip : shown)
            if (before.contains(ip)) {
                EXPECT_EQ(cv.cellForItem(ip), before.value(ip));
            }
        const auto cells = cv.findChildren<CollectionViewCell *>();
        EXPECT_EQ(
            std::count_if(cells.begin(), cells.end(), [&cv](auto *cell) { return cell->isVisibleTo(&cv); }),
            shown.size());
        EXPECT_EQ(grid.shown, shown.size()) << "every cell shown is displayed once";
        // Holds for the refill from 0 to 40 as well: the cells hidden by the earlier rounds are
        // enough to fill the view again.
        EXPECT_EQ(cv.createdCellCount(), made);
    }
}

TEST(ScreenshotTest, WindowWithNavigationAndTable)
{
    Rows rows;
    Window window;
    auto *screen = new ViewController;
    screen->setTitle(QStringLiteral("附近场馆"));
    auto *table = new TableView(TableView::Style::Plain);
    table->setObjectName("venueTable");
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    // The table takes its size from the screen's view at each layout, so it follows when the
    // navigation controller gives that view its place.
    screen->view()->setLayoutHandler([table](View *v) { table->setGeometry(v->rect()); });
    screen->view()->addSubview(table);
    auto *nav = new NavigationController(screen);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    // Pushing and popping without animation brings the first screen back, so the checks below also
    // cover a screen that was covered and then restored.
    nav->pushViewController(new ViewController, false);
    nav->popViewController(false);
    vesmar::test::pumpEvents();

    EXPECT_EQ(vesmar::test::findByName<TableView>(&window, "venueTable"), table);
    // The navigation bar takes the top 88 points, and the table gets the remaining 724.
    EXPECT_EQ(table->geometry(), QRect(0, 0, 375, 812 - 88));
    const QString path = vesmar::test::saveScreenshot(&window, "platform_nav_table");
    ASSERT_FALSE(path.isEmpty());
    const QImage shot(path);
    EXPECT_EQ(shot.size(), QSize(375, 812));
    // The bar is white and the first header grey, below it.
    EXPECT_EQ(shot.pixelColor(5, 20), QColor(Qt::white));
    // 88 + 15 is the middle of the header, which is 30 high, and x = 300 lies right of its label,
    // which ends at 215, so the pixel shows the plain background.
    EXPECT_EQ(shot.pixelColor(300, 88 + 15), QColor(0xF5, 0xF5, 0xF5));
}

} // namespace
