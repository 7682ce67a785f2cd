#include "teams/organize/QVTeamManagerListController.h"

#include "core/account/QVNotificationNames.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/ui/NavigationController.h"
#include "teams/join/QVTeamMakeMemberController.h"
#include "teams/organize/QVTeamDetailController.h"
#include "teams/organize/QVTeamManagerCell.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVPlaceholderView.h"

namespace {
const QString kCellId = QStringLiteral("QVTeamManagerCell");

bool notchedPhone()
{
    return platform::Device::isPhone() && platform::Screen::safeAreaInsets().bottom() > 0;
}
} // namespace

QVTeamManagerListController::QVTeamManagerListController(QObject *parent) : platform::ViewController(parent)
{
}

void QVTeamManagerListController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("teamManagerListView_%1").arg(m_listType));
    view()->setBackgroundColor(Theme::commonBackgroundColor());

    auto *table = new platform::TableView(platform::TableView::Style::Plain, view());
    table->setObjectName(QStringLiteral("listTableView"));
    // The page's own colour, opaque: a scroll moves the painted rows instead of painting them all.
    table->setBackgroundColor(Theme::commonBackgroundColor());
    table->setSeparatorsHidden(true);
    table->setEstimatedRowHeight(100);
    table->setTableFooterView(new platform::View);
    auto *strip = new platform::View;
    strip->setBackgroundColor(Theme::commonBackgroundColor());
    strip->resize(int(platform::Screen::width()), 10);
    table->setTableHeaderView(strip);
    table->registerCell(kCellId, [] { return new QVTeamManagerCell(kCellId); });
    table->setDataSource(this);
    table->setDelegate(this);
    table->setRefreshHandler([this] { reloadFirstPage(); });
    m_listTableView = table;
    view()->setLayoutHandler([this](platform::View *v) {
        if (m_listTableView)
            m_listTableView->setGeometry(v->rect());
    });

    m_pager.setParams({{"officer", QString::number(m_listType)},
                       {"page", QStringLiteral("1")},
                       {"limit", QString::number(QVPagedListLoader::kPageSize)}});
    m_pager.setRequest(
        [this](const Params &paramer, bool isAdd) { reqForListDataWithParamer(paramer, isAdd); });
    reqForListDataWithParamer(m_pager.params(), false);

    platform::NotificationCenter::defaultCenter().addObserver(
        this, QVPageRefreshOfRefreshTeamManagerListNoti,
        [this](const platform::Notification &) { refreshData(); });
}

void QVTeamManagerListController::refreshData()
{
    if (!m_listTableView)
        return;
    m_pager.refresh(m_listTableView);
}

void QVTeamManagerListController::reloadFirstPage()
{
    m_pager.reloadFirstPage();
}

void QVTeamManagerListController::reqForListDataWithParamer(const Params &paramer, bool isAdd)
{
    m_pager.send(paramer, isAdd, [this, isAdd](uint status, const QString &msg, const QJsonValue &data) {
        if (status != 0) {
            QVPagedListLoader::endLoading(m_listTableView);
            if (!isAdd)
                showPlaceholder(true, msg);
            return;
        }
        auto list = QVTeamDetailItem::jsonMapper().listFromJson(data[QStringLiteral("list")]);
        const size_t received = list.size();
        if (isAdd)
            m_dataList.insert(m_dataList.end(), list.begin(), list.end());
        else
            m_dataList = std::move(list);
        // Rows first: a footer set up over the old rows would see their end and
        // ask for a page at once.
        m_listTableView->reloadData();
        isShowTableViewFooterView(received > size_t(QVPagedListLoader::kPageSize - 1));
        if (m_dataList.empty())
            showPlaceholder(false, QString());
    });
}

void QVTeamManagerListController::isShowTableViewFooterView(bool more)
{
    m_pager.updateFooter(m_listTableView, more, m_dataList.size());
}

void QVTeamManagerListController::showPlaceholder(bool failed, const QString &message)
{
    // A page that has not been laid out yet still covers the page below the bar.
    if (view()->width() < 1) {
        const double h = platform::Screen::height() - (notchedPhone() ? 88 : 64) - (failed ? 44 : 48);
        view()->setFrame(0, 0, platform::Screen::width(), h);
        m_listTableView->setGeometry(view()->rect());
    }
    if (failed) {
        QPointer<QVTeamManagerListController> self(this);
        UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(
            m_listTableView, QVPlaceholderTypeNoNetwork, message, [self] {
                if (!self)
                    return;
                self->m_pager.refresh(self->m_listTableView);
            });
    } else {
        UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(m_listTableView, QVPlaceholderTypeNoRecommend,
                                                                QStringLiteral("暂无数据"), {});
    }
}

int QVTeamManagerListController::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_dataList.size());
}

platform::TableViewCell *QVTeamManagerListController::cellForRow(platform::TableView *tableView,
                                                                 const platform::IndexPath &indexPath)
{
    auto *cell = static_cast<QVTeamManagerCell *>(tableView->dequeueReusableCell(kCellId));
    cell->setObjectName(QStringLiteral("teamCard_%1").arg(indexPath.row));
    if (indexPath.row >= 0 && indexPath.row < int(m_dataList.size()))
        cell->configList(m_dataList[size_t(indexPath.row)]);
    QPointer<QVTeamManagerListController> self(this);
    cell->clickMemberViewBlock = [self](const TeamPtr &team) {
        if (self)
            self->openMembers(team);
    };
    return cell;
}

std::optional<double> QVTeamManagerListController::heightForRow(platform::TableView *,
                                                                const platform::IndexPath &)
{
    return QVTeamManagerCell::kRowHeight;
}

void QVTeamManagerListController::didSelectRow(platform::TableView *tableView,
                                               const platform::IndexPath &indexPath)
{
    tableView->deselectRow(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= int(m_dataList.size()))
        return;
    auto *detail = new QVTeamDetailController;
    detail->setTeamId(m_dataList[size_t(indexPath.row)]->teamId());
    if (auto *nav = navigationController())
        nav->pushViewController(detail, true);
    else
        delete detail;
}

void QVTeamManagerListController::openMembers(const TeamPtr &team)
{
    if (!team)
        return;
    auto *members = new QVTeamMakeMemberController;
    members->setDataList(team->membersList());
    members->setIsLeader(team->imLeader());
    members->setIsJoined(team->isJoined());
    if (auto *nav = navigationController())
        nav->pushViewController(members, true);
    else
        delete members;
}
