#pragma once

#include "model/QVTeamDetailItem.h"
#include "platform/ui/TableViewCell.h"
#include "teams/join/QVPeopleCountView.h"

#include <QPointer>
#include <functional>
#include <memory>

// The join page's head-count row: the stepper for the team's prices, gender rule and
// places left; its changes are passed on.
class QVTeamMakeJoinUserCell : public platform::TableViewCell {
    Q_OBJECT
public:
    QVTeamMakeJoinUserCell(const QString &reuseIdentifier,
                           const std::shared_ptr<QVTeamDetailItem> &detailItem, QWidget *parent = nullptr);

    std::shared_ptr<QVTeamDetailItem> detailItem() const { return m_detailItem; }
    QVPeopleCountView *countView() const { return m_countView; }
    std::function<void(int boyCount, int girlCount)> userCountChangedBlock;

    double rowHeight() const;
    void layoutSubviews() override;

private:
    std::shared_ptr<QVTeamDetailItem> m_detailItem;
    QPointer<QVPeopleCountView> m_countView;
};
