/*
 * Loads one team by id and shows it as a table with up to two buttons below. viewDidLoad sends the
 * request; its success callback stores the team and stadium, builds the views the first time and
 * then calls configListInfo, which chooses the buttons, header and rows. The table then pulls its
 * cells from m_dataList, whose strings are row kinds. Cancelling posts a refresh notification and
 * leaves the page, while editing pushes the build form with the loaded objects.
 */
#include "teams/organize/QVTeamDetailController.h"

#include "core/account/QVNotificationNames.h"
#include "core/link/QVUdpNetwork.h"
#include "model/QVMapStadiumItem.h"
#include "model/QVTeamDetailItem.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "teams/join/QVTeamMakeMemberController.h"
#include "teams/organize/QVTeamBuildController.h"
#include "teams/organize/QVTeamDetailCell.h"
#include "teams/organize/QVTeamDetailHeadView.h"
#include "teams/organize/QVTeamDetailMemberCell.h"
#include "teams/organize/QVTeamDetailPriceCell.h"
#include "teams/organize/QVTeamDetailTextCell.h"
#include "ui/QVGradientButton.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVHUD.h"
#include "ui/UIViewQVPlaceholderView.h"

#include <limits>

namespace {
constexpr double kToast = 2.0;
constexpr double kSide = 17, kBtnH = 44, kTableGap = 12;

bool notchedPhone()
{
    // A bottom safe-area inset on a phone is taken as the sign of a notch; layoutBottom then lifts
    // the buttons higher.
    return platform::Device::isPhone() && platform::Screen::safeAreaInsets().bottom() > 0;
}

const QString kCell = QStringLiteral("QVTeamDetailCell");
const QString kMemberCell = QStringLiteral("QVTeamDetailMemberCell");
const QString kTextCell = QStringLiteral("QVTeamDetailTextCell");
const QString kPriceCell = QStringLiteral("QVTeamDetailPriceCell");
} // namespace

QVTeamDetailController::QVTeamDetailController(QObject *parent) : platform::ViewController(parent) {}

QVTeamDetailController::Buttons QVTeamDetailController::buttonsFor(const QVTeamDetailItem &team)
{
    // Type 2 teams are never editable here, and can be cancelled only if refunds are enabled.
    const bool assigned = team.teamType() == 2;
    switch (team.status()) {
    case 1:
    case 4:
        // With more than one person in the team neither button is offered, whatever the type.
        if (team.currentNumber() > 1)
            return {};
        if (assigned)
            return {team.isRefundEnable(), false};
        return {true, true};
    case 3:
        // Status 3 never offers cancelling, and the head count plays no part in it.
        return {false, !assigned};
    default:
        return {};
    }
}

void QVTeamDetailController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("teamDetailView"));
    setTitle(QStringLiteral("活动详情"));
    view()->setBackgroundColor(Theme::commonBackgroundColor());
    // The request reads m_teamId at once, so setTeamId must be called before the view loads.
    reqForDetailInfo();
}

void QVTeamDetailController::reqForDetailInfo()
{
    UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(view(), QVPlaceholderTypeLoading, {});
    // The callback uses this without a guard, so it relies on m_requests not calling back once the
    // page is gone.
    m_requests.send(
        kDetailMethod, {{"team_id", m_teamId}},
        [this](uint status, int, const QString &msg, const QJsonValue &data) {
            if (status != 0) {
                // The placeholder's action runs the whole request again, starting with the loading
                // placeholder.
                UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(view(), QVPlaceholderTypeNoNetwork,
                                                                        msg, [this] { reqForDetailInfo(); });
                return;
            }
            UIViewQVPlaceholderView::wp_removePlaceholderView(view());
            m_detailItem = QVTeamDetailItem::jsonMapper().fromJson(data[QStringLiteral("team_info")]);
            // An empty object stands in for a reply that cannot be mapped, because configListInfo
            // and the button rules dereference the team.
            if (!m_detailItem)
                m_detailItem = std::make_shared<QVTeamDetailItem>();
            m_stadiumItem = QVMapStadiumItem::jsonMapper().fromJson(data[QStringLiteral("gym_info")]);
            if (!m_stadiumItem)
                m_stadiumItem = std::make_shared<QVMapStadiumItem>();
            // The views are built on the first successful load only; a later load refills the same
            // table and buttons.
            if (!m_listTableView)
                createUI();
            configListInfo();
        });
}

