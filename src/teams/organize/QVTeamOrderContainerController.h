#pragma once

#include "platform/ui/ViewController.h"
#include "ui/list/QVOrderCategoryPager.h"

#include <QPointer>
#include <QStringList>

// The team order pager, page "组队" of the orders tab: "全部", "待付款", "未开始", "进行中",
// "待评价" with count badges, one team order list page per tab (made when first shown, then kept).
class QVTeamOrderContainerController : public platform::ViewController,
                                       public platform::CategoryViewDelegate,
                                       public platform::ListContainerViewDelegate,
                                       public platform::ListContainerViewListDelegate {
    Q_OBJECT
public:
    explicit QVTeamOrderContainerController(QObject *parent = nullptr);

    // The "state" a tab lists: 0, 6, 1, 2, 3; any other index lists all.
    static uint stateForIndex(int index);

    qint64 defalutSelectIndex() const { return m_defalutSelectIndex; }
    void setDefalutSelectIndex(qint64 v) { m_defalutSelectIndex = v; }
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
    void updateCounts(qint32 unpaid, qint32 notStart, qint32 onGoing, qint32 toEvaluated);

    void didSelectedItemAtIndex(platform::CategoryTitleView *categoryView, int index) override;
    void categoryViewDidScroll(platform::CategoryTitleView *categoryView, int leftIndex, int rightIndex,
                               double ratio) override;
    int numberOfListsInListContainerView(platform::ListContainerView *container) override;
    platform::ListContainerViewListDelegate *initListForIndex(platform::ListContainerView *container,
                                                              int index) override;

private:
    qint64 m_defalutSelectIndex = 0;
    QStringList m_titles;
    QVOrderCategoryPager m_pager;
    QPointer<platform::ListContainerView> m_listContainerView;
    int m_freshIndex = -1; // the page made last, until its tab's selection is reported
};
