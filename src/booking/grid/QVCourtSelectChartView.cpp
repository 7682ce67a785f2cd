/*
 * Shows court slots as a grid with a fixed header of courts, a fixed column of times and a legend
 * below. Three collection views share this object as data source and delegate, and each grid
 * column holds a vertical list of its own. Scrolling any of them passes through
 * scrollViewDidScroll, which moves the others while m_linking blocks the echo.
 * configChartViewWithDataList supplies the data, and reloadData redraws after slots have changed
 * their selection. Taps go to the delegate with a number for where they fell.
 */
#include "booking/grid/QVCourtSelectChartView.h"

#include "booking/grid/QVCourtTimeCell.h"
#include "booking/grid/QVCourtTitleCell.h"
#include "booking/model/QVCourtPlaceItem.h"
#include "booking/model/QVCourtSelectConfig.h"
#include "booking/model/QVCourtSelectItem.h"
#include "booking/model/QVCourtTimeItem.h"
#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "ui/QVPlaceholderView.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVPlaceholderView.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace {
const QString kColumnCellId = QStringLiteral("QVCourtSingleListCell");
const QString kTimeCellId = QStringLiteral("QVCourtTimeCell");
const QString kTitleCellId = QStringLiteral("QVCourtTitleCell");
constexpr double kLegendHeight = 16;
constexpr double kLegendBottom = 13;
constexpr double kLegendIcon = 12;
constexpr double kTimeBottomInset = 10;

// The icon is a plain ASCII resource name, but the word is UTF-8 and has to be decoded with
// fromUtf8.
struct LegendEntry {
    const char *icon;
    const char *word;
};
constexpr LegendEntry kLegend[] = {
    {"icon_court_remind_jielong", "接龙"}, {"icon_court_remind_yishou", "已售"},
    {"icon_court_remind_kexuan", "可选"},  {"icon_court_remind_zhuanrang", "转让"},
    {"icon_court_remind_yixuan", "已选"},
};
} // namespace

QVCourtSelectChartView::QVCourtSelectChartView(const std::shared_ptr<QVCourtSelectConfig> &config,
                                               QWidget *parent)
    : platform::View(parent), m_config(config)
{
    setObjectName(QStringLiteral("chartView"));
    commonInit();
}

// Creates one of the three lists with spacings taken from m_config, so a changed configuration
// only shows after the lists are built anew. As each section has a single item, the gaps between
// courts or times come from the section inset and not from the minimum spacings.
platform::CollectionView *QVCourtSelectChartView::makeList(bool horizontal, const QString &name)
{
    platform::CollectionViewFlowLayout layout;
    layout.scrollDirection = horizontal ? platform::CollectionViewFlowLayout::ScrollDirection::Horizontal
                                        : platform::CollectionViewFlowLayout::ScrollDirection::Vertical;
    layout.minimumLineSpacing = m_config->itemMargin();
    layout.minimumInteritemSpacing = m_config->itemMargin();
    // Each section (one court or one time) is followed by its gap.
    layout.sectionInset =
        horizontal ? QMarginsF(0, 0, m_config->itemSpace(), 0) : QMarginsF(0, 0, 0, m_config->itemMargin());
    auto *list = new platform::CollectionView(layout, this);
    list->setObjectName(name);
    list->setBackgroundColor(Theme::commonBackgroundColor());
    list->setShowsHorizontalScrollIndicator(false);
    list->setShowsVerticalScrollIndicator(false);
    return list;
}

// Builds the lists and the legend. It removes nothing, so reConfigViews clears the old children
// before calling it again. m_config must not be null.
void QVCourtSelectChartView::commonInit()
{
    auto *left = makeList(false, QStringLiteral("leftCollectionView"));
    left->setContentInset(QMarginsF(0, 0, 0, kTimeBottomInset));
    left->registerCell(kTimeCellId, [] { return new QVCourtTimeCell(kTimeCellId); });
    m_leftCollectionView = left;

    auto *head = makeList(true, QStringLiteral("headCollectionView"));
    head->registerCell(kTitleCellId, [] { return new QVCourtTitleCell(kTitleCellId); });
    m_headCollectionView = head;

    auto *items = makeList(true, QStringLiteral("itemCollectionView"));
    items->registerCell(kColumnCellId, [] { return new QVCourtSingleListCell(kColumnCellId); });
    m_itemCollectionView = items;

    // Done after the three members are set, because the callbacks tell the lists apart by
    // comparing with those pointers.
    for (auto *list : {left, head, items}) {
        list->setDataSource(this);
        list->setDelegate(this);
    }

    m_legendLabels.clear();
    const QFont font = platform::Font::systemFont(12);
    for (const LegendEntry &e : kLegend) {
        auto *label = new platform::Label(this);
        label->setObjectName(QStringLiteral("legend_%1").arg(QLatin1String(e.icon)));
        label->setTextAlignment(Qt::AlignCenter);
        label->setTextColor(Theme::textLightGrayColor());
        label->setFont(font);
        platform::AttributedString s;
        // The icon sits 2 below the text's baseline.
        s.appendImage(platform::Image::named(QLatin1String(e.icon)), QSizeF(kLegendIcon, kLegendIcon), -2);
        s.append(QStringLiteral(" ") + QString::fromUtf8(e.word),
                 {.font = font, .color = Theme::textLightGrayColor()});
        label->setAttributedText(s);
        m_legendLabels << label;
    }
    layoutSubviews();
}

