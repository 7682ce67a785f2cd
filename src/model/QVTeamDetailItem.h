/*
 * Keeps a team's data in plain members next to the results derived from them. Raw values come in
 * through the mapper or the setters, and the derived methods read them on demand. Setters leave
 * stored results as they are, so the data should be complete before the first derived read. Lists
 * are returned by value but hold shared pointers, so a change to an entry shows in each list that
 * contains it.
 */
#pragma once

#include "core/util/QVJsonMapper.h"
#include "model/QVCommonTagItem.h"
#include "model/QVTeamMemberItem.h"
#include "model/QVTeamMyApplyInfoItem.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// A pick-up team: venue, sport, court, times, fees, head counts, rules, state, members and
// the signed-in user's application, with the derived values the team views show.
class QVTeamDetailItem {
public:
    static const QVJsonMapper<QVTeamDetailItem> &jsonMapper();

    QString teamId() const { return m_teamId; }
    void setTeamId(const QString &v) { m_teamId = v; }
    QString createUid() const { return m_createUid; }
    void setCreateUid(const QString &v) { m_createUid = v; }
    uint teamType() const { return m_teamType; }
    void setTeamType(uint v) { m_teamType = v; }
    QString orderId() const { return m_orderId; }
    void setOrderId(const QString &v) { m_orderId = v; }
    QString stadiumId() const { return m_stadiumId; }
    void setStadiumId(const QString &v) { m_stadiumId = v; }
    QString stadiumName() const { return m_stadiumName; }
    void setStadiumName(const QString &v) { m_stadiumName = v; }
    QStringList stadiumGalleryList() const { return m_stadiumGalleryList; }
    void setStadiumGalleryList(const QStringList &v) { m_stadiumGalleryList = v; }
    QString stadiumNotice() const { return m_stadiumNotice; }
    void setStadiumNotice(const QString &v) { m_stadiumNotice = v; }
    QString ballId() const { return m_ballId; }
    void setBallId(const QString &v) { m_ballId = v; }
    QString ballName() const { return m_ballName; }
    void setBallName(const QString &v) { m_ballName = v; }
    QString placeId() const { return m_placeId; }
    void setPlaceId(const QString &v) { m_placeId = v; }
    QString placeName() const { return m_placeName; }
    void setPlaceName(const QString &v) { m_placeName = v; }
    QString courtCode() const { return m_courtCode; }
    void setCourtCode(const QString &v) { m_courtCode = v; }
    // A timestamp kept as text; `displayOpenTime` and `displayFullTime` hand it to `QVDateHelper`
    // to format.
    QString startTime() const { return m_startTime; }
    void setStartTime(const QString &v) { m_startTime = v; }
    QString endTime() const { return m_endTime; }
    void setEndTime(const QString &v) { m_endTime = v; }
    QString teamName() const { return m_teamName; }
    void setTeamName(const QString &v) { m_teamName = v; }
    QString provinceId() const { return m_provinceId; }
    void setProvinceId(const QString &v) { m_provinceId = v; }
    QString cityId() const { return m_cityId; }
    void setCityId(const QString &v) { m_cityId = v; }
    QString areaId() const { return m_areaId; }
    void setAreaId(const QString &v) { m_areaId = v; }
    QString address() const { return m_address; }
    void setAddress(const QString &v) { m_address = v; }
    QString longitude() const { return m_longitude; }
    void setLongitude(const QString &v) { m_longitude = v; }
    QString latitude() const { return m_latitude; }
    void setLatitude(const QString &v) { m_latitude = v; }
    // The level tag needs both this and `levelName` to be non-empty; with only one of them
    // `tagList` returns the mapped tags alone.
    QString levelId() const { return m_levelId; }
    void setLevelId(const QString &v) { m_levelId = v; }
    QString levelName() const { return m_levelName; }
    void setLevelName(const QString &v) { m_levelName = v; }
    uint genderType() const { return m_genderType; }
    void setGenderType(uint v) { m_genderType = v; }
    // Prices stay text as received, so a caller that calculates with them has to convert them
    // first.
    QString priceBoy() const { return m_priceBoy; }
    void setPriceBoy(const QString &v) { m_priceBoy = v; }
    QString priceGirl() const { return m_priceGirl; }
    void setPriceGirl(const QString &v) { m_priceGirl = v; }
    qint32 maxNumber() const { return m_maxNumber; }
    void setMaxNumber(qint32 v) { m_maxNumber = v; }
    // Independent of `memberInfoText`, which adds up the members' own counts, so the two numbers
    // need not agree.
    qint32 currentNumber() const { return m_currentNumber; }
    void setCurrentNumber(qint32 v) { m_currentNumber = v; }
    // An absolute time on the same scale as `platform::Clock::now()`, which `deadlineRemain`
    // subtracts from it.
    qint32 deadline() const { return m_deadline; }
    void setDeadline(qint32 v) { m_deadline = v; }
    bool isRefundEnable() const { return m_isRefundEnable; }
    void setIsRefundEnable(bool v) { m_isRefundEnable = v; }
    QString refundCfg() const { return m_refundCfg; }
    void setRefundCfg(const QString &v) { m_refundCfg = v; }
    QString refundCfgText() const { return m_refundCfgText; }
    void setRefundCfgText(const QString &v) { m_refundCfgText = v; }
    qint32 supplies() const { return m_supplies; }
    void setSupplies(qint32 v) { m_supplies = v; }
    QString describe() const { return m_describe; }
    void setDescribe(const QString &v) { m_describe = v; }
    qint32 settlementState() const { return m_settlementState; }
    void setSettlementState(qint32 v) { m_settlementState = v; }
    QString settlementAmount() const { return m_settlementAmount; }
    void setSettlementAmount(const QString &v) { m_settlementAmount = v; }
    QString settlementEstimateTime() const { return m_settlementEstimateTime; }
    void setSettlementEstimateTime(const QString &v) { m_settlementEstimateTime = v; }
    // Spelled with a small `t` here and in the mapper's field name, so a rename has to cover both.
    QString settlementtime() const { return m_settlementtime; }
    void setSettlementtime(const QString &v) { m_settlementtime = v; }
    QString settlementRemark() const { return m_settlementRemark; }
    void setSettlementRemark(const QString &v) { m_settlementRemark = v; }
    QString ctime() const { return m_ctime; }
    void setCtime(const QString &v) { m_ctime = v; }
    uint status() const { return m_status; }
    void setStatus(uint v) { m_status = v; }
    bool enableJoin() const { return m_enableJoin; }
    void setEnableJoin(bool v) { m_enableJoin = v; }
    QStringList placePartList() const { return m_placePartList; }
    void setPlacePartList(const QStringList &v) { m_placePartList = v; }
    // Adding to the returned list does not change the team, but editing one of its entries does.
    std::vector<std::shared_ptr<QVTeamMemberItem>> membersList() const { return m_membersList; }
    // Call this before the first read of `leaderItem`, `displayMembersList` or `memberInfoText`: a
    // leader already found and a list or text already built are kept.
    void setMembersList(const std::vector<std::shared_ptr<QVTeamMemberItem>> &v) { m_membersList = v; }
    // Null until an application is mapped or set, so test it before use.
    std::shared_ptr<QVTeamMyApplyInfoItem> myApplyInfoItem() const { return m_myApplyInfoItem; }
    void setMyApplyInfoItem(const std::shared_ptr<QVTeamMyApplyInfoItem> &v) { m_myApplyInfoItem = v; }

