/*
 * Declares the page for one team, which is its own table's data source and delegate. A caller sets
 * the team id, and if wanted the day, before the view loads, since loading sends the detail
 * request at once. The detail reply then fills the team, the payment kinds and, through the pager,
 * the list of more teams. The getters expose that state, and the table and bar getters answer null
 * until the first good reply has built them.
 */
#pragma once

#include "core/link/RequestScope.h"
#include "core/services/QVPayTypeItem.h"
#include "core/util/Params.h"
#include "model/QVTeamDetailItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "teams/join/QVTeamMakeMenuView.h"
#include "ui/list/QVPagedListLoader.h"

#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// "羽毛球组队": one team's main block and description, more badminton teams of the day
// below, and the join bar with share, join and the sign-up countdown.
class QVTeamMakeDetailController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
    Q_OBJECT
public:
    using TeamPtr = std::shared_ptr<QVTeamDetailItem>;
    explicit QVTeamMakeDetailController(QObject *parent = nullptr);

    QString teamId() const { return m_teamId; }
    // Only stores the id. A page already on screen shows the new team after reqForDetail is
    // called.
    void setTeamId(const QString &id) { m_teamId = id; }
    // The day of the more teams ("yyyy-MM-dd", "" for all days); none means today.
    std::optional<QString> reqDate() const { return m_reqDate; }
    // Read once, when the view loads and the list parameters are built; a later change reaches
    // only the pages opened through openTeam.
    void setReqDate(const std::optional<QString> &d) { m_reqDate = d; }

    TeamPtr detailItem() const { return m_detailItem; }
    const std::vector<TeamPtr> &moreList() const { return m_moreList; }
    Params moreParamer() const { return m_pager.params(); }
    std::vector<std::shared_ptr<QVPayTypeItem>> payTypeList() const { return m_payTypeList; }
    platform::TableView *listTableView() const { return m_listTableView; }
    QVTeamMakeMenuView *menuView() const { return m_menuView; }
    bool footerInstalled() const { return m_pager.footerInstalled(); }
    int droppedReplies() const { return m_pager.droppedReplies(); }

    void viewDidLoad() override;
    // May be repeated: a new call cancels the one still under way.
    void reqForDetail();
    void createUI();
    // With isAdd false the page starts the list afresh, with true it continues it.
    void reqForListDataWithParamer(const Params &paramer, bool isAdd);
    void isShowTableViewFooterView(bool hasMore);
    void reqForShareInfo();

    // The cells' and the bar's actions.
    void joinFromBar();
    void shareFromBar();
    void openPictures(int index, const QStringList &urls);
    void openMembers(const TeamPtr &team);
    void openRoute(const TeamPtr &team);
    void openTeam(const TeamPtr &team);
    void joinTeam(const TeamPtr &team);

    // Table.
    std::optional<int> numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(platform::TableView *tableView, int section) override;
    std::optional<double> heightForFooterInSection(platform::TableView *tableView, int section) override;

private:
    void layoutPage();
    QString m_teamId;
    std::optional<QString> m_reqDate;
    // Null until a detail reply succeeds. It is replaced and not edited, so cells and pushed pages
    // holding the earlier record keep it alive.
    TeamPtr m_detailItem;
    // This page's own team is taken out after each good list reply.
    std::vector<TeamPtr> m_moreList;
    std::vector<std::shared_ptr<QVPayTypeItem>> m_payTypeList;
    // The view is the parent of both widgets; these pointers only watch them.
    QPointer<platform::TableView> m_listTableView;
    QPointer<QVTeamMakeMenuView> m_menuView;
    RequestScope m_requests;
    // 0 means that no detail request is waiting for its reply.
    qint32 m_detailReq = 0;
    // The more teams' paging; a reload makes the replies of older loads stale.
    QVPagedListLoader m_pager;
};