// Rebuilds all views for changed configuration values. The data vectors are kept, so the new lists
// can still be answered from them.
void QVCourtSelectChartView::reConfigViews()
{
    UIViewQVPlaceholderView::wp_removePlaceholderView(this);
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Deletion waits for the event loop, so the old views are hidden at once to keep them from
        // showing along with the new ones.
        child->hide();
        child->deleteLater();
    }
    commonInit();
}

void QVCourtSelectChartView::layoutSubviews()
{
    if (!m_leftCollectionView || !m_headCollectionView || !m_itemCollectionView)
        return;
    const QSizeF s = size();
    const auto &c = *m_config;
    const double gridBottom = s.height() - c.itemSpace() - c.bottomSpace();
    // Raises the time column by half a row, so that the middle of the first label lies at
    // headHeight, by the top edge of the grid. With a header of 40 and rows of 30 the column
    // starts at 25 and the label's middle is at 40. Labels thus mark the edges of slots, not their
    // centres.
    const double leftTop = c.headHeight() - c.itemHeight() / 2;
    m_leftCollectionView->setFrame(c.itemSpace(), leftTop, c.leftWidth(),
                                   std::max(0.0, gridBottom - leftTop));
    const double headX = c.itemSpace() + c.leftWidth() + c.itemSpace();
    m_headCollectionView->setFrame(headX, 0, std::max(0.0, s.width() - headX), c.headHeight());
    const double itemX = c.itemSpace() + c.leftWidth() + c.itemMargin();
    const double itemY = c.headHeight() + c.itemMargin();
    // Ends at gridBottom like the time column, which leaves the space below for the legend.
    m_itemCollectionView->setFrame(itemX, itemY, std::max(0.0, s.width() - itemX),
                                   std::max(0.0, gridBottom - itemY));
    // The legend entries share the width evenly, 75 each at a width of 375 with five labels. The
    // lower bound of 1 avoids dividing by zero when there are none.
    const double w = s.width() / std::max<qsizetype>(1, m_legendLabels.size());
    for (int i = 0; i < m_legendLabels.size(); ++i)
        if (m_legendLabels[i])
            m_legendLabels[i]->setFrame(i * w, s.height() - kLegendBottom - kLegendHeight, w, kLegendHeight);
}

// Replaces the chart's data and redraws. The vectors are copied but their items are shared, so the
// selected marks that reloadData sets on times and courts are visible to the caller too.
void QVCourtSelectChartView::configChartViewWithDataList(
    const std::vector<std::vector<std::shared_ptr<QVCourtSelectItem>>> &dataList,
    const std::vector<std::shared_ptr<QVCourtTimeItem>> &timeList,
    const std::vector<std::shared_ptr<QVCourtPlaceItem>> &courtNumList)
{
    m_dataList = dataList;
    m_timeList = timeList;
    m_courtNumList = courtNumList;
    const auto &c = *m_config;
    // How many columns on either side of the current one have their vertical offset kept in step.
    // With a screen of 375, columns of 60, a margin of 2 and a space of 10 it is 293 / 62, rounded
    // up to 5.
    m_refreshCount =
        qint64(std::ceil((platform::Screen::width() - c.itemWidth() - c.itemMargin() - 2 * c.itemSpace()) /
                         (c.itemWidth() + c.itemMargin())));
    m_headCollectionView->reloadData();
    m_leftCollectionView->reloadData();
    m_itemCollectionView->reloadData();
    showEmptyState();
}

// Only a grid with no columns counts as empty; columns without slots still show as a grid. The
// header is hidden behind the placeholder and must be shown again when data arrives.
void QVCourtSelectChartView::showEmptyState()
{
    if (m_dataList.empty()) {
        UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(
            this, QVPlaceholderTypeNoData, QStringLiteral("暂无可选场地"), QMarginsF(), {});
        m_headCollectionView->setHidden(true);
    } else {
        UIViewQVPlaceholderView::wp_removePlaceholderView(this);
        m_headCollectionView->setHidden(false);
    }
}

