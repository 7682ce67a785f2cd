#pragma once

#include "core/link/RequestScope.h"
#include "model/QVTeamOrderListItem.h"
#include "platform/ui/ListContainerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "ui/list/QVPagedListLoader.h"

#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <vector>

// One tab of the team order pager: the signed-in user's team orders of one state, 20 a
// request, with pull-down refresh, load-more and placeholders. Every list-replacing reply
// reports the four state counts; the page carries out what the cards ask for.
class QVTeamOrderListController : public platform::ViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public platform::ListContainerViewListDelegate {
    Q_OBJECT
public:
    using OrderPtr = std::shared_ptr<QVTeamOrderListItem>;
    static inline const QString kListMethod = QStringLiteral("vm.member.team.order");

    explicit QVTeamOrderListController(QObject *parent = nullptr);

    // The order state listed, sent as "state": 0 all, 6 unpaid, 1, 2, 3.
    uint listType() const { return m_listType; }
    void setListType(uint v) { m_listType = v; }
    std::function<void(qint32 unpaid, qint32 notStart, qint32 onGoing, qint32 toEvaluated)>
        updateCategoryCountBlock;

    platform::TableView *listTableView() const { return m_listTableView; }
    const std::vector<OrderPtr> &dataList() const { return m_dataList; }
    Params mParamers() const { return m_pager.params(); }

    void viewDidLoad() override;
    QWidget *listView() override { return view(); }

    void refreshData();
    // Drops the rows at once and loads the first page (another account signed in).
    void clearAndReload();
    void reqForListDataWithParamer(Params paramer, bool isAdd);
    void isShowTableViewFooterView(bool more);
    bool footerInstalled() const { return m_pager.footerInstalled(); }
    bool footerNoMoreData() const { return m_pager.footerNoMoreData(m_listTableView); }
    // List replies applied so far, and those dropped as stale.
    int appliedReplies() const { return m_pager.appliedReplies(); }
    int droppedReplies() const { return m_pager.droppedReplies(); }

    void handleAction(const OrderPtr &order, int code);
    void reqForContinuePay(const OrderPtr &order);
    void reqForCancel(const OrderPtr &order);
    void reqForRefund(const OrderPtr &order);

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRow(platform::TableView *tableView,
                                       const platform::IndexPath &indexPath) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

private:
    void reloadFirstPage();
    void openDetail(const OrderPtr &order);
    void confirm(const QString &title, const QString &info, const QString &left, const QString &right,
                 std::function<void()> action);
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
