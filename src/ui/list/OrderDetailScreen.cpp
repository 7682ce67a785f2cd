/*
 * Loads one order by its id and shows it as a three-section table. Loading the view sends the
 * request, so the id has to be set before that. A usable reply is stored in two steps, the order
 * through takeOrder and then the venue, after which the table is built if needed and reloaded.
 * Pulling down, or the retry shown after a failure, runs the same request again. The subclass
 * draws the first two sections and opens the screens that taps lead to.
 */
#include "ui/list/OrderDetailScreen.h"

#include "core/link/ReplyData.h"
#include "platform/ui/NavigationController.h"
#include "ui/UIColorTheme.h"
#include "ui/list/QVCourtOrderDetailCourtCell.h"
#include "ui/list/QVCourtOrderDetailStadiumCell.h"
#include "ui/list/QVOrderDetailPage.h"
#include "ui/shell/QVControllerPushHelper.h"

#include <QJsonObject>

namespace {
constexpr double kFooterHeight = 9;
// The least height a table takes for a section footer: no visible gap.
constexpr double kLeastFooterHeight = 0.01;
// Also the last section: a higher index gets a blank cell, and the lower ones have a visible gap
// below them.
constexpr int kStadiumSection = 2;
} // namespace

OrderDetailScreen::OrderDetailScreen(Config config, QObject *parent)
    : platform::ViewController(parent), m_config(std::move(config))
{
}

void OrderDetailScreen::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setTitle(m_config.title);
    if (!m_config.viewName.isEmpty())
        view()->setObjectName(m_config.viewName);
    view()->setBackgroundColor(Qt::white);
    reqForDetailInfo();
}

void OrderDetailScreen::reqForDetailInfo()
{
    // The id is read at each send, so a later setOrderId takes effect only with the next reload.
    const Params params{{m_config.idKey, m_orderId}};
    m_requests.send(
        m_config.method, params, [this](uint status, int, const QString &msg, const QJsonValue &data) {
            // Ended before the outcome is looked at, so that a failed pull-down stops its spinner
            // too. On the first load there is no table yet.
            if (m_listTableView)
                m_listTableView->endRefreshing();
            if (status != 0) {
                showFailure(msg);
                return;
            }
            // A reply with status 0 can still be unusable. Returning here leaves m_stadiumItem
            // untouched, so the venue on show is not replaced by one from a rejected reply.
            if (!takeOrder(data)) {
                showFailure(ReplyData::kUnusableText);
                return;
            }
            m_stadiumItem =
                QVMapStadiumItem::jsonMapper().fromJson(data.toObject().value(QStringLiteral("gym_info")));
            // The table is made at the first usable reply, so the reload below has something to
            // act on. On later replies this returns at once and the reload alone brings in the new
            // data.
            createUI();
            m_listTableView->reloadData();
        });
}

void OrderDetailScreen::showFailure(const QString &msg)
{
    // After a failed first load there is no table to pull down, so this retry is the way to send
    // the request again.
    QVOrderDetailPage::showRetry(view(), msg, [this] { reqForDetailInfo(); });
}

void OrderDetailScreen::createUI()
{
    if (m_listTableView)
        return;
    auto *table = QVOrderDetailPage::makeTable(view(), m_config.style);
    table->registerCell(QVCourtOrderDetailCourtCell::kReuseIdentifier,
                        [] { return new QVCourtOrderDetailCourtCell; });
    // The subclass registers the cell that its infoCell dequeues later.
    registerInfoCell(table);
    table->registerCell(QVCourtOrderDetailStadiumCell::kReuseIdentifier,
                        [] { return new QVCourtOrderDetailStadiumCell; });
    table->setRefreshHandler([this] { reqForDetailInfo(); });
    table->setDataSource(this);
    table->setDelegate(this);
    m_listTableView = table;
    QVOrderDetailPage::placeTable(view(), table);
}

platform::TableViewCell *OrderDetailScreen::cellForRow(platform::TableView *tableView,
                                                       const platform::IndexPath &ip)
{
    // Only row 0 of sections 0 to 2 exists. Section 3, or row 1 of section 2, gets a blank cell
    // instead of null.
    if (ip.row != 0 || ip.section < 0 || ip.section > kStadiumSection)
        return new platform::TableViewCell(QString());
    if (ip.section == 0) {
        // The cast relies on createUI having registered this identifier with a maker of the same
        // cell type.
        auto *cell = static_cast<QVCourtOrderDetailCourtCell *>(
            tableView->dequeueReusableCell(QVCourtOrderDetailCourtCell::kReuseIdentifier));
        configCourtCell(cell);
        return cell;
    }
    if (ip.section == 1)
        return infoCell(tableView);
    auto *cell = static_cast<QVCourtOrderDetailStadiumCell *>(
        tableView->dequeueReusableCell(QVCourtOrderDetailStadiumCell::kReuseIdentifier));
    cell->configList(m_stadiumItem, stadiumTeamType());
    cell->clickMapBtnBlock = [this] { openRoute(); };
    cell->clickCallBtnBlock = [this] {
        // The venue is looked up at the tap, not when the cell was filled; without one the number
        // is empty.
        QVControllerPushHelper::displayCallWithTel(m_stadiumItem ? m_stadiumItem->telephone() : QString());
    };
    cell->clickImageBlock = [this](const QString &url, int index) { openPicture(url, index); };
    return cell;
}

std::optional<double> OrderDetailScreen::heightForFooterInSection(platform::TableView *, int section)
{
    // Sections 0 and 1 get 9, section 2 gets 0.01.
    return section < kStadiumSection ? kFooterHeight : kLeastFooterHeight;
}

QWidget *OrderDetailScreen::viewForFooterInSection(platform::TableView *, int section)
{
    if (section >= kStadiumSection)
        return nullptr;
    auto *gap = new platform::View;
    gap->setObjectName(QStringLiteral("sectionGap_%1").arg(section));
    gap->setBackgroundColor(Theme::commonBackgroundColor());
    return gap;
}

void OrderDetailScreen::didSelectRow(platform::TableView *tableView, const platform::IndexPath &ip)
{
    // Done before the checks, so the highlight goes even when the tap leads nowhere.
    tableView->deselectRow(ip, true);
    if (ip.section != kStadiumSection || !opensStadium() || !m_stadiumItem || !navigationController())
        return;
    openStadium();
}

void OrderDetailScreen::push(platform::ViewController *vc)
{
    // This takes over vc in both cases: it is pushed or deleted, so a caller must not use it
    // afterwards without knowing that a navigation controller exists.
    if (navigationController())
        navigationController()->pushViewController(vc, true);
    else
        delete vc;
}