    // Derived values. Those named "computed once" keep what the first read found.
    // The first leader among the members; searched again while there is none.
    std::shared_ptr<QVTeamMemberItem> leaderItem();
    // The mapped tags with the level tag in front, added at the first read only.
    std::vector<std::shared_ptr<QVCommonTagItem>> tagList();
    // Replaces the whole list. Before the first `tagList` read the level tag is still to be put in
    // front; after it, the given list is returned as it stands.
    void setTagList(const std::vector<std::shared_ptr<QVCommonTagItem>> &v) { m_tagList = v; }
    // Fewer than 7 members: all of them; else the first 6 and a "more" entry. Computed once.
    std::vector<std::shared_ptr<QVTeamMemberItem>> displayMembersList();
    QString displayOpenTime(); // "19:00-21:00", computed once
    QString displayFullTime(); // "今天 3月2日 19:00-21:00", computed once
    QString memberInfoText();  // "3人(男2名，女1名)" from the sign-up counts, computed once
    qint32 deadlineRemain();   // seconds left to sign up, never below 0; on every read
    void setDeadlineRemain(qint32 v) { m_deadlineRemain = v; }
    QString stadiumUrl() const; // the first gallery picture, or none
    // The signed-in user leads / has joined the team. Nobody signed in (uid below 1)
    // leads or has joined nothing, whatever the records hold.
    bool imLeader();
    // Goes by the member list alone and does not look at `myApplyInfoItem`. It can be const
    // because it stores nothing, while `imLeader` may store the leader it finds.
    bool isJoined() const;

private:
    QString m_teamId;
    QString m_createUid;
    // Numbers and flags need an initialiser because built-in types could otherwise start with an
    // indeterminate value; strings, lists and shared pointers start empty by themselves.
    uint m_teamType = 0;
    QString m_orderId;
    QString m_stadiumId;
    QString m_stadiumName;
    QStringList m_stadiumGalleryList;
    QString m_stadiumNotice;
    QString m_ballId;
    QString m_ballName;
    QString m_placeId;
    QString m_placeName;
    QString m_courtCode;
    QString m_startTime;
    QString m_endTime;
    QString m_teamName;
    QString m_provinceId;
    QString m_cityId;
    QString m_areaId;
    QString m_address;
    QString m_longitude;
    QString m_latitude;
    QString m_levelId;
    QString m_levelName;
    uint m_genderType = 0;
    QString m_priceBoy;
    QString m_priceGirl;
    qint32 m_maxNumber = 0;
    qint32 m_currentNumber = 0;
    // At its start value of 0, `deadlineRemain` gives 0 for any positive clock time.
    qint32 m_deadline = 0;
    bool m_isRefundEnable = false;
    QString m_refundCfg;
    QString m_refundCfgText;
    qint32 m_supplies = 0;
    QString m_describe;
    qint32 m_settlementState = 0;
    QString m_settlementAmount;
    QString m_settlementEstimateTime;
    QString m_settlementtime;
    QString m_settlementRemark;
    QString m_ctime;
    uint m_status = 0;
    // False until mapped or set, so an unfilled team reads as closed to joining.
    bool m_enableJoin = false;
    QStringList m_placePartList;
    // The loops over this list allow for null entries. `displayMembersList` passes such entries
    // on, so its readers have to test for them too.
    std::vector<std::shared_ptr<QVTeamMemberItem>> m_membersList;
    std::shared_ptr<QVTeamMyApplyInfoItem> m_myApplyInfoItem;
    std::vector<std::shared_ptr<QVCommonTagItem>> m_tagList;
    // Shares ownership of the member it points to, so the leader stays alive even if
    // `m_membersList` is replaced.
    std::shared_ptr<QVTeamMemberItem> m_leaderItem;
    std::vector<std::shared_ptr<QVTeamMemberItem>> m_displayMembersList;
    // Tells a list that was built and is empty, as for a team without members, from one not built
    // yet.
    bool m_hasDisplayMembersList = false;
    // Null means not built yet; the same holds for the next two texts.
    QString m_displayOpenTime;
    QString m_displayFullTime;
    QString m_memberInfoText;
    qint32 m_deadlineRemain = 0;
    // Turns true at the first `tagList` read even if no level tag was added, so a level filled in
    // later is not picked up.
    bool m_isTagUpdate = false;
};
