/*
 * Fills the hooks of OrderDetailScreen for one team order. takeOrder parses the reply into
 * m_orderItem, and the cells, the team type and the tap handlers read that pointer afterwards. It
 * is null until the first reply, so code that reads through it here checks it first.
 */
#include "teams/organize/QVTeamOrderDetailController.h"

#include "photopicker/PictureViewer.h"
#include "photopicker/QVPhotoPreviewChooseController.h"
#include "teams/join/QVTeamMakeMemberController.h"
#include "teams/organize/QVTeamOrderDetailInfoCell.h"
#include "ui/list/QVCourtOrderDetailCourtCell.h"
#include "ui/shell/QVControllerPushHelper.h"
#include "ui/shell/Screens.h"

namespace {
constexpr uint kPlatformTeam = 2;
} // namespace

QVTeamOrderDetailController::QVTeamOrderDetailController(QObject *parent)
    : OrderDetailScreen({.title = QStringLiteral("组队详情"),
                         .method = kMethod,
                         .idKey = QStringLiteral("tm_id"),
                         .style = platform::TableView::Style::Grouped,
                         .viewName = QStringLiteral("teamOrderDetailView")},
                        parent)
{
}

bool QVTeamOrderDetailController::takeOrder(const QJsonValue &data)
{
    // A reply that does not map to an order is replaced by an empty one, so m_orderItem is set
    // once this has run, and the reply is accepted in either case.
    m_orderItem = QVTeamOrderListItem::jsonMapper().fromJson(data);
    if (!m_orderItem)
        m_orderItem = std::make_shared<QVTeamOrderListItem>();
    return true;
}

void QVTeamOrderDetailController::registerInfoCell(platform::TableView *table)
{
    table->registerCell(QVTeamOrderDetailInfoCell::kReuseIdentifier,
                        [] { return new QVTeamOrderDetailInfoCell; });
}

void QVTeamOrderDetailController::configCourtCell(QVCourtOrderDetailCourtCell *cell)
{
    cell->configTeamList(m_orderItem);
    // Entry-code tiles do nothing here.
    cell->clickCodeBlock = [](const QString &) {};
}

platform::TableViewCell *QVTeamOrderDetailController::infoCell(platform::TableView *tableView)
{
    // The cast relies on registerInfoCell having registered this cell class under the same
    // identifier.
    auto *cell = static_cast<QVTeamOrderDetailInfoCell *>(
        tableView->dequeueReusableCell(QVTeamOrderDetailInfoCell::kReuseIdentifier));
    cell->configList(m_orderItem);
    // Both handlers look up m_orderItem when the tap comes, not when the cell is filled, so after
    // a reload they use the newer order.
    cell->clickMemberViewBlock = [this] {
        const auto team = m_orderItem ? m_orderItem->teamInfoItem() : nullptr;
        if (!team || !navigationController())
            return;
        push(QVTeamMakeMemberController::forTeam(*team));
    };
    cell->clickLeaderViewBlock = [this] {
        const auto team = m_orderItem ? m_orderItem->teamInfoItem() : nullptr;
        const auto leader = team ? team->leaderItem() : nullptr;
        QVControllerPushHelper::displayCallWithTel(leader ? leader->phone() : QString());
    };
    return cell;
}

uint QVTeamOrderDetailController::stadiumTeamType() const
{
    // A missing order or team counts as type 0, which differs from kPlatformTeam and so keeps
    // opensStadium false.
    return m_orderItem && m_orderItem->teamInfoItem() ? m_orderItem->teamInfoItem()->teamType() : 0;
}

void QVTeamOrderDetailController::openRoute()
{
    push(Screens::venueRoute(stadiumItem()));
}

void QVTeamOrderDetailController::openPicture(const QString &url, int)
{
    // The tapped picture alone.
    push(PictureViewer::make({url}, 0));
}

bool QVTeamOrderDetailController::opensStadium() const
{
    return stadiumTeamType() == kPlatformTeam;
}

void QVTeamOrderDetailController::openStadium()
{
    push(Screens::venueDetail(stadiumItem()->stadiumId()));
}
