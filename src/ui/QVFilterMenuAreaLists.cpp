/*
 * Fills the area tab's columns from m_dataItem and applies the taps made on them. The chosen mode
 * decides which list the middle column shows, and the first selected line decides the stations on
 * the right. A tap enters through didSelectAreaRow, which changes the selected flags on the items,
 * resizes columns where needed and reloads lists, so row counts and cells follow the flags. Those
 * flags are what the columns are drawn from, so a change of mode or line clears the old ones
 * before setting new ones. Apart from firstChosenLine, the methods need m_dataItem to be set.
 */
#include "ui/QVFilterMenuView.h"

#include "ui/FilterMenuParts.h"
#include "ui/QVFilterStationCell.h"
#include "ui/QVFilterTitleCell.h"

// The area's three columns: its modes on the left (regions, subway lines, nearby), the
// chosen mode's entries in the middle, and the chosen line's stations on the right.

using namespace filtermenu;

// Skips null entries and returns the first selected line in list order, or null when there is no
// data or no line is chosen; callers have to test for that.
std::shared_ptr<QVMapSubwayItem> QVFilterMenuView::firstChosenLine() const
{
    if (!m_dataItem)
        return nullptr;
    for (const auto &line : m_dataItem->subwayList())
        if (line && line->selected())
            return line;
    return nullptr;
}

void QVFilterMenuView::chooseFirstAreaModeAndRegion()
{
    const auto &modes = m_dataItem->areaViewDatalist();
    if (!modes.empty() && modes.front())
        modes.front()->setSelected(true);
    if (!m_dataItem->regionList().empty() && m_dataItem->regionList().front())
        m_dataItem->regionList().front()->setSelected(true);
    updateTableViewWidthWithItemArrHaveData(true);
}

// A list that is neither the left nor the middle one is taken as the right one, whose rows are the
// chosen line's stations, or none without a line. A mode outside 1 to 3 leaves the middle column
// empty.
int QVFilterMenuView::areaRowCount(platform::TableView *list)
{
    if (list == m_leftTableView)
        return int(m_dataItem->areaViewDatalist().size());
    if (list == m_mediumTableView) {
        switch (m_dataItem->areaSelectedType()) {
        case 1:
            return int(m_dataItem->regionList().size());
        case 2:
            return int(m_dataItem->subwayList().size());
        case 3:
            return int(m_dataItem->nearbyList().size());
        default:
            return 0;
        }
    }
    const auto line = firstChosenLine();
    return line ? int(line->stationList().size()) : 0;
}

platform::TableViewCell *QVFilterMenuView::areaCell(platform::TableView *list, size_t r)
{
    // A row past the end gives a null item instead of reading out of bounds, so the cells' config
    // methods can be handed null.
    auto at = [r](const auto &entries) { return r < entries.size() ? entries[r] : nullptr; };
    if (list != m_leftTableView && list != m_mediumTableView) {
        auto *cell = static_cast<QVFilterStationCell *>(list->dequeueReusableCell(kStationCell));
        if (const auto line = firstChosenLine())
            cell->configStation(at(line->stationList()));
        return cell;
    }
    auto *cell = static_cast<QVFilterTitleCell *>(list->dequeueReusableCell(kTitleCell));
    if (list == m_leftTableView) {
        cell->configAreaList(at(m_dataItem->areaViewDatalist()));
        return cell;
    }
    switch (m_dataItem->areaSelectedType()) {
    case 1:
        cell->configRegion(at(m_dataItem->regionList()));
        break;
    case 2:
        cell->configSubway(at(m_dataItem->subwayList()));
        break;
    case 3:
        cell->configNearby(at(m_dataItem->nearbyList()));
        break;
    default:
        break;
    }
    return cell;
}

