/*
 * Loads one team, shows it above more teams of the same day, and sends taps on to the join, share,
 * picture, member, route and team pages. The first good detail reply builds the table and the bar;
 * until then neither exists. Each good detail reply replaces the team, empties the list of more
 * teams and asks for their first page again. The table then draws from m_detailItem and m_moreList
 * whenever it is reloaded. Callbacks given to cells and to the bar hold the page weakly, as they
 * may be called after it is gone.
 */
#include "teams/join/QVTeamMakeDetailController.h"

#include "core/link/ReplyData.h"
#include "core/services/QVShareContentItem.h"
#include "core/services/QVShareManager.h"
#include "model/QVPhotoItem.h"
#include "photopicker/PictureViewer.h"
#include "photopicker/QVPhotoPreviewChooseController.h"
#include "platform/Screen.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "teams/join/QVRecommandHeadView.h"
#include "teams/join/QVTeamListParams.h"
#include "teams/join/QVTeamMakeDetailCell.h"
#include "teams/join/QVTeamMakeDetailTextCell.h"
#include "teams/join/QVTeamMakeJoinController.h"
#include "teams/join/QVTeamMakeListCell.h"
#include "teams/join/QVTeamMakeMemberController.h"
#include "teams/join/QVTeamMakeMenuView.h"
#include "teams/join/TeamCardRow.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVHUD.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/list/QVOrderDetailPage.h"
#include "ui/shell/QVControllerPushHelper.h"
#include "ui/shell/Screens.h"

#include <QJsonArray>

namespace {
namespace P = UIViewQVPlaceholderView;
const QString kDetailMethod = QStringLiteral("vm.team.detail");
const QString kListMethod = QStringLiteral("vm.team.list");
const QString kShareMethod = QStringLiteral("vm.team.share");
// Sections that should show no gap answer this near-zero height for their header or footer,
// leaving just the recommendation header with a visible size.
constexpr double kLeast = 0.01;
constexpr double kToast = 2.0;
} // namespace

QVTeamMakeDetailController::QVTeamMakeDetailController(QObject *parent)
    : platform::ViewController(parent), m_pager(kListMethod)
{
    // The pager does not send by itself here: it calls back with the parameters for a page, and
    // the page passes them to reqForListDataWithParamer.
    m_pager.setRequest(
        [this](const Params &paramer, bool isAdd) { reqForListDataWithParamer(paramer, isAdd); });
}

void QVTeamMakeDetailController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("QVTeamMakeDetailController"));
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("羽毛球组队"));
    view()->setLayoutHandler([this](platform::View *) { layoutPage(); });
    reqForDetail();
    // The list request reads these parameters inside the detail reply, so they must be set by the
    // time that reply is handled. value_or replaces only an unset day with today; a day set to an
    // empty string is kept as it is and asks for all days.
    m_pager.setParams({{QStringLiteral("limit"), QString::number(QVTeamListParams::kPageSize)},
                       {QStringLiteral("page"), QStringLiteral("1")},
                       {QStringLiteral("date"), m_reqDate.value_or(QVTeamListParams::today())},
                       {QStringLiteral("ball_id"), QStringLiteral("1")}});
    // This adds to the parameters the pager already holds, so it has to come after setParams.
    QVTeamListParams::addLocationKeys(m_pager.params());
}