void QVTeamDetailController::createUI()
{
    auto makeButton = [this](const QString &name, const QString &title) {
        auto *b = new QVGradientButton(view());
        b->setObjectName(name);
        b->setTitle(title);
        b->setTitleFont(platform::Font::systemFont(16));
        b->show();
        return b;
    };
    m_cancelBtn = makeButton(QStringLiteral("cancelBtn"), QStringLiteral("取消组队"));
    m_cancelBtn->setClickedHandler([this] { clickCancelBtn(); });
    m_editBtn = makeButton(QStringLiteral("editBtn"), QStringLiteral("编辑"));
    m_editBtn->setClickedHandler([this] { clickEditBtn(); });

    auto *table = new platform::TableView(platform::TableView::Style::Plain, view());
    table->setObjectName(QStringLiteral("listTableView"));
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorColor(Theme::tableViewSeparatorColor());
    table->setEstimatedRowHeight(100);
    table->setRowHeight(platform::TableView::AutomaticDimension);
    table->setTableFooterView(new platform::View);
    // Each identifier must create the class that cellForRow casts to, since static_cast does not
    // check the type.
    table->registerCell(kCell, [] { return new QVTeamDetailCell(kCell); });
    table->registerCell(kMemberCell, [] { return new QVTeamDetailMemberCell(kMemberCell); });
    table->registerCell(kTextCell, [] { return new QVTeamDetailTextCell(kTextCell); });
    table->registerCell(kPriceCell, [] { return new QVTeamDetailPriceCell(kPriceCell); });
    table->show();
    // Set after both buttons exist: layoutBottom takes a non-null table as the sign that the
    // buttons are there too.
    m_listTableView = table;
    view()->setLayoutHandler([this](platform::View *) { layoutBottom(); });
    layoutBottom();
}

void QVTeamDetailController::configListInfo()
{
    // Two sections of row kinds: 3 is the member row, 7 the text row, 8 the price row, and the
    // rest go to QVTeamDetailCell. cellForRow and didSelectRow read these strings, so a new kind
    // needs a branch there.
    m_dataList = {{"0", "1", "2", "3", "4", "5", "6", "7"}, {"8"}};
    const Buttons shown = buttonsFor(*m_detailItem);
    // Hidden buttons stay in the view tree; none is ever disabled.
    m_cancelBtn->setHidden(!shown.cancel);
    m_editBtn->setHidden(!shown.edit);

    auto *head = new QVTeamDetailHeadView;
    // The header is filled before the table receives it, because its height is measured from the
    // team name.
    head->reloadHeadView(m_detailItem);
    m_listTableView->setTableHeaderSizedByContent(true);
    m_listTableView->setTableHeaderView(head);
    m_tableHeadView = head;

    m_listTableView->setDataSource(this);
    m_listTableView->setDelegate(this);
    // Runs after the buttons are shown or hidden, since the table's height depends on which are
    // visible.
    layoutBottom();
    m_listTableView->reloadData();
}

void QVTeamDetailController::layoutBottom()
{
    if (!m_listTableView)
        return;
    const double w = view()->width(), h = view()->height();
    // On a notched phone 800 high the buttons start at 800 - 43 - 44 = 713, and the table ends 12
    // above, at 701.
    const double btnTop = h - (notchedPhone() ? 43 : 9) - kBtnH;
    const bool cancel = !m_cancelBtn->isHidden(), edit = !m_editBtn->isHidden();
    double tableBottom = h;
    if (cancel && edit) {
        // At width 375 each button gets (375 - 34 - 20) / 2 = 160.5, and the edit button starts at
        // 197.5.
        const double bw = (w - kSide * 2 - 20) / 2;
        m_cancelBtn->setFrame(kSide, btnTop, bw, kBtnH);
        m_editBtn->setFrame(kSide + bw + 20, btnTop, bw, kBtnH);
        tableBottom = btnTop - kTableGap;
    } else if (cancel || edit) {
        (cancel ? m_cancelBtn : m_editBtn)->setFrame(kSide, btnTop, w - kSide * 2, kBtnH);
        tableBottom = btnTop - kTableGap;
    }
    // With no button visible the table reaches the bottom of the view; the height is never
    // negative.
    m_listTableView->setFrame(0, 0, w, std::max(0.0, tableBottom));
}

