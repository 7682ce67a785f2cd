#include "orders/list/QVCourtOrderListController.h"

#include "core/account/QVNotificationNames.h"
#include "orders/QVCourtOrderDetailController.h"
#include "orders/QVCourtTransferInfoController.h"
#include "orders/list/QVCourtOrderListCell.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "teams/organize/QVTeamBuildController.h"
#include "ui/QVAlertControllerCommonStyle.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/list/QVOrderListActions.h"

#include "orders/QVComplainController.h"

namespace {
const QString kCellId = QStringLiteral("QVCourtOrderListCell");

bool bottomInsetPhone()
{
    return platform::Device::isPhone() && platform::Screen::safeAreaInsets().bottom() > 0;
}
} // namespace

QVCourtOrderListController::QVCourtOrderListController(QObject *parent) : platform::ViewController(parent) {}

void QVCourtOrderListController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("courtOrderListView_%1").arg(m_listType));
    view()->setBackgroundColor(Theme::commonBackgroundColor());

    auto *table = new platform::TableView(platform::TableView::Style::Plain, view());
    table->setObjectName(QStringLiteral("listTableView"));
    table->setBackgroundColor(Theme::commonBackgroundColor());
    table->setSeparatorsHidden(true);
    table->setTableFooterView(new platform::View);
    table->setContentInset(QMarginsF(0, 0, 0, 10));
    table->registerCell(kCellId, [] { return new QVCourtOrderListCell(kCellId); });
    table->setDataSource(this);
    table->setDelegate(this);
    table->setRefreshHandler([this] { reloadFirstPage(); });
    m_listTableView = table;
    view()->setLayoutHandler([this](platform::View *v) {
        if (m_listTableView)
            m_listTableView->setGeometry(v->rect());
    });

    m_pager.setParams({{"state", QString::number(m_listType)},
                       {"limit", QString::number(QVPagedListLoader::kPageSize)},
                       {"page", QStringLiteral("1")}});
    m_pager.setRequest(
        [this](const Params &paramer, bool isAdd) { reqForListDataWithParamer(paramer, isAdd); });
    reqForListDataWithParamer(m_pager.params(), false);

    platform::NotificationCenter::defaultCenter().addObserver(
        this, QVPageRefreshOfRefreshOrderListNoti, [this](const platform::Notification &) { refreshData(); });
}

void QVCourtOrderListController::refreshData()
{
    if (!m_listTableView)
        return;
    m_pager.refresh(m_listTableView);
}

void QVCourtOrderListController::clearAndReload()
{
    if (!m_listTableView)
        return;
    m_dataList.clear();
    m_listTableView->reloadData();
    refreshData();
}

void QVCourtOrderListController::reloadFirstPage()
{
    m_pager.reloadFirstPage();
}

void QVCourtOrderListController::reqForListDataWithParamer(const Params &paramer, bool isAdd)
{
    m_pager.send(paramer, isAdd, [this, isAdd](uint status, const QString &msg, const QJsonValue &data) {
        if (status != 0) {
            QVPagedListLoader::endLoading(m_listTableView);
            if (!isAdd)
                showPlaceholder(true, msg);
            return;
        }
        auto list = QVCourtOrderListItem::jsonMapper().listFromJson(data[QStringLiteral("list")]);
        const size_t received = list.size();
        if (isAdd) {
            m_dataList.insert(m_dataList.end(), list.begin(), list.end());
        } else {
            m_dataList = std::move(list);
            const QJsonObject stats = data[QStringLiteral("statistics")].toObject();
            if (updateCategoryCountBlock)
                updateCategoryCountBlock(stats.value("place_order_num_nopay").toVariant().toInt(),
                                         stats.value("place_order_num_nostart").toVariant().toInt(),
                                         stats.value("place_order_num_underway").toVariant().toInt(),
                                         stats.value("place_order_num_evaluate").toVariant().toInt());
        }
        isShowTableViewFooterView(received >= size_t(QVPagedListLoader::kPageSize));
        if (m_dataList.empty())
            showPlaceholder(false, QString());
        m_listTableView->reloadData();
    });
}

void QVCourtOrderListController::isShowTableViewFooterView(bool hasMore)
{
    m_pager.updateFooter(m_listTableView, hasMore, m_dataList.size());
}

void QVCourtOrderListController::showPlaceholder(bool failed, const QString &message)
{
    // A page that has not been laid out yet still covers the whole page.
    if (view()->height() < 1) {
        const double h = platform::Screen::height() - (bottomInsetPhone() ? 88 : 64) -
                         (bottomInsetPhone() ? 83 : 49) - 44 - 47;
        view()->setFrame(0, 0, platform::Screen::width(), h);
        m_listTableView->setGeometry(view()->rect());
    }
    QPointer<QVCourtOrderListController> self(this);
    QVPagedListLoader::showPlaceholder(m_listTableView, failed, message, [self] {
        if (!self)
            return;
        self->m_pager.refresh(self->m_listTableView);
    });
}

int QVCourtOrderListController::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_dataList.size());
}

