/*
 * Runs a venue search page: a search bar above a table of results. Each edit of the text, and the
 * bar's done action, goes to searchWithKey, which cancels the running request and asks for the
 * first 20 matches. The reply replaces m_dataList and reloads the table, whose rows are read from
 * that list by index. m_currentBallItem narrows the request and is handed on to the page a row
 * opens, so it has to be set before the search it should affect.
 */
#include "home/QVHomePageSearchController.h"

#include "booking/grid/QVCourtSelectController.h"
#include "core/services/QVLocationManager.h"
#include "platform/ui/NavigationController.h"
#include "ui/QVSearchBarView.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/list/QVStadiumListCell.h"
#include "venues/detail/QVStadiumDetailController.h"

#include <QJsonArray>
#include <QJsonObject>

QVHomePageSearchController::QVHomePageSearchController(QObject *parent) : platform::ViewController(parent) {}

// Builds the views once. Nothing is requested here: the table stays empty until the search bar
// reports some text.
void QVHomePageSearchController::viewDidLoad()
{
    view()->setObjectName(QStringLiteral("QVHomePageSearchController"));
    view()->setBackgroundColor(Theme::commonBackgroundColor());
    setTitle(QStringLiteral("搜索场馆"));
    m_searchBar = new QVSearchBarView(QRect(), view());
    m_searchBar->setObjectName(QStringLiteral("searchBar"));
    m_searchBar->setPlaceholder(QStringLiteral("搜索场馆名称"));
    m_searchBar->setBarBackgroundColor(RZAdd::colorWithHexString(QStringLiteral("#EDEDED")));
    m_searchBar->setBarCornerRadius(4);
    // The blocks below are kept by the views, so they hold the controller through a QPointer and
    // do nothing once it is gone.
    QPointer<QVHomePageSearchController> self(this);
    m_searchBar->textDidChangedBlock = [self](const QString &text) {
        if (self)
            self->searchWithKey(text);
    };
    // Done repeats the search even when the text has not changed, so the user can send a failed
    // search again without editing it.
    m_searchBar->textDidClickDoneBlock = [self](const QString &text) {
        if (self)
            self->searchWithKey(text);
    };
    m_tableView = new platform::TableView(platform::TableView::Style::Plain, view());
    m_tableView->setObjectName(QStringLiteral("searchTableView"));
    m_tableView->setSeparatorsHidden(true);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // The bar takes y 10 to 46 and the table starts at 56. In a view 375 wide the bar is 343 wide;
    // in one only 40 high the table gets height 0 instead of -16.
    view()->setLayoutHandler([self](platform::View *v) {
        if (!self)
            return;
        self->m_searchBar->setGeometry(16, 10, v->width() - 32, 36);
        self->m_tableView->setGeometry(0, 56, v->width(), std::max(0, v->height() - 56));
    });
    m_searchBar->inputViewBecomeFirstResponder();
}

