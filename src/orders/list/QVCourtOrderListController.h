#pragma once

#include "core/link/RequestScope.h"
#include "model/QVCourtOrderListItem.h"
#include "platform/ui/ListContainerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "ui/list/QVPagedListLoader.h"

#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <vector>

// One page of the court order pager: the signed-in user's court orders of one state,
// 20 a request, with pull-down refresh, load-more and placeholders. It reports the four
// per-state counts from every first page and carries out what the cards ask for.
class QVCourtOrderListController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public platform::ListContainerViewListDelegate {
    Q_OBJECT
public:
    using OrderPtr = std::shared_ptr<QVCourtOrderListItem>;
    static inline const QString kListMethod = QStringLiteral("vm.place.getUserOrderList");

    explicit QVCourtOrderListController(QObject *parent = nullptr);

    // 0 all, 1 unpaid, 2 not started, 3 under way, 4 to review; sent as "state".
    uint listType() const { return m_listType; }
    void setListType(uint v) { m_listType = v; }
    std::function<void(int nopay, int nostart, int underway, int evaluate)> updateCategoryCountBlock;

    platform::TableView *listTableView() const { return m_listTableView; }
    const std::vector<OrderPtr> &dataList() const { return m_dataList; }
    Params mParamers() const { return m_pager.params(); }

    void viewDidLoad() override;
    QWidget *listView() override { return view(); }

    void refreshData();
    // Drops the rows at once and loads the first page (another account signed in).
    void clearAndReload();
    void reqForListDataWithParamer(const Params &paramer, bool isAdd);
    void isShowTableViewFooterView(bool hasMore);
    // Whether the load-more footer is installed, and whether it says there is no more.
    bool footerInstalled() const { return m_pager.footerInstalled(); }
    bool footerNoMoreData() const { return m_pager.footerNoMoreData(m_listTableView); }
    // List replies applied so far (stale ones are not).
    int appliedReplies() const { return m_pager.appliedReplies(); }
    int droppedReplies() const { return m_pager.droppedReplies(); }

    void handleAction(const OrderPtr &order, int code);
    void reqForCancelPay(const OrderPtr &order);
    void reqForRefund(const OrderPtr &order);
    void reqForCancelTransfer(const OrderPtr &order);
    void reqForCancelTeam(const OrderPtr &order);
    void reqForContinuePay(const OrderPtr &order);

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRow(platform::TableView *tableView,
                                       const platform::IndexPath &indexPath) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

private:
    void reloadFirstPage();
    void confirm(const QString &title, const QString &info, std::function<void()> action);
    void sendAction(const QString &loading, const QString &method, const Params &params,
                    const QString &success);
    void showPlaceholder(bool failed, const QString &message);
    uint m_listType = 0;
    QPointer<platform::TableView> m_listTableView;
    std::vector<OrderPtr> m_dataList;
    QVPagedListLoader m_pager{kListMethod};
    QSet<QString> m_actionsInFlight; // before the scope, so it outlives every reply
    RequestScope m_requests;
};
