#pragma once

#include "platform/ui/ScrollView.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSizeF>

namespace platform {

class ImageView;
class PagedFlowView;

// One page of the carousel: a main picture and a cover over it. Subclasses with views
// of their own place them in setSubviewsWithSuperViewBounds.
class PagedFlowViewCell : public View {
    Q_OBJECT
public:
    explicit PagedFlowViewCell(QWidget *parent = nullptr);
    ImageView *mainImageView() const { return m_mainImageView; }
    View *coverView() const { return m_coverView; }
    // The carousel gives the page's rectangle inside the page (side pages are inset).
    virtual void setSubviewsWithSuperViewBounds(const QRect &bounds);

private:
    ImageView *m_mainImageView;
    View *m_coverView;
};

class PagedFlowViewDataSource {
public:
    virtual ~PagedFlowViewDataSource() = default;
    virtual int numberOfPagesInFlowView(PagedFlowView *flowView) = 0;
    // Usually flowView->dequeueReusableCell() or a new cell; the carousel owns it.
    virtual PagedFlowViewCell *cellForPageAtIndex(PagedFlowView *flowView, int index) = 0;
};

class PagedFlowViewDelegate {
public:
    virtual ~PagedFlowViewDelegate() = default;
    virtual QSizeF sizeForPageInFlowView(PagedFlowView *flowView) = 0;
    // index: the page's position among the data source's pages (also on wrapped pages).
    virtual void didSelectCell(PagedFlowViewCell *cell, int index)
    {
        Q_UNUSED(cell);
        Q_UNUSED(index);
    }
    virtual void didScrollToPage(int pageNumber, PagedFlowView *flowView)
    {
        Q_UNUSED(pageNumber);
        Q_UNUSED(flowView);
    }
};

// A sideways carousel of pages of one size, the current one centred and its
// neighbours showing at the sides, smaller (by the margins) and fainter (down to the
// smallest alpha). With wrap-around and two or more pages the last page is followed
// by the first again. Pages out of view wait for reuse.
class PagedFlowView : public View {
    Q_OBJECT
public:
    explicit PagedFlowView(QWidget *parent = nullptr);

    void setDataSource(PagedFlowViewDataSource *ds) { m_dataSource = ds; }
    void setDelegate(PagedFlowViewDelegate *d) { m_delegate = d; }

    double minimumPageAlpha() const { return m_minAlpha; }
    void setMinimumPageAlpha(double a) { m_minAlpha = a; }
    double leftRightMargin() const { return m_lrMargin; }
    void setLeftRightMargin(double m) { m_lrMargin = m; }
    double topBottomMargin() const { return m_tbMargin; }
    void setTopBottomMargin(double m) { m_tbMargin = m; }
    bool isOpenAutoScroll() const { return m_autoScroll; }
    void setIsOpenAutoScroll(bool on) { m_autoScroll = on; }
    bool isCarousel() const { return m_carousel; }
    void setIsCarousel(bool on) { m_carousel = on; }
    bool showsPageControl() const { return m_pageControl; }
    void setShowsPageControl(bool on) { m_pageControl = on; }

    void reloadData();
    PagedFlowViewCell *dequeueReusableCell();
    int numberOfPages() const { return m_count; }
    // The page in the middle, as a data source index.
    int currentPageIndex() const;
    void scrollToPage(int index, bool animated = false);
    QList<PagedFlowViewCell *> visibleCells() const;
    // The data source index a shown cell stands for; -1 for none.
    int indexOfCell(const PagedFlowViewCell *cell) const;
    ScrollView *scrollView() const { return m_scroll; }

    void layoutSubviews() override;

private:
    friend class FlowScrollView;
    int slotCount() const;
    void updateVisible();
    void settle();
    void tapped(const QPointF &contentPoint);

    PagedFlowViewDataSource *m_dataSource = nullptr;
    PagedFlowViewDelegate *m_delegate = nullptr;
    ScrollView *m_scroll;
    QSizeF m_pageSize;
    double m_minAlpha = 1.0, m_lrMargin = 20, m_tbMargin = 30;
    bool m_autoScroll = true, m_carousel = true, m_pageControl = true;
    int m_count = 0;
    int m_lastReported = -1;
    QHash<int, QPointer<PagedFlowViewCell>> m_visible; // slot -> cell
    QList<QPointer<PagedFlowViewCell>> m_reuse;
    bool m_updating = false;
};

} // namespace platform
