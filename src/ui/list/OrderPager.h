#pragma once

#include "platform/ui/ViewController.h"
#include "ui/list/QVOrderCategoryPager.h"

#include <QPointer>
#include <QStringList>

class OrderListPage;

// An order pager: "全部", "待付款", "未开始", "进行中", "待评价" with count badges over one
// order list page per tab (made when first shown, then kept). The court and team pagers
// differ in their names, the page they make and how they treat the first selection.
class OrderPager : public platform::ViewController,
                   public platform::CategoryViewDelegate,
                   public platform::ListContainerViewDelegate,
                   public platform::ListContainerViewListDelegate {
    Q_OBJECT
public:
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
    void updateCounts(int unpaid, int notStart, int underway, int toEvaluate);

    void didSelectedItemAtIndex(platform::CategoryTitleView *categoryView, int index) override;
    void categoryViewDidScroll(platform::CategoryTitleView *categoryView, int leftIndex, int rightIndex,
                               double ratio) override;
    int numberOfListsInListContainerView(platform::ListContainerView *container) override;
    platform::ListContainerViewListDelegate *initListForIndex(platform::ListContainerView *container,
                                                              int index) override;

protected:
    struct Look {
        QString viewName;
        QString barName;
        // The first selection is a setting, not a tap, and a page made for a selection is
        // loading its first page already: neither asks the page to reload.
        bool quietNewPages = false;
    };
    OrderPager(Look look, QObject *parent);

    // The list page of a tab, its listType set.
    virtual OrderListPage *makePage(int index) = 0;
    qint64 m_defalutSelectIndex = 0;

private:
    Look m_look;
    QStringList m_titles;
    QVOrderCategoryPager m_pager;
    QPointer<platform::ListContainerView> m_listContainerView;
    int m_freshIndex = -1; // the page made last, until its tab's selection is reported
};
