#pragma once

#include "model/QVCourtOrderListItem.h"
#include "orders/list/QVCourtOrderListCell.h"
#include "ui/list/OrderListPage.h"

// One page of the court order pager: the signed-in user's court orders of one state,
// 20 a request, with pull-down refresh, load-more and placeholders. It reports the four
// per-state counts from every first page and carries out what the cards ask for.
// listType: 0 all, 1 unpaid, 2 not started, 3 under way, 4 to review; sent as "state".
class QVCourtOrderListController : public OrderListPageOf<QVCourtOrderListItem, QVCourtOrderListCell> {
    Q_OBJECT
public:
    static inline const QString kListMethod = QStringLiteral("vm.place.getUserOrderList");

    explicit QVCourtOrderListController(QObject *parent = nullptr);

    void handleAction(const OrderPtr &order, int code) override;
    void reqForCancelPay(const OrderPtr &order);
    void reqForRefund(const OrderPtr &order);
    void reqForCancelTransfer(const OrderPtr &order);
    void reqForCancelTeam(const OrderPtr &order);
    void reqForContinuePay(const OrderPtr &order);

protected:
    void takeCounts(const QJsonValue &data) override;
    void openRow(size_t row) override;

private:
    // The two pages that change or give the slot away (transfer) or its price.
    void openTransferSheet(const OrderPtr &order, bool isTransfer);
    void openTeamForm(const OrderPtr &order, uint buildType);
};
