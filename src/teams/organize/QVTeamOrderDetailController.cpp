#include "teams/organize/QVTeamOrderDetailController.h"

#include "model/QVPhotoItem.h"
#include "photopicker/PictureViewer.h"
#include "photopicker/QVPhotoPreviewChooseController.h"
#include "platform/Screen.h"
#include "platform/ui/NavigationController.h"
#include "teams/join/QVTeamMakeMemberController.h"
#include "teams/organize/QVTeamOrderDetailInfoCell.h"
#include "ui/QVPlaceholderView.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/list/QVCourtOrderDetailCourtCell.h"
#include "ui/list/QVCourtOrderDetailStadiumCell.h"
#include "ui/list/QVOrderDetailPage.h"
#include "ui/shell/QVControllerPushHelper.h"
#include "venues/detail/QVStadiumDetailController.h"
#include "venues/route/QVMapNavigateController.h"

#include <QJsonObject>

namespace {
constexpr double kFooterHeight = 9;
constexpr double kLeastHeight = 0.01;
constexpr uint kPlatformTeam = 2;
} // namespace

QVTeamOrderDetailController::QVTeamOrderDetailController(QObject *parent) : platform::ViewController(parent)
{
}

void QVTeamOrderDetailController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setTitle(QStringLiteral("组队详情"));
    view()->setObjectName(QStringLiteral("teamOrderDetailView"));
    view()->setBackgroundColor(Qt::white);
    reqForDetailInfo();
}

void QVTeamOrderDetailController::reqForDetailInfo()
{
    m_requests.send(kMethod, {{QStringLiteral("tm_id"), m_orderId}},
                    [this](uint status, int, const QString &msg, const QJsonValue &data) {
                        if (m_listTableView)
                            m_listTableView->endRefreshing();
                        if (status != 0) {
                            showFailure(msg);
                            return;
                        }
                        m_orderItem = QVTeamOrderListItem::jsonMapper().fromJson(data);
                        if (!m_orderItem)
                            m_orderItem = std::make_shared<QVTeamOrderListItem>();
                        m_stadiumItem = QVMapStadiumItem::jsonMapper().fromJson(
                            data.toObject().value(QStringLiteral("gym_info")));
                        createUI();
                        m_listTableView->reloadData();
                    });
}

void QVTeamOrderDetailController::showFailure(const QString &msg)
{
    QVOrderDetailPage::showRetry(view(), msg, [this] { reqForDetailInfo(); });
}

void QVTeamOrderDetailController::createUI()
{
    if (m_listTableView)
        return;
    auto *table = QVOrderDetailPage::makeTable(view(), platform::TableView::Style::Grouped);
    table->registerCell(QVCourtOrderDetailCourtCell::kReuseIdentifier,
                        [] { return new QVCourtOrderDetailCourtCell; });
    table->registerCell(QVTeamOrderDetailInfoCell::kReuseIdentifier,
                        [] { return new QVTeamOrderDetailInfoCell; });
    table->registerCell(QVCourtOrderDetailStadiumCell::kReuseIdentifier,
                        [] { return new QVCourtOrderDetailStadiumCell; });
    table->setRefreshHandler([this] { reqForDetailInfo(); });
    table->setDataSource(this);
    table->setDelegate(this);
    m_listTableView = table;
    QVOrderDetailPage::placeTable(view(), table);
}

uint QVTeamOrderDetailController::teamType() const
{
    return m_orderItem && m_orderItem->teamInfoItem() ? m_orderItem->teamInfoItem()->teamType() : 0;
}

platform::TableViewCell *QVTeamOrderDetailController::cellForRow(platform::TableView *tableView,
                                                                 const platform::IndexPath &ip)
{
    if (ip.row != 0 || ip.section < 0 || ip.section > 2)
        return new platform::TableViewCell(QString());
    switch (ip.section) {
    case 0: {
        auto *cell = static_cast<QVCourtOrderDetailCourtCell *>(
            tableView->dequeueReusableCell(QVCourtOrderDetailCourtCell::kReuseIdentifier));
        cell->configTeamList(m_orderItem);
        // Entry-code tiles do nothing here.
        cell->clickCodeBlock = [](const QString &) {};
        return cell;
    }
    case 1: {
        auto *cell = static_cast<QVTeamOrderDetailInfoCell *>(
            tableView->dequeueReusableCell(QVTeamOrderDetailInfoCell::kReuseIdentifier));
        cell->configList(m_orderItem);
        cell->clickMemberViewBlock = [this] {
            const auto team = m_orderItem ? m_orderItem->teamInfoItem() : nullptr;
            if (!team || !navigationController())
                return;
            auto *members = new QVTeamMakeMemberController;
            members->setDataList(team->membersList());
            members->setIsLeader(team->imLeader());
            members->setIsJoined(team->isJoined());
            navigationController()->pushViewController(members, true);
        };
        cell->clickLeaderViewBlock = [this] {
            const auto team = m_orderItem ? m_orderItem->teamInfoItem() : nullptr;
            const auto leader = team ? team->leaderItem() : nullptr;
            QVControllerPushHelper::displayCallWithTel(leader ? leader->phone() : QString());
        };
        return cell;
    }
    default: {
        auto *cell = static_cast<QVCourtOrderDetailStadiumCell *>(
            tableView->dequeueReusableCell(QVCourtOrderDetailStadiumCell::kReuseIdentifier));
        cell->configList(m_stadiumItem, teamType());
        cell->clickMapBtnBlock = [this] {
            auto *route = new QVMapNavigateController;
            if (m_stadiumItem) {
                route->setMapTitle(m_stadiumItem->stadiumName());
                route->setAddress(m_stadiumItem->area());
                route->setDestinationCoordinate(
                    LocationCoordinate2DMake(double(m_stadiumItem->latitude().toFloat()),
                                             double(m_stadiumItem->longitude().toFloat())));
            }
            if (navigationController())
                navigationController()->pushViewController(route, true);
            else
                delete route;
        };
        cell->clickCallBtnBlock = [this] {
            QVControllerPushHelper::displayCallWithTel(m_stadiumItem ? m_stadiumItem->telephone()
                                                                     : QString());
        };
        cell->clickImageBlock = [this](const QString &url, int) { openPicture(url); };
        return cell;
    }
    }
}

void QVTeamOrderDetailController::openPicture(const QString &url)
{
    if (!navigationController())
        return;
    // The tapped picture alone.
    navigationController()->pushViewController(PictureViewer::make({url}, 0), true);
}

std::optional<double> QVTeamOrderDetailController::heightForFooterInSection(platform::TableView *,
                                                                            int section)
{
    return section < 2 ? kFooterHeight : kLeastHeight;
}

QWidget *QVTeamOrderDetailController::viewForFooterInSection(platform::TableView *, int section)
{
    if (section >= 2)
        return nullptr;
    auto *gap = new platform::View;
    gap->setObjectName(QStringLiteral("sectionGap_%1").arg(section));
    gap->setBackgroundColor(Theme::commonBackgroundColor());
    return gap;
}

void QVTeamOrderDetailController::didSelectRow(platform::TableView *tableView, const platform::IndexPath &ip)
{
    tableView->deselectRow(ip, true);
    if (ip.section != 2 || teamType() != kPlatformTeam || !m_stadiumItem || !navigationController())
        return;
    auto *detail = new QVStadiumDetailController;
    detail->setStadiumId(m_stadiumItem->stadiumId());
    navigationController()->pushViewController(detail, true);
}
