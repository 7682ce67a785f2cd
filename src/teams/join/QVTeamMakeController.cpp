/*
 * Finds the days and sports on offer, then pages through the teams of the chosen pair. configData
 * is the hub: with no days it hands over to reqForDateInfo, whose reply fills the lists and calls
 * it back; otherwise it settles the selection, builds the views on first use and asks for the
 * first page. A tap on a strip or a refresh goes through the pager's stored parameters and
 * reqForListDataWithParamer, whose reply updates m_dataList before the table reloads. List
 * requests need the table, so they must not start before createUI has run.
 */
#include "teams/join/QVTeamMakeController.h"

#include "core/account/QVAccountManager.h"
#include "core/account/QVNotificationNames.h"
#include "model/QVHomePageItem.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/ui/NavigationController.h"
#include "teams/join/QVTeamListParams.h"
#include "teams/join/QVTeamMakeDetailController.h"
#include "teams/join/QVTeamMakeHeader.h"
#include "teams/join/QVTeamMakeListCell.h"
#include "teams/join/TeamCardRow.h"
#include "ui/QVCommonDateView.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVPlaceholderView.h"

#include <QJsonObject>

namespace {
namespace P = UIViewQVPlaceholderView;
const QString kListMethod = QStringLiteral("vm.team.list");
const QString kIndexMethod = QStringLiteral("vm.basic.getIndexData");
constexpr double kDateHeight = 55, kBallHeight = 50;

bool homeIndicator()
{
    return platform::Device::isPhone() && platform::Screen::safeAreaInsets().bottom() > 0;
}
} // namespace

QVTeamMakeController::QVTeamMakeController(QObject *parent)
    : platform::ViewController(parent), m_pager(kListMethod)
{
    setTitle(QStringLiteral("组队"));
    // The pager gets this class's own request method, so a load it starts has its reply handled
    // like one started here.
    m_pager.setRequest(
        [this](const Params &paramer, bool isAdd) { reqForListDataWithParamer(paramer, isAdd); });
}

void QVTeamMakeController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("teamMakeView"));
    view()->setBackgroundColor(Theme::commonBackgroundColor());
    view()->setLayoutHandler([this](platform::View *) { layoutPage(); });
    m_ballList = QVAccountManager::allBallList();
    m_dateList = QVAccountManager::allDateList();
    configData();
    // A login reruns configData on the lists already held here; they are read again from
    // QVAccountManager only when a day request is answered.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QVUserDidLoginSuccessNotification, [this](const platform::Notification &) { configData(); });
}

void QVTeamMakeController::configData()
{
    // Nothing below can run without a day: the views are not built and no list is asked for until
    // reqForDateInfo calls back with days.
    if (m_dateList.empty()) {
        reqForDateInfo();
        return;
    }
    // The first badminton item becomes the one marked sport, replacing an earlier choice by the
    // user. If the list has none, m_currentBallItem keeps its value, which is null on the first
    // run.
    for (const auto &ball : m_ballList) {
        if (ball->isBadminton()) {
            for (const auto &other : m_ballList)
                other->setSelected(other == ball);
            m_currentBallItem = ball;
            break;
        }
    }
    // The day the strip shows as current is the one asked for: the first marked day of
    // the shared list, else the all-days item, marked so the strip agrees.
    m_currentDateItem.reset();
    for (const auto &day : m_dateList) {
        if (day && day->selected()) {
            m_currentDateItem = day;
            break;
        }
    }
    if (!m_currentDateItem) {
        // front() exists because an empty list has already returned above.
        m_currentDateItem = m_dateList.front();
        m_currentDateItem->setSelected(true);
    }
    // The strips are null until createUI has run, so this must come before the reloads. Later runs
    // reuse the views and only reload them.
    if (!m_listTableView)
        createUI();
    m_dateView->reloadDateView(m_dateList);
    m_headerView->reloadDateView(m_ballList);

    m_pager.setParams({{QStringLiteral("limit"), QString::number(QVTeamListParams::kPageSize)},
                       {QStringLiteral("page"), QStringLiteral("1")},
                       {QStringLiteral("date"), m_currentDateItem->reqKey()}});
    // Without a sport the request goes out with no ball_id at all, rather than an empty one.
    if (m_currentBallItem)
        m_pager.params().insert(QStringLiteral("ball_id"), m_currentBallItem->ballId());
    // The position is read here and not again when the day or sport changes, so those requests
    // carry the location known at this point.
    QVTeamListParams::addLocationKeys(m_pager.params());
    reqForListDataWithParamer(m_pager.params(), false);
}