// Runs on first load, from the retry page and when the bar's countdown ends. The loading
// placeholder covers the page until the reply either removes it or puts the retry page up.
void QVTeamMakeDetailController::reqForDetail()
{
    P::wp_showPlaceholderViewWithType(view(), QVPlaceholderTypeLoading, std::function<void()>());
    // The newest load wins.
    m_requests.cancel(std::exchange(m_detailReq, 0));
    // The number is kept so that the next call can cancel this request. The reply sets it back to
    // 0, which stands for no request under way, so a finished one is not cancelled later.
    m_detailReq = m_requests.send(
        kDetailMethod, {{QStringLiteral("team_id"), m_teamId}},
        [this](uint status, int, const QString &msg, const QJsonValue &data) {
            m_detailReq = 0;
            // A reply with status 0 but without a filled object also counts as failed. It has no
            // useful message of its own, so a fixed text is shown in place of msg. The team loaded
            // earlier is left untouched.
            if (status != 0 || !ReplyData::isFilledObject(data)) {
                QVOrderDetailPage::showRetry(view(), status != 0 ? msg : ReplyData::kUnusableText,
                                             [this] { reqForDetail(); });
                return;
            }
            // Later replies, such as the one after a countdown, reuse the existing views and
            // refresh their content.
            if (!m_listTableView)
                createUI();
            // The team must be stored before the reload, because the table's row count and cells
            // are read from m_detailItem.
            m_detailItem = QVTeamDetailItem::jsonMapper().fromJson(data);
            m_listTableView->reloadData();
            m_menuView->configMenuView(m_detailItem);
            P::wp_removePlaceholderView(view());
            m_moreList.clear();
            // Rewinding comes before params() is read below, so that a reload after several pages
            // asks for the first page and not for the next one.
            m_pager.rewind();
            reqForListDataWithParamer(m_pager.params(), false);
            std::vector<std::shared_ptr<QVPayTypeItem>> open;
            // Only the open kinds reach the join page: three kinds with one closed leave two. They
            // are gathered aside and moved in at the end, so the old list is replaced as a whole.
            for (const auto &kind : QVPayTypeItem::jsonMapper().listFromJson(data[QStringLiteral("pay_cfg")]))
                if (kind->isOpen())
                    open.push_back(kind);
            m_payTypeList = std::move(open);
        });
}

// Safe to call twice: an existing table makes it return without building a second set of views.
void QVTeamMakeDetailController::createUI()
{
    if (m_listTableView)
        return;
    auto *table = new platform::TableView(platform::TableView::Style::Grouped, view());
    table->setObjectName(QStringLiteral("listTableView"));
    table->setBackgroundColor(Theme::commonBackgroundColor());
    table->setTableFooterView(new platform::View);
    table->setSeparatorsHidden(true);
    table->setAllowsSelection(false);
    table->setEstimatedRowHeight(100);
    table->setRowHeight(platform::TableView::AutomaticDimension);
    // Each identifier is tied here to the class that cellForRow casts to, so a change on one side
    // needs the same change on the other.
    table->registerCell(QVTeamMakeDetailCell::kReuseIdentifier, [] { return new QVTeamMakeDetailCell; });
    table->registerCell(QVTeamMakeDetailTextCell::kReuseIdentifier,
                        [] { return new QVTeamMakeDetailTextCell; });
    table->registerCell(QVTeamMakeListCell::kReuseIdentifier, [] { return new QVTeamMakeListCell; });
    table->setDataSource(this);
    table->setDelegate(this);
    m_listTableView = table;

    auto *menu = new QVTeamMakeMenuView(view());
    menu->setObjectName(QStringLiteral("menuView"));
    // The bar's callbacks capture this weak pointer instead of the bare page and do nothing once
    // the page is destroyed.
    QPointer<QVTeamMakeDetailController> self(this);
    menu->clickShareBtnBlock = [self] {
        if (self)
            self->shareFromBar();
    };
    menu->clickJoinBtnBlock = [self] {
        if (self)
            self->joinFromBar();
    };
    // The whole detail is fetched again, which also restarts the more teams at their first page.
    menu->countTimeoutBlock = [self] {
        if (self)
            self->reqForDetail();
    };
    m_menuView = menu;
    // Qt keeps a child hidden when it is added to a parent that is already visible, so both views
    // are shown explicitly. The layout call is needed too, since the view may have been laid out
    // before they existed.
    table->show();
    menu->show();
    layoutPage();
}

void QVTeamMakeDetailController::layoutPage()
{
    // The view's layout handler is installed before the first reply, so this can run while there
    // is nothing to place.
    if (!m_listTableView || !m_menuView)
        return;
    const double barH = QVTeamMakeMenuView::barHeight();
    const QRect r = view()->rect();
    // The bar takes the bottom strip and the table the rest. With a bar of 60 in a view of 700 the
    // table gets 640; in a view of 40 it gets 0, not a negative height.
    m_menuView->setFrame(0, r.height() - barH, r.width(), barH);
    m_listTableView->setFrame(0, 0, r.width(), std::max(0.0, r.height() - barH));
}