// Trims the key, so a text of spaces counts as empty. Any earlier request and placeholder go
// first, whichever way the search then ends.
void QVHomePageSearchController::searchWithKey(const QString &key)
{
    const QString name = key.trimmed();
    // The number is set to 0 before the cancel call. Without the cancel, a slow reply to an older
    // text could replace the list of a newer one.
    m_requests.cancel(std::exchange(m_searchReq, 0));
    UIViewQVPlaceholderView::wp_removePlaceholderView(m_tableView);
    // An empty text shows an empty table with no placeholder and sends nothing.
    if (name.isEmpty()) {
        m_dataList.clear();
        m_tableView->reloadData();
        return;
    }
    Params p{{QStringLiteral("search_list_tag"), QStringLiteral("0")},
             {QStringLiteral("gym_name"), name},
             {QStringLiteral("page"), QStringLiteral("1")},
             {QStringLiteral("limit"), QStringLiteral("20")}};
    // Place and area are sent only together with a ball item; without one the search goes by name
    // alone.
    if (m_currentBallItem) {
        p.insert(QStringLiteral("ball_id"), m_currentBallItem->ballId());
        QVLocationManager &m = QVLocationManager::shared();
        // Six fixed decimals keep the coordinates out of exponent form: 120.5 is sent as
        // "120.500000".
        if (m.enableDistance()) {
            p.insert(QStringLiteral("longitude"), QString::number(m.longitude(), 'f', 6));
            p.insert(QStringLiteral("latitude"), QString::number(m.latitude(), 'f', 6));
            p.insert(QStringLiteral("province_id"), m.provinceId());
            p.insert(QStringLiteral("city_id"), m.cityId());
        }
        // toInt gives 0 for an empty or non-numeric id, so such ids, like "0", leave the area
        // filter out.
        if (m_currentAreaId.toInt() >= 1)
            p.insert(QStringLiteral("area_id"), m_currentAreaId);
    }
    m_searchReq =
        m_requests.send(QStringLiteral("vm.basic.gym"), p,
                        [this](uint status, int, const QString &msg, const QJsonValue &data) {
                            // The request is over, so the next search must not try to cancel it by
                            // its old number.
                            m_searchReq = 0;
                            // On failure only the placeholder with the server's message is added;
                            // m_dataList keeps the rows of the search before.
                            if (status != 0) {
                                UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(
                                    m_tableView, QVPlaceholderTypeNoNetwork, msg, std::function<void()>());
                                return;
                            }
                            m_dataList = QVMapStadiumItem::jsonMapper().listFromJson(
                                data.toObject().value(QStringLiteral("list")));
                            if (m_dataList.empty())
                                UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(
                                    m_tableView, QVPlaceholderTypeNoSearchResult, QStringLiteral("暂无数据"),
                                    std::function<void()>());
                            m_tableView->reloadData();
                        });
}

int QVHomePageSearchController::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_dataList.size());
}

platform::TableViewCell *QVHomePageSearchController::cellForRow(platform::TableView *tableView,
                                                                const platform::IndexPath &indexPath)
{
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // class; either way a new one is made.
    auto *cell = qobject_cast<QVStadiumListCell *>(
        tableView->dequeueReusableCell(QVStadiumListCell::kReuseIdentifier));
    if (!cell)
        cell = new QVStadiumListCell;
    cell->configList(m_dataList.at(size_t(indexPath.row)),
                     m_currentBallItem ? m_currentBallItem->ballId() : QString());
    QPointer<QVHomePageSearchController> self(this);
    // Set again on every call because cells are reused. The block takes the venue as its argument
    // instead of remembering the row, which may stand for another venue after a reload.
    cell->setClickReserveCourtBtn([self](const std::shared_ptr<QVMapStadiumItem> &item) {
        if (!self || !self->navigationController() || !item)
            return;
        auto *grid = new QVCourtSelectController;
        grid->setStadiumItem(item);
        grid->setCurrentBallItem(self->m_currentBallItem);
        self->navigationController()->pushViewController(grid, true);
    });
    return cell;
}

std::optional<double> QVHomePageSearchController::heightForRow(platform::TableView *,
                                                               const platform::IndexPath &)
{
    return QVStadiumListCell::kHeight;
}

void QVHomePageSearchController::didSelectRow(platform::TableView *tableView,
                                              const platform::IndexPath &indexPath)
{
    tableView->deselectRow(indexPath, true);
    // The cast turns a negative row into a huge number, so this one test covers both ends of the
    // range.
    if (size_t(indexPath.row) >= m_dataList.size() || !navigationController())
        return;
    // A copy of the shared pointer, so the venue stays alive even if the block below changes the
    // list.
    const auto item = m_dataList.at(size_t(indexPath.row));
    if (m_selectStadiumBlock) {
        // Called through a copy, so the block may replace m_selectStadiumBlock without destroying
        // itself while it runs.
        auto block = m_selectStadiumBlock;
        block(item);
        // Asked again because the block may itself have changed the navigation.
        if (navigationController())
            navigationController()->popViewController(true);
        return;
    }
    auto *detail = new QVStadiumDetailController;
    detail->setStadiumId(item->stadiumId());
    detail->setCurrentBallItem(m_currentBallItem);
    navigationController()->pushViewController(detail, true);
}
