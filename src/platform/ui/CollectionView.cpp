/*
 * Lays items out in wrapping lines along one scroll direction and keeps cells only for those that
 * meet the visible rectangle. Control runs in two steps: rebuildGeometry turns the layout,
 * delegate and section data into frames and a content size, then updateVisible compares those
 * frames with the scroll offset and swaps cells through m_cells. Reloads park the cells on screen
 * before these steps and release the unclaimed ones after them. Scrolling repeats only the second
 * step. m_updating keeps updateVisible from being entered again while either step is changing
 * state.
 */
#include "platform/ui/CollectionView.h"

namespace platform {

// The content view is a child of the cell, so Qt deletes it together with the cell.
CollectionViewCell::CollectionViewCell(const QString &reuseIdentifier, QWidget *parent)
    : View(parent), m_reuseIdentifier(reuseIdentifier), m_contentView(new View(this))
{
    m_contentView->setObjectName(QStringLiteral("cellContentView"));
}

void CollectionViewCell::layoutSubviews()
{
    m_contentView->setGeometry(rect());
}

CollectionView::CollectionView(const CollectionViewFlowLayout &layout, QWidget *parent)
    : ScrollView(parent), m_layout(layout)
{
    setObjectName(QStringLiteral("collectionView"));
}

namespace {
// Covers each layout field that rebuildGeometry reads. A field added there has to be compared here
// too, or setLayout would ignore a change to it.
bool sameLayout(const CollectionViewFlowLayout &a, const CollectionViewFlowLayout &b)
{
    return a.scrollDirection == b.scrollDirection && a.itemSize == b.itemSize &&
           a.minimumLineSpacing == b.minimumLineSpacing &&
           a.minimumInteritemSpacing == b.minimumInteritemSpacing && a.sectionInset == b.sectionInset &&
           a.headerReferenceSize == b.headerReferenceSize && a.footerReferenceSize == b.footerReferenceSize;
}
} // namespace

void CollectionView::setLayout(const CollectionViewFlowLayout &layout)
{
    // A cell configured again with its list's layout: nothing moves.
    if (sameLayout(layout, m_layout))
        return;
    m_layout = layout;
    // Before the first load there are no sections to arrange, so the layout is only stored;
    // reloadData uses it later.
    if (m_loaded) {
        rebuildGeometry();
        updateVisible();
    }
}

void CollectionView::registerCell(const QString &identifier, std::function<CollectionViewCell *()> factory)
{
    m_cells.registerCell(identifier, std::move(factory));
}

CollectionViewCell *CollectionView::dequeueReusableCell(const QString &identifier)
{
    return m_cells.dequeue(identifier);
}

CollectionViewCell *CollectionView::cellForItem(const IndexPath &ip) const
{
    return m_cells.visibleCell(ip);
}

QList<CollectionViewCell *> CollectionView::visibleCells() const
{
    return m_cells.visibleCells();
}

QList<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    return m_cells.visibleIndexPaths();
}

// An index path outside the loaded sections gives a null rectangle, which both scrollToItem
// overloads take as "do nothing".
QRectF CollectionView::frameForItem(const IndexPath &ip) const
{
    if (ip.section < 0 || ip.section >= m_sections.size() || ip.row < 0 ||
        ip.row >= m_sections[ip.section].frames.size())
        return {};
    return m_sections[ip.section].frames[ip.row];
}

// Takes a point in content coordinates, the same ones the frames use. QRectF::contains counts the
// edges as inside, so on an edge shared by two items the earlier index path wins.
std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(const QPointF &p) const
{
    for (int si = 0; si < m_sections.size(); ++si)
        for (int i = 0; i < m_sections[si].frames.size(); ++i)
            if (m_sections[si].frames[i].contains(p))
                return IndexPath{si, i};
    return std::nullopt;
}

int CollectionView::numberOfItemsInSection(int section) const
{
    return section >= 0 && section < m_sections.size() ? int(m_sections[section].frames.size()) : 0;
}

// Every kind other than "header" is answered with the footer. The result is null when the data
// source supplied no view for that section.
QWidget *CollectionView::supplementaryView(const QString &kind, int section) const
{
    if (section < 0 || section >= m_sections.size())
        return nullptr;
    return kind == QLatin1String("header") ? m_sections[section].headerView.data()
                                           : m_sections[section].footerView.data();
}

