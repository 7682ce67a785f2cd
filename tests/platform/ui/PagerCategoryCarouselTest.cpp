// The nested pager with its pinned header, the category bar and the picture carousel.
#include "platform/ui/Button.h"
#include "platform/ui/CategoryTitleView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PagedFlowView.h"
#include "platform/ui/PagerView.h"
#include "platform/ui/TableView.h"
#include "support/Pump.h"
#include "support/Ui.h"

#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace platform;
using namespace vesmar::test;

namespace {

// A list of 40 rows of 50 points.
class RowsList : public PagerViewListViewDelegate, public TableViewDataSource {
public:
    // The table passes its scrolling on through callback, which stays empty until
    // listViewDidScrollCallback() is called; hence the check before the call.
    RowsList()
    {
        root = new View;
        table = new TableView(TableView::Style::Plain, root);
        table->setRowHeight(50);
        table->setDataSource(this);
        table->setDidScrollHandler([this](ScrollView *sv) {
            if (callback)
                callback(sv);
        });
        // The table always fills root, so its height tells how much room the pager gave the page.
        root->setLayoutHandler([this](View *v) { table->setGeometry(v->rect()); });
    }
    // root is a QPointer: if the widgets it was placed among have already deleted it, it reads
    // null and this delete does nothing.
    ~RowsList() override { delete root; }
    QWidget *listView() override { return root; }
    ScrollView *listScrollView() override { return table; }
    void listViewDidScrollCallback(std::function<void(ScrollView *)> cb) override
    {
        callback = std::move(cb);
    }
    int numberOfRowsInSection(TableView *, int) override { return 40; }
    TableViewCell *cellForRow(TableView *, const IndexPath &) override { return new TableViewCell; }