void QVFilterMenuView::didSelectAreaRow(platform::TableView *list, size_t r, QVFilterMenuConfirmType c)
{
    if (list == m_leftTableView) {
        chooseAreaMode(r);
        return;
    }
    if (list == m_mediumTableView) {
        // A tap on the row already chosen neither reloads nor confirms. After a real change,
        // confirm type 0 goes straight to confirmAction; other types only redraw the columns and
        // leave the menu as it is.
        if (!chooseAreaEntry(r))
            return;
        reloadLists();
        if (c == 0)
            confirmAction();
        return;
    }
    // Stations toggle one by one, so several can be chosen at once. No other column is drawn from
    // them, hence the reload of the right list alone.
    if (const auto line = firstChosenLine()) {
        const auto &stations = line->stationList();
        if (r < stations.size() && stations[r]) {
            stations[r]->setSelected(!stations[r]->selected());
            rightTableView()->reloadData();
        }
    }
}

// A new mode drops what the one before had chosen and starts on its own first entry.
void QVFilterMenuView::chooseAreaMode(size_t r)
{
    const auto &modes = m_dataItem->areaViewDatalist();
    if (r >= modes.size() || !modes[r] || modes[r]->selected())
        return;
    // The old choice is cleared by the mode's position, while the new one is filled by listType,
    // so rows 0, 1 and 2 have to be regions, subway lines and nearby. Going from row 1 to row 2,
    // for example, clears the lines, then selects row 2 and the first nearby entry.
    for (size_t i = 0; i < modes.size(); ++i) {
        if (!modes[i] || !modes[i]->selected())
            continue;
        modes[i]->setSelected(false);
        if (i == 0)
            unchooseAll(m_dataItem->regionList());
        else if (i == 1)
            unchooseLines(m_dataItem->subwayList());
        else if (i == 2)
            unchooseAll(m_dataItem->nearbyList());
    }
    modes[r]->setSelected(true);
    if (modes[r]->listType() == 1) {
        if (!m_dataItem->regionList().empty() && m_dataItem->regionList().front())
            m_dataItem->regionList().front()->setSelected(true);
        updateTableViewWidthWithItemArrHaveData(m_dataItem->hasRegionList());
    } else if (modes[r]->listType() == 2) {
        const auto &lines = m_dataItem->subwayList();
        std::shared_ptr<QVMapSubwayItem> first = lines.empty() ? nullptr : lines.front();
        if (first) {
            first->setSelected(true);
            if (!first->stationList().empty() && first->stationList().front())
                first->stationList().front()->setSelected(true);
        }
        updateTableViewWidthWithItemArrHaveData(m_dataItem->hasSubwayList());
        // Sets all three columns again, so it has to follow the call above, which would fold the
        // station column back to no width.
        updateTableViewWidthWithThirdItemArrHaveData(first && first->hasStationList());
    } else {
        if (!m_dataItem->nearbyList().empty() && m_dataItem->nearbyList().front())
            m_dataItem->nearbyList().front()->setSelected(true);
        updateTableViewWidthWithItemArrHaveData(m_dataItem->hasNearbyList());
    }
    reloadLists();
}

// False when the row was already chosen (or is missing).
bool QVFilterMenuView::chooseAreaEntry(size_t r)
{
    const unsigned long mode = m_dataItem->areaSelectedType();
    if (mode == 1)
        return chooseOne(m_dataItem->regionList(), r);
    if (mode != 2)
        return chooseOne(m_dataItem->nearbyList(), r);
    const auto &lines = m_dataItem->subwayList();
    if (r >= lines.size() || !lines[r] || lines[r]->selected())
        return false;
    // Row r is selected only after this, because the clearing is given the whole list, row r
    // included.
    unchooseLines(lines);
    lines[r]->setSelected(true);
    if (!lines[r]->stationList().empty() && lines[r]->stationList().front())
        lines[r]->stationList().front()->setSelected(true);
    updateTableViewWidthWithThirdItemArrHaveData(lines[r]->hasStationList());
    return true;
}
