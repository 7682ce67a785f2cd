/*
 * Shows sections of rows in a scrolling view while keeping cells mainly for the rows on screen.
 * reloadData reads the counts from the data source, rebuildGeometry stacks headers, rows and
 * footers into positions in m_sections, and updateVisible recycles, creates and places cells from
 * those positions. Scrolling needs only updateVisible, while a layout pass redoes the geometry
 * too. m_loaded tells whether the counts have been read, and m_updating keeps updateVisible from
 * running while geometry or cells are being changed.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Palette.h"

namespace platform {

namespace {
double widgetHeight(QWidget *w)
{
    if (!w)
        return 0;
    // A widget that was never sized has a meaningless default height, so its height counts only
    // once Qt marks it as resized; setGeometry sets that mark too. Otherwise the size hint
    // decides, and an invalid hint of -1 becomes 0.
    if (w->testAttribute(Qt::WA_Resized) && w->height() > 0)
        return w->height();
    return std::max(0, w->sizeHint().height());
}
} // namespace

TableView::TableView(Style style, QWidget *parent) : ScrollView(parent), m_style(style)
{
    setObjectName(QStringLiteral("tableView"));
    setBackgroundColor(style == Style::Grouped ? palette::groupedBackground : palette::background);
    setAlwaysBounceVertical(true);
}

TableView::~TableView() = default;

void TableView::setNeedsReload()
{
    // Several calls before the next layout pass cost a single reload, which layoutSubviews does
    // when it finds the flag cleared.
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setTableHeaderView(QWidget *v)
{
    replaceTableView(m_tableHeader, v);
}

void TableView::setTableFooterView(QWidget *v)
{
    replaceTableView(m_tableFooter, v);
}

void TableView::replaceTableView(QPointer<QWidget> &slot, QWidget *v)
{
    // The table disposes of the view it replaces, but setting the same view again must not delete
    // it.
    if (slot && slot != v)
        slot->deleteLater();
    slot = v;
    if (v) {
        // A view hidden on purpose stays hidden; reparenting alone would hide any view.
        const bool hidden = v->isHidden() && v->testAttribute(Qt::WA_WState_ExplicitShowHide);
        v->setParent(contentView());
        v->setVisible(!hidden);
    }
    // Before the first load there are no positions to correct; the reload will measure the new
    // view.
    if (m_loaded) {
        rebuildGeometry();
        updateVisible();
    }
}

void TableView::registerCell(const QString &identifier, std::function<TableViewCell *()> factory)
{
    m_cells.registerCell(identifier, std::move(factory));
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier)
{
    return m_cells.dequeue(identifier);
}

TableViewCell *TableView::cellForRow(const IndexPath &indexPath) const
{
    return m_cells.visibleCell(indexPath);
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell *cell) const
{
    return m_cells.indexPathOf(cell);
}

QList<TableViewCell *> TableView::visibleCells() const
{
    return m_cells.visibleCells();
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    return m_cells.visibleIndexPaths();
}

QWidget *TableView::headerViewForSection(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections[section].header.data() : nullptr;
}

QWidget *TableView::footerViewForSection(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections[section].footer.data() : nullptr;
}

int TableView::numberOfRowsInSection(int section) const
{
    // Answers from the counts read at the last reload, so it is 0 before the first one and does
    // not ask the data source.
    return section >= 0 && section < m_sections.size() ? int(m_sections[section].rowTops.size()) : 0;
}

QRectF TableView::rectForRow(const IndexPath &ip) const
{
    // Positions are in content coordinates. An unknown section or row gives a null rectangle,
    // which scrollToRow takes as a reason to do nothing.
    if (ip.section < 0 || ip.section >= m_sections.size())
        return {};
    const Section &s = m_sections[ip.section];
    if (ip.row < 0 || ip.row >= s.rowTops.size())
        return {};
    return QRectF(0, s.rowTops[ip.row], width(), s.rowHeights[ip.row]);
}

QRectF TableView::rectForHeaderInSection(int section) const
{
    if (section < 0 || section >= m_sections.size())
        return {};
    return QRectF(0, m_sections[section].top, width(), m_sections[section].headerHeight);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(const QPointF &p) const
{
    for (int si = 0; si < m_sections.size(); ++si) {
        const Section &s = m_sections[si];
        if (p.y() < s.top || p.y() >= s.bottom)
            continue;
        // The lower edge is excluded, so with rows at 0 to 44 and 44 to 88 a point at y = 44
        // belongs to the second row alone. Points on headers and footers match no row.
        for (int r = 0; r < s.rowTops.size(); ++r)
            if (p.y() >= s.rowTops[r] && p.y() < s.rowTops[r] + s.rowHeights[r])
                return IndexPath{si, r};
    }
    return std::nullopt;
}

QWidget *TableView::makeTitleHeader(const QString &title)
{
    // Created without a parent; rebuildGeometry puts it into the content view and reloadData or
    // reloadSections deletes it later.
    auto *v = new View;
    v->setBackgroundColor(m_style == Style::Grouped ? QColor(Qt::transparent) : palette::sectionHeader);
    auto *label = new Label(title, v);
    label->setFont(Font::systemFont(13));
    label->setTextColor(palette::textSecondary);
    v->setLayoutHandler([label](View *h) { label->setGeometry(15, 0, h->width() - 30, h->height()); });
    return v;
}

void TableView::reloadData()
{
    // Set before any work so that a layout pass arriving during the reload does not start a second
    // one.
    m_loaded = true;
    // The old cells are set aside rather than left as the cells of their rows, so each needed row
    // is asked for again. releaseParked at the end lets go of what is still parked.
    m_cells.parkVisible();
    for (Section &s : m_sections) {
        if (s.header)
            s.header->deleteLater();
        if (s.footer)
            s.footer->deleteLater();
    }
    m_sections.clear();
    if (m_dataSource) {
        // A data source that gives no section count has one section, and a negative count is
        // treated as none.
        const int count = std::max(0, m_dataSource->numberOfSections(this).value_or(1));
        m_sections.resize(count);
        for (int si = 0; si < count; ++si) {
            Section &s = m_sections[si];
            const int rows = std::max(0, m_dataSource->numberOfRowsInSection(this, si));
            s.rowTops.resize(rows);
            s.rowHeights.resize(rows);
        }
    }
    // The selection is kept by position, not by content: it survives if the row still exists. With
    // row 5 selected and 5 rows left (0 to 4) it is dropped, without telling the delegate.
    if (m_selected && (m_selected->section >= m_sections.size() ||
                       m_selected->row >= numberOfRowsInSection(m_selected->section)))
        m_selected.reset();
    rebuildGeometry();
    updateVisible();
    m_cells.releaseParked();
}

void TableView::rebuildGeometry()
{
    double y = 0;
    if (m_tableHeader) {
        const double h = m_headerSizedByContent && m_tableHeader->hasHeightForWidth()
                             ? std::max(0, m_tableHeader->heightForWidth(width()))
                             : widgetHeight(m_tableHeader);
        m_tableHeader->setGeometry(0, 0, width(), int(h));
        y += h;
    }
    for (int si = 0; si < m_sections.size(); ++si) {
        Section &s = m_sections[si];
        s.top = y;
        // Header: the delegate's view (asked once per reload), else the title's.
        if (!s.headerAsked) {
            // The flag, not a null check, records the question, so a section with no header or
            // footer is not asked again on each layout pass.
            s.headerAsked = true;
            QWidget *hv = m_delegate ? m_delegate->viewForHeaderInSection(this, si) : nullptr;
            if (!hv && m_dataSource) {
                const auto title = m_dataSource->titleForHeaderInSection(this, si);
                if (title && !title->isEmpty())
                    hv = makeTitleHeader(*title);
            }
            if (hv) {
                hv->setParent(contentView());
                hv->show();
            }
            s.header = hv;
            QWidget *fv = m_delegate ? m_delegate->viewForFooterInSection(this, si) : nullptr;
            if (fv) {
                fv->setParent(contentView());
                fv->show();
            }
            s.footer = fv;
        }
        // The height comes from the first source that answers: the delegate, then m_headerHeight
        // unless negative, then the view itself (28 if it has no height), then 10 for grouped or 0
        // for plain tables. An explicit 0 is an answer and hides the header.
        std::optional<double> hh = m_delegate ? m_delegate->heightForHeaderInSection(this, si) : std::nullopt;
        if (!hh && m_headerHeight >= 0)
            hh = m_headerHeight;
        if (!hh)
            hh = s.header ? (widgetHeight(s.header) > 0 ? widgetHeight(s.header) : 28.0)
                          : (m_style == Style::Grouped ? 10.0 : 0.0);
        s.headerHeight = std::max(0.0, *hh);
        y += s.headerHeight;
        for (int r = 0; r < s.rowTops.size(); ++r) {
            double h = m_delegate ? m_delegate->heightForRow(this, IndexPath{si, r}).value_or(m_rowHeight)
                                  : m_rowHeight;
            // Tested before negative heights are raised to 0, since the marker for automatic
            // height may come from the delegate or from m_rowHeight.
            if (h == AutomaticDimension)
                h = measuredHeight(IndexPath{si, r});
            // With a header of 28 at y = 0 and two rows of 44, the tops are 28 and 72, and the
            // section ends at 116 plus its footer.
            s.rowTops[r] = y;
            s.rowHeights[r] = std::max(0.0, h);
            y += s.rowHeights[r];
        }
        std::optional<double> fh = m_delegate ? m_delegate->heightForFooterInSection(this, si) : std::nullopt;
        if (!fh && m_footerHeight >= 0)
            fh = m_footerHeight;
        if (!fh)
            fh = s.footer ? widgetHeight(s.footer) : (m_style == Style::Grouped ? 10.0 : 0.0);
        s.footerHeight = std::max(0.0, *fh);
        y += s.footerHeight;
        s.bottom = y;
    }
    if (m_tableFooter) {
        const double h = widgetHeight(m_tableFooter);
        m_tableFooter->setGeometry(0, int(y), width(), int(h));
        y += h;
    }
    // Changing the content size can move the offset and so call updateVisible; it is held off here
    // because each caller runs it right after this method.
    m_updating = true;
    setContentSize(QSizeF(width(), y));
    m_updating = false;
}

void TableView::placeSupplementary(int si)
{
    Section &s = m_sections[si];
    if (s.header) {
        double y = s.top;
        // Plain tables keep the header at the top while its section shows.
        if (m_style == Style::Plain) {
            // For a section from 100 to 500 with a 28 high header and no footer, a pinned line at
            // 50 leaves the header at 100, one at 300 puts it at 300, and one at 490 gives 472, so
            // the section's end pushes it out.
            const double pinned = contentOffset().y() + contentInset().top();
            y = std::max(s.top, std::min(pinned, s.bottom - s.footerHeight - s.headerHeight));
        }
        s.header->setGeometry(0, int(std::round(y)), width(), int(std::round(s.headerHeight)));
        s.header->setVisible(s.headerHeight > 0);
        // Cells created while scrolling are stacked on top, so the header is raised again to let
        // rows pass beneath it.
        s.header->raise();
    }
    if (s.footer) {
        s.footer->setGeometry(0, int(std::round(s.bottom - s.footerHeight)), width(),
                              int(std::round(s.footerHeight)));
        s.footer->setVisible(s.footerHeight > 0);
    }
}

void TableView::updateVisible()
{
    // Showing and placing cells can lead back here through scroll or layout calls; the flag makes
    // such nested calls return at once.
    if (!m_loaded || m_updating || !m_dataSource)
        return;
    m_updating = true;
    const double top = contentOffset().y();
    const double bottom = top + height();
    QSet<IndexPath> wanted;
    for (int si = 0; si < m_sections.size(); ++si) {
        const Section &s = m_sections[si];
        if (s.bottom < top || s.top > bottom)
            continue;
        for (int r = 0; r < s.rowTops.size(); ++r) {
            const double rt = s.rowTops[r], rb = rt + s.rowHeights[r];
            // Strict comparisons leave out a row that only touches an edge: scrolled to 44, a row
            // from 0 to 44 is not wanted. Rows of zero height get no cell.
            if (rb > top && rt < bottom && s.rowHeights[r] > 0)
                wanted.insert(IndexPath{si, r});
        }
    }
    // Cells that left the view go to the pool before new ones are asked for.
    m_cells.recycleIf(
        [&wanted](const IndexPath &ip, TableViewCell *cell) { return !cell || !wanted.contains(ip); });
    m_cells.releaseParkedIf([&wanted](const IndexPath &ip) { return !wanted.contains(ip); });
    // A set has no useful order, so the rows are sorted to ask the data source and notify the
    // delegate from top to bottom.
    QList<IndexPath> ordered(wanted.begin(), wanted.end());
    std::sort(ordered.begin(), ordered.end());
    for (const IndexPath &ip : ordered) {
        TableViewCell *cell = m_cells.visibleCell(ip);
        if (!cell) {
            cell = makeVisibleCell(ip);
            const QRectF r = rectForRow(ip);
            cell->setGeometry(0, int(std::round(r.y())), width(), int(std::round(r.height())));
            cell->show();
            if (m_delegate)
                m_delegate->willDisplayCell(this, cell, ip);
        } else {
            // A cell made by measuredHeight is still hidden. It appears for the first time now, so
            // the delegate is told just as for a new cell.
            if (cell->isHidden()) {
                cell->show();
                if (m_delegate)
                    m_delegate->willDisplayCell(this, cell, ip);
            }
            const QRectF r = rectForRow(ip);
            cell->setGeometry(0, int(std::round(r.y())), width(), int(std::round(r.height())));
        }
    }
    // Runs after the cells are placed, so headers are raised above them, and on every scroll, so
    // pinned headers follow the offset.
    for (int si = 0; si < m_sections.size(); ++si)
        placeSupplementary(si);
    m_updating = false;
}

TableViewCell *TableView::makeVisibleCell(const IndexPath &ip)
{
    TableViewCell *cell = m_cells.askFor(ip, [&] { return m_dataSource->cellForRow(this, ip); });
    // A blank cell stands in when the data source returns none, so callers can use the result
    // without a check.
    if (!cell)
        cell = new TableViewCell;
    m_cells.adopt(ip, cell, contentView());
    // Set on every cell handed out, because a reused one may still carry the look or the selection
    // of another row.
    cell->setSeparatorHidden(m_separatorsHidden);
    cell->setSeparatorColor(m_separatorColor);
    cell->setSelected(m_selected && *m_selected == ip);
    return cell;
}

double TableView::measuredHeight(const IndexPath &ip)
{
    if (!m_dataSource)
        return std::max(0.0, m_estimatedRowHeight);
    // The measured cell stays as the row's cell (hidden until placed), so it is asked once.
    TableViewCell *cell = m_cells.visibleCell(ip);
    if (!cell) {
        // The geometry is only half built while a row is being measured, so updateVisible must
        // stay blocked during the data source call. The earlier value is restored because the
        // block may already have been on.
        const bool wasUpdating = m_updating;
        m_updating = true;
        cell = makeVisibleCell(ip);
        cell->hide();
        m_updating = wasUpdating;
    }
    return std::max(0.0, cell->fittingHeight(width()));
}

void TableView::reloadRows(const QList<IndexPath> &indexPaths)
{
    if (!m_loaded) {
        reloadData();
        return;
    }
    // Once parked, these cells no longer count as their rows' cells, so measuring and placing ask
    // the data source afresh. Row counts are not read again, so this does not cover inserted or
    // removed rows.
    m_cells.parkIf([&indexPaths](const IndexPath &ip) { return indexPaths.contains(ip); });
    rebuildGeometry();
    updateVisible();
    m_cells.releaseParked();
}

void TableView::endUpdates()
{
    if (!m_loaded) {
        reloadData();
        return;
    }
    // Picks up changed heights only: existing cells stay in use and the counts are not read again.
    rebuildGeometry();
    updateVisible();
}

void TableView::reloadSections(const QList<int> &sections)
{
    if (!m_loaded || !m_dataSource) {
        reloadData();
        return;
    }
    for (int si : sections) {
        if (si < 0 || si >= m_sections.size())
            continue;
        m_cells.parkIf([si](const IndexPath &ip) { return ip.section == si; });
        Section &s = m_sections[si];
        if (s.header)
            s.header->deleteLater();
        if (s.footer)
            s.footer->deleteLater();
        // Makes rebuildGeometry ask for a new header and footer to replace the two just scheduled
        // for deletion.
        s.headerAsked = false;
        // Only the listed sections have their rows counted again; the number of sections stays as
        // it was at the last full reload.
        const int rows = std::max(0, m_dataSource->numberOfRowsInSection(this, si));
        s.rowTops.resize(rows);
        s.rowHeights.resize(rows);
    }
    // Rows below a changed section move; their cells are placed again.
    rebuildGeometry();
    updateVisible();
    m_cells.releaseParked();
}

void TableView::selectRow(const IndexPath &ip, bool animated, ScrollPosition position)
{
    if (m_selected && *m_selected != ip)
        if (TableViewCell *old = cellForRow(*m_selected))
            old->setSelected(false, animated);
    // Recorded even if the row has no cell at the moment; makeVisibleCell applies it when the row
    // scrolls into view. The delegate is not told from here, only from contentTapped.
    m_selected = ip;
    if (TableViewCell *cell = cellForRow(ip))
        cell->setSelected(true, animated);
    if (position != ScrollPosition::None)
        scrollToRow(ip, position, animated);
}

void TableView::deselectRow(const IndexPath &ip, bool animated)
{
    if (TableViewCell *cell = cellForRow(ip))
        cell->setSelected(false, animated);
    if (m_selected && *m_selected == ip)
        m_selected.reset();
}

void TableView::scrollToRow(const IndexPath &ip, ScrollPosition position, bool animated)
{
    const QRectF r = rectForRow(ip);
    if (r.isNull())
        return;
    double y = contentOffset().y();
    // For a row from 440 to 484 in a 400 high view at offset 0 without insets, Top gives 440,
    // Middle 462 - 200 = 262, and Bottom 84. None moves only as far as needed, here also 84, and
    // not at all if the row is fully in view.
    switch (position) {
    case ScrollPosition::Top:
        y = r.top() - contentInset().top();
        break;
    case ScrollPosition::Middle:
        y = r.center().y() - height() / 2.0;
        break;
    case ScrollPosition::Bottom:
        y = r.bottom() - height() + contentInset().bottom();
        break;
    case ScrollPosition::None:
        if (r.top() < y)
            y = r.top();
        else if (r.bottom() > y + height())
            y = r.bottom() - height();
        break;
    }
    // Rows near either end cannot always reach the requested place, so the offset is kept within
    // the scrollable range.
    y = std::clamp(y, minimumContentOffset().y(), maximumContentOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

void TableView::layoutSubviews()
{
    if (!m_loaded) {
        reloadData();
    } else {
        // The width may have changed, and with it the heights of rows measured by content, so the
        // positions are computed again before cells are placed.
        rebuildGeometry();
        updateVisible();
    }
    ScrollView::layoutSubviews();
}

void TableView::contentOffsetChanged()
{
    updateVisible();
}

void TableView::contentTapped(const QPointF &p)
{
    if (!m_allowsSelection)
        return;
    const auto ip = indexPathForRowAtPoint(p);
    if (!ip)
        return;
    if (m_selected && *m_selected != *ip) {
        // A copy is needed because deselectRow clears m_selected, while the delegate must still be
        // told which row it was.
        const IndexPath old = *m_selected;
        deselectRow(old);
        if (m_delegate)
            m_delegate->didDeselectRow(this, old);
    }
    // The old row's deselection is reported before the new selection. Tapping the selected row
    // again reports didSelectRow again, with no deselection in between.
    selectRow(*ip);
    if (m_delegate)
        m_delegate->didSelectRow(this, *ip);
}

} // namespace platform