void CollectionView::reloadData()
{
    // Set first because updateVisible returns at once while this is false, and layoutSubviews
    // would start another full load.
    m_loaded = true;
    // The delegate hears about the end of display before parking, since parking empties the
    // visible map this loop reads. Cells that return to a row get willDisplayCell again from
    // updateVisible, which keeps the two calls paired.
    if (m_delegate)
        for (const IndexPath &ip : m_cells.visibleIndexPaths())
            if (CollectionViewCell *cell = m_cells.visibleCell(ip))
                m_delegate->didEndDisplayingCell(this, cell, ip);
    m_cells.parkVisible();
    // deleteLater leaves the old views alive until the event loop runs, so a reload started from
    // inside one of them doesn't destroy it in mid-call. The data source must therefore hand out
    // new views below, not these.
    for (Section &s : m_sections) {
        if (s.headerView)
            s.headerView->deleteLater();
        if (s.footerView)
            s.footerView->deleteLater();
    }
    m_sections.clear();
    if (m_dataSource) {
        // No answer for the section count means one section, and negative counts are treated as
        // zero.
        const int count = std::max(0, m_dataSource->numberOfSections(this).value_or(1));
        m_sections.resize(count);
        for (int si = 0; si < count; ++si) {
            m_sections[si].frames.resize(std::max(0, m_dataSource->numberOfItemsInSection(this, si)));
            for (const char *kind : {"header", "footer"}) {
                QWidget *v = m_dataSource->viewForSupplementaryElement(this, QString::fromLatin1(kind), si);
                if (v) {
                    v->setParent(contentView());
                    v->show();
                }
                (qstrcmp(kind, "header") == 0 ? m_sections[si].headerView : m_sections[si].footerView) = v;
            }
        }
    }
    // The selection survives a reload only if its row still exists. A section that has gone counts
    // zero items, so a selection in it is dropped as well.
    if (m_selected && m_selected->row >= numberOfItemsInSection(m_selected->section))
        m_selected.reset();
    rebuildGeometry();
    updateVisible();
    // Parked cells that no row took back are still shown at their old places; this hides them and
    // moves them to the pool.
    m_cells.releaseParked();
}

