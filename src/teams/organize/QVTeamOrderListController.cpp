#include "teams/organize/QVTeamOrderListController.h"

#include "core/account/QVNotificationNames.h"
#include "orders/QVComplainController.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "teams/organize/QVTeamOrderDetailController.h"
#include "teams/organize/QVTeamOrderListCell.h"
#include "ui/QVAlertControllerCommonStyle.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/list/QVOrderListActions.h"

namespace {
const QString kCellId = QStringLiteral("QVTeamOrderListCell");

bool notchedPhone()
{
    return platform::Device::isPhone() && platform::Screen::safeAreaInsets().bottom() > 0;
}

qint32 count(const QJsonObject &o, const char *key)
{
    return qint32(o.value(QLatin1String(key)).toVariant().toLongLong());
}
} // namespace

QVTeamOrderListController::QVTeamOrderListController(QObject *parent) : platform::ViewController(parent) {}

void QVTeamOrderListController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("teamOrderListView_%1").arg(m_listType));
    view()->setBackgroundColor(Theme::commonBackgroundColor());

    auto *table = new platform::TableView(platform::TableView::Style::Plain, view());
    table->setObjectName(QStringLiteral("listTableView"));
    table->setBackgroundColor(Theme::commonBackgroundColor());
    table->setSeparatorsHidden(true);
    table->setEstimatedRowHeight(60);
    table->setTableFooterView(new platform::View);
    table->setContentInset(QMarginsF(0, 0, 0, 10));
    table->registerCell(kCellId, [] { return new QVTeamOrderListCell(kCellId); });
    table->setDataSource(this);
    table->setDelegate(this);
    // The pull-down leaves a placeholder where it is.
    table->setRefreshHandler([this] { reloadFirstPage(); });
    m_listTableView = table;
    view()->setLayoutHandler([this](platform::View *v) {
        if (m_listTableView)
            m_listTableView->setGeometry(v->rect());
    });

    m_pager.setParams({{"limit", QString::number(QVPagedListLoader::kPageSize)},
                       {"page", QStringLiteral("1")},
                       {"state", QString::number(m_listType)}});
    m_pager.setRequest(
        [this](const Params &paramer, bool isAdd) { reqForListDataWithParamer(paramer, isAdd); });
    reqForListDataWithParamer(m_pager.params(), false);

    platform::NotificationCenter::defaultCenter().addObserver(
        this, QVPageRefreshOfRefreshOrderListNoti, [this](const platform::Notification &) { refreshData(); });
}

void QVTeamOrderListController::refreshData()
{
    if (!m_listTableView)
        return;
    m_pager.refresh(m_listTableView);
}

void QVTeamOrderListController::clearAndReload()
{
    if (!m_listTableView)
        return;
    m_dataList.clear();
    m_listTableView->reloadData();
    refreshData();
}

void QVTeamOrderListController::reloadFirstPage()
{
    m_pager.reloadFirstPage();
}

void QVTeamOrderListController::reqForListDataWithParamer(Params paramer, bool isAdd)
{
    if (isAdd)
        paramer.remove(QStringLiteral("red_dot"));
    else
        paramer[QStringLiteral("red_dot")] = QStringLiteral("1");
    m_pager.send(paramer, isAdd, [this, isAdd](uint status, const QString &msg, const QJsonValue &data) {
        if (status != 0) {
            QVPagedListLoader::endLoading(m_listTableView);
            if (!isAdd)
                showPlaceholder(true, msg);
            return;
        }
        auto list = QVTeamOrderListItem::jsonMapper().listFromJson(data[QStringLiteral("list")]);
        const size_t received = list.size();
        if (isAdd) {
            m_dataList.insert(m_dataList.end(), list.begin(), list.end());
        } else {
            m_dataList = std::move(list);
            const QJsonObject dot = data[QStringLiteral("red_dot")].toObject();
            if (updateCategoryCountBlock)
                updateCategoryCountBlock(count(dot, "unpaid"), count(dot, "not_start"),
                                         count(dot, "on_going"), count(dot, "to_evaluated"));
        }
        isShowTableViewFooterView(received >= size_t(QVPagedListLoader::kPageSize));
        if (m_dataList.empty())
            showPlaceholder(false, QString());
        m_listTableView->reloadData();
    });
}

void QVTeamOrderListController::isShowTableViewFooterView(bool more)
{
    m_pager.updateFooter(m_listTableView, more, m_dataList.size());
}

