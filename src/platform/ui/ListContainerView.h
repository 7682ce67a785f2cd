#pragma once

#include "platform/ui/PagerView.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <map>

namespace platform {

class ListContainerView;

// One page of a list container: the view it supplies.
class ListContainerViewListDelegate {
public:
    virtual ~ListContainerViewListDelegate() = default;
    virtual QWidget *listView() = 0;
};

class ListContainerViewDelegate {
public:
    virtual ~ListContainerViewDelegate() = default;
    virtual int numberOfListsInListContainerView(ListContainerView *container) = 0;
    // A new page for index; asked once, when the page is first shown.
    virtual ListContainerViewListDelegate *initListForIndex(ListContainerView *container, int index) = 0;
    virtual void listContainerViewDidScroll(ScrollView *scrollView) { Q_UNUSED(scrollView); }
};

// Sideways pages that a category bar shares. A page is made when it is first shown and
// kept from then on; the container owns the page objects it was handed.
class ListContainerView : public View {
    Q_OBJECT
public:
    // ScrollView: a plain paging scroll view; CollectionView: the same, named
    // "QVCollectionView" (lets the back swipe start at its left edge).
    enum class Type { ScrollView, CollectionView };
    ListContainerView(Type type, ListContainerViewDelegate *delegate, QWidget *parent = nullptr);
    ~ListContainerView() override;

    Type type() const { return m_type; }
    PagerListContainerView *scrollView() const { return m_scroll; }
    // The pages made so far, by index.
    const std::map<int, ListContainerViewListDelegate *> &validListDict() const { return m_lists; }
    ListContainerViewListDelegate *list(int index) const;
    int currentIndex() const { return m_current; }
    void selectPage(int index);
    // Asks for the number of pages again; pages made before are kept.
    void reloadData();
    void layoutSubviews() override;

private:
    void ensureList(int index);
    Type m_type;
    ListContainerViewDelegate *m_delegate;
    PagerListContainerView *m_scroll;
    std::map<int, ListContainerViewListDelegate *> m_lists;
    std::map<int, QPointer<QWidget>> m_views;
    int m_count = 0;
    int m_current = 0;
};

} // namespace platform