// Walks the sections in order with a running position, along, that ends up as the content length.
// For each value the delegate's answer for the section or item comes first, and the layout's own
// value fills in when it gives none.
void CollectionView::rebuildGeometry()
{
    const bool vertical = m_layout.scrollDirection == CollectionViewFlowLayout::ScrollDirection::Vertical;
    // Distance along the scroll direction; the cross direction wraps.
    double along = 0;
    double extentCross = vertical ? width() : height();
    for (int si = 0; si < m_sections.size(); ++si) {
        Section &s = m_sections[si];
        const QMarginsF inset = m_delegate
                                    ? m_delegate->insetForSection(this, si).value_or(m_layout.sectionInset)
                                    : m_layout.sectionInset;
        const double lineSpacing =
            m_delegate
                ? m_delegate->minimumLineSpacingForSection(this, si).value_or(m_layout.minimumLineSpacing)
                : m_layout.minimumLineSpacing;
        const double itemSpacing = m_delegate
                                       ? m_delegate->minimumInteritemSpacingForSection(this, si).value_or(
                                             m_layout.minimumInteritemSpacing)
                                       : m_layout.minimumInteritemSpacing;
        const QSizeF headerSize =
            m_delegate ? m_delegate->referenceSizeForHeader(this, si).value_or(m_layout.headerReferenceSize)
                       : m_layout.headerReferenceSize;
        const QSizeF footerSize =
            m_delegate ? m_delegate->referenceSizeForFooter(this, si).value_or(m_layout.footerReferenceSize)
                       : m_layout.footerReferenceSize;
        const double headerAlong = std::max(0.0, vertical ? headerSize.height() : headerSize.width());
        s.header =
            vertical ? QRectF(0, along, width(), headerAlong) : QRectF(along, 0, headerAlong, height());
        along += headerAlong;
        along += vertical ? inset.top() : inset.left();
        const double crossStart = vertical ? inset.left() : inset.top();
        const double crossEnd = extentCross - (vertical ? inset.right() : inset.bottom());
        double cross = crossStart;
        double lineExtent = 0;
        bool lineHasItems = false;
        for (int i = 0; i < s.frames.size(); ++i) {
            const QSizeF size =
                m_delegate ? m_delegate->sizeForItem(this, IndexPath{si, i}).value_or(m_layout.itemSize)
                           : m_layout.itemSize;
            const double itemCross = vertical ? size.width() : size.height();
            const double itemAlong = vertical ? size.height() : size.width();
            // Wraps when the item would pass the far inset. With width 320, insets of 10, items
            // 100 wide and spacing 10, items start at 10 and 120; the third would span 230 to 330,
            // past 310, so it opens a new line at 10. The 0.01 absorbs rounding in widths computed
            // to fill a line exactly. The first item of a line is placed even if it is too wide,
            // so no empty line is added before it.
            if (lineHasItems && cross + itemCross > crossEnd + 0.01) {
                along += lineExtent + lineSpacing;
                cross = crossStart;
                lineExtent = 0;
                lineHasItems = false;
            }
            s.frames[i] = vertical ? QRectF(cross, along, size.width(), size.height())
                                   : QRectF(along, cross, size.width(), size.height());
            cross += itemCross + itemSpacing;
            // The largest item sets the extent of its line; smaller ones stay aligned to the
            // line's start.
            lineExtent = std::max(lineExtent, itemAlong);
            lineHasItems = true;
        }
        // Closes the last line without lineSpacing, which belongs only between lines. An empty
        // section adds zero here.
        along += lineExtent;
        along += vertical ? inset.bottom() : inset.right();
        const double footerAlong = std::max(0.0, vertical ? footerSize.height() : footerSize.width());
        s.footer =
            vertical ? QRectF(0, along, width(), footerAlong) : QRectF(along, 0, footerAlong, height());
        along += footerAlong;
        if (s.headerView)
            s.headerView->setGeometry(s.header.toRect());
        if (s.footerView)
            s.footerView->setGeometry(s.footer.toRect());
    }
    // A new content size can move the offset and so lead to contentOffsetChanged. The flag makes
    // updateVisible return early then; callers run it themselves once the geometry is complete.
    m_updating = true;
    setContentSize(vertical ? QSizeF(width(), along) : QSizeF(along, height()));
    m_updating = false;
}

void CollectionView::updateVisible()
{
    if (!m_loaded || m_updating || !m_dataSource)
        return;
    m_updating = true;
    const QRectF visible(contentOffset(), QSizeF(size()));
    QList<IndexPath> wanted;
    for (int si = 0; si < m_sections.size(); ++si)
        for (int i = 0; i < m_sections[si].frames.size(); ++i)
            if (m_sections[si].frames[i].intersects(visible))
                wanted.append(IndexPath{si, i});
    m_cells.recycleIf([this, &wanted](const IndexPath &ip, CollectionViewCell *cell) {
        // An entry whose cell was deleted elsewhere is dropped too, so the loop below asks for a
        // new cell if the row is still wanted.
        const bool leave = !cell || !wanted.contains(ip);
        if (leave && cell && m_delegate)
            m_delegate->didEndDisplayingCell(this, cell, ip);
        return leave;
    });
    // Done before any cell is requested, so that cells parked for rows now out of view are already
    // in the pool when dequeue looks there.
    m_cells.releaseParkedIf([&wanted](const IndexPath &ip) { return !wanted.contains(ip); });
    for (const IndexPath &ip : wanted) {
        CollectionViewCell *cell = m_cells.visibleCell(ip);
        const QRectF f = frameForItem(ip);
        const QRect r(int(std::round(f.x())), int(std::round(f.y())), int(std::round(f.width())),
                      int(std::round(f.height())));
        if (!cell) {
            // askFor records the row for the length of the call, which lets dequeueReusableCell
            // return the cell parked for that same row.
            cell = m_cells.askFor(ip, [&] { return m_dataSource->cellForItem(this, ip); });
            if (!cell)
                cell = new CollectionViewCell;
            m_cells.adopt(ip, cell, contentView());
            // Parking and pooling both clear the selected state, so it is restored from m_selected
            // whenever a cell comes on screen.
            cell->setSelected(m_selected && *m_selected == ip);
            cell->setGeometry(r);
            cell->show();
            if (m_delegate)
                m_delegate->willDisplayCell(this, cell, ip);
        } else {
            cell->setGeometry(r);
        }
    }
    m_updating = false;
}