void QVTeamOrderListController::showPlaceholder(bool failed, const QString &message)
{
    // A page not laid out yet still covers the space below the two tab bars.
    if (view()->width() < 1) {
        const double h =
            platform::Screen::height() - (notchedPhone() ? 88 : 64) - (notchedPhone() ? 83 : 49) - 44 - 47;
        view()->setFrame(0, 0, platform::Screen::width(), h);
        m_listTableView->setGeometry(view()->rect());
    }
    QPointer<QVTeamOrderListController> self(this);
    QVPagedListLoader::showPlaceholder(m_listTableView, failed, message, [self] {
        if (!self)
            return;
        self->m_pager.refresh(self->m_listTableView);
    });
}

int QVTeamOrderListController::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_dataList.size());
}

platform::TableViewCell *QVTeamOrderListController::cellForRow(platform::TableView *tableView,
                                                               const platform::IndexPath &indexPath)
{
    auto *cell = static_cast<QVTeamOrderListCell *>(tableView->dequeueReusableCell(kCellId));
    cell->setObjectName(QStringLiteral("teamOrderCard_%1").arg(indexPath.row));
    if (indexPath.row >= 0 && indexPath.row < int(m_dataList.size()))
        cell->configList(m_dataList[size_t(indexPath.row)]);
    QPointer<QVTeamOrderListController> self(this);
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

std::optional<double> QVTeamOrderListController::heightForRow(platform::TableView *,
                                                              const platform::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= int(m_dataList.size()))
        return 0.0;
    return QVTeamOrderListCell::heightForOrder(m_dataList[size_t(indexPath.row)]);
}

void QVTeamOrderListController::didSelectRow(platform::TableView *tableView,
                                             const platform::IndexPath &indexPath)
{
    tableView->deselectRow(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= int(m_dataList.size()))
        return;
    openDetail(m_dataList[size_t(indexPath.row)]);
}

void QVTeamOrderListController::openDetail(const OrderPtr &order)
{
    auto *detail = new QVTeamOrderDetailController;
    detail->setOrderId(order->orderId());
    if (auto *nav = navigationController())
        nav->pushViewController(detail, true);
    else
        delete detail;
}

void QVTeamOrderListController::confirm(const QString &title, const QString &info, const QString &left,
                                        const QString &right, std::function<void()> action)
{
    QPointer<QVTeamOrderListController> self(this);
    platform::AlertController *ctl = CommonStyle::factoryConfirmViewWithTitle(
        title, info, left,
        [self](platform::Button *) {
            if (self && self->presentedViewController())
                self->presentedViewController()->dismissViewController(true);
        },
        right,
        [self, action](platform::Button *) {
            if (!self)
                return;
            if (auto *shown = self->presentedViewController())
                shown->dismissViewController(true);
            action();
        });
    ctl->setObjectName(QStringLiteral("confirmAlert"));
    presentViewController(ctl, true);
}

void QVTeamOrderListController::handleAction(const OrderPtr &order, int code)
{
    if (!order)
        return;
    QPointer<QVTeamOrderListController> self(this);
    switch (code) {
    case QVTeamOrderListCell::Pay:
        reqForContinuePay(order);
        break;
    case QVTeamOrderListCell::Cancel:
        confirm(QStringLiteral("取消订单"), QStringLiteral("确定取消订单吗？"), QStringLiteral("暂不取消"),
                QStringLiteral("确定取消"), [self, order] {
                    if (self)
                        self->reqForCancel(order);
                });
        break;
    case QVTeamOrderListCell::Exist:
        confirm(QStringLiteral("退出组队"), QStringLiteral("加入组队的费用，将原路退回到您的账户"),
                QStringLiteral("暂不退订"), QStringLiteral("确定退订"), [self, order] {
                    if (self)
                        self->reqForRefund(order);
                });
        break;
    case QVTeamOrderListCell::Evaluate: {
        // A team complaint names the team, not the order.
        auto *complain = new QVComplainController;
        complain->setOrderId(order->teamId());
        complain->setComplainType(0);
        if (auto *nav = navigationController())
            nav->pushViewController(complain, true);
        else
            delete complain;
        break;
    }
    case QVTeamOrderListCell::QrCode:
        openDetail(order);
        break;
    default:
        break;
    }
}

void QVTeamOrderListController::sendAction(const QString &loading, const QString &method,
                                           const Params &params, const QString &success)
{
    QVOrderListActions::send(m_requests, this, m_actionsInFlight, loading, method, params, success,
                             [this] { refreshData(); });
}

void QVTeamOrderListController::reqForCancel(const OrderPtr &order)
{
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
    QPointer<QVTeamOrderListController> self(this);
    QVOrderListActions::continuePay(m_requests, this, 1, order->payAmount(), order->orderId(), [self] {
        if (self)
            self->refreshData();
    });
}
