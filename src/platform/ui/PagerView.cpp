/*
 * Stacks a header, a pinned section header and a sideways row of lists in one outer scroller, and
 * makes outer and inner scrolling act as one. Lists are made by the delegate when their page is
 * first reached, then kept in m_lists. Scrolling up first moves the header out of view, then the
 * current list; scrolling down first brings the list to its top, then the header back. Three paths
 * share this work: mainScrolled(), listScrolled() and the wheel handling in eventFilter().
 * m_syncing marks offsets they set themselves, so that one does not answer another.
 */
#include "platform/ui/PagerView.h"

#include <QWheelEvent>
#include <algorithm>

namespace platform {

PagerListContainerView::PagerListContainerView(QWidget *parent) : ScrollView(parent)
{
    setObjectName(QStringLiteral("pagerListContainer"));
    setPagingEnabled(true);
    setBounces(false);
    setShowsHorizontalScrollIndicator(false);
}

void PagerListContainerView::selectPage(int index, bool animated)
{
    setCurrentPage(index, animated);
    // Run by hand so that a page not yet reported is announced even if the offset did not move.
    contentOffsetChanged();
}

void PagerListContainerView::contentOffsetChanged()
{
    if (scrolled && width() > 0)
        scrolled(contentOffset().x() / width());
    const int page = width() > 0 ? int(std::round(contentOffset().x() / width())) : 0;
    // A page counts as reached only within one pixel of its resting place. At width 300, offset
    // 450 rounds to page 2 but is 150 away and stays silent, while 599.5 reports it.
    if (page != m_reported && std::fabs(contentOffset().x() - page * width()) < 1) {
        m_reported = page;
        if (pageChanged)
            pageChanged(page);
    }
}

PagerView::PagerView(PagerViewDelegate *delegate, QWidget *parent) : View(parent), m_delegate(delegate)
{
    setObjectName(QStringLiteral("pagerView"));
    m_main = new ScrollView(this);
    m_main->setObjectName(QStringLiteral("pagerMainScrollView"));
    m_main->setBounces(false);
    m_main->setShowsVerticalScrollIndicator(false);
    m_main->setDidScrollHandler([this](ScrollView *) { mainScrolled(); });
    m_container = new PagerListContainerView(m_main->contentView());
    m_container->pageChanged = [this](int index) {
        m_current = index;
        ensureList(index);
    };
    // The delegate is questioned during construction, so it must be able to answer before its
    // owner holds the pointer to this view.
    reloadData();
}

PagerView::~PagerView()
{
    // Lists go before the widgets that hold their views.
    m_lists.clear();
}

PagerViewListViewDelegate *PagerView::list(int index) const
{
    // Null also stands for a page that has not been visited and so has no list yet.
    return index >= 0 && index < int(m_lists.size()) ? m_lists[size_t(index)].get() : nullptr;
}

void PagerView::reloadData()
{
    if (!m_delegate)
        return;
    m_header = m_delegate->tableHeaderViewInPagerView(this);
    m_headerHeight = m_delegate->tableHeaderViewHeightInPagerView(this);
    m_pinned = m_delegate->viewForPinSectionHeaderInPagerView(this);
    m_pinnedHeight = m_delegate->heightForPinSectionHeaderInPagerView(this);
    if (m_header)
        m_header->setParent(m_main->contentView());
    if (m_pinned)
        m_pinned->setParent(m_main->contentView());
    const int count = std::max(0, m_delegate->numberOfListsInPagerView(this));
    // Lists below the new count stay as they are, so a reload does not make them anew; those past
    // it are released.
    m_lists.resize(size_t(count));
    m_current = std::clamp(m_current, 0, std::max(0, count - 1));
    ensureList(m_current);
    if (m_header)
        m_header->show();
    if (m_pinned)
        m_pinned->show();
    layoutSubviews();
}

void PagerView::ensureList(int index)
{
    // A list that exists is left alone, so this can be called on each page change.
    if (index < 0 || index >= int(m_lists.size()) || m_lists[size_t(index)] || !m_delegate)
        return;
    PagerViewListViewDelegate *list = m_delegate->initListAtIndex(this, index);
    if (!list)
        return;
    // The pager takes ownership here. listView() must give a widget, while listScrollView() may be
    // null, in which case the list takes no part in the shared scrolling.
    m_lists[size_t(index)].reset(list);
    QWidget *v = list->listView();
    v->setParent(m_container->contentView());
    v->show();
    // Wheel events over the list pass through eventFilter() before the list sees them.
    if (ScrollView *sv = list->listScrollView())
        sv->installEventFilter(this);
    list->listViewDidScrollCallback([this](ScrollView *sv) { listScrolled(sv); });
    layoutSubviews();
}

double PagerView::pinOffset() const
{
    // Only the header scrolls away; the top padding stays above the pinned view.
    return m_headerHeight;
}

bool PagerView::isPinned() const
{
    // Half a pixel of slack absorbs rounding in the offset.
    return m_main->contentOffset().y() >= pinOffset() - 0.5;
}

void PagerView::layoutSubviews()
{
    m_main->setGeometry(rect());
    const double w = width();
    // The list fills what the pinned view leaves. With height 600, header 200, pinned view 50 and
    // no padding, the list is 550 high and the content 800, so the outer scroll ends at 200, just
    // where the header is gone.
    const double listHeight = std::max(0.0, height() - m_pinnedHeight);
    if (m_header)
        m_header->setGeometry(0, 0, int(w), int(m_headerHeight));
    if (m_pinned)
        m_pinned->setGeometry(0, int(m_headerHeight + m_headerTopPadding), int(w), int(m_pinnedHeight));
    const double listTop = m_headerHeight + m_headerTopPadding + m_pinnedHeight;
    m_container->setGeometry(0, int(listTop), int(w), int(listHeight));
    m_container->setContentSize(QSizeF(w * std::max<size_t>(1, m_lists.size()), listHeight));
    for (size_t i = 0; i < m_lists.size(); ++i)
        if (m_lists[i])
            m_lists[i]->listView()->setGeometry(int(w * double(i)), 0, int(w), int(listHeight));
    m_main->setContentSize(QSizeF(w, listTop + listHeight));
}

void PagerView::mainScrolled()
{
    if (!m_syncing) {
        m_syncing = true;
        PagerViewListViewDelegate *current = list(m_current);
        ScrollView *sv = current ? current->listScrollView() : nullptr;
        if (sv && sv->contentOffset().y() > sv->minimumContentOffset().y() && !isPinned()) {
            // A list scrolled down keeps the section header pinned.
            m_main->setContentOffset(QPointF(0, pinOffset()));
        } else if (!isPinned()) {
            // With the header partly in view, the lists go back to their tops, hidden pages too,
            // so none is found half scrolled after a page change.
            for (const auto &l : m_lists)
                if (l && l->listScrollView())
                    l->listScrollView()->setContentOffset(l->listScrollView()->minimumContentOffset());
        }
        m_syncing = false;
    }
    // Outside the guard, so the delegate also hears of outer scrolls made while syncing.
    if (m_delegate)
        m_delegate->mainTableViewDidScroll(m_main);
}

void PagerView::listScrolled(ScrollView *sv)
{
    if (m_syncing || !sv)
        return;
    const double top = sv->minimumContentOffset().y();
    const double y = sv->contentOffset().y();
    const double main = m_main->contentOffset().y();
    m_syncing = true;
    // What the outer view takes is given back by the list. With the pin at 200, the outer view at
    // 150 and the list 80 below its top, 50 moves across: the outer view ends at 200 and the list
    // at 30.
    if (y > top && main < pinOffset()) {
        // The header is still in view: the outer view takes the scroll first.
        const double moved = std::min(pinOffset() - main, y - top);
        m_main->setContentOffset(QPointF(0, main + moved));
        sv->setContentOffset(QPointF(sv->contentOffset().x(), y - moved));
    } else if (y < top && main > 0) {
        // Pulled down at the list's top: the header comes back.
        const double moved = std::min(main, top - y);
        // The pull is capped by the outer offset, which therefore stops at 0, and the list rests
        // at its top. A pull of 30 with the outer view at 150 leaves it at 120.
        m_main->setContentOffset(QPointF(0, main - moved));
        sv->setContentOffset(QPointF(sv->contentOffset().x(), top));
    }
    m_syncing = false;
    if (m_delegate)
        m_delegate->mainTableViewDidScroll(m_main);
}

bool PagerView::eventFilter(QObject *watched, QEvent *event)
{
    auto *sv = qobject_cast<ScrollView *>(watched);
    if (!sv || event->type() != QEvent::Wheel || !sv->isScrollEnabled())
        return View::eventFilter(watched, event);
    auto *we = static_cast<QWheelEvent *>(event);
    // Pixel deltas are used where the device gives them; otherwise a usual wheel notch of 120
    // becomes 60 pixels.
    const QPoint delta = we->pixelDelta().isNull() ? we->angleDelta() / 2 : we->pixelDelta();
    double dy = -delta.y(); // > 0: content moves up
    const double main = m_main->contentOffset().y();
    m_syncing = true;
    if (dy > 0) {
        // A step of 80 with the outer view at 150 and the pin at 200 gives 50 to the outer view
        // and 30 to the list. Past the pin this is negative, and the clamps below turn it into no
        // move.
        const double toMain = std::min(dy, pinOffset() - main);
        m_main->setContentOffset(QPointF(0, main + std::max(0.0, toMain)));
        dy -= std::max(0.0, toMain);
        const double y = sv->contentOffset().y();
        sv->setContentOffset(
            QPointF(sv->contentOffset().x(), std::min(sv->maximumContentOffset().y(), y + dy)));
    } else if (dy < 0) {
        const double y = sv->contentOffset().y();
        // Both numbers are negative, so the larger is the shorter way. A step of -80 on a list 30
        // below its top moves the list by -30 and leaves -50 for the outer view.
        const double toList = std::max(dy, sv->minimumContentOffset().y() - y);
        sv->setContentOffset(QPointF(sv->contentOffset().x(), y + std::min(0.0, toList)));
        dy -= std::min(0.0, toList);
        m_main->setContentOffset(QPointF(0, std::max(0.0, main + dy)));
    }
    m_syncing = false;
    if (m_delegate)
        m_delegate->mainTableViewDidScroll(m_main);
    // The event is consumed, since the list would otherwise scroll a second time by itself.
    return true;
}

} // namespace platform