void QVTeamMakeController::createUI()
{
    if (m_listTableView)
        return;
    auto *dateView = QVCommonDateView::initWithFrame(QRect(), view());
    dateView->setObjectName(QStringLiteral("dateView"));
    // The callbacks hold a QPointer instead of a bare this, so one that fires after the controller
    // is gone does nothing.
    QPointer<QVTeamMakeController> self(this);
    dateView->setSelectDateBlock([self](const QVCommonDateItemPtr &item) {
        if (self)
            self->changeDate(item);
    });
    m_dateView = dateView;

    auto *header = new QVTeamMakeHeader(view());
    header->setObjectName(QStringLiteral("headerView"));
    header->setBackgroundColor(Theme::commonBackgroundColor());
    header->clickChangeBallBlock = [self](const std::shared_ptr<QVBaseBallItem> &item) {
        if (self)
            self->changeBall(item);
    };
    m_headerView = header;

    auto *table = new platform::TableView(platform::TableView::Style::Plain, view());
    table->setObjectName(QStringLiteral("listTableView"));
    table->setBackgroundColor(Theme::commonBackgroundColor());
    table->setTableFooterView(new platform::View);
    table->setSeparatorsHidden(true);
    table->setAllowsSelection(false);
    table->setEstimatedRowHeight(100);
    // Every card is one height: measuring each row would make a card for every row of
    // the list again on every arriving page.
    table->setRowHeight(QVTeamMakeListCell::kHeight);
    // Lets the last card scroll 49 clear of the bottom edge, or 83 where homeIndicator() is true.
    table->setContentInset(QMarginsF(0, 0, 0, homeIndicator() ? 83 : 49));
    table->registerCell(QVTeamMakeListCell::kReuseIdentifier, [] { return new QVTeamMakeListCell; });
    table->setDataSource(this);
    table->setDelegate(this);
    table->setRefreshHandler([self] {
        if (self)
            self->refreshList();
    });
    m_listTableView = table;
    // Qt leaves a child hidden when it is added to a parent already on screen, and createUI can
    // run as late as the day reply, so each view is shown explicitly.
    dateView->show();
    header->show();
    table->show();
    layoutPage();
}

// Stacks day strip, sport strip and table. It can run before createUI, hence the null checks. In a
// view 700 high the table starts at 55 + 50 = 105 and gets 595; a view shorter than 105 gives it
// 0, not a negative height.
void QVTeamMakeController::layoutPage()
{
    const QRect r = view()->rect();
    if (m_dateView)
        m_dateView->setFrame(0, 0, r.width(), kDateHeight);
    if (m_headerView)
        m_headerView->setFrame(0, kDateHeight, r.width(), kBallHeight);
    if (m_listTableView)
        m_listTableView->setFrame(0, kDateHeight + kBallHeight, r.width(),
                                  std::max(0.0, r.height() - kDateHeight - kBallHeight));
}

void QVTeamMakeController::reqForDateInfo()
{
    Params p{{QStringLiteral("date"), QVTeamListParams::today()},
             {QStringLiteral("page"), QStringLiteral("1")},
             {QStringLiteral("limit"), QString::number(QVTeamListParams::kPageSize)}};
    QVTeamListParams::addLocationKeys(p);
    // Cancels an earlier day request and clears its id in one step, so that two replies do not
    // both set up the page.
    m_requests.cancel(std::exchange(m_dateReq, 0));
    auto retry = [this] {
        P::wp_removePlaceholderView(view());
        reqForDateInfo();
    };
    m_dateReq = m_requests.send(
        kIndexMethod, p, [this, retry](uint status, int, const QString &msg, const QJsonValue &data) {
            m_dateReq = 0;
            if (status != 0) {
                // The placeholder covers the whole view, not the table, because the table may not
                // exist yet.
                P::wp_showPlaceholderViewWithType(view(), QVPlaceholderTypeNoNetwork, msg, retry);
                return;
            }
            // The shared lists are filled first and read back below. If the reply can't be mapped
            // they stay as they were, and the check that follows judges what they already hold.
            if (auto home = QVHomePageItem::jsonMapper().fromJson(data)) {
                QVAccountManager::setupHomePageData(data.toObject());
                QVAccountManager::setupAllDateList(home->dateList());
            }
            // This check also stops a loop: configData with an empty day list would send the same
            // request again at once.
            if (QVAccountManager::allDateList().empty()) {
                P::wp_showPlaceholderViewWithType(view(), QVPlaceholderTypeNoData, QStringLiteral("暂无数据"),
                                                  retry);
                return;
            }
            m_ballList = QVAccountManager::allBallList();
            m_dateList = QVAccountManager::allDateList();
            configData();
        });
}