void QVTeamDetailController::clickCancelBtn()
{
    QVHUD::qv_showVIZMessage(view(), QStringLiteral("取消组队中"));
    // Not tied to the page: a cancel that went through still tells the lists, even when
    // the page has been closed meanwhile.
    QPointer<QVTeamDetailController> self(this);
    QVUdpNetwork::shared().reqWithInterface(
        kExitMethod, {{"team_id", m_teamId}},
        [self](uint status, int, const QString &msg, const QJsonValue &) {
            if (status != 0) {
                if (self)
                    QVHUD::qv_showError(self->view(), msg, kToast);
                return;
            }
            // Posted before the check on self, so the lists hear of the cancel even if the page no
            // longer exists.
            platform::NotificationCenter::defaultCenter().post(QVPageRefreshOfRefreshTeamManagerListNoti);
            if (!self)
                return;
            // The page can also go away while the success message is showing, so the completion
            // tests self again before popping.
            QVHUD::qv_showSuccess(self->view(), QStringLiteral("已取消"), kToast, [self] {
                if (self && self->navigationController())
                    self->navigationController()->popViewController(true);
            });
        });
}

void QVTeamDetailController::clickEditBtn()
{
    // The form edits the page's own copy; after the edit it returns to the lists, past this page.
    auto *build = new QVTeamBuildController;
    build->setBuildType(1);
    build->setDetailItem(m_detailItem);
    build->setStadiumItem(m_stadiumItem);
    if (auto *nav = navigationController())
        nav->pushViewController(build, true);
    else
        delete build;
}

std::optional<int> QVTeamDetailController::numberOfSections(platform::TableView *)
{
    return int(m_dataList.size());
}

int QVTeamDetailController::numberOfRowsInSection(platform::TableView *, int section)
{
    return section >= 0 && section < m_dataList.size() ? int(m_dataList[section].size()) : 0;
}

platform::TableViewCell *QVTeamDetailController::cellForRow(platform::TableView *tableView,
                                                            const platform::IndexPath &indexPath)
{
    // value() returns an empty default for an index out of range, which toUInt turns into 0, the
    // fee row.
    const uint kind = m_dataList.value(indexPath.section).value(indexPath.row).toUInt();
    platform::TableViewCell *out = nullptr;
    if (kind == 8) {
        auto *cell = static_cast<QVTeamDetailPriceCell *>(tableView->dequeueReusableCell(kPriceCell));
        cell->configList(m_detailItem);
        out = cell;
    } else if (kind == 7) {
        auto *cell = static_cast<QVTeamDetailTextCell *>(tableView->dequeueReusableCell(kTextCell));
        cell->configList(m_detailItem);
        out = cell;
    } else if (kind == 3) {
        auto *cell = static_cast<QVTeamDetailMemberCell *>(tableView->dequeueReusableCell(kMemberCell));
        cell->configList(m_detailItem);
        out = cell;
    } else {
        auto *cell = static_cast<QVTeamDetailCell *>(tableView->dequeueReusableCell(kCell));
        cell->configList(m_detailItem, m_stadiumItem, kind);
        out = cell;
    }
    // Set on each use, because a recycled cell still carries the name of the row it showed before.
    out->setObjectName(QStringLiteral("detailRow_%1").arg(kind));
    out->setSeparatorColor(Theme::tableViewSeparatorColor());
    out->setSeparatorInsetLeft(15);
    return out;
}

std::optional<double> QVTeamDetailController::heightForRow(platform::TableView *, const platform::IndexPath &)
{
    return platform::TableView::AutomaticDimension;
}

std::optional<double> QVTeamDetailController::heightForHeaderInSection(platform::TableView *, int)
{
    // For a double, min() is the smallest positive normal value, not the most negative one, so
    // headers take practically no space without being exactly zero.
    return std::numeric_limits<double>::min();
}

std::optional<double> QVTeamDetailController::heightForFooterInSection(platform::TableView *, int)
{
    return 10.0;
}

QWidget *QVTeamDetailController::viewForFooterInSection(platform::TableView *, int)
{
    // Painted in the page's background colour, so the 10-point footer looks like a gap after the
    // section.
    auto *band = new platform::View;
    band->setBackgroundColor(Theme::commonBackgroundColor());
    return band;
}

void QVTeamDetailController::didSelectRow(platform::TableView *tableView,
                                          const platform::IndexPath &indexPath)
{
    // Deselecting comes first, so rows that open nothing lose their highlight too.
    tableView->deselectRow(indexPath, true);
    // Only the member row leads anywhere, and the team must be loaded because it is dereferenced
    // below.
    if (m_dataList.value(indexPath.section).value(indexPath.row) != QLatin1String("3") || !m_detailItem)
        return;
    auto *members = QVTeamMakeMemberController::forTeam(*m_detailItem);
    if (auto *nav = navigationController())
        nav->pushViewController(members, true);
    else
        delete members;
}