// Works out which courts and times to highlight from the selected slots, then redraws in place.
// The slots are the source: marks set on times or courts elsewhere are lost here.
void QVCourtSelectChartView::reloadData()
{
    // Cleared first because the loop below only ever sets marks, and several columns may mark the
    // same time.
    for (const auto &t : m_timeList)
        if (t)
            t->setSelected(false);
    for (const auto &p : m_courtNumList)
        if (p)
            p->setSelected(false);
    for (size_t c = 0; c < m_dataList.size(); ++c) {
        // The grid row where the current slot starts. Slots can span several rows, so it grows by
        // cellCount and is not the slot's index; a null entry takes up no row.
        qint64 row = 0;
        for (const auto &slot : m_dataList[c]) {
            if (!slot)
                continue;
            if (slot->isSelected()) {
                if (c < m_courtNumList.size() && m_courtNumList[c])
                    m_courtNumList[c]->setSelected(true);
                // The labels of its upper and lower edges and those between.
                const qint64 last = std::min(row + slot->cellCount(), qint64(m_timeList.size()) - 1);
                // A slot starting at row 3 and spanning 2 cells marks the labels 3, 4 and 5. Near
                // the end, last is held to the final label.
                for (qint64 r = row; r <= last; ++r)
                    if (m_timeList[size_t(r)])
                        m_timeList[size_t(r)]->setSelected(true);
            }
            row += slot->cellCount();
        }
    }
    // Read before the reloads, which may move the lists.
    const QPointF head = m_headCollectionView->contentOffset();
    const QPointF left = m_leftCollectionView->contentOffset();
    const QPointF items = m_itemCollectionView->contentOffset();
    m_headCollectionView->reloadData();
    m_leftCollectionView->reloadData();
    m_itemCollectionView->reloadData();
    // A redraw keeps where the user had scrolled to.
    m_linking = true;
    // With m_linking set, restoring one list does not make scrollViewDidScroll move the others
    // before they are restored too.
    m_headCollectionView->setContentOffset(head);
    m_leftCollectionView->setContentOffset(left);
    m_itemCollectionView->setContentOffset(items);
    m_linking = false;
    // The columns' inner lists are not covered by the three offsets, so they are lined up with the
    // time column last.
    updateCollectionViewOffictYWithView(m_leftCollectionView);
}

// Selects a court's header and scrolls to it; the header's scroll events then bring the grid
// along. Only the section of the path counts, because each header section has just item 0.
void QVCourtSelectChartView::speedSelectIndexPath(const platform::IndexPath &indexPath)
{
    const platform::IndexPath ip{indexPath.section, 0};
    m_headCollectionView->selectItem(ip);
    m_headCollectionView->scrollToItem(ip, true);
}

std::optional<int> QVCourtSelectChartView::numberOfSections(platform::CollectionView *cv)
{
    if (cv == m_leftCollectionView)
        return int(m_timeList.size());
    if (cv == m_headCollectionView)
        return int(m_courtNumList.size());
    return int(m_dataList.size());
}

// Courts, times and columns are sections with one item each, so everywhere in this class the
// section is the index into the data.
int QVCourtSelectChartView::numberOfItemsInSection(platform::CollectionView *, int)
{
    return 1;
}

platform::CollectionViewCell *QVCourtSelectChartView::cellForItem(platform::CollectionView *cv,
                                                                  const platform::IndexPath &indexPath)
{
    // A negative section becomes a huge unsigned number, so the range checks below catch it as
    // well.
    const auto at = size_t(indexPath.section);
    if (cv == m_leftCollectionView) {
        auto *cell = static_cast<QVCourtTimeCell *>(cv->dequeueReusableCell(kTimeCellId));
        cell->configTitle(at < m_timeList.size() ? m_timeList[at] : nullptr);
        return cell;
    }
    if (cv == m_headCollectionView) {
        auto *cell = static_cast<QVCourtTitleCell *>(cv->dequeueReusableCell(kTitleCellId));
        cell->configTitle(at < m_courtNumList.size() ? m_courtNumList[at] : nullptr);
        return cell;
    }
    auto *cell = static_cast<QVCourtSingleListCell *>(cv->dequeueReusableCell(kColumnCellId));
    cell->setObjectName(QStringLiteral("column_%1").arg(indexPath.section));
    // The column reports its taps and scrolls to the chart, and the index path tells the chart
    // which column a tap came from.
    cell->setListDelegate(this);
    cell->setListIndexPath(indexPath);
    cell->configSingleList(at < m_dataList.size() ? m_dataList[at]
                                                  : std::vector<std::shared_ptr<QVCourtSelectItem>>{},
                           m_config);
    // A column coming into view starts where the time column is.
    const double y = m_leftCollectionView->contentOffset().y();
    if (!cell->dataList().empty())
        cell->mCollectionView()->setContentOffset(QPointF(0, y));
    return cell;
}

