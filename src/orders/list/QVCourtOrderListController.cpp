/*
 * Supplies the court-specific parts of a paged order list: the request method and cell, the count
 * keys, the detail page and the card actions. An action code from a cell arrives in handleAction,
 * which either opens another page or sheet, asks for confirmation before a cancelling request, or
 * goes straight on to payment. The cancelling requests go through sendAction with a progress text,
 * a method, one id and a success text.
 */
#include "orders/list/QVCourtOrderListController.h"

#include "core/account/QVNotificationNames.h"
#include "orders/QVComplainController.h"
#include "orders/QVCourtOrderDetailController.h"
#include "orders/QVCourtTransferInfoController.h"
#include "teams/organize/QVTeamBuildController.h"

#include <QJsonObject>

namespace {
// Used both as the page's cellId and as the identifier of the cells it makes; the two must match
// for cells to be reused.
const QString kCellId = QStringLiteral("QVCourtOrderListCell");

PagedListPage::Look courtLook()
{
    return {.method = QVCourtOrderListController::kListMethod,
            .viewName = QStringLiteral("courtOrderListView_%1"),
            .typeKey = QStringLiteral("state"),
            .cellId = kCellId,
            .cardName = QStringLiteral("orderCard_%1"),
            .makeCell = [] { return new QVCourtOrderListCell(kCellId); },
            .refreshNotification = QVPageRefreshOfRefreshOrderListNoti,
            .unlaidByHeight = true};
}
} // namespace

QVCourtOrderListController::QVCourtOrderListController(QObject *parent)
    : OrderListPageOf(courtLook(), true, parent)
{
}

// The arguments go in the order unpaid, not started, under way, to review. Going through QVariant
// accepts a number sent as text, so "3" counts as 3, where QJsonValue::toInt would give 0. A
// missing key or a missing statistics object also reads as 0.
void QVCourtOrderListController::takeCounts(const QJsonValue &data)
{
    const QJsonObject stats = data[QStringLiteral("statistics")].toObject();
    reportCounts(stats.value("place_order_num_nopay").toVariant().toInt(),
                 stats.value("place_order_num_nostart").toVariant().toInt(),
                 stats.value("place_order_num_underway").toVariant().toInt(),
                 stats.value("place_order_num_evaluate").toVariant().toInt());
}

// row must be a valid index into dataList(), as it isn't checked here. The detail page is given
// just the order's id, not the list's item.
void QVCourtOrderListController::openRow(size_t row)
{
    auto *detail = new QVCourtOrderDetailController;
    detail->setOrderId(dataList()[row]->orderId());
    push(detail);
}

// Opens the sheet for a new transfer or for a price change, starting from the order's payAmount,
// and sets just the callbacks that belong to that mode.
void QVCourtOrderListController::openTransferSheet(const OrderPtr &order, bool isTransfer)
{
    // The callbacks belong to the sheet and may run after this page has gone; the QPointer turns
    // them into no-ops then.
    QPointer<QVCourtOrderListController> self(this);
    // Ignores the typed amount and reloads, so the cards show the price and state the server
    // holds.
    auto refresh = [self](const QString &) {
        if (self)
            self->refreshData();
    };
    auto *sheet = QVCourtTransferInfoController::initWithPrice(order->payAmount(), order, isTransfer);
    if (isTransfer) {
        sheet->sendFriendsBlock = refresh;
        sheet->sendPlatformBlock = refresh;
    } else {
        sheet->changePriceBlock = refresh;
    }
    presentViewController(sheet, false);
}

// Build type 3 edits an existing team and needs its id; other types start from the court order
// itself. handleAction passes 3 for EditTeam and 2 for TeamBuild.
void QVCourtOrderListController::openTeamForm(const OrderPtr &order, uint buildType)
{
    auto *build = new QVTeamBuildController;
    build->setBuildType(buildType);
    if (buildType == 3)
        build->setTeamId(order->teamId());
    else
        build->setCourtOrderItem(order);
    push(build);
}

// Carries out a card's action. A null order or an unknown code does nothing.
void QVCourtOrderListController::handleAction(const OrderPtr &order, int code)
{
    if (!order)
        return;
    // Shared by the four confirmations below, which pass the text for keeping things first and the
    // one for cancelling second.
    const QString keep = QStringLiteral("暂不取消"), cancel = QStringLiteral("确定取消");
    switch (code) {
    case QVCourtOrderListCell::CancelTransfer:
        // The lambda holds its own reference to the order, so the order stays alive while the
        // question is open even if the list reloads. The other confirmations do the same.
        confirm(QStringLiteral("取消转让"), QStringLiteral("确定取消转让该订单吗？"), keep, cancel,
                [this, order] { reqForCancelTransfer(order); });
        break;
    case QVCourtOrderListCell::ChangePrice:
        openTransferSheet(order, false);
        break;
    case QVCourtOrderListCell::CancelTeam:
        confirm(QStringLiteral("取消组队"), QStringLiteral("确定取消该组队吗？"), keep, cancel,
                [this, order] { reqForCancelTeam(order); });
        break;
    case QVCourtOrderListCell::EditTeam:
        openTeamForm(order, 3);
        break;
    case QVCourtOrderListCell::TeamBuild:
        openTeamForm(order, 2);
        break;
    case QVCourtOrderListCell::Transfer:
        openTransferSheet(order, true);
        break;
    case QVCourtOrderListCell::Refund:
        confirm(QStringLiteral("取消订单"), QStringLiteral("确定取消订单吗？"), keep, cancel,
                [this, order] { reqForRefund(order); });
        break;
    case QVCourtOrderListCell::CancelOrder:
        confirm(QStringLiteral("取消订单"), QStringLiteral("确定取消订单吗？"), keep, cancel,
                [this, order] { reqForCancelPay(order); });
        break;
    case QVCourtOrderListCell::Pay:
        reqForContinuePay(order);
        break;
    case QVCourtOrderListCell::Evaluate: {
        auto *complain = new QVComplainController;
        complain->setOrderId(order->orderId());
        complain->setComplainType(1);
        push(complain);
        break;
    }
    default:
        break;
    }
}

// For an order still waiting for payment: the card offers CancelOrder only in orderstate 1, next
// to Pay. A paid booking goes through reqForRefund, which uses another method.
void QVCourtOrderListController::reqForCancelPay(const OrderPtr &order)
{
    sendAction(QStringLiteral("正在取消"), QStringLiteral("vm.place.cancelOrder"),
               {{"order_id", order->orderId()}}, QStringLiteral("已取消"));
}

void QVCourtOrderListController::reqForRefund(const OrderPtr &order)
{
    sendAction(QStringLiteral("正在退场"), QStringLiteral("vm.place.refundOrder"),
               {{"order_id", order->orderId()}}, QStringLiteral("已退场"));
}

void QVCourtOrderListController::reqForCancelTransfer(const OrderPtr &order)
{
    sendAction(QStringLiteral("正在取消"), QStringLiteral("vm.place.cancelMakeOver"),
               {{"order_id", order->orderId()}}, QStringLiteral("取消成功"));
}

// Unlike the other cancelling requests, this one is keyed by the team's id, not the order's.
void QVCourtOrderListController::reqForCancelTeam(const OrderPtr &order)
{
    sendAction(QStringLiteral("正在退出组队"), QStringLiteral("vm.member.team.exitJoin"),
               {{"team_id", order->teamId()}}, QStringLiteral("取消成功"));
}

void QVCourtOrderListController::reqForContinuePay(const OrderPtr &order)
{
    continuePay(0, order->payAmount(), order->orderId());
}