// Section and item counts are not asked for again, so this suits changed content or sizes, not
// insertions or removals. Paths without a visible cell have nothing to park, but their frames are
// still recomputed.
void CollectionView::reloadItems(const QList<IndexPath> &indexPaths)
{
    if (!m_loaded) {
        reloadData();
        return;
    }
    for (const IndexPath &ip : indexPaths)
        if (CollectionViewCell *cell = m_cells.visibleCell(ip); cell && m_delegate)
            m_delegate->didEndDisplayingCell(this, cell, ip);
    m_cells.parkIf([&indexPaths](const IndexPath &ip) { return indexPaths.contains(ip); });
    rebuildGeometry();
    updateVisible();
    m_cells.releaseParked();
}

// Remembers the selection even when the item is off screen; updateVisible applies it once the cell
// appears. The delegate is not told here, only from contentTapped.
void CollectionView::selectItem(const IndexPath &ip)
{
    if (m_selected)
        if (CollectionViewCell *old = cellForItem(*m_selected))
            old->setSelected(false);
    m_selected = ip;
    if (CollectionViewCell *cell = cellForItem(ip))
        cell->setSelected(true);
}

void CollectionView::deselectItem(const IndexPath &ip)
{
    if (CollectionViewCell *cell = cellForItem(ip))
        cell->setSelected(false);
    if (m_selected && *m_selected == ip)
        m_selected.reset();
}

void CollectionView::scrollToItem(const IndexPath &ip, bool animated)
{
    const QRectF f = frameForItem(ip);
    if (f.isNull())
        return;
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    const bool vertical = m_layout.scrollDirection == CollectionViewFlowLayout::ScrollDirection::Vertical;
    QPointF target =
        vertical ? QPointF(contentOffset().x(), f.top()) : QPointF(f.left(), contentOffset().y());
    // Items near the end can't reach the top edge: with a maximum offset of 600, an item at 800
    // scrolls to 600. std::clamp requires lo not to exceed hi on either axis.
    target = QPointF(std::clamp(target.x(), lo.x(), hi.x()), std::clamp(target.y(), lo.y(), hi.y()));
    setContentOffset(target, animated);
}

void CollectionView::scrollToItem(const IndexPath &ip, ScrollPosition position, bool animated)
{
    const QRectF f = frameForItem(ip);
    if (f.isNull())
        return;
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    // Top alignment is the default for other positions. For an item from 500 to 600 in a view 400
    // high, top gives 500, centred gives 550 - 200 = 350 and bottom gives 600 - 400 = 200, each
    // then clamped.
    double y = f.top();
    if (position == ScrollPosition::CenteredVertically)
        y = f.center().y() - height() / 2.0;
    else if (position == ScrollPosition::Bottom)
        y = f.bottom() - height();
    const QPointF target(contentOffset().x(), std::clamp(y, lo.y(), hi.y()));
    setContentOffset(target, animated);
}

// The first layout pass loads the data if nothing has done so yet. Later passes rebuild the frames
// because line wrapping depends on the view's current size.
void CollectionView::layoutSubviews()
{
    if (!m_loaded) {
        reloadData();
    } else {
        rebuildGeometry();
        updateVisible();
    }
    ScrollView::layoutSubviews();
}

void CollectionView::contentOffsetChanged()
{
    updateVisible();
}

void CollectionView::contentTapped(const QPointF &p)
{
    const auto ip = indexPathForItemAtPoint(p);
    if (!ip)
        return;
    // The selection is updated before the delegate is called, so the delegate already sees the
    // tapped cell as selected. Tapping the selected item again notifies it once more.
    selectItem(*ip);
    if (m_delegate)
        m_delegate->didSelectItem(this, *ip);
}

} // namespace platform
