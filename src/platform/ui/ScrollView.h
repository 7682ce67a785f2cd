#pragma once

#include "platform/ui/View.h"

#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <functional>

namespace platform {

class Label;
class ScrollView;

// Optional reports of a scroll view.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView *scrollView) { Q_UNUSED(scrollView); }
    virtual void scrollViewWillBeginDragging(ScrollView *scrollView) { Q_UNUSED(scrollView); }
    virtual void scrollViewDidEndDragging(ScrollView *scrollView, bool decelerate)
    {
        Q_UNUSED(scrollView);
        Q_UNUSED(decelerate);
    }
    virtual void scrollViewDidEndDecelerating(ScrollView *scrollView) { Q_UNUSED(scrollView); }
};

// A view that shows part of a larger content: children go into contentView(), placed in
// content coordinates; contentOffset is the content point at the view's top left.
// Dragging with the mouse and the wheel scroll it; paging snaps to whole pages.
// Pull-down refresh and the auto-loading footer are hooks on every scroll view.
class ScrollView : public View {
    Q_OBJECT
public:
    explicit ScrollView(QWidget *parent = nullptr);

    View *contentView() const { return m_content; }
    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF &s);
    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(const QPointF &p, bool animated = false);
    QMarginsF contentInset() const { return m_inset; }
    void setContentInset(const QMarginsF &m);
    // The offsets dragging may reach (insets included).
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool on) { m_scrollEnabled = on; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool on) { m_bounces = on; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceVertical = on; }
    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool on) { m_paging = on; }
    void setShowsVerticalScrollIndicator(bool on)
    {
        m_showsV = on;
        update();
    }
    void setShowsHorizontalScrollIndicator(bool on)
    {
        m_showsH = on;
        update();
    }
    bool isDragging() const { return m_dragging; }
    // Scrolls horizontally as well as vertically (content wider than the view).
    bool scrollsHorizontally() const;

    // Pages of the view's width (or height for vertical content).
    int currentPage() const;
    void setCurrentPage(int page, bool animated = false);

    void setDelegate(ScrollViewDelegate *d) { m_scrollDelegate = d; }
    ScrollViewDelegate *scrollDelegate() const { return m_scrollDelegate; }
    // Called on every offset change, after the delegate.
    void setDidScrollHandler(std::function<void(ScrollView *)> fn) { m_didScroll = std::move(fn); }

    // Pull-down refresh: pulling the content down past the header's height and letting
    // go (or beginRefreshing) shows "正在刷新..." and calls the handler once until
    // endRefreshing.
    void setRefreshHandler(std::function<void()> fn);
    void beginRefreshing();
    void endRefreshing();
    bool isRefreshing() const { return m_refreshing; }
    View *refreshHeader() const { return m_refreshHeader; }

    // Load more: when the bottom of non-empty content comes into view the handler runs
    // once until endLoadingMore; with no more data the footer says so and asks nothing.
    void setLoadMoreHandler(std::function<void()> fn);
    void endLoadingMore();
    void setNoMoreData(bool on);
    bool hasNoMoreData() const { return m_noMoreData; }
    bool isLoadingMore() const { return m_loadingMore; }
    void setLoadMoreFooterHidden(bool hidden);
    View *loadMoreFooter() const { return m_footer; }

    // A horizontal scroll view at its left edge lets the navigation's back swipe start;
    // elsewhere it keeps the drag for itself.
    virtual bool allowsBackSwipe() const;

    void layoutSubviews() override;

    static constexpr double kRefreshHeight = 54;
    static constexpr double kFooterHeight = 44;

protected:
    // Offset changed: subclasses place what became visible.
    virtual void contentOffsetChanged() {}
    // A press and release without dragging at a point of the content.
    virtual void contentTapped(const QPointF &contentPoint) { Q_UNUSED(contentPoint); }
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyOffset();
    void syncContentFill();
    void endDrag();
    // The enclosing scroll view that can move along a drag of d this one cannot follow.
    ScrollView *enclosingTakerOf(const QPointF &d) const;
    bool canMoveAlong(const QPointF &d) const;
    void checkLoadMore();
    void updateRefreshTexts();
    QPointF clamped(const QPointF &p) const;

    View *m_content = nullptr;
    // The view's own background colour the content fills itself with (invalid: none).
    QColor m_contentFill;
    QSizeF m_contentSize;
    QPointF m_offset;
    QMarginsF m_inset;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_paging = false;
    bool m_showsV = true, m_showsH = true;
    ScrollViewDelegate *m_scrollDelegate = nullptr;
    std::function<void(ScrollView *)> m_didScroll;
    // drag
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPos;
    QPointF m_pressOffset;
    // A drag this view cannot follow, handed on (a page's photo inside a pager).
    QPointer<ScrollView> m_handedTo;
    // refresh / load more
    std::function<void()> m_refresh;
    View *m_refreshHeader = nullptr;
    Label *m_refreshLabel = nullptr;
    bool m_refreshing = false;
    std::function<void()> m_loadMore;
    View *m_footer = nullptr;
    Label *m_footerLabel = nullptr;
    bool m_loadingMore = false;
    bool m_noMoreData = false;
    bool m_footerHidden = false;
};

} // namespace platform