// A time cell is as wide as its list and one row high. Headers and columns are one item wide and
// fill the height of their list, so a column's slots scroll inside its cell.
std::optional<QSizeF> QVCourtSelectChartView::sizeForItem(platform::CollectionView *cv,
                                                          const platform::IndexPath &)
{
    const auto &c = *m_config;
    if (cv == m_leftCollectionView)
        return QSizeF(cv->width(), c.itemHeight());
    return QSizeF(c.itemWidth(), cv->height());
}

// Reports type 0 for a court header and 1 for a time, with the section as index and no index path.
void QVCourtSelectChartView::didSelectItem(platform::CollectionView *cv, const platform::IndexPath &indexPath)
{
    if (cv == m_headCollectionView)
        linkageChartViewDidSelectType(0, std::nullopt, indexPath.section);
    else if (cv == m_leftCollectionView)
        linkageChartViewDidSelectType(1, std::nullopt, indexPath.section);
    // A tap on the column list itself reports nothing; slots report through their column.
}

// Type 2 is a slot: the path names the column and itemIndex the slot within it.
void QVCourtSelectChartView::itemDidSelectIndexPath(const platform::IndexPath &listIndexPath,
                                                    qint64 itemIndex)
{
    linkageChartViewDidSelectType(2, listIndexPath, itemIndex);
}

void QVCourtSelectChartView::linkageChartViewDidSelectType(
    uint type, const std::optional<platform::IndexPath> &indexPath, qint64 index)
{
    if (m_delegate)
        m_delegate->chartDidSelect(this, type, indexPath, index);
}

// Keeps the lists together. Header and grid copy each other's horizontal offset, and a column's
// inner list passes its vertical offset to the time column, from which the other columns take it.
void QVCourtSelectChartView::scrollViewDidScroll(platform::ScrollView *scrollView)
{
    // Setting an offset below can report a scroll again; without this check the lists would call
    // back into each other.
    if (m_linking)
        return;
    m_linking = true;
    if (scrollView == m_headCollectionView) {
        m_itemCollectionView->setContentOffset(QPointF(m_headCollectionView->contentOffset().x(), 0));
    } else if (scrollView == m_itemCollectionView) {
        m_headCollectionView->setContentOffset(QPointF(m_itemCollectionView->contentOffset().x(), 0));
    } else if (scrollView != m_leftCollectionView) {
        // What is left here is the inner list of a column, which is not one of the three members.
        m_leftCollectionView->setContentOffset(QPointF(0, scrollView->contentOffset().y()));
    }
    updateCollectionViewOffictYWithView(m_leftCollectionView);
    m_linking = false;
}

void QVCourtSelectChartView::itemCollectionViewDidScroll(platform::ScrollView *listView)
{
    scrollViewDidScroll(listView);
}

// Gives the loaded columns around the left edge of the grid the vertical offset of the time
// column. Columns that are not loaded get it in cellForItem when they come into view.
void QVCourtSelectChartView::updateCollectionViewOffictYWithView(platform::ScrollView *timeColumn)
{
    // scrollViewDidScroll calls this with the flag already set and reloadData with it cleared, so
    // the earlier value is put back instead of false.
    const bool wasLinking = m_linking;
    m_linking = true;
    const auto under = m_itemCollectionView->indexPathForItemAtPoint(m_itemCollectionView->contentOffset());
    // With no cell at that point, counting starts from the first column.
    const qint64 c = under ? under->section : 0;
    const qint64 from = std::max<qint64>(c - m_refreshCount, 0);
    // The end is exclusive and held to the number of columns. With c = 4, a count of 5 and 12
    // columns the loop covers 0 to 8; with c = 10 it covers 5 to 11.
    const qint64 to = std::min<qint64>(c + m_refreshCount, qint64(m_dataList.size()));
    const double y = timeColumn->contentOffset().y();
    for (qint64 i = from; i < to; ++i) {
        auto *cell = static_cast<QVCourtSingleListCell *>(m_itemCollectionView->cellForItem({int(i), 0}));
        if (!cell || cell->dataList().empty())
            continue;
        platform::CollectionView *list = cell->mCollectionView();
        // Set only on a difference, so the list the user is dragging, which already has this
        // offset, is left alone.
        if (list->contentOffset().y() != y)
            list->setContentOffset(QPointF(0, y));
    }
    m_linking = wasLinking;
}
