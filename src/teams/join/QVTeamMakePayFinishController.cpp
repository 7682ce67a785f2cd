/*
 * Loads one team order after payment and shows it as a single card under a success heading.
 * reqForDetail covers the page with a loading placeholder, sends the order id and, on success,
 * stores the order and its venue, builds the page and reloads the table. The table methods read
 * those two stored items, so they must be set before the reload. A failed request goes to
 * showRetry and leaves the stored items alone.
 */
#include "teams/join/QVTeamMakePayFinishController.h"

#include "model/QVMapStadiumItem.h"
#include "model/QVTeamOrderListItem.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "teams/join/QVTeamMakePayFinishListCell.h"
#include "teams/organize/QVTeamOrderDetailController.h"
#include "ui/QVGradientButton.h"
#include "ui/QVPlaceholderView.h"
#include "ui/SafeArea.h"
#include "ui/UIColorTheme.h"
#include "ui/UINavigationControllerInterfaceOrientationsConfig.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/shell/QVControllerPushHelper.h"

#include <QJsonObject>

namespace {
const QString kMethod = QStringLiteral("vm.member.team.orderDetail");
const QString kCellId = QStringLiteral("QVTeamMakePayFinishListCell");
} // namespace

QVTeamMakePayFinishController::QVTeamMakePayFinishController(QObject *parent) : PayFinishScreen(parent) {}

void QVTeamMakePayFinishController::reqForDetail()
{
    using namespace UIViewQVPlaceholderView;
    wp_showPlaceholderViewWithType(view(), QVPlaceholderTypeLoading, nullptr);
    // The id is read when the request is sent, so setOrderId has to come first.
    m_requests.send(kMethod, {{"tm_id", m_orderId}},
                    [this](uint status, int, const QString &msg, const QJsonValue &data) {
                        if (status != 0) {
                            showRetry(msg);
                            return;
                        }
                        m_orderItem = QVTeamOrderListItem::jsonMapper().fromJson(data);
                        // An answer that cannot be mapped becomes an empty order, so the page
                        // still gets its one row instead of an empty table.
                        if (!m_orderItem)
                            m_orderItem = std::make_shared<QVTeamOrderListItem>();
                        m_stadiumItem =
                            QVMapStadiumItem::jsonMapper().fromJson(data[QStringLiteral("gym_info")]);
                        // The table does not exist until createUI has run, so the reload has to
                        // follow it. The placeholder goes last, once the page beneath is filled.
                        createUI();
                        listTableView()->reloadData();
                        wp_removePlaceholderView(view());
                    });
}

void QVTeamMakePayFinishController::createUI()
{
    // A later successful load finds the table in place and reuses it, so the page is not built
    // twice.
    if (listTableView())
        return;
    m_titleLabel = buildPage(QStringLiteral("titleLabel"), kCellId,
                             [] { return new QVTeamMakePayFinishListCell(kCellId); });
    platform::AttributedString text;
    text.appendImage(platform::Image::named(QStringLiteral("icon_commom_status_finish")), QSizeF(26, 26), -4);
    text.append(QStringLiteral(" 支付成功"), {platform::Font::boldSystemFont(26), QColor(Qt::white)});
    text.setAlignment(Qt::AlignCenter);
    m_titleLabel->setAttributedText(text);
}

void QVTeamMakePayFinishController::clickPayBtn()
{
    // No payment starts here: the button closes the finished flow, setting the bar and then going
    // home.
    configBar(false);
    goHome();
}

int QVTeamMakePayFinishController::numberOfRowsInSection(platform::TableView *, int)
{
    return m_orderItem ? 1 : 0;
}

platform::TableViewCell *QVTeamMakePayFinishController::cellForRow(platform::TableView *tableView,
                                                                   const platform::IndexPath &)
{
    auto *cell = static_cast<QVTeamMakePayFinishListCell *>(tableView->dequeueReusableCell(kCellId));
    cell->setObjectName(QStringLiteral("orderCard"));
    cell->configList(m_orderItem, m_stadiumItem);
    return cell;
}

std::optional<double> QVTeamMakePayFinishController::heightForRow(platform::TableView *,
                                                                  const platform::IndexPath &)
{
    // Height and card are worked out from the same order, so the row fits what configList shows.
    return QVTeamMakePayFinishListCell::heightForOrder(m_orderItem);
}

void QVTeamMakePayFinishController::didSelectRow(platform::TableView *tableView,
                                                 const platform::IndexPath &indexPath)
{
    tableView->deselectRow(indexPath, true);
    if (!m_orderItem)
        return;
    auto *detail = new QVTeamOrderDetailController;
    // The id comes from the loaded order, not from the m_orderId the request was made with.
    detail->setOrderId(m_orderItem->orderId());
    push(detail);
}