    QPointer<View> root;
    TableView *table;
    std::function<void(ScrollView *)> callback;
};

// Supplies a 300-point header, a 50-point bar to pin and two lists. made and lists record which
// lists have been asked for, so a test can tell when each one is created.
class Pager : public PagerViewDelegate {
public:
    QWidget *tableHeaderViewInPagerView(PagerView *) override { return header; }
    double tableHeaderViewHeightInPagerView(PagerView *) override { return 300; }
    QWidget *viewForPinSectionHeaderInPagerView(PagerView *) override { return bar; }
    double heightForPinSectionHeaderInPagerView(PagerView *) override { return 50; }
    int numberOfListsInPagerView(PagerView *) override { return 2; }
    PagerViewListViewDelegate *initListAtIndex(PagerView *, int index) override
    {
        ++made;
        auto *l = new RowsList;
        lists[index] = l;
        return l;
    }
    View *header = new View;
    CategoryTitleView *bar = new CategoryTitleView;
    RowsList *lists[2] = {nullptr, nullptr};
    int made = 0;
};

TEST(PagerViewTest, OuterScrollsFirstThenPinsAndGivesBack)
{
    // Declared before the pager that points to it, so it is destroyed after the pager.
    Pager d;
    PagerView pager(&d);
    pager.resize(375, 600);
    pager.show();
    pumpEvents();
    ASSERT_EQ(d.made, 1) << "lists are made when shown";
    // lists[0] is null until the pager asks for it, so the assertion on made has to come first.
    ScrollView *list = d.lists[0]->table;
    // 600 less the 50 of the pinned bar. The 300-point header takes nothing away, as it scrolls
    // out of view.
    ASSERT_EQ(list->height(), 550);

    // The header still has 300 points to go, so the outer view takes all 120 and the list is put
    // back to 0.
    list->setContentOffset(QPointF(0, 120));
    EXPECT_EQ(pager.mainTableView()->contentOffset().y(), 120);
    EXPECT_EQ(list->contentOffset().y(), 0);
    EXPECT_FALSE(pager.isPinned());

    list->setContentOffset(QPointF(0, 400)); // 180 more reach the pin, 220 stay with the list
    EXPECT_TRUE(pager.isPinned());
    EXPECT_EQ(pager.mainTableView()->contentOffset().y(), 300);
    EXPECT_EQ(list->contentOffset().y(), 220);
    // Pinned means that the bar's top edge lies on the pager's own top edge.
    EXPECT_EQ(d.bar->mapTo(&pager, QPoint()).y(), 0);

    // While the list is scrolled the outer view stays pinned.
    pager.mainTableView()->setContentOffset(QPointF(0, 100));
    EXPECT_EQ(pager.mainTableView()->contentOffset().y(), 300);

    // Pulled past its top the list gives the scroll back.
    list->setContentOffset(QPointF(0, -50));
    // The 50 points pulled past the top go to the outer view: 300 - 50 = 250.
    EXPECT_EQ(list->contentOffset().y(), 0);
    EXPECT_EQ(pager.mainTableView()->contentOffset().y(), 250);

    // A wheel over the list moves the outer view first.
    pager.mainTableView()->setContentOffset(QPointF(0, 0));
    // The pixel delta is 200 and the angle delta 400; the outer view ends at 200, so the pixel
    // delta counts. That is short of the 300 needed to pin, which leaves nothing for the list.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(0, -200), QPoint(0, -400), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &wheel);
    EXPECT_EQ(pager.mainTableView()->contentOffset().y(), 200);
    EXPECT_EQ(list->contentOffset().y(), 0);
}

TEST(CategoryTitleViewTest, SharesTheListContainer)
{
    Pager d;
    PagerView pager(&d);
    d.bar->setTitles({QStringLiteral("门店信息"), QStringLiteral("评价")});
    d.bar->setAverageCellSpacingEnabled(true);
    CategoryIndicatorLine line;
    line.width = 18;
    line.height = 3;
    line.verticalMargin = 10;
    d.bar->setIndicators({line});
    // Records selections from either source, a tap on a title or a change of page.
    struct Recorder : CategoryViewDelegate {
        QList<int> selected;
        void didSelectedItemAtIndex(CategoryTitleView *, int index) override { selected << index; }
    } recorder;
    d.bar->setDelegate(&recorder);
    // The link works both ways: a tap on a title scrolls the container, and scrolling the
    // container selects a title.
    d.bar->setListContainer(pager.listContainerView());
    pager.resize(375, 600);
    pager.show();
    pumpEvents();
    // Two titles share 375 points, 187.5 each, which comes out as 187 in whole points for both the
    // position and the width.
    EXPECT_EQ(d.bar->titleButton(1)->geometry(), QRect(187, 0, 187, 50)) << "spread evenly";
    // The line is centred under the first title: 187 / 2 = 93.5, less half its width of 18, gives
    // 84.5. The vertical margin counts from the bottom: 50 - 10 - 3 = 37.
    EXPECT_EQ(d.bar->indicatorFrame(), QRectF(93.5 - 9, 50 - 10 - 3, 18, 3));

    ASSERT_TRUE(tap(d.bar->titleButton(1)));
    EXPECT_EQ(d.bar->selectedIndex(), 1);
    EXPECT_EQ(pager.listContainerView()->contentOffset().x(), 375);
    EXPECT_EQ(d.made, 2) << "the second list is made when its page shows";

    pager.listContainerView()->setContentOffset(QPointF(0, 0));
    EXPECT_EQ(d.bar->selectedIndex(), 0) << "paging selects the tab";
    // Exactly one entry for each change: the scrolling that follows the tap must not report index
    // 1 a second time.
    EXPECT_EQ(recorder.selected, (QList<int>{1, 0}));
}

class Gallery : public PagedFlowViewDataSource, public PagedFlowViewDelegate {
public:
    int numberOfPagesInFlowView(PagedFlowView *) override { return count; }
    PagedFlowViewCell *cellForPageAtIndex(PagedFlowView *flow, int index) override
    {
        // Null when no cell is waiting for reuse. Only then is a new one made, so made counts the
        // cells created and not the pages shown.
        PagedFlowViewCell *c = flow->dequeueReusableCell();
        if (!c) {
            c = new PagedFlowViewCell;
            ++made;
        }
        // Set on each request, since a reused cell still carries the name of its former page.
        c->setObjectName(QStringLiteral("page%1").arg(index));
        return c;
    }
    QSizeF sizeForPageInFlowView(PagedFlowView *) override { return QSizeF(345, 194); }
    void didSelectCell(PagedFlowViewCell *, int index) override { taps << index; }
    int count = 3;
    int made = 0;
    QList<int> taps;
};

TEST(PagedFlowViewTest, WrapsAroundFromTwoPagesAndReportsTheGalleryIndex)
{
    const struct {
        int count;
        // Page 0 is in the centre, so its left neighbour is the last page: index 1 of two, index 2
        // of three. A single page has none.
        int leftNeighbour; // -1: none
    } cases[] = {{1, -1}, {2, 1}, {3, 2}};
    for (const auto &c : cases) {
        Gallery g;
        g.count = c.count;
        PagedFlowView flow;
        flow.setDataSource(&g);
        flow.setDelegate(&g);
        flow.setMinimumPageAlpha(0.4);
        flow.setLeftRightMargin(6);
        flow.setTopBottomMargin(0);
        flow.resize(375, 194);
        flow.show();
        flow.reloadData();
        pumpEvents();
        PagedFlowViewCell *left = nullptr, *centre = nullptr;
        for (auto *cell : flow.visibleCells()) {
            // A 345-point page centred in 375 starts at (375 - 345) / 2 = 15. The page to its left
            // starts below 0, and one to its right matches neither test.
            const int x = cell->mapTo(&flow, QPoint()).x();
            if (x < 0)
                left = cell;
            else if (x == 15)
                centre = cell;
        }
        ASSERT_NE(centre, nullptr) << c.count;
        EXPECT_EQ(flow.indexOfCell(centre), 0);
        EXPECT_EQ(centre->alpha(), 1.0);
        EXPECT_EQ(centre->mainImageView()->geometry(), QRect(0, 0, 345, 194));
        if (c.leftNeighbour < 0) {
            EXPECT_EQ(left, nullptr);
            continue;
        }
        ASSERT_NE(left, nullptr) << c.count;
        EXPECT_EQ(flow.indexOfCell(left), c.leftNeighbour);
        EXPECT_NEAR(left->alpha(), 0.4, 1e-9);
        EXPECT_EQ(left->mainImageView()->geometry(), QRect(6, 0, 345 - 12, 194))
            << "side pages inset by the margin";
        // Only the right end of this page is in view, so the tap goes 4 points in from that edge.
        // This is within the 6-point margin beside the picture, so the cell must take taps there
        // too.
        ASSERT_TRUE(tap(left, QPoint(left->width() - 4, 50)));
        EXPECT_EQ(g.taps, QList<int>{c.leftNeighbour});
    }
}

TEST(PagedFlowViewTest, PagesOutOfViewAreReused)
{
    Gallery g;
    g.count = 6;
    PagedFlowView flow;
    flow.setDataSource(&g);
    flow.setDelegate(&g);
    flow.resize(375, 194);
    flow.show();
    flow.reloadData();
    pumpEvents();
    // The cells needed for the first screen, as the base for the count after scrolling.
    const int first = g.made;
    for (int i = 0; i < 6; ++i)
        flow.scrollToPage(i);
    // No events are pumped after the loop, so scrollToPage() must have set the index by the time
    // it returns.
    EXPECT_EQ(flow.currentPageIndex(), 5);
    EXPECT_LE(g.made, first + 1) << "a handful of page views serve every page";
}

} // namespace