platform::TableViewCell *QVCourtOrderListController::cellForRow(platform::TableView *tableView,
                                                                const platform::IndexPath &indexPath)
{
    auto *cell = static_cast<QVCourtOrderListCell *>(tableView->dequeueReusableCell(kCellId));
    cell->setObjectName(QStringLiteral("orderCard_%1").arg(indexPath.row));
    if (indexPath.row >= 0 && indexPath.row < int(m_dataList.size()))
        cell->configList(m_dataList[size_t(indexPath.row)]);
    QPointer<QVCourtOrderListController> self(this);
    cell->timeCountDoneBlock = [self] {
        if (self)
            self->reloadFirstPage();
    };
    cell->clickOperateBtnBlock = [self](const OrderPtr &order, int code) {
        if (self)
            self->handleAction(order, code);
    };
    return cell;
}

std::optional<double> QVCourtOrderListController::heightForRow(platform::TableView *,
                                                               const platform::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= int(m_dataList.size()))
        return 0.0;
    return QVCourtOrderListCell::heightForOrder(m_dataList[size_t(indexPath.row)]);
}

void QVCourtOrderListController::didSelectRow(platform::TableView *tableView,
                                              const platform::IndexPath &indexPath)
{
    tableView->deselectRow(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= int(m_dataList.size()))
        return;
    auto *detail = new QVCourtOrderDetailController;
    detail->setOrderId(m_dataList[size_t(indexPath.row)]->orderId());
    if (auto *nav = navigationController())
        nav->pushViewController(detail, true);
    else
        delete detail;
}

void QVCourtOrderListController::confirm(const QString &title, const QString &info,
                                         std::function<void()> action)
{
    QPointer<QVCourtOrderListController> self(this);
    platform::AlertController *ctl = CommonStyle::factoryConfirmViewWithTitle(
        title, info, QStringLiteral("暂不取消"),
        [self](platform::Button *) {
            if (self && self->presentedViewController())
                self->presentedViewController()->dismissViewController(true);
        },
        QStringLiteral("确定取消"),
        [self, action](platform::Button *) {
            if (!self)
                return;
            if (auto *shown = self->presentedViewController())
                shown->dismissViewController(true, [self, action] {
                    if (self)
                        action();
                });
            else
                action();
        });
    ctl->setObjectName(QStringLiteral("confirmAlert"));
    presentViewController(ctl, true);
}

void QVCourtOrderListController::handleAction(const OrderPtr &order, int code)
{
    if (!order)
        return;
    QPointer<QVCourtOrderListController> self(this);
    auto refresh = [self](const QString &) {
        if (self)
            self->refreshData();
    };
    auto push = [this](platform::ViewController *vc) {
        if (auto *nav = navigationController())
            nav->pushViewController(vc, true);
        else
            delete vc;
    };
    switch (code) {
    case QVCourtOrderListCell::CancelTransfer:
        confirm(QStringLiteral("取消转让"), QStringLiteral("确定取消转让该订单吗？"),
                [self, order] { self->reqForCancelTransfer(order); });
        break;
    case QVCourtOrderListCell::ChangePrice: {
        auto *sheet = QVCourtTransferInfoController::initWithPrice(order->payAmount(), order, false);
        sheet->changePriceBlock = refresh;
        presentViewController(sheet, false);
        break;
    }
    case QVCourtOrderListCell::CancelTeam:
        confirm(QStringLiteral("取消组队"), QStringLiteral("确定取消该组队吗？"),
                [self, order] { self->reqForCancelTeam(order); });
        break;
    case QVCourtOrderListCell::EditTeam: {
        auto *build = new QVTeamBuildController;
        build->setBuildType(3);
        build->setTeamId(order->teamId());
        push(build);
        break;
    }
    case QVCourtOrderListCell::TeamBuild: {
        auto *build = new QVTeamBuildController;
        build->setBuildType(2);
        build->setCourtOrderItem(order);
        push(build);
        break;
    }
    case QVCourtOrderListCell::Transfer: {
        auto *sheet = QVCourtTransferInfoController::initWithPrice(order->payAmount(), order, true);
        sheet->sendFriendsBlock = refresh;
        sheet->sendPlatformBlock = refresh;
        presentViewController(sheet, false);
        break;
    }
    case QVCourtOrderListCell::Refund:
        confirm(QStringLiteral("取消订单"), QStringLiteral("确定取消订单吗？"),
                [self, order] { self->reqForRefund(order); });
        break;
    case QVCourtOrderListCell::CancelOrder:
        confirm(QStringLiteral("取消订单"), QStringLiteral("确定取消订单吗？"),
                [self, order] { self->reqForCancelPay(order); });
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

void QVCourtOrderListController::sendAction(const QString &loading, const QString &method,
                                            const Params &params, const QString &success)
{
    QVOrderListActions::send(m_requests, this, m_actionsInFlight, loading, method, params, success,
                             [this] { refreshData(); });
}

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

void QVCourtOrderListController::reqForCancelTeam(const OrderPtr &order)
{
    sendAction(QStringLiteral("正在退出组队"), QStringLiteral("vm.member.team.exitJoin"),
               {{"team_id", order->teamId()}}, QStringLiteral("取消成功"));
}

void QVCourtOrderListController::reqForContinuePay(const OrderPtr &order)
{
    QPointer<QVCourtOrderListController> self(this);
    QVOrderListActions::continuePay(m_requests, this, 0, order->payAmount(), order->orderId(), [self] {
        if (self)
            self->refreshData();
    });
}
