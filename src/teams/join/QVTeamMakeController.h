/*
 * Ties the day and sport selection to a paged table, with the controller acting as the table's
 * data source and delegate. The selection is kept twice, as items and as text in the pager's
 * parameters, so changeDate and changeBall update both. Views are held by QPointer and stay null
 * until configData first has days, so their accessors can return null before that.
 */
#pragma once

#include "core/link/RequestScope.h"
#include "core/util/Params.h"
#include "model/QVBaseBallItem.h"
#include "model/QVCommonDateItem.h"
#include "model/QVTeamDetailItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "teams/join/QVTeamMakeHeader.h"
#include "ui/QVCommonDateView.h"
#include "ui/list/QVPagedListLoader.h"

#include <QPointer>
#include <memory>
#include <vector>

// The teams tab ("组队"): the open teams of one sport on one day, twenty at a time, under
// a day strip and a sport strip. A login sets it up again with badminton.
class QVTeamMakeController : public platform::ViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate {
    Q_OBJECT
public:
    using TeamPtr = std::shared_ptr<QVTeamDetailItem>;
    explicit QVTeamMakeController(QObject *parent = nullptr);

    void viewDidLoad() override;
    // Runs on load, when a day list arrives and after a login. Once days are known it goes back to
    // the first page.
    void configData();
    void createUI();
    void reqForDateInfo();
    void reqForListDataWithParamer(const Params &paramer, bool isAdd);
    void isShowTableViewFooterView(bool hasMore);

    QVCommonDateView *dateView() const { return m_dateView; }
    QVTeamMakeHeader *headerView() const { return m_headerView; }
    platform::TableView *listTableView() const { return m_listTableView; }
    // Returns a copy: changing it does not affect the next request.
    Params mParamers() const { return m_pager.params(); }
    std::shared_ptr<QVBaseBallItem> currentBallItem() const { return m_currentBallItem; }
    QVCommonDateItemPtr currentDateItem() const { return m_currentDateItem; }
    const std::vector<QVCommonDateItemPtr> &dateList() const { return m_dateList; }
    const std::vector<std::shared_ptr<QVBaseBallItem>> &ballList() const { return m_ballList; }
    const std::vector<TeamPtr> &dataList() const { return m_dataList; }
    bool footerInstalled() const { return m_pager.footerInstalled(); }
    bool footerNoMoreData() const { return m_pager.footerNoMoreData(m_listTableView); }
    int droppedReplies() const { return m_pager.droppedReplies(); }

    // Strip and card actions.
    void changeDate(const QVCommonDateItemPtr &item);
    // Ignores null; otherwise it stores the sport and asks for its first page.
    void changeBall(const std::shared_ptr<QVBaseBallItem> &item);
    void refreshList();
    void openDetail(const TeamPtr &team);
    void joinTeam(const TeamPtr &team);

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;

private:
    void layoutPage();
    QPointer<QVCommonDateView> m_dateView;
    QPointer<QVTeamMakeHeader> m_headerView;
    QPointer<platform::TableView> m_listTableView;
    std::shared_ptr<QVBaseBallItem> m_currentBallItem;
    QVCommonDateItemPtr m_currentDateItem;
    // The vectors hold shared pointers, so a mark set in configData is on the same item objects
    // the strips are given.
    std::vector<QVCommonDateItemPtr> m_dateList;
    std::vector<std::shared_ptr<QVBaseBallItem>> m_ballList;
    std::vector<TeamPtr> m_dataList;
    RequestScope m_requests;
    // Id of the day request under way, 0 when there is none.
    qint32 m_dateReq = 0;
    QVPagedListLoader m_pager;
};
