#pragma once

#include "platform/ui/ViewController.h"
#include "ui/list/QVOrderCategoryPager.h"

#include <QPointer>
#include <QStringList>

// The court order pager: "全部", "待付款", "未开始", "进行中", "待评价" with count badges,
// one court order list page per tab (made when first shown, then kept).
class QVCourtOrderContainerController : public platform::ViewController,
                                        public platform::CategoryViewDelegate,
                                        public platform::ListContainerViewDelegate,
                                        public platform::ListContainerViewListDelegate {
    Q_OBJECT
public:
    explicit QVCourtOrderContainerController(QObject *parent = nullptr);

    int defalutSelectIndex() const { return m_defalutSelectIndex; }
    void setDefalutSelectIndex(int v) { m_defalutSelectIndex = v; }
    QStringList titles() const { return m_titles; }
    platform::CategoryTitleView *categoryView() const { return m_pager.bar(); }
    platform::ListContainerView *listContainerView() const { return m_listContainerView; }
    bool categoryDidScrolling() const { return m_pager.scrolling(); }
    bool categoryShouldReload() const { return m_pager.shouldReload(); }

    void viewDidLoad() override;
    QWidget *listView() override { return view(); }
    // Reloads the selected tab's list from its first page, when that page exists.
    void refreshData();
    // Every page made so far drops its rows and loads its first page (another account).
    void reloadForNewAccount();
    // The counts a first page reported.
    void updateCounts(int nopay, int nostart, int underway, int evaluate);

    void didSelectedItemAtIndex(platform::CategoryTitleView *categoryView, int index) override;
    void categoryViewDidScroll(platform::CategoryTitleView *categoryView, int leftIndex, int rightIndex,
                               double ratio) override;
    int numberOfListsInListContainerView(platform::ListContainerView *container) override;
    platform::ListContainerViewListDelegate *initListForIndex(platform::ListContainerView *container,
                                                              int index) override;

private:
    int m_defalutSelectIndex = 0;
    QStringList m_titles;
    QVOrderCategoryPager m_pager;
    QPointer<platform::ListContainerView> m_listContainerView;
};