// Fetches one page of more teams. isAdd tells a following page from a fresh start and goes both to
// the pager and to takePage.
void QVTeamMakeDetailController::reqForListDataWithParamer(const Params &paramer, bool isAdd)
{
    m_pager.send(paramer, isAdd, [this, isAdd](uint status, const QString &, const QJsonValue &data) {
        // A failed page ends the loading state and leaves the teams already listed in place.
        if (status != 0) {
            QVPagedListLoader::endLoading(m_listTableView);
            m_listTableView->reloadData();
            return;
        }
        // hasMore and the size handed to the footer are both taken before this page's own team is
        // removed. If a first page brings 10 teams including this one, the footer is told 10 while
        // the table shows 9.
        const bool hasMore = QVPagedListLoader::takePage(
            m_moreList, QVTeamDetailItem::jsonMapper().listFromJson(data[QStringLiteral("list")]), isAdd);
        isShowTableViewFooterView(hasMore);
        // This page's own team is not among the more teams.
        for (auto it = m_moreList.begin(); it != m_moreList.end(); ++it) {
            // erase makes the iterator invalid, so the loop has to end right after it. One removal
            // per page load is made at most.
            if ((*it)->teamId() == m_teamId) {
                m_moreList.erase(it);
                break;
            }
        }
        m_listTableView->reloadData();
    });
}

void QVTeamMakeDetailController::isShowTableViewFooterView(bool hasMore)
{
    m_pager.updateFooter(m_listTableView, hasMore, m_moreList.size());
}

void QVTeamMakeDetailController::joinFromBar()
{
    // A page on no stack has nowhere to push the join page.
    platform::NavigationController *nav = navigationController();
    // The checks run from left to right, so the login helper is asked only once there is a team
    // and a stack to push on. A false answer from it ends the tap here.
    if (!m_detailItem || !nav || !QVControllerPushHelper::presentLoginController(nav))
        return;
    auto *join = new QVTeamMakeJoinController;
    join->setDetailItem(m_detailItem);
    // The join page is given the payment kinds of the latest good detail reply, and both setters
    // run before it is pushed.
    join->setPayTypeList(m_payTypeList);
    nav->pushViewController(join, true);
}

void QVTeamMakeDetailController::shareFromBar()
{
    if (!m_detailItem || !QVControllerPushHelper::presentLoginController(navigationController()))
        return;
    reqForShareInfo();
}

void QVTeamMakeDetailController::reqForShareInfo()
{
    // This method is public and can be called without going through shareFromBar, so it checks for
    // the team again before reading its id.
    if (!m_detailItem)
        return;
    // The message stays up until the reply hides it or an error takes its place.
    QVHUD::qv_showVIZMessage(view(), QStringLiteral("获取分享内容"));
    m_requests.send(
        kShareMethod, {{QStringLiteral("team_id"), m_detailItem->teamId()}},
        [this](uint status, int, const QString &msg, const QJsonValue &data) {
            if (status != 0) {
                QVHUD::qv_showError(view(), msg, kToast);
                return;
            }
            QVHUD::qv_hideHUD(view());
            QVShareContentItem item;
            item.setContentType(5);
            item.setShareTitle(data[QStringLiteral("title")].toString());
            item.setMiniProgramPath(data[QStringLiteral("path")].toString());
            item.setShareUrl(data[QStringLiteral("webpageUrl")].toString());
            QPointer<QVTeamMakeDetailController> self(this);
            // Sharing waits for the picture. The callback owns a copy of item, and it is marked
            // mutable so that the loaded picture can be set on that copy.
            platform::ImageLoader::shared().load(
                QUrl(data[QStringLiteral("imageUrl")].toString()), this,
                [self, item](const platform::ImageLoader::Result &r) mutable {
                    if (!self)
                        return;
                    // Without a picture nothing is shared, even though the title and link have
                    // arrived.
                    if (r.image.isNull()) {
                        QVHUD::qv_showError(self->view(), QStringLiteral("分享图片加载失败"), kToast);
                        return;
                    }
                    item.setBigImage(r.image);
                    QVShareManager::shareWithContent(item, 1, [self](qint64 code, const QString &message) {
                        if (!self)
                            return;
                        // Code 0 is success and 3 gets a fixed failure text. For any other code
                        // the message that came with it is shown.
                        if (code == 0)
                            QVHUD::qv_showSuccess(self->view(), QStringLiteral("分享成功"), kToast);
                        else if (code == 3)
                            QVHUD::qv_showError(self->view(), QStringLiteral("分享失败"), kToast);
                        else
                            QVHUD::qv_showError(self->view(), message, kToast);
                    });
                });
        });
}

void QVTeamMakeDetailController::openPictures(int index, const QStringList &urls)
{
    // An empty list refuses every index, since even 0 is not below its size.
    if (!navigationController() || index < 0 || index >= urls.size())
        return;
    navigationController()->pushViewController(PictureViewer::make(urls, index), true);
}