// With isAdd false the reply replaces the rows, with true it extends them. An old placeholder is
// taken off before sending so that it does not cover the new result.
void QVTeamMakeController::reqForListDataWithParamer(const Params &paramer, bool isAdd)
{
    P::wp_removePlaceholderView(m_listTableView);
    m_pager.send(paramer, isAdd, [this, isAdd](uint status, const QString &msg, const QJsonValue &data) {
        // A failure leaves m_dataList alone. Only a failed first page shows a placeholder; a
        // failed further page just ends the loading, since rows are already on show.
        if (status != 0) {
            QVPagedListLoader::endLoading(m_listTableView);
            if (!isAdd)
                QVPagedListLoader::showPlaceholder(m_listTableView, true, msg, [this, isAdd] {
                    P::wp_removePlaceholderView(m_listTableView);
                    // The parameters are read when retry is tapped, so it asks for the day and
                    // sport chosen by then.
                    reqForListDataWithParamer(m_pager.params(), isAdd);
                });
            return;
        }
        // The page is merged before the footer is updated, because the footer call passes on the
        // new row count.
        const bool hasMore = QVPagedListLoader::takePage(
            m_dataList, QVTeamDetailItem::jsonMapper().listFromJson(data[QStringLiteral("list")]), isAdd);
        isShowTableViewFooterView(hasMore);
        if (m_dataList.empty())
            QVPagedListLoader::showPlaceholder(m_listTableView, false, QString(), [this] {
                P::wp_removePlaceholderView(m_listTableView);
                reqForListDataWithParamer(m_pager.params(), false);
            });
        // Reloads for an empty result too, so the cards of the previous day or sport go away.
        m_listTableView->reloadData();
    });
}

void QVTeamMakeController::isShowTableViewFooterView(bool hasMore)
{
    m_pager.updateFooter(m_listTableView, hasMore, m_dataList.size());
}

void QVTeamMakeController::changeDate(const QVCommonDateItemPtr &item)
{
    if (!item)
        return;
    m_currentDateItem = item;
    m_pager.params()[QStringLiteral("date")] = item->reqKey();
    // Rewinding before the send makes the new day start at its first page instead of the page
    // reached for the old one.
    m_pager.rewind();
    reqForListDataWithParamer(m_pager.params(), false);
}

void QVTeamMakeController::changeBall(const std::shared_ptr<QVBaseBallItem> &item)
{
    if (!item)
        return;
    m_currentBallItem = item;
    m_pager.params()[QStringLiteral("ball_id")] = item->ballId();
    m_pager.rewind();
    reqForListDataWithParamer(m_pager.params(), false);
}

void QVTeamMakeController::refreshList()
{
    m_pager.rewind();
    reqForListDataWithParamer(m_pager.params(), false);
}

void QVTeamMakeController::openDetail(const TeamPtr &team)
{
    // Checked before the detail is created, so without a navigation controller no unowned object
    // is left behind.
    if (!team || !navigationController())
        return;
    auto *detail = new QVTeamMakeDetailController;
    detail->setTeamId(team->teamId());
    // The detail gets the day key the list was asked with, so both speak of the same day.
    detail->setReqDate(m_currentDateItem ? m_currentDateItem->reqKey() : QString());
    navigationController()->pushViewController(detail, true);
}

void QVTeamMakeController::joinTeam(const TeamPtr &team)
{
    TeamCardRow::join(this, team);
}

int QVTeamMakeController::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_dataList.size());
}

platform::TableViewCell *QVTeamMakeController::cellForRow(platform::TableView *tableView,
                                                          const platform::IndexPath &ip)
{
    return TeamCardRow::dequeue(tableView, ip, QStringLiteral("teamCard_%1").arg(ip.row), m_dataList, this,
                                &QVTeamMakeController::openDetail, &QVTeamMakeController::joinTeam);
}
