#pragma once

#include "core/util/QVJsonMapper.h"
#include "model/QVTeamDetailItem.h"
#include "model/QVTeamMemberItem.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// A team order: the places the user took in a team, what they pay and how far the order
// has got, with the team and its members. Derived texts are built on first read and kept.
class QVTeamOrderListItem {
public:
    static const QVJsonMapper<QVTeamOrderListItem> &jsonMapper();

    // States named by the lists and their counters; others come only with the server's text.
    enum State : quint64 { NotStarted = 1, OnGoing = 2, ToEvaluate = 3, Unpaid = 6 };

    QString orderId() const { return m_orderId; }
    void setOrderId(const QString &v) { m_orderId = v; }
    QString teamId() const { return m_teamId; }
    void setTeamId(const QString &v) { m_teamId = v; }
    QString teamName() const { return m_teamName; }
    void setTeamName(const QString &v) { m_teamName = v; }
    QString createUid() const { return m_createUid; }
    void setCreateUid(const QString &v) { m_createUid = v; }
    QString startTime() const { return m_startTime; }
    void setStartTime(const QString &v) { m_startTime = v; }
    QString endTime() const { return m_endTime; }
    void setEndTime(const QString &v) { m_endTime = v; }
    QString stadiumId() const { return m_stadiumId; }
    void setStadiumId(const QString &v) { m_stadiumId = v; }
    QString stadiumName() const { return m_stadiumName; }
    void setStadiumName(const QString &v) { m_stadiumName = v; }
    QString placeId() const { return m_placeId; }
    void setPlaceId(const QString &v) { m_placeId = v; }
    QString placeName() const { return m_placeName; }
    void setPlaceName(const QString &v) { m_placeName = v; }
    QString ballId() const { return m_ballId; }
    void setBallId(const QString &v) { m_ballId = v; }
    QString ballName() const { return m_ballName; }
    void setBallName(const QString &v) { m_ballName = v; }
    QString courtCode() const { return m_courtCode; }
    void setCourtCode(const QString &v) { m_courtCode = v; }
    qint32 supplies() const { return m_supplies; }
    void setSupplies(qint32 v) { m_supplies = v; }
    QString maxNumber() const { return m_maxNumber; }
    void setMaxNumber(const QString &v) { m_maxNumber = v; }
    quint64 status() const { return m_status; }
    void setStatus(quint64 v) { m_status = v; }
    QString statusName() const { return m_statusName; }
    void setStatusName(const QString &v) { m_statusName = v; }
    QString applyTime() const { return m_applyTime; }
    void setApplyTime(const QString &v) { m_applyTime = v; }
    QString applyEndTime() const { return m_applyEndTime; }
    void setApplyEndTime(const QString &v) { m_applyEndTime = v; }
    qint32 payRemainingTime() const { return m_payRemainingTime; }
    void setPayRemainingTime(qint32 v) { m_payRemainingTime = v; }
    QString amount() const { return m_amount; }
    void setAmount(const QString &v) { m_amount = v; }
    QString discountAmount() const { return m_discountAmount; }
    void setDiscountAmount(const QString &v) { m_discountAmount = v; }
    QString cardPayAmount() const { return m_cardPayAmount; }
    void setCardPayAmount(const QString &v) { m_cardPayAmount = v; }
    QString payAmount() const { return m_payAmount; }
    void setPayAmount(const QString &v) { m_payAmount = v; }
    qint32 numberBoy() const { return m_numberBoy; }
    void setNumberBoy(qint32 v) { m_numberBoy = v; }
    qint32 numberGirl() const { return m_numberGirl; }
    void setNumberGirl(qint32 v) { m_numberGirl = v; }
    std::shared_ptr<QVTeamDetailItem> teamInfoItem() const { return m_teamInfoItem; }
    void setTeamInfoItem(const std::shared_ptr<QVTeamDetailItem> &v) { m_teamInfoItem = v; }
    std::vector<std::shared_ptr<QVTeamMemberItem>> membersList() const { return m_membersList; }
    void setMembersList(const std::vector<std::shared_ptr<QVTeamMemberItem>> &v) { m_membersList = v; }

    // The first member who leads, kept once found; looked for again while there is none.
    std::shared_ptr<QVTeamMemberItem> leaderItem() const;
    // Fewer than 7 members: all; else the first 6 and a "more" entry.
    std::vector<std::shared_ptr<QVTeamMemberItem>> displayMembersList() const;
    // "明天 5月4日 19:00-21:00" of the order's start and end (the team's when the order
    // carries none).
    QString displayTime() const;
    QString memberInfoText() const;       // "4人(男3名，女1名)"
    QString detailMemberInfoText() const; // "(男3名，女1名)"
    // The signed-in user leads the team / is among its members; nobody signed in is neither.
    bool imLeader() const;
    bool isJoined() const;

private:
    QString m_orderId;
    QString m_teamId;
    QString m_teamName;
    QString m_createUid;
    QString m_startTime;
    QString m_endTime;
    QString m_stadiumId;
    QString m_stadiumName;
    QString m_placeId;
    QString m_placeName;
    QString m_ballId;
    QString m_ballName;
    QString m_courtCode;
    qint32 m_supplies = 0;
    QString m_maxNumber;
    quint64 m_status = 0;
    QString m_statusName;
    QString m_applyTime;
    QString m_applyEndTime;
    qint32 m_payRemainingTime = 0;
    QString m_amount;
    QString m_discountAmount;
    QString m_cardPayAmount;
    QString m_payAmount;
    qint32 m_numberBoy = 0;
    qint32 m_numberGirl = 0;
    std::shared_ptr<QVTeamDetailItem> m_teamInfoItem;
    std::vector<std::shared_ptr<QVTeamMemberItem>> m_membersList;

    mutable std::shared_ptr<QVTeamMemberItem> m_leaderItem;
    mutable std::optional<std::vector<std::shared_ptr<QVTeamMemberItem>>> m_displayMembersList;
    mutable QString m_displayTime;
    mutable QString m_memberInfoText;
    mutable QString m_detailMemberInfoText;
};
