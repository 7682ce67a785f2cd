#include "orders/QVCourtOrderDetailController.h"

#include "core/link/ReplyData.h"
#include "model/QVPhotoItem.h"
#include "photopicker/PictureViewer.h"
#include "photopicker/QVPhotoPreviewChooseController.h"
#include "platform/Screen.h"
#include "platform/ui/NavigationController.h"
#include "ui/QVPlaceholderView.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVHUD.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/list/QVCourtOrderDetailCourtCell.h"
#include "ui/list/QVCourtOrderDetailInfoCell.h"
#include "ui/list/QVCourtOrderDetailStadiumCell.h"
#include "ui/list/QVOrderDetailPage.h"
#include "ui/shell/QVControllerPushHelper.h"
#include "venues/detail/QVStadiumDetailController.h"
#include "venues/route/QVMapNavigateController.h"

#include <QJsonObject>

namespace {
constexpr double kFooterHeight = 9;
// The least height a table takes for a section footer: no visible gap.
constexpr double kLeastFooterHeight = 0.01;
constexpr uint kCourtTeamType = 2;
} // namespace

QVCourtOrderDetailController::QVCourtOrderDetailController(QObject *parent) : platform::ViewController(parent)
{
}

void QVCourtOrderDetailController::viewDidLoad()
{
    setTitle(QStringLiteral("约场地详情"));
    view()->setBackgroundColor(Qt::white);
    reqForDetailInfo();
}

void QVCourtOrderDetailController::reqForDetailInfo()
{
    const Params params{{QStringLiteral("order_id"), m_orderId}};
    m_requests.send(kMethod, params, [this](uint status, int, const QString &msg, const QJsonValue &data) {
        if (m_listTableView)
            m_listTableView->endRefreshing();
        if (status != 0) {
            showFailure(msg);
            return;
        }
        if (!ReplyData::hasObjects(data, {QStringLiteral("order_info"), QStringLiteral("gym_info")})) {
            showFailure(ReplyData::kUnusableText);
            return;
        }
        const QJsonObject d = data.toObject();
        m_orderItem = QVCourtOrderListItem::jsonMapper().fromJson(d.value(QStringLiteral("order_info")));
        m_stadiumItem = QVMapStadiumItem::jsonMapper().fromJson(d.value(QStringLiteral("gym_info")));
        createUI();
        m_listTableView->reloadData();
    });
}

void QVCourtOrderDetailController::showFailure(const QString &msg)
{
    QVOrderDetailPage::showRetry(view(), msg, [this] { reqForDetailInfo(); });
}

void QVCourtOrderDetailController::createUI()
{
    if (m_listTableView)
        return;
    auto *table = QVOrderDetailPage::makeTable(view(), platform::TableView::Style::Plain);
    table->registerCell(QVCourtOrderDetailCourtCell::kReuseIdentifier,
                        [] { return new QVCourtOrderDetailCourtCell; });
    table->registerCell(QVCourtOrderDetailInfoCell::kReuseIdentifier,
                        [] { return new QVCourtOrderDetailInfoCell; });
    table->registerCell(QVCourtOrderDetailStadiumCell::kReuseIdentifier,
                        [] { return new QVCourtOrderDetailStadiumCell; });
    table->setRefreshHandler([this] { reqForDetailInfo(); });
    table->setDataSource(this);
    table->setDelegate(this);
    m_listTableView = table;
    QVOrderDetailPage::placeTable(view(), table);
}

platform::TableViewCell *QVCourtOrderDetailController::cellForRow(platform::TableView *tableView,
                                                                  const platform::IndexPath &ip)
{
    switch (ip.section) {
    case 0: {
        auto *cell = static_cast<QVCourtOrderDetailCourtCell *>(
            tableView->dequeueReusableCell(QVCourtOrderDetailCourtCell::kReuseIdentifier));
        cell->configList(m_orderItem);
        cell->clickCodeBlock = [this](const QString &) {
            QVHUD::qv_showSuccess(view(), QStringLiteral("点击了二维码图片"), 2.0);
        };
        return cell;
    }
    case 1: {
        auto *cell = static_cast<QVCourtOrderDetailInfoCell *>(
            tableView->dequeueReusableCell(QVCourtOrderDetailInfoCell::kReuseIdentifier));
        cell->configList(m_orderItem);
        return cell;
    }
    default: {
        auto *cell = static_cast<QVCourtOrderDetailStadiumCell *>(
            tableView->dequeueReusableCell(QVCourtOrderDetailStadiumCell::kReuseIdentifier));
        cell->configList(m_stadiumItem, kCourtTeamType);
        cell->clickMapBtnBlock = [this] {
            auto *route = new QVMapNavigateController;
            if (m_stadiumItem) {
                route->setMapTitle(m_stadiumItem->stadiumName());
                route->setAddress(m_stadiumItem->area());
                route->setDestinationCoordinate(
                    LocationCoordinate2DMake(double(m_stadiumItem->latitude().toFloat()),
                                             double(m_stadiumItem->longitude().toFloat())));
            }
            navigationController()->pushViewController(route, true);
        };
        cell->clickCallBtnBlock = [this] {
            QVControllerPushHelper::displayCallWithTel(m_stadiumItem ? m_stadiumItem->telephone()
                                                                     : QString());
        };
        cell->clickImageBlock = [this](const QString &, int index) { openPicture(index); };
        return cell;
    }
    }
}

void QVCourtOrderDetailController::openPicture(int index)
{
    if (!m_stadiumItem || !navigationController())
        return;
    // The whole strip, starting on the tapped picture.
    const QStringList urls = m_stadiumItem->galleryList();
    if (index < 0 || index >= urls.size())
        return;
    navigationController()->pushViewController(PictureViewer::make(urls, index), true);
}

std::optional<double> QVCourtOrderDetailController::heightForFooterInSection(platform::TableView *,
                                                                             int section)
{
    return section < 2 ? kFooterHeight : kLeastFooterHeight;
}

QWidget *QVCourtOrderDetailController::viewForFooterInSection(platform::TableView *, int section)
{
    if (section >= 2)
        return nullptr;
    auto *gap = new platform::View;
    gap->setObjectName(QStringLiteral("sectionGap_%1").arg(section));
    gap->setBackgroundColor(Theme::commonBackgroundColor());
    return gap;
}

void QVCourtOrderDetailController::didSelectRow(platform::TableView *tableView, const platform::IndexPath &ip)
{
    tableView->deselectRow(ip, true);
    if (ip.section != 2 || !m_stadiumItem || !navigationController())
        return;
    auto *detail = new QVStadiumDetailController;
    detail->setStadiumId(m_stadiumItem->stadiumId());
    navigationController()->pushViewController(detail, true);
}
