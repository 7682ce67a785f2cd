/*
 * Asks the server for the result of a payment and shows it as a banner above a table of the orders
 * it produced. The page is built on the first successful reply; later replies refill the same
 * table and label. Each order is a section of its own with a single row, so the section number is
 * the index into the order list throughout. From a card the user goes on to the order's detail, to
 * building a team or to a transfer sheet.
 */
#include "booking/confirm/QVCourtPayFinishController.h"

#include "booking/confirm/QVCourtPayFinishListCell.h"
#include "booking/grid/QVCourtSelectBottomView.h"
#include "core/util/Foundation.h"
#include "orders/QVCourtOrderDetailController.h"
#include "orders/QVCourtTransferInfoController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "teams/organize/QVTeamBuildController.h"
#include "ui/QVGradientButton.h"
#include "ui/QVPlaceholderView.h"
#include "ui/UIColorTheme.h"
#include "ui/UINavigationControllerInterfaceOrientationsConfig.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/shell/QVControllerPushHelper.h"

#include <QJsonObject>

namespace {
const QString kResultMethod = QStringLiteral("vm.place.paymentOrderResult");
const QString kCellId = QStringLiteral("QVCourtPayFinishListCell");
} // namespace

QVCourtPayFinishController::QVCourtPayFinishController(QObject *parent) : PayFinishScreen(parent) {}

void QVCourtPayFinishController::reqForDetail()
{
    // The payment id is read at this moment, so it must be set before the request is made.
    m_requests.send(kResultMethod, {{"pay_id", m_payId}},
                    [this](uint status, int, const QString &msg, const QJsonValue &data) {
                        if (status != 0) {
                            // Returns before anything is stored, so a failed reload leaves the
                            // earlier list and state as they were.
                            showRetry(msg);
                            return;
                        }
                        // The list is replaced before the table is built or reloaded, because the
                        // table's callbacks read their counts, heights and cards from it.
                        m_dataList =
                            QVCourtOrderListItem::jsonMapper().listFromJson(data[QStringLiteral("list")]);
                        createUI();
                        // Needed on repeated replies, when createUI returns early and the existing
                        // table would otherwise keep showing the old cards.
                        listTableView()->reloadData();
                        m_payState = Foundation::intValueOf(data[QStringLiteral("pay_state")]);
                        m_payResultTitle = data[QStringLiteral("pay_state_name")].toString();
                        // Only state 2 gets the finish icon; every other value shows the warning
                        // one. The wording beside it comes from the server, not from this number.
                        m_resultIconName = m_payState == 2 ? QStringLiteral("icon_commom_status_finish")
                                                           : QStringLiteral("icon_commom_status_warning");
                        platform::AttributedString text;
                        text.appendImage(platform::Image::named(m_resultIconName), QSizeF(26, 26), -4);
                        text.append(QStringLiteral(" %1").arg(m_payResultTitle),
                                    {platform::Font::boldSystemFont(26), QColor(Qt::white)});
                        // The label comes from createUI, which therefore has to run earlier in
                        // this handler.
                        m_remindLabel->setAttributedText(text);
                        layoutPage();
                    });
}

void QVCourtPayFinishController::createUI()
{
    // The table serves as the sign that the page is built; without this check each further reply
    // would build a second one.
    if (listTableView())
        return;
    // The factory makes only QVCourtPayFinishListCell objects for this id, which is what the
    // unchecked cast in cellForRow relies on.
    m_remindLabel = buildPage(QStringLiteral("remindLabel"), kCellId,
                              [] { return new QVCourtPayFinishListCell(kCellId); });
}

void QVCourtPayFinishController::clickPayBtn()
{
    goHome();
}

std::optional<int> QVCourtPayFinishController::numberOfSections(platform::TableView *)
{
    return int(m_dataList.size());
}

int QVCourtPayFinishController::numberOfRowsInSection(platform::TableView *, int)
{
    return 1;
}

platform::TableViewCell *QVCourtPayFinishController::cellForRow(platform::TableView *tableView,
                                                                const platform::IndexPath &indexPath)
{
    auto *cell = static_cast<QVCourtPayFinishListCell *>(tableView->dequeueReusableCell(kCellId));
    cell->setObjectName(QStringLiteral("orderCard_%1").arg(indexPath.section));
    // The cell's callbacks hold a guarded pointer, which turns null when the page is destroyed, so
    // a late click does nothing.
    QPointer<QVCourtPayFinishController> self(this);
    // Set on every pass, as a cell taken from the reuse queue may have served another order; the
    // order comes as an argument, so no index is captured that a reload could make stale.
    cell->clickBuildTeamBtnBlock = [self](const std::shared_ptr<QVCourtOrderListItem> &order) {
        if (self)
            self->buildTeamFrom(order);
    };
    cell->clickShareBtnBlock = [self](const std::shared_ptr<QVCourtOrderListItem> &order) {
        if (self)
            self->transfer(order);
    };
    // A section outside the list still returns a cell, but one that is not configured;
    // heightForRow gives such a section zero height.
    if (indexPath.section >= 0 && indexPath.section < int(m_dataList.size()))
        cell->configList(m_dataList[size_t(indexPath.section)]);
    return cell;
}

std::optional<double> QVCourtPayFinishController::heightForRow(platform::TableView *,
                                                               const platform::IndexPath &indexPath)
{
    if (indexPath.section < 0 || indexPath.section >= int(m_dataList.size()))
        return 0.0;
    return QVCourtPayFinishListCell::heightForOrder(m_dataList[size_t(indexPath.section)]);
}

void QVCourtPayFinishController::didSelectRow(platform::TableView *tableView,
                                              const platform::IndexPath &indexPath)
{
    // Done ahead of the range check, so the highlight is cleared even when no detail page opens.
    tableView->deselectRow(indexPath, true);
    if (indexPath.section < 0 || indexPath.section >= int(m_dataList.size()))
        return;
    auto *detail = new QVCourtOrderDetailController;
    detail->setOrderId(m_dataList[size_t(indexPath.section)]->orderId());
    push(detail);
}

void QVCourtPayFinishController::buildTeamFrom(const std::shared_ptr<QVCourtOrderListItem> &order)
{
    auto *build = new QVTeamBuildController;
    build->setBuildType(2);
    build->setCourtOrderItem(order);
    push(build);
}

void QVCourtPayFinishController::transfer(const std::shared_ptr<QVCourtOrderListItem> &order)
{
    // The price is read from the order in the next step, so a null order has to stop here.
    if (!order)
        return;
    auto *sheet = QVCourtTransferInfoController::initWithPrice(order->payAmount(), order, true);
    // The sheet's callbacks go to the orders tab; they need nothing of this page.
    auto toOrders = [](const QString &) {
        QVControllerPushHelper::getTargetControllerWithPushInfo(
            QJsonObject{{"page", QStringLiteral("vesmar://order/index")}}, {});
    };
    // Both ways of sending end on the orders tab, and the string they receive is ignored.
    sheet->sendFriendsBlock = toOrders;
    sheet->sendPlatformBlock = toOrders;
    presentViewController(sheet, false);
}
