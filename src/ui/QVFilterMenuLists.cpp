/*
 * Answers the lists' questions about row count, height, cell and taps by looking up the open tab's
 * type anew on each call. Sort and ball have one row per entry, price and house type put their
 * whole grid into a single row, and "more" has one row per group. The area tab is passed on to its
 * own methods. A tap on a sort or ball row chooses it, redraws the title, closes the menu and
 * tells the delegate; taps on grid rows are ignored here, the cells being given m_dataItem
 * themselves.
 */
#include "ui/QVFilterMenuView.h"

#include "ui/FilterMenuParts.h"
#include "ui/QVFilterItemCell.h"
#include "ui/QVFilterItemInputCell.h"
#include "ui/QVFilterTitleCell.h"

// The open tab's list: one choice of a sort or sport, a grid of prices, house types or
// "more" groups, or the area's columns.

using namespace filtermenu;

// Without data, or with a type not listed here, there are no rows.
int QVFilterMenuView::numberOfRowsInSection(platform::TableView *tableView, int)
{
    if (!m_dataItem)
        return 0;
    switch (getDownTypeBySelectedTabIndex(m_selectedTabIndex)) {
    case QVFilterMenuDownTypeArea:
        return areaRowCount(tableView);
    case QVFilterMenuDownTypePrice:
    case QVFilterMenuDownTypeHouseType:
        return 1;
    case QVFilterMenuDownTypeMore:
        return int(m_dataItem->moreViewDatalist().size());
    case QVFilterMenuDownTypeSort:
        return int(m_dataItem->sortList().size());
    case QVFilterMenuDownTypeBall:
        return int(m_dataItem->ballList().size());
    default:
        return 0;
    }
}

// Grid rows have to be tall enough for every line of items, so the height comes from rowsOf: a
// "more" group of 7 items at 3 a row needs 3 * 40 + 48 = 168. Keep this in step with
// getListHeightWithDownType, which sizes the list around these rows.
std::optional<double> QVFilterMenuView::heightForRow(platform::TableView *,
                                                     const platform::IndexPath &indexPath)
{
    if (!m_dataItem)
        return 44;
    switch (getDownTypeBySelectedTabIndex(m_selectedTabIndex)) {
    case QVFilterMenuDownTypeMore: {
        const auto &groups = m_dataItem->moreViewDatalist();
        const size_t r = size_t(indexPath.row);
        // A null group or a row past the end counts as no items and still gets a height of 48.
        const size_t n = r < groups.size() && groups[r] ? groups[r]->list().size() : 0;
        return rowsOf(n) * 40.0 + 40 + 8;
    }
    case QVFilterMenuDownTypeHouseType:
        return rowsOf(m_dataItem->houseTypeList().size()) * 40.0 + 40 + 12;
    case QVFilterMenuDownTypePrice:
        return rowsOf(m_dataItem->priceRangeList().size()) * 40.0 + 104 + 12;
    default:
        return 44;
    }
}

platform::TableViewCell *QVFilterMenuView::cellForRow(platform::TableView *tableView,
                                                      const platform::IndexPath &indexPath)
{
    const size_t r = size_t(indexPath.row);
    const QVFilterMenuDownType d = getDownTypeBySelectedTabIndex(m_selectedTabIndex);
    // Guards against a row past the end by giving a null entry, which the sort and ball cells are
    // then configured with.
    auto at = [r](const auto &list) { return r < list.size() ? list[r] : nullptr; };
    auto title = [tableView] {
        return static_cast<QVFilterTitleCell *>(tableView->dequeueReusableCell(kTitleCell));
    };
    if (!m_dataItem)
        return title();
    switch (d) {
    case QVFilterMenuDownTypeArea:
        return areaCell(tableView, r);
    case QVFilterMenuDownTypePrice: {
        auto *cell = static_cast<QVFilterItemInputCell *>(tableView->dequeueReusableCell(kInputCell));
        cell->configInputCell(m_dataItem->priceRangeList(), m_dataItem);
        return cell;
    }
    case QVFilterMenuDownTypeHouseType: {
        auto *cell = static_cast<QVFilterItemCell *>(tableView->dequeueReusableCell(kItemCell));
        const auto &list = m_dataItem->houseTypeList();
        // The house types are copied into the list type that configItemCell takes, the one the
        // "more" groups already use. The copy is of the list; the entries are shared if they are
        // pointers.
        cell->configItemCell(QVMapMenuNameList(list.begin(), list.end()), QStringLiteral("房型"), m_dataItem);
        return cell;
    }
    case QVFilterMenuDownTypeMore: {
        auto *cell = static_cast<QVFilterItemCell *>(tableView->dequeueReusableCell(kItemCell));
        if (const auto group = at(m_dataItem->moreViewDatalist()))
            cell->configItemCell(group->list(), group->title(), m_dataItem);
        return cell;
    }
    case QVFilterMenuDownTypeSort: {
        auto *cell = title();
        cell->configSortType(at(m_dataItem->sortList()));
        return cell;
    }
    case QVFilterMenuDownTypeBall: {
        auto *cell = title();
        cell->configBallType(at(m_dataItem->ballList()));
        return cell;
    }
    case QVFilterMenuDownTypeNone:
        return title();
    default:
        return tableView->dequeueReusableCell(kItemCell);
    }
}

void QVFilterMenuView::didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    if (!m_dataItem)
        return;
    const size_t r = size_t(indexPath.row);
    // Both types are read before anything closes, because closing sets m_selectedTabIndex to -1;
    // the delegate call at the end still needs the tab's type.
    const QVFilterMenuDownType d = getDownTypeBySelectedTabIndex(m_selectedTabIndex);
    const QVFilterMenuConfirmType c = getConfirmTypeBySelectedTabIndex(m_selectedTabIndex);
    if (d == QVFilterMenuDownTypeArea) {
        didSelectAreaRow(tableView, r, c);
        return;
    }
    if (d != QVFilterMenuDownTypeSort && d != QVFilterMenuDownTypeBall)
        return;
    const bool changed = d == QVFilterMenuDownTypeSort ? chooseOne(m_dataItem->sortList(), r)
                                                       : chooseOne(m_dataItem->ballList(), r);
    // Choosing the row already chosen leaves the menu open and the delegate uninformed.
    if (!changed)
        return;
    leftTableView()->reloadData();
    // The title has to be redrawn before the close, as it finds its tab through
    // m_selectedTabIndex. The delegate comes last, when the menu already counts as closed.
    updateMenuTitleWithShow(false);
    animateMenuViewWithShow(false);
    if (m_delegate)
        m_delegate->didSelectType(this, d);
}
