#pragma once

#include "core/services/QVPayTypeItem.h"
#include "platform/ui/ViewController.h"
#include "teams/join/QVTeamDetailItem.h"

#include <memory>
#include <vector>

// The join-and-pay page of a team. For now it keeps what its opener hands in and shows the
// team's name; joining and paying come with the join page itself.
class QVTeamMakeJoinController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVTeamMakeJoinController(QObject *parent = nullptr);

    std::shared_ptr<QVTeamDetailItem> detailItem() const { return m_detailItem; }
    void setDetailItem(const std::shared_ptr<QVTeamDetailItem> &v) { m_detailItem = v; }
    // The team's open payment kinds, none preselected; empty: the page loads them itself.
    std::vector<std::shared_ptr<QVPayTypeItem>> payTypeList() const { return m_payTypeList; }
    void setPayTypeList(const std::vector<std::shared_ptr<QVPayTypeItem>> &v) { m_payTypeList = v; }

    void viewDidLoad() override;

private:
    std::shared_ptr<QVTeamDetailItem> m_detailItem;
    std::vector<std::shared_ptr<QVPayTypeItem>> m_payTypeList;
};
