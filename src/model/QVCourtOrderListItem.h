/*
 * Holds a court order's server fields behind plain getters and setters, plus three values worked
 * out from the start and end times. Setters only store: none checks its input, converts it or
 * updates a related field. The computed reads write their results into the object, so they need a
 * non-const order, and sharing one order between threads needs a lock around them. Set the times
 * first, then read the texts, since a text that has been built is not rebuilt when a time changes.
 */
#pragma once

#include "core/util/QVJsonMapper.h"

#include <QString>

// One court order as the server describes it: one or more slots at a venue for one sport.
// A plain record; ids, amounts and times stay text (times: seconds since 1970).
class QVCourtOrderListItem {
public:
    // Being a member, it can point at the private fields directly, so parsing does not pass
    // through the setters.
    static const QVJsonMapper<QVCourtOrderListItem> &jsonMapper();

    QString orderId() const { return m_orderId; }
    void setOrderId(const QString &v) { m_orderId = v; }
    QString orderNumber() const { return m_orderNumber; }
    void setOrderNumber(const QString &v) { m_orderNumber = v; }
    QString orderTitle() const { return m_orderTitle; }
    void setOrderTitle(const QString &v) { m_orderTitle = v; }
    QString teamId() const { return m_teamId; }
    void setTeamId(const QString &v) { m_teamId = v; }
    QString stadiumId() const { return m_stadiumId; }
    void setStadiumId(const QString &v) { m_stadiumId = v; }
    QString stadiumName() const { return m_stadiumName; }
    void setStadiumName(const QString &v) { m_stadiumName = v; }
    QString ballId() const { return m_ballId; }
    void setBallId(const QString &v) { m_ballId = v; }
    QString ballName() const { return m_ballName; }
    void setBallName(const QString &v) { m_ballName = v; }
    QString startTime() const { return m_startTime; }
    // Feeds the countdown and both time texts. The next deadlineRemain() sees a new value at once,
    // but a text already built stays as it was until it is set to empty.
    void setStartTime(const QString &v) { m_startTime = v; }
    QString endTime() const { return m_endTime; }
    void setEndTime(const QString &v) { m_endTime = v; }
    QString quitTime() const { return m_quitTime; }
    void setQuitTime(const QString &v) { m_quitTime = v; }
    // Kept as a single text exactly as stored; nothing in this class splits it into separate
    // courts.
    QString courtIds() const { return m_courtIds; }
    void setCourtIds(const QString &v) { m_courtIds = v; }
    QString courtCodes() const { return m_courtCodes; }
    void setCourtCodes(const QString &v) { m_courtCodes = v; }
    QString placeName() const { return m_placeName; }
    void setPlaceName(const QString &v) { m_placeName = v; }
    QString orderAmount() const { return m_orderAmount; }
    void setOrderAmount(const QString &v) { m_orderAmount = v; }
    QString payAmount() const { return m_payAmount; }
    void setPayAmount(const QString &v) { m_payAmount = v; }
    QString payType() const { return m_payType; }
    void setPayType(const QString &v) { m_payType = v; }
    QString payName() const { return m_payName; }
    void setPayName(const QString &v) { m_payName = v; }
    qint32 payState() const { return m_payState; }
    void setPayState(qint32 v) { m_payState = v; }
    QString payTime() const { return m_payTime; }
    void setPayTime(const QString &v) { m_payTime = v; }
    QString payEndTime() const { return m_payEndTime; }
    void setPayEndTime(const QString &v) { m_payEndTime = v; }
    // A number with its wording in orderStateName(), which is a separate server field: setting one
    // does not change the other.
    qint32 orderstate() const { return m_orderstate; }
    void setOrderstate(qint32 v) { m_orderstate = v; }
    QString orderStateName() const { return m_orderStateName; }
    void setOrderStateName(const QString &v) { m_orderStateName = v; }
    // A 32-bit number, unlike the start, end, quit and pay times, which are text.
    qint32 ctime() const { return m_ctime; }
    void setCtime(qint32 v) { m_ctime = v; }
    // A number rather than a bool, like isTeam() and isEvaluate(); this class gives no meaning to
    // its values.
    qint32 isTransfer() const { return m_isTransfer; }
    void setIsTransfer(qint32 v) { m_isTransfer = v; }
    qint32 transferOpen() const { return m_transferOpen; }
    void setTransferOpen(qint32 v) { m_transferOpen = v; }
    QString transferAmount() const { return m_transferAmount; }
    void setTransferAmount(const QString &v) { m_transferAmount = v; }
    QString transferSucceedAmount() const { return m_transferSucceedAmount; }
    void setTransferSucceedAmount(const QString &v) { m_transferSucceedAmount = v; }
    qint32 transferState() const { return m_transferState; }
    void setTransferState(qint32 v) { m_transferState = v; }
    qint32 isTeam() const { return m_isTeam; }
    void setIsTeam(qint32 v) { m_isTeam = v; }
    qint32 isEvaluate() const { return m_isEvaluate; }
    void setIsEvaluate(qint32 v) { m_isEvaluate = v; }
    qint32 orderType() const { return m_orderType; }
    void setOrderType(qint32 v) { m_orderType = v; }
    bool incloudThirdStadium() const { return m_incloudThirdStadium; }
    void setIncloudThirdStadium(bool v) { m_incloudThirdStadium = v; }

    // Seconds from now until the start, never below 0; computed on every read.
    qint32 deadlineRemain();
    void setDeadlineRemain(qint32 v) { m_deadlineRemain = v; }
    // "明天 6月3日 19:00-21:00": computed on first read, then kept.
    QString displayTiem();
    // A non-empty text replaces the computed one; an empty text makes the next read build it again
    // from the current times.
    void setDisplayTiem(const QString &v) { m_displayTiem = v; }
    // "19:00-21:00": computed on first read, then kept.
    QString displayTodayTime();
    // Works like setDisplayTiem(), for the short text only.
    void setDisplayTodayTime(const QString &v) { m_displayTodayTime = v; }

private:
    QString m_orderId;
    QString m_orderNumber;
    QString m_orderTitle;
    QString m_teamId;
    QString m_stadiumId;
    QString m_stadiumName;
    QString m_ballId;
    QString m_ballName;
    QString m_startTime;
    QString m_endTime;
    QString m_quitTime;
    QString m_courtIds;
    QString m_courtCodes;
    QString m_placeName;
    QString m_orderAmount;
    QString m_payAmount;
    QString m_payType;
    QString m_payName;
    // Starts at 0 like the other numbers, so 0 alone does not tell an unset field from a 0 sent by
    // the server.
    qint32 m_payState = 0;
    QString m_payTime;
    QString m_payEndTime;
    qint32 m_orderstate = 0;
    QString m_orderStateName;
    qint32 m_ctime = 0;
    qint32 m_isTransfer = 0;
    qint32 m_transferOpen = 0;
    QString m_transferAmount;
    QString m_transferSucceedAmount;
    qint32 m_transferState = 0;
    qint32 m_isTeam = 0;
    qint32 m_isEvaluate = 0;
    qint32 m_orderType = 0;
    bool m_incloudThirdStadium = false;
    qint32 m_deadlineRemain = 0;
    // Empty means not built yet, for this text and the next.
    QString m_displayTiem;
    QString m_displayTodayTime;
};
