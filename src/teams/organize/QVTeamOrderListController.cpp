/*
 * Lists the team orders of one state and carries out what their cards report. The base page gets
 * its request, cell and names from teamOrderLook and calls the hooks here for parameters, counts,
 * row taps and button codes. handleAction sends a code to a request, a confirmation or another
 * page; cancelling and leaving are sent only after the user confirms.
 */
#include "teams/organize/QVTeamOrderListController.h"

#include "core/account/QVNotificationNames.h"
#include "teams/organize/QVTeamOrderDetailController.h"
#include "ui/shell/Screens.h"

#include <QJsonObject>

namespace {
const QString kCellId = QStringLiteral("QVTeamOrderListCell");

// Going through a variant accepts both 7 and "7"; a missing key or other text gives 0.
qint32 count(const QJsonObject &o, const char *key)
{
    return qint32(o.value(QLatin1String(key)).toVariant().toLongLong());
}

PagedListPage::Look teamOrderLook()
{
    // The cells are made with the same kCellId the page looks them up by, so the two must stay
    // equal.
    return {.method = QVTeamOrderListController::kListMethod,
            .viewName = QStringLiteral("teamOrderListView_%1"),
            .typeKey = QStringLiteral("state"),
            .cellId = kCellId,
            .cardName = QStringLiteral("teamOrderCard_%1"),
            .makeCell = [] { return new QVTeamOrderListCell(kCellId); },
            .refreshNotification = QVPageRefreshOfRefreshOrderListNoti,
            .estimatedRowHeight = 60};
}
} // namespace

QVTeamOrderListController::QVTeamOrderListController(QObject *parent)
    : OrderListPageOf(teamOrderLook(), false, parent)
{
}

Params QVTeamOrderListController::requestParams(Params paramer, bool isAdd) const
{
    // The counts are asked for unless isAdd is set. The key is removed then, not just left unset,
    // because the parameters passed in may already hold it.
    if (isAdd)
        paramer.remove(QStringLiteral("red_dot"));
    else
        paramer[QStringLiteral("red_dot")] = QStringLiteral("1");
    return paramer;
}

void QVTeamOrderListController::takeCounts(const QJsonValue &data)
{
    const QJsonObject dot = data[QStringLiteral("red_dot")].toObject();
    reportCounts(count(dot, "unpaid"), count(dot, "not_start"), count(dot, "on_going"),
                 count(dot, "to_evaluated"));
}

void QVTeamOrderListController::openRow(size_t row)
{
    // row must be an index into dataList().
    openDetail(dataList()[row]);
}

void QVTeamOrderListController::openDetail(const OrderPtr &order)
{
    auto *detail = new QVTeamOrderDetailController;
    detail->setOrderId(order->orderId());
    push(detail);
}

void QVTeamOrderListController::handleAction(const OrderPtr &order, int code)
{
    if (!order)
        return;
    switch (code) {
    case QVTeamOrderListCell::Pay:
        reqForContinuePay(order);
        break;
    case QVTeamOrderListCell::Cancel:
        // order is captured by value, because the answer comes after this call has returned and
        // the reference may be gone by then.
        confirm(QStringLiteral("取消订单"), QStringLiteral("确定取消订单吗？"), QStringLiteral("暂不取消"),
                QStringLiteral("确定取消"), [this, order] { reqForCancel(order); });
        break;
    case QVTeamOrderListCell::Exist:
        confirm(QStringLiteral("退出组队"), QStringLiteral("加入组队的费用，将原路退回到您的账户"),
                QStringLiteral("暂不退订"), QStringLiteral("确定退订"),
                [this, order] { reqForRefund(order); });
        break;
    case QVTeamOrderListCell::Evaluate: {
        // A team complaint names the team, not the order.
        push(Screens::complaint(order->teamId(), 0));
        break;
    }
    case QVTeamOrderListCell::QrCode:
        // The entry codes are shown on the detail page, so this does the same as a tap on the row.
        openDetail(order);
        break;
    default:
        break;
    }
}

void QVTeamOrderListController::reqForCancel(const OrderPtr &order)
{
    // Cancelling names the order as "tm_id", while leaving below names the team as "team_id"; the
    // two ids must not be swapped.
    sendAction(QStringLiteral("正在取消"), QStringLiteral("vm.member.team.cancel"),
               {{"tm_id", order->orderId()}}, QStringLiteral("订单已取消"));
}

void QVTeamOrderListController::reqForRefund(const OrderPtr &order)
{
    sendAction(QStringLiteral("正在退出组队"), QStringLiteral("vm.member.team.exitJoin"),
               {{"team_id", order->teamId()}}, QStringLiteral("已退出组队"));
}

void QVTeamOrderListController::reqForContinuePay(const OrderPtr &order)
{
    continuePay(1, order->payAmount(), order->orderId());
}
