#pragma once

#include "model/QVTeamDetailItem.h"
#include "platform/ui/ListContainerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "ui/list/QVPagedListLoader.h"

#include <QPointer>
#include <memory>
#include <vector>

// One tab of team management: the signed-in user's teams of one kind ("officer" 0 all,
// 1 launched, 2 assigned), 20 a page, with pull-down refresh, load-more and placeholders.
class QVTeamManagerListController : public platform::ViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public platform::ListContainerViewListDelegate {
    Q_OBJECT
public:
    using TeamPtr = std::shared_ptr<QVTeamDetailItem>;
    static inline const QString kListMethod = QStringLiteral("vm.member.team.myList");

    explicit QVTeamManagerListController(QObject *parent = nullptr);

    uint listType() const { return m_listType; }
    void setListType(uint v) { m_listType = v; }
    platform::TableView *listTableView() const { return m_listTableView; }
    const std::vector<TeamPtr> &dataList() const { return m_dataList; }
    Params mParamers() const { return m_pager.params(); }

    void viewDidLoad() override;
    QWidget *listView() override { return view(); }

    void refreshData();
    void reqForListDataWithParamer(const Params &paramer, bool isAdd);
    void isShowTableViewFooterView(bool more);
    bool footerInstalled() const { return m_pager.footerInstalled(); }
    bool footerNoMoreData() const { return m_pager.footerNoMoreData(m_listTableView); }
    int appliedReplies() const { return m_pager.appliedReplies(); }
    int droppedReplies() const { return m_pager.droppedReplies(); }

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRow(platform::TableView *tableView,
                                       const platform::IndexPath &indexPath) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    // The member list of a card's team.
    void openMembers(const TeamPtr &team);

private:
    void reloadFirstPage();
    void showPlaceholder(bool failed, const QString &message);
    uint m_listType = 0;
    QPointer<platform::TableView> m_listTableView;
    std::vector<TeamPtr> m_dataList;
    QVPagedListLoader m_pager{kListMethod};
};