void QVTeamMakeDetailController::openMembers(const TeamPtr &team)
{
    // The team is dereferenced below, so the null check has to come first.
    if (!team || !navigationController())
        return;
    navigationController()->pushViewController(QVTeamMakeMemberController::forTeam(*team), true);
}

// Single precision moves the point very little: a latitude near 40 falls on steps of about
// 0.000004 degrees, which is less than half a metre.
void QVTeamMakeDetailController::openRoute(const TeamPtr &team)
{
    if (!team || !navigationController())
        return;
    // The coordinate goes through single precision, as the venue record keeps it.
    navigationController()->pushViewController(
        Screens::venueRoute(team->stadiumName(), team->address(),
                            {double(team->latitude().toFloat()), double(team->longitude().toFloat())}),
        true);
}

// Opens a second page of this same class for the tapped team. The day is passed on as it was set,
// so an unset day stays unset and the new page works out today for itself.
void QVTeamMakeDetailController::openTeam(const TeamPtr &team)
{
    if (!team || !navigationController())
        return;
    auto *detail = new QVTeamMakeDetailController;
    detail->setTeamId(team->teamId());
    detail->setReqDate(m_reqDate);
    navigationController()->pushViewController(detail, true);
}

void QVTeamMakeDetailController::joinTeam(const TeamPtr &team)
{
    TeamCardRow::join(this, team);
}

std::optional<int> QVTeamMakeDetailController::numberOfSections(platform::TableView *)
{
    // The second section exists only while there are more teams, so its header disappears together
    // with its rows.
    return m_moreList.empty() ? 1 : 2;
}

int QVTeamMakeDetailController::numberOfRowsInSection(platform::TableView *, int section)
{
    // A loaded team has exactly two rows, the main block and the description; before that there
    // are none.
    if (section == 0)
        return m_detailItem ? 2 : 0;
    return int(m_moreList.size());
}

platform::TableViewCell *QVTeamMakeDetailController::cellForRow(platform::TableView *tableView,
                                                                const platform::IndexPath &ip)
{
    QPointer<QVTeamMakeDetailController> self(this);
    if (ip.section == 0 && ip.row == 0) {
        auto *cell = static_cast<QVTeamMakeDetailCell *>(
            tableView->dequeueReusableCell(QVTeamMakeDetailCell::kReuseIdentifier));
        cell->configList(m_detailItem);
        // The callbacks are set again on each dequeue, so a reused cell does not depend on what it
        // was given before.
        cell->clickStadiumPicBrowserBlock = [self](int index, const QStringList &urls) {
            if (self)
                self->openPictures(index, urls);
        };
        cell->clickMemberViewBlock = [self](const TeamPtr &team) {
            if (self)
                self->openMembers(team);
        };
        cell->clickNavigationBlock = [self](const TeamPtr &team) {
            if (self)
                self->openRoute(team);
        };
        return cell;
    }
    if (ip.section == 0) {
        auto *cell = static_cast<QVTeamMakeDetailTextCell *>(
            tableView->dequeueReusableCell(QVTeamMakeDetailTextCell::kReuseIdentifier));
        // A team without a description shows an empty text.
        cell->configText(m_detailItem ? m_detailItem->describe() : QString());
        // An opened description is taller, so the table is reloaded to take up the new row height.
        cell->clickExpandBlock = [self] {
            if (self && self->m_listTableView)
                self->m_listTableView->reloadData();
        };
        return cell;
    }
    // Rows in this section count from 0 just as m_moreList does, so the row number picks the team.
    // The first card is named moreTeamCell_0.
    return TeamCardRow::dequeue(tableView, ip, QStringLiteral("moreTeamCell_%1").arg(ip.row), m_moreList,
                                this, &QVTeamMakeDetailController::openTeam,
                                &QVTeamMakeDetailController::joinTeam);
}

std::optional<double> QVTeamMakeDetailController::heightForHeaderInSection(platform::TableView *, int section)
{
    return section == 1 ? QVRecommandHeadView::kHeight : kLeast;
}

QWidget *QVTeamMakeDetailController::viewForHeaderInSection(platform::TableView *, int section)
{
    return section == 1 ? new QVRecommandHeadView : nullptr;
}

std::optional<double> QVTeamMakeDetailController::heightForFooterInSection(platform::TableView *, int)
{
    return kLeast;
}
