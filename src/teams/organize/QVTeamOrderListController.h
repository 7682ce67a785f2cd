#pragma once

#include "model/QVTeamOrderListItem.h"
#include "teams/organize/QVTeamOrderListCell.h"
#include "ui/list/OrderListPage.h"

// One tab of the team order pager: the signed-in user's team orders of one state, 20 a
// request, with pull-down refresh, load-more and placeholders. Every list-replacing reply
// reports the four state counts; the page carries out what the cards ask for.
// listType: the order state listed, sent as "state": 0 all, 6 unpaid, 1, 2, 3.
class QVTeamOrderListController : public OrderListPageOf<QVTeamOrderListItem, QVTeamOrderListCell> {
    Q_OBJECT
public:
    static inline const QString kListMethod = QStringLiteral("vm.member.team.order");

    explicit QVTeamOrderListController(QObject *parent = nullptr);

    void handleAction(const OrderPtr &order, int code) override;
    void reqForContinuePay(const OrderPtr &order);
    void reqForCancel(const OrderPtr &order);
    void reqForRefund(const OrderPtr &order);

protected:
    // A list-replacing request asks for the counts ("red_dot"), a load-more does not.
    Params requestParams(Params paramer, bool isAdd) const override;
    void takeCounts(const QJsonValue &data) override;
    void openRow(size_t row) override;

private:
    void openDetail(const OrderPtr &order);
};
