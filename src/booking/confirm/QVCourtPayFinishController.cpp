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
#include "ui/pay/QVPayFinishPage.h"
#include "ui/shell/QVControllerPushHelper.h"

#include <QJsonObject>

namespace {
const QString kResultMethod = QStringLiteral("vm.place.paymentOrderResult");
const QString kCellId = QStringLiteral("QVCourtPayFinishListCell");
constexpr double kCardGap = 10, kSmallest = 0.01;
} // namespace

QVCourtPayFinishController::QVCourtPayFinishController(QObject *parent) : platform::ViewController(parent) {}

void QVCourtPayFinishController::viewDidLoad()
{
    QPointer<QVCourtPayFinishController> self(this);
    QVPayFinishPage::setUpPage(this, [self] {
        if (self)
            self->navGoBack();
    });
    reqForDetail();
}

void QVCourtPayFinishController::configBar(bool green)
{
    QVPayFinishPage::colorBar(navigationController(), green);
}

void QVCourtPayFinishController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    configBar(true);
}

void QVCourtPayFinishController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    configBar(true);
}

void QVCourtPayFinishController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    configBar(false);
}

void QVCourtPayFinishController::navGoBack()
{
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void QVCourtPayFinishController::reqForDetail()
{
    m_requests.send(kResultMethod, {{"pay_id", m_payId}},
                    [this](uint status, int, const QString &msg, const QJsonValue &data) {
                        if (status != 0) {
                            QVPayFinishPage::showRetry(this, msg, [this] { reqForDetail(); });
                            return;
                        }
                        m_dataList =
                            QVCourtOrderListItem::jsonMapper().listFromJson(data[QStringLiteral("list")]);
                        createUI();
                        m_listTableView->reloadData();
                        m_payState = Foundation::intValueOf(data[QStringLiteral("pay_state")]);
                        m_payResultTitle = data[QStringLiteral("pay_state_name")].toString();
                        m_resultIconName = m_payState == 2 ? QStringLiteral("icon_commom_status_finish")
                                                           : QStringLiteral("icon_commom_status_warning");
                        platform::AttributedString text;
                        text.appendImage(platform::Image::named(m_resultIconName), QSizeF(26, 26), -4);
                        text.append(QStringLiteral(" %1").arg(m_payResultTitle),
                                    {platform::Font::boldSystemFont(26), QColor(Qt::white)});
                        m_remindLabel->setAttributedText(text);
                        layoutPage();
                    });
}

void QVCourtPayFinishController::createUI()
{
    if (m_listTableView)
        return;
    m_bandView = QVPayFinishPage::makeBand(this);

    auto *remind = new platform::Label(view());
    remind->setObjectName(QStringLiteral("remindLabel"));
    remind->setTextAlignment(Qt::AlignCenter);
    m_remindLabel = remind;

    m_listTableView = QVPayFinishPage::makeList(this, this, this, kCellId,
                                                [] { return new QVCourtPayFinishListCell(kCellId); });
    m_payBtn = QVPayFinishPage::makeHomeButton(this, [this] { clickPayBtn(); });
    QVPayFinishPage::layoutOnResize(this, [this] { layoutPage(); });
    layoutPage();
}

void QVCourtPayFinishController::layoutPage()
{
    if (!m_listTableView)
        return;
    QVPayFinishPage::layout(this, m_bandView, m_remindLabel, m_listTableView, m_payBtn);
}

void QVCourtPayFinishController::clickPayBtn()
{
    QVControllerPushHelper::pushControllerWithPushParamer(
        QJsonObject{{"page", QStringLiteral("vesmar://home/index")}});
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
    QPointer<QVCourtPayFinishController> self(this);
    cell->clickBuildTeamBtnBlock = [self](const std::shared_ptr<QVCourtOrderListItem> &order) {
        if (self)
            self->buildTeamFrom(order);
    };
    cell->clickShareBtnBlock = [self](const std::shared_ptr<QVCourtOrderListItem> &order) {
        if (self)
            self->transfer(order);
    };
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

std::optional<double> QVCourtPayFinishController::heightForHeaderInSection(platform::TableView *, int)
{
    return kSmallest;
}

std::optional<double> QVCourtPayFinishController::heightForFooterInSection(platform::TableView *, int)
{
    return kCardGap;
}

QWidget *QVCourtPayFinishController::viewForFooterInSection(platform::TableView *, int)
{
    auto *gap = new platform::View;
    gap->setBackgroundColor(Qt::transparent);
    return gap;
}

void QVCourtPayFinishController::didSelectRow(platform::TableView *tableView,
                                              const platform::IndexPath &indexPath)
{
    tableView->deselectRow(indexPath, true);
    if (indexPath.section < 0 || indexPath.section >= int(m_dataList.size()))
        return;
    auto *detail = new QVCourtOrderDetailController;
    detail->setOrderId(m_dataList[size_t(indexPath.section)]->orderId());
    if (auto *nav = navigationController())
        nav->pushViewController(detail, true);
    else
        delete detail;
}

void QVCourtPayFinishController::buildTeamFrom(const std::shared_ptr<QVCourtOrderListItem> &order)
{
    auto *build = new QVTeamBuildController;
    build->setBuildType(2);
    build->setCourtOrderItem(order);
    if (auto *nav = navigationController())
        nav->pushViewController(build, true);
    else
        delete build;
}

void QVCourtPayFinishController::transfer(const std::shared_ptr<QVCourtOrderListItem> &order)
{
    if (!order)
        return;
    auto *sheet = QVCourtTransferInfoController::initWithPrice(order->payAmount(), order, true);
    // The sheet's callbacks go to the orders tab; they need nothing of this page.
    auto toOrders = [](const QString &) {
        QVControllerPushHelper::getTargetControllerWithPushInfo(
            QJsonObject{{"page", QStringLiteral("vesmar://order/index")}}, {});
    };
    sheet->sendFriendsBlock = toOrders;
    sheet->sendPlatformBlock = toOrders;
    presentViewController(sheet, false);
}
