/*
 * Shows a team's members in a table and decides whether a tapped member can be called. forTeam
 * copies the list and the viewer's two flags out of the team, and the table then reads them
 * through the data source methods. m_isLeader goes to the rows to choose which have a button,
 * while m_isJoined is used when a button is tapped. The taps come back from the rows to
 * callMember.
 */
#include "teams/join/QVTeamMakeMemberController.h"

#include "teams/join/QVTeamMakeMemberCell.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVHUD.h"
#include "ui/shell/QVControllerPushHelper.h"

namespace {
const QString kCellId = QStringLiteral("QVTeamMakeMemberCell");
} // namespace

QVTeamMakeMemberController::QVTeamMakeMemberController(QObject *parent) : platform::ViewController(parent) {}

QVTeamMakeMemberController *QVTeamMakeMemberController::forTeam(QVTeamDetailItem &team)
{
    auto *members = new QVTeamMakeMemberController;
    // The setters just store values and do not reload the table, so they have to run before the
    // rows are first asked for.
    members->setDataList(team.membersList());
    members->setIsLeader(team.imLeader());
    members->setIsJoined(team.isJoined());
    return members;
}

void QVTeamMakeMemberController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("成员列表"));
    createUI();
}

void QVTeamMakeMemberController::createUI()
{
    auto *table = new platform::TableView(platform::TableView::Style::Plain, view());
    table->setObjectName(QStringLiteral("listTableView"));
    table->setBackgroundColor(Qt::transparent);
    table->setTableFooterView(new platform::View);
    table->setSeparatorColor(Theme::tableViewSeparatorColor());
    table->setAllowsSelection(false);
    // cellForRow casts dequeued cells to this type without a check, so the creator registered
    // under kCellId has to keep making QVTeamMakeMemberCell.
    table->registerCell(kCellId, [] { return new QVTeamMakeMemberCell(kCellId); });
    table->setDataSource(this);
    table->setDelegate(this);
    m_listTableView = table;
    view()->setLayoutHandler([table](platform::View *v) { table->setFrame(0, 0, v->width(), v->height()); });
    table->setFrame(0, 0, view()->width(), view()->height());
}

void QVTeamMakeMemberController::callMember(const std::shared_ptr<QVTeamMemberItem> &item)
{
    // A row holds its member weakly, so null arrives here if the member is gone by the time of the
    // tap.
    if (!item)
        return;
    // The viewer's leading plays no part here: it only decides which rows have a button.
    if ((item->enableContact() && !item->phone().isEmpty()) || (item->isLeader() && m_isJoined)) {
        QVControllerPushHelper::displayCallWithTel(item->phone());
        return;
    }
    QVHUD::qv_showMessageWithGestureEnable(view(), QStringLiteral("无法拨打对方号码"), 1.2);
}

int QVTeamMakeMemberController::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_dataList.size());
}

platform::TableViewCell *QVTeamMakeMemberController::cellForRow(platform::TableView *tableView,
                                                                const platform::IndexPath &indexPath)
{
    auto *cell = static_cast<QVTeamMakeMemberCell *>(tableView->dequeueReusableCell(kCellId));
    cell->setObjectName(QStringLiteral("memberCell_%1").arg(indexPath.row));
    if (indexPath.row >= 0 && indexPath.row < int(m_dataList.size()))
        cell->configList(m_dataList[size_t(indexPath.row)], m_isLeader);
    // The handler is stored in the cell, which may outlive this controller; the guarded pointer
    // turns a late tap into nothing.
    QPointer<QVTeamMakeMemberController> self(this);
    cell->clickCallBtnBlock = [self](const std::shared_ptr<QVTeamMemberItem> &item) {
        if (self)
            self->callMember(item);
    };
    return cell;
}

std::optional<double> QVTeamMakeMemberController::heightForRow(platform::TableView *,
                                                               const platform::IndexPath &)
{
    return QVTeamMakeMemberCell::kRowHeight;
}
