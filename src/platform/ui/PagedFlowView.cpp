/*
 * Shows pages side by side in a scroller and keeps cells only for the slots in view. A slot is a
 * position in the scroller; with wrap-around there are three slots per page, and slot % m_count
 * gives the data source index. reloadData() fetches count and page size, after which each offset
 * change runs updateVisible() to recycle, fill and style cells. The end of a drag or a wheel step
 * runs settle(), which centres the nearest slot. Nothing is shown until a data source is set and
 * reloadData() is called.
 */
#include "platform/ui/PagedFlowView.h"

#include "platform/ui/ImageView.h"

#include <cmath>

namespace platform {

PagedFlowViewCell::PagedFlowViewCell(QWidget *parent) : View(parent)
{
    setObjectName(QStringLiteral("pagedFlowViewCell"));
    m_mainImageView = new ImageView(this);
    m_mainImageView->setObjectName(QStringLiteral("pagedFlowMainImageView"));
    m_coverView = new View(this);
    m_coverView->setObjectName(QStringLiteral("pagedFlowCoverView"));
    m_coverView->setUserInteractionEnabled(false);
}

void PagedFlowViewCell::setSubviewsWithSuperViewBounds(const QRect &bounds)
{
    // The cover gets the same rectangle as the picture, so comparing one of them is enough.
    if (m_mainImageView->geometry() == bounds)
        return;
    m_mainImageView->setGeometry(bounds);
    m_coverView->setGeometry(bounds);
}

// The carousel's scroller: reports taps and settles on whole pages.
class FlowScrollView : public ScrollView, public ScrollViewDelegate {
public:
    explicit FlowScrollView(PagedFlowView *flow) : ScrollView(flow), m_flow(flow)
    {
        setObjectName(QStringLiteral("pagedFlowScrollView"));
        setShowsHorizontalScrollIndicator(false);
        setShowsVerticalScrollIndicator(false);
        setDelegate(this);
    }
    void scrollViewDidEndDragging(ScrollView *, bool) override { m_flow->settle(); }
    void wheelEvent(QWheelEvent *e) override
    {
        ScrollView::wheelEvent(e);
        m_flow->settle();
    }

protected:
    // Runs for each move of the offset, so cells follow during a drag and not just once it has
    // settled.
    void contentOffsetChanged() override { m_flow->updateVisible(); }
    void contentTapped(const QPointF &p) override { m_flow->tapped(p); }

private:
    PagedFlowView *m_flow;
};

PagedFlowView::PagedFlowView(QWidget *parent) : View(parent)
{
    setObjectName(QStringLiteral("pagedFlowView"));
    m_scroll = new FlowScrollView(this);
}

int PagedFlowView::slotCount() const
{
    // Three rounds of pages, starting in the middle one, make the wrap seamless.
    return (m_carousel && m_count >= 2) ? m_count * 3 : m_count;
}

void PagedFlowView::reloadData()
{
    // Cells are hidden and kept, not deleted, so the data source can get them back through
    // dequeueReusableCell().
    for (auto it = m_visible.begin(); it != m_visible.end(); ++it)
        if (it.value()) {
            it.value()->hide();
            m_reuse.append(it.value());
        }
    m_visible.clear();
    m_count = m_dataSource ? std::max(0, m_dataSource->numberOfPagesInFlowView(this)) : 0;
    // This is the one place where the page size is fetched; a later resize changes the insets but
    // not the pages.
    m_pageSize = m_delegate ? m_delegate->sizeForPageInFlowView(this) : QSizeF(width(), height());
    // No page has index -1, so the next updateVisible() reports the current page even if its index
    // is the same as before the reload.
    m_lastReported = -1;
    layoutSubviews();
    scrollToPage(0, false);
}

PagedFlowViewCell *PagedFlowView::dequeueReusableCell()
{
    // A waiting cell may have been deleted meanwhile; its QPointer is then null and is passed
    // over. With none left the data source has to make a new cell.
    while (!m_reuse.isEmpty()) {
        QPointer<PagedFlowViewCell> c = m_reuse.takeLast();
        if (c)
            return c;
    }
    return nullptr;
}

int PagedFlowView::currentPageIndex() const
{
    if (m_count == 0 || m_pageSize.width() <= 0)
        return 0;
    const double inset = (width() - m_pageSize.width()) / 2;
    // The offset is the left edge of the view, so the inset is added to get the centred slot. With
    // a view 300 wide, pages of 200 and an inset of 50, offset 750 gives (750 + 50) / 200 = 4,
    // which is page 1 of 3.
    const int slot = int(std::round((m_scroll->contentOffset().x() + inset) / m_pageSize.width()));
    // The second modulo brings negative slots into range: -1 of 3 pages becomes 2.
    return ((slot % m_count) + m_count) % m_count;
}

void PagedFlowView::scrollToPage(int index, bool animated)
{
    if (m_count == 0)
        return;
    // Wrapped pages are addressed in the middle round, which leaves a full round to scroll through
    // on either side: page 1 of 3 is slot 4, at offset 4 * 200 - 50 = 750.
    const int slot = slotCount() > m_count ? m_count + index : index;
    const double inset = (width() - m_pageSize.width()) / 2;
    m_scroll->setContentOffset(QPointF(slot * m_pageSize.width() - inset, 0), animated);
    updateVisible();
}

void PagedFlowView::layoutSubviews()
{
    m_scroll->setGeometry(rect());
    const double inset = (width() - m_pageSize.width()) / 2;
    // Half the leftover width on each side lets the first and last slots reach the centre too.
    m_scroll->setContentInset(QMarginsF(inset, 0, inset, 0));
    m_scroll->setContentSize(QSizeF(m_pageSize.width() * slotCount(), m_pageSize.height()));
    updateVisible();
}

void PagedFlowView::settle()
{
    if (m_count == 0 || m_pageSize.width() <= 0)
        return;
    const double inset = (width() - m_pageSize.width()) / 2;
    int slot = int(std::round((m_scroll->contentOffset().x() + inset) / m_pageSize.width()));
    // The rounded slot can lie outside the row when the content was pulled past an end.
    slot = std::clamp(slot, 0, slotCount() - 1);
    if (slotCount() > m_count)
        slot = m_count + (slot % m_count); // back to the middle round without a jump in view
    m_scroll->setContentOffset(QPointF(slot * m_pageSize.width() - inset, 0));
    updateVisible();
}

void PagedFlowView::updateVisible()
{
    // The guard stops a nested pass, for instance when the data source scrolls the carousel while
    // being asked for a cell; m_visible must not change under the loops below.
    if (m_updating || !m_dataSource)
        return;
    m_updating = true;
    const double pw = m_pageSize.width();
    const double ph = m_pageSize.height();
    if (pw > 0 && m_count > 0) {
        const double left = m_scroll->contentOffset().x();
        // With offset 750, width 300 and pages of 200, the slots are floor(3.75) = 3 to
        // floor(5.25) = 5.
        const int first = std::max(0, int(std::floor(left / pw)));
        const int last = std::min(slotCount() - 1, int(std::floor((left + width()) / pw)));
        // Recycling comes before filling, so a cell that has just left the view can be used again
        // in this same pass.
        for (auto it = m_visible.begin(); it != m_visible.end();) {
            if (it.key() < first || it.key() > last || !it.value()) {
                if (it.value()) {
                    it.value()->hide();
                    m_reuse.append(it.value());
                }
                it = m_visible.erase(it);
            } else {
                ++it;
            }
        }
        const double centre = left + width() / 2.0;
        for (int slot = first; slot <= last; ++slot) {
            QPointer<PagedFlowViewCell> cell = m_visible.value(slot);
            if (!cell) {
                cell = m_dataSource->cellForPageAtIndex(this, slot % m_count);
                // A slot without a cell stays out of m_visible and is asked for again on the next
                // pass.
                if (!cell)
                    continue;
                // Qt hides a widget when its parent is set, hence the show() below.
                cell->setParent(m_scroll->contentView());
                m_visible.insert(slot, cell);
            }
            cell->setGeometry(int(slot * pw), 0, int(pw), int(ph));
            cell->show();
            // Side pages shrink by the margins and fade down to the smallest alpha.
            const double d = std::min(1.0, std::fabs(slot * pw + pw / 2 - centre) / pw);
            // d is 0 for a centred page and 1 from one page width away. At d = 1 with the default
            // margins 20 and 30, a page 200 wide gets a rectangle at (20, 30) that is 160 wide.
            const int dx = int(std::round(m_lrMargin * d)), dy = int(std::round(m_tbMargin * d));
            cell->setSubviewsWithSuperViewBounds(QRect(dx, dy, int(pw) - 2 * dx, int(ph) - 2 * dy));
            cell->setAlpha(1.0 - (1.0 - m_minAlpha) * d);
        }
    }
    // Released before the delegate is told, so a scrollToPage() from didScrollToPage() can update
    // the cells.
    m_updating = false;
    const int page = currentPageIndex();
    if (m_count > 0 && page != m_lastReported) {
        // Stored before the call, so a nested pass does not report the same page again.
        m_lastReported = page;
        if (m_delegate)
            m_delegate->didScrollToPage(page, this);
    }
}

QList<PagedFlowViewCell *> PagedFlowView::visibleCells() const
{
    QList<PagedFlowViewCell *> out;
    // The hash has no fixed order, so callers can't read the cells as left to right.
    for (auto it = m_visible.begin(); it != m_visible.end(); ++it)
        if (it.value())
            out.append(it.value());
    return out;
}

int PagedFlowView::indexOfCell(const PagedFlowViewCell *cell) const
{
    for (auto it = m_visible.begin(); it != m_visible.end(); ++it)
        if (it.value() == cell)
            return m_count > 0 ? it.key() % m_count : -1;
    return -1;
}

void PagedFlowView::tapped(const QPointF &contentPoint)
{
    if (m_pageSize.width() <= 0 || m_count == 0)
        return;
    // The point is in content coordinates, so it maps straight to a slot: x = 850 with pages of
    // 200 is slot 4. A slot without a cell yields null and the tap is dropped.
    const int slot = int(std::floor(contentPoint.x() / m_pageSize.width()));
    PagedFlowViewCell *cell = m_visible.value(slot);
    if (cell && m_delegate)
        m_delegate->didSelectCell(cell, slot % m_count);
}

} // namespace platform
