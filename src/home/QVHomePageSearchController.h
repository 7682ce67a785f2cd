/*
 * Keeps the state of one search page: the filters its opener sets, the rows found and the number
 * of the running request. The controller serves as the table's data source and delegate, so
 * m_dataList is the single source of the rows. The setters only store their value and start no
 * search; a new value counts from the next search on.
 */
#pragma once

#include "core/link/RequestScope.h"
#include "model/QVBaseBallItem.h"
#include "model/QVMapStadiumItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "ui/QVSearchBarView.h"

// Venue search by name ("vm.basic.gym" with "gym_name"): results as venue rows; a tap
// opens the venue's detail, or with a picking block hands the venue back and pops.
class QVHomePageSearchController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
    Q_OBJECT
public:
    using SelectStadiumBlock = std::function<void(const std::shared_ptr<QVMapStadiumItem> &)>;

    explicit QVHomePageSearchController(QObject *parent = nullptr);

    std::shared_ptr<QVBaseBallItem> currentBallItem() const { return m_currentBallItem; }
    // Null is allowed: the search then goes by name alone, without ball, place or area.
    void setCurrentBallItem(const std::shared_ptr<QVBaseBallItem> &item) { m_currentBallItem = item; }
    QString currentAreaId() const { return m_currentAreaId; }
    // Used only when a ball item is set too, and only if it reads as a number of at least 1.
    void setCurrentAreaId(const QString &areaId) { m_currentAreaId = areaId; }
    // Once set, a tap on a row no longer opens the venue's detail.
    void setSelectStadiumBlock(SelectStadiumBlock block) { m_selectStadiumBlock = std::move(block); }

    void viewDidLoad() override;
    // Works on the table made in viewDidLoad, so the view must be loaded first.
    void searchWithKey(const QString &key);

    // Null until viewDidLoad has run, as is tableView().
    QVSearchBarView *searchBar() const { return m_searchBar; }
    platform::TableView *tableView() const { return m_tableView; }
    // The next search changes this vector; copy it to keep the rows.
    const std::vector<std::shared_ptr<QVMapStadiumItem>> &dataList() const { return m_dataList; }

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRow(platform::TableView *tableView,
                                       const platform::IndexPath &indexPath) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

private:
    std::shared_ptr<QVBaseBallItem> m_currentBallItem;
    QString m_currentAreaId;
    SelectStadiumBlock m_selectStadiumBlock;
    QPointer<QVSearchBarView> m_searchBar;
    QPointer<platform::TableView> m_tableView;
    std::vector<std::shared_ptr<QVMapStadiumItem>> m_dataList;
    // 0 while no search is running.
    qint32 m_searchReq = 0;
    RequestScope m_requests;
};
