/*
 * Puts list pages side by side in a paging scroll view and has the delegate make each one when it
 * is first needed. Paging, selectPage and reloadData settle m_current and go through ensureList,
 * which records a new page and lays out again. layoutSubviews then places the page views by index
 * and scrolls to m_current.
 */
#include "platform/ui/ListContainerView.h"

#include <algorithm>

namespace platform {

ListContainerView::ListContainerView(Type type, ListContainerViewDelegate *delegate, QWidget *parent)
    : View(parent), m_type(type), m_delegate(delegate)
{
    setObjectName(QStringLiteral("listContainerView"));
    m_scroll = new PagerListContainerView(this);
    m_scroll->setObjectName(type == Type::CollectionView ? QStringLiteral("QVCollectionView")
                                                         : QStringLiteral("listContainerScrollView"));
    m_scroll->setAlwaysBounceVertical(false);
    m_scroll->pageChanged = [this](int index) {
        m_current = index;
        ensureList(index);
    };
    m_scroll->setDidScrollHandler([this](ScrollView *s) {
        if (m_delegate)
            m_delegate->listContainerViewDidScroll(s);
    });
}

ListContainerView::~ListContainerView()
{
    // Unparents the page views first, so they are not deleted along with the scroll view that
    // holds them.
    for (auto &[i, v] : m_views)
        if (v)
            v->setParent(nullptr);
    for (auto &[i, l] : m_lists)
        delete l;
    m_lists.clear();
}

ListContainerViewListDelegate *ListContainerView::list(int index) const
{
    const auto it = m_lists.find(index);
    return it == m_lists.end() ? nullptr : it->second;
}

void ListContainerView::selectPage(int index)
{
    if (index < 0 || index >= m_count)
        return;
    // Set before ensureList, because a newly made page triggers layoutSubviews, which scrolls to
    // m_current.
    m_current = index;
    ensureList(index);
    m_scroll->selectPage(index, false);
}

void ListContainerView::reloadData()
{
    m_count = m_delegate ? std::max(0, m_delegate->numberOfListsInListContainerView(this)) : 0;
    // Keeps the current page in range when the count shrinks: page 4 with 3 pages left becomes 2.
    m_current = std::clamp(m_current, 0, std::max(0, m_count - 1));
    if (m_count > 0)
        ensureList(m_current);
    layoutSubviews();
}

void ListContainerView::ensureList(int index)
{
    if (!m_delegate || index < 0 || index >= m_count || m_lists.count(index))
        return;
    ListContainerViewListDelegate *l = m_delegate->initListForIndex(this, index);
    if (!l)
        return;
    // Recorded even when listView() returns null, so the delegate is not asked for this index
    // again.
    m_lists[index] = l;
    if (QWidget *v = l->listView()) {
        v->setParent(m_scroll->contentView());
        v->show();
        m_views[index] = v;
    }
    layoutSubviews();
}

void ListContainerView::layoutSubviews()
{
    const QRect r = rect();
    m_scroll->setGeometry(r);
    m_scroll->setContentSize(QSizeF(double(r.width()) * m_count, r.height()));
    for (auto &[i, v] : m_views)
        if (v)
            v->setGeometry(i * r.width(), 0, r.width(), r.height());
    if (r.width() > 0)
        m_scroll->setContentOffset(QPointF(double(m_current) * r.width(), 0), false);
}

} // namespace platform
