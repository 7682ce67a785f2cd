#pragma once

#include "platform/ui/ScrollView.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

namespace platform {

class PagerView;

// One list of a pager: its root view, the scroll view inside it, and the callback the
// pager gives it to be told of every scroll of that scroll view.
class PagerViewListViewDelegate {
public:
    virtual ~PagerViewListViewDelegate() = default;
    virtual QWidget *listView() = 0;
    virtual ScrollView *listScrollView() = 0;
    virtual void listViewDidScrollCallback(std::function<void(ScrollView *)> callback) = 0;
};

class PagerViewDelegate {
public:
    virtual ~PagerViewDelegate() = default;
    virtual QWidget *tableHeaderViewInPagerView(PagerView *pagerView) = 0;
    virtual double tableHeaderViewHeightInPagerView(PagerView *pagerView) = 0;
    virtual QWidget *viewForPinSectionHeaderInPagerView(PagerView *pagerView) = 0;
    virtual double heightForPinSectionHeaderInPagerView(PagerView *pagerView) = 0;
    virtual int numberOfListsInPagerView(PagerView *pagerView) = 0;
    // A new list; the pager owns it from here on.
    virtual PagerViewListViewDelegate *initListAtIndex(PagerView *pagerView, int index) = 0;
    virtual void mainTableViewDidScroll(ScrollView *scrollView) { Q_UNUSED(scrollView); }
};

// The sideways pages of a pager, one list each; a category bar shares it to switch lists.
class PagerListContainerView : public ScrollView {
    Q_OBJECT
public:
    explicit PagerListContainerView(QWidget *parent = nullptr);
    // Called when a page has become the current one (by dragging or by selection).
    std::function<void(int index)> pageChanged;
    // Every offset change, as a page position (offset / width).
    std::function<void(double position)> scrolled;
    void selectPage(int index, bool animated);

protected:
    void contentOffsetChanged() override;

private:
    int m_reported = 0;
};

// A nested paging view: a header that scrolls away, a section header that then stays
// pinned at the top, and under it lists paged sideways. The outer scroll moves first;
// once the header is gone the current list scrolls, and it gives the scroll back to the
// outer one when pulled down past its top.
class PagerView : public View {
    Q_OBJECT
public:
    explicit PagerView(PagerViewDelegate *delegate, QWidget *parent = nullptr);
    ~PagerView() override;

    ScrollView *mainTableView() const { return m_main; }
    PagerListContainerView *listContainerView() const { return m_container; }
    // The section header's top margin (the platform's default space above it; 0 here).
    void setSectionHeaderTopPadding(double p)
    {
        m_headerTopPadding = p;
        layoutSubviews();
    }
    double sectionHeaderTopPadding() const { return m_headerTopPadding; }

    // The lists made so far, by index (nullptr where none was asked for yet).
    PagerViewListViewDelegate *list(int index) const;
    int currentIndex() const { return m_current; }
    // Whether the section header has reached the top.
    bool isPinned() const;
    // Asks the delegate again for header, section header and the number of lists.
    void reloadData();

    void layoutSubviews() override;

protected:
    // A wheel over a list scrolls the outer view first, then the list (and back).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ensureList(int index);
    void mainScrolled();
    void listScrolled(ScrollView *list);
    double pinOffset() const;

    PagerViewDelegate *m_delegate;
    ScrollView *m_main;
    PagerListContainerView *m_container;
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_pinned;
    double m_headerHeight = 0;
    double m_pinnedHeight = 0;
    double m_headerTopPadding = 0;
    std::vector<std::unique_ptr<PagerViewListViewDelegate>> m_lists;
    int m_current = 0;
    bool m_syncing = false;
};

} // namespace platform
