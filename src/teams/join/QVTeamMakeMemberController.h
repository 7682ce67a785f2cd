#pragma once

#include "model/QVTeamDetailItem.h"
#include "model/QVTeamMemberItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <memory>
#include <vector>

// "成员列表": every member of a team with a call button where the viewer may call.
class QVTeamMakeMemberController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit QVTeamMakeMemberController(QObject *parent = nullptr);
    // The page for team's members, as team's viewer sees them.
    static QVTeamMakeMemberController *forTeam(QVTeamDetailItem &team);

    std::vector<std::shared_ptr<QVTeamMemberItem>> dataList() const { return m_dataList; }
    void setDataList(const std::vector<std::shared_ptr<QVTeamMemberItem>> &v) { m_dataList = v; }
    bool isLeader() const { return m_isLeader; }
    void setIsLeader(bool v) { m_isLeader = v; }
    bool isJoined() const { return m_isJoined; }
    void setIsJoined(bool v) { m_isJoined = v; }
    platform::TableView *listTableView() const { return m_listTableView; }

    void viewDidLoad() override;
    void createUI();
    // Calls the member when the rule allows it, else says it cannot.
    void callMember(const std::shared_ptr<QVTeamMemberItem> &item);

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRow(platform::TableView *tableView,
                                       const platform::IndexPath &indexPath) override;

private:
    std::vector<std::shared_ptr<QVTeamMemberItem>> m_dataList;
    bool m_isLeader = false;
    bool m_isJoined = false;
    QPointer<platform::TableView> m_listTableView;
};
