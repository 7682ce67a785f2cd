/*
 * Configures a paged list base class for managed teams and supplies what is particular to it: the
 * cells, the placeholders and the pages that open from a card. A tap on a row opens the team's
 * detail, while a tap on the card's member strip goes through the cell's callback to openMembers.
 */
#include "teams/organize/QVTeamManagerListController.h"

#include "core/account/QVNotificationNames.h"
#include "platform/Screen.h"
#include "teams/join/QVTeamMakeMemberController.h"
#include "teams/organize/QVTeamDetailController.h"
#include "teams/organize/QVTeamManagerCell.h"
#include "ui/UIViewQVPlaceholderView.h"

namespace {
const QString kCellId = QStringLiteral("QVTeamManagerCell");

PagedListPage::Look managerLook()
{
    // Designated initializers must follow the order in which Look declares its fields, so a new
    // entry has to go in its proper place.
    return {.method = QVTeamManagerListController::kListMethod,
            .viewName = QStringLiteral("teamManagerListView_%1"),
            .typeKey = QStringLiteral("officer"),
            .cellId = kCellId,
            .cardName = QStringLiteral("teamCard_%1"),
            .makeCell = [] { return new QVTeamManagerCell(kCellId); },
            .refreshNotification = QVPageRefreshOfRefreshTeamManagerListNoti,
            .estimatedRowHeight = 100,
            .bottomInset = false,
            .headerStrip = true,
            .rowsBeforeFooter = true};
}
} // namespace

QVTeamManagerListController::QVTeamManagerListController(QObject *parent)
    : PagedListPageOf(managerLook(), parent)
{
}

// On an 812-high notched screen this gives 812 - 88 - 48 = 676, or 680 after a failure.
double QVTeamManagerListController::unlaidHeight(bool failed) const
{
    // Below the navigation area and the pager's bar.
    return platform::Screen::height() - (notchedPhone() ? 88 : 64) - (failed ? 44 : 48);
}

void QVTeamManagerListController::putPlaceholder(bool failed, const QString &message)
{
    if (failed) {
        // The retry closure may outlive this page, so it holds a guarded pointer and does nothing
        // once the page is gone.
        QPointer<QVTeamManagerListController> self(this);
        UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(listTableView(), QVPlaceholderTypeNoNetwork,
                                                                message, [self] {
                                                                    if (self)
                                                                        self->reloadFromPlaceholder();
                                                                });
    } else {
        UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(listTableView(), QVPlaceholderTypeNoRecommend,
                                                                QStringLiteral("暂无数据"), {});
    }
}

platform::TableViewCell *QVTeamManagerListController::cellForRow(platform::TableView *tableView,
                                                                 const platform::IndexPath &indexPath)
{
    // The cast relies on kCellId standing for the cells that makeCell builds in managerLook; both
    // must change together.
    auto *cell = static_cast<QVTeamManagerCell *>(tableView->dequeueReusableCell(kCellId));
    cell->setObjectName(cardName(indexPath.row));
    // A row outside the loaded data gets a cell without new content instead of reading past the
    // end.
    if (indexPath.row >= 0 && size_t(indexPath.row) < rowCount())
        cell->configList(itemAt(indexPath.row));
    QPointer<QVTeamManagerListController> self(this);
    // Set again on every dequeue, so a reused cell reports to the page that shows it now; the team
    // comes from the cell, not from a row number that a reload could shift.
    cell->clickMemberViewBlock = [self](const TeamPtr &team) {
        if (self)
            self->openMembers(team);
    };
    return cell;
}

double QVTeamManagerListController::rowHeight(size_t) const
{
    return QVTeamManagerCell::kRowHeight;
}

void QVTeamManagerListController::openRow(size_t row)
{
    auto *detail = new QVTeamDetailController;
    // The row must be a valid index into dataList(); only the team's id is passed on.
    detail->setTeamId(dataList()[row]->teamId());
    push(detail);
}

void QVTeamManagerListController::openMembers(const TeamPtr &team)
{
    // The cell passes null when it was last configured without a team, and then no page opens.
    if (!team)
        return;
    auto *members = new QVTeamMakeMemberController;
    // The list and both flags are set before the push, so the page has them when it appears.
    members->setDataList(team->membersList());
    members->setIsLeader(team->imLeader());
    members->setIsJoined(team->isJoined());
    push(members);
}
