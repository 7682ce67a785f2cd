#pragma once

#include "core/util/QVJsonMapper.h"
#include "teams/join/QVTeamDetailItem.h"
#include "teams/join/QVTeamMemberItem.h"

#include <QString>
#include <memory>
#include <vector>

// A team order: the places the user took in a team and their payment, with the team.
class QVTeamOrderListItem {
public:
    static const QVJsonMapper<QVTeamOrderListItem> &jsonMapper();

    QString orderId() const { return m_orderId; }
    void setOrderId(const QString &v) { m_orderId = v; }
    QString teamId() const { return m_teamId; }
    void setTeamId(const QString &v) { m_teamId = v; }
    qint32 supplies() const { return m_supplies; }
    void setSupplies(qint32 v) { m_supplies = v; }
    QString payAmount() const { return m_payAmount; }
    void setPayAmount(const QString &v) { m_payAmount = v; }
    qint32 payState() const { return m_payState; }
    void setPayState(qint32 v) { m_payState = v; }
    qint32 numberBoy() const { return m_numberBoy; }
    void setNumberBoy(qint32 v) { m_numberBoy = v; }
    qint32 numberGirl() const { return m_numberGirl; }
    void setNumberGirl(qint32 v) { m_numberGirl = v; }
    std::shared_ptr<QVTeamDetailItem> teamInfoItem() const { return m_teamInfoItem; }
    void setTeamInfoItem(const std::shared_ptr<QVTeamDetailItem> &v) { m_teamInfoItem = v; }
    std::vector<std::shared_ptr<QVTeamMemberItem>> membersList() const { return m_membersList; }
    void setMembersList(const std::vector<std::shared_ptr<QVTeamMemberItem>> &v) { m_membersList = v; }

    // "今天 3月2日 19:00-21:00" of the team's start and end.
    QString displayTime() const;
    // The first member who leads; none when no member does.
    std::shared_ptr<QVTeamMemberItem> leaderItem() const;
    // Fewer than 7 members: all; else the first 6 and a "more" entry.
    std::vector<std::shared_ptr<QVTeamMemberItem>> displayMembersList() const;

private:
    QString m_orderId;
    QString m_teamId;
    qint32 m_supplies = 0;
    QString m_payAmount;
    qint32 m_payState = 0;
    qint32 m_numberBoy = 0;
    qint32 m_numberGirl = 0;
    std::shared_ptr<QVTeamDetailItem> m_teamInfoItem;
    std::vector<std::shared_ptr<QVTeamMemberItem>> m_membersList;
};
