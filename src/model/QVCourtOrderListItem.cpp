/*
 * Fills a court order from the server's JSON and derives three display values from its start and
 * end times. The mapper writes the raw fields and the derived values read them later, so the times
 * have to be in place before the first display read. The countdown is recomputed against the clock
 * on each call, while the two time texts are built once and stored in the object. Those stores are
 * why the three methods are not const.
 */
#include "model/QVCourtOrderListItem.h"

#include "core/util/Foundation.h"
#include "core/util/QVDateHelper.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

const QVJsonMapper<QVCourtOrderListItem> &QVCourtOrderListItem::jsonMapper()
{
    // Built at the first call and shared afterwards. Several keys use other words than the fields
    // they fill: "gym_" keys go to stadium fields, "pt_" keys to court fields and "make_" keys to
    // transfer fields, so search by key when tracing a server value.
    static const auto m =
        QVJsonMapper<QVCourtOrderListItem>()
            .field("orderId", &QVCourtOrderListItem::m_orderId, {"order_id"})
            .field("orderNumber", &QVCourtOrderListItem::m_orderNumber, {"order_no"})
            .field("orderTitle", &QVCourtOrderListItem::m_orderTitle, {"order_title"})
            .field("teamId", &QVCourtOrderListItem::m_teamId, {"team_id"})
            .field("stadiumId", &QVCourtOrderListItem::m_stadiumId, {"gym_id"})
            .field("stadiumName", &QVCourtOrderListItem::m_stadiumName, {"gym_name"})
            .field("ballId", &QVCourtOrderListItem::m_ballId, {"ball_id"})
            .field("ballName", &QVCourtOrderListItem::m_ballName, {"ball_name"})
            .field("startTime", &QVCourtOrderListItem::m_startTime, {"start_time"})
            .field("endTime", &QVCourtOrderListItem::m_endTime, {"end_time"})
            .field("quitTime", &QVCourtOrderListItem::m_quitTime, {"quit_time"})
            .field("courtIds", &QVCourtOrderListItem::m_courtIds, {"pt_id"})
            .field("courtCodes", &QVCourtOrderListItem::m_courtCodes, {"pt_code"})
            .field("placeName", &QVCourtOrderListItem::m_placeName, {"place_name"})
            .field("orderAmount", &QVCourtOrderListItem::m_orderAmount, {"order_amount"})
            .field("payAmount", &QVCourtOrderListItem::m_payAmount, {"pay_amount"})
            .field("payType", &QVCourtOrderListItem::m_payType, {"pay_type"})
            .field("payName", &QVCourtOrderListItem::m_payName, {"pay_name"})
            .field("payState", &QVCourtOrderListItem::m_payState, {"pay_state"})
            .field("payTime", &QVCourtOrderListItem::m_payTime, {"pay_time"})
            .field("payEndTime", &QVCourtOrderListItem::m_payEndTime, {"pay_end_time"})
            .field("orderstate", &QVCourtOrderListItem::m_orderstate, {"order_state"})
            .field("orderStateName", &QVCourtOrderListItem::m_orderStateName, {"order_state_name"})
            .field("ctime", &QVCourtOrderListItem::m_ctime, {"ctime"})
            .field("isTransfer", &QVCourtOrderListItem::m_isTransfer, {"is_make"})
            .field("transferOpen", &QVCourtOrderListItem::m_transferOpen, {"make_open"})
            .field("transferAmount", &QVCourtOrderListItem::m_transferAmount, {"make_amount"})
            .field("transferSucceedAmount", &QVCourtOrderListItem::m_transferSucceedAmount,
                   {"make_succeed_amount"})
            .field("transferState", &QVCourtOrderListItem::m_transferState, {"make_state"})
            .field("isTeam", &QVCourtOrderListItem::m_isTeam, {"is_team"})
            .field("isEvaluate", &QVCourtOrderListItem::m_isEvaluate, {"is_evaluate"})
            .field("orderType", &QVCourtOrderListItem::m_orderType, {"order_type"})
            .field("incloudThirdStadium", &QVCourtOrderListItem::m_incloudThirdStadium, {"third_pt"});
    return m;
}

qint32 QVCourtOrderListItem::deadlineRemain()
{
    // 64-bit: a start after 2038 is still a time.
    const double remain = double(Foundation::integerValue(m_startTime)) - platform::Clock::now();
    // Fractions are dropped, so 59.4 seconds left gives 59 and 0.9 gives 0; a start already
    // reached gives 0 too. The cap at 2147483647 comes before the cast because converting a larger
    // double to qint32 is undefined.
    m_deadlineRemain =
        remain > 0 ? qint32(std::trunc(std::min(remain, double(std::numeric_limits<qint32>::max())))) : 0;
    return m_deadlineRemain;
}

QString QVCourtOrderListItem::displayTiem()
{
    // Empty text stands for not built yet. All four parts go into one arg() call, which fills the
    // places in a single pass, so a percent sign inside a part is not taken for another place.
    if (m_displayTiem.isEmpty())
        m_displayTiem = QStringLiteral("%1 %2 %3-%4")
                            .arg(QVDateHelper::courtWeekDisplayTime(m_startTime),
                                 QVDateHelper::courtDateDisplayTime(m_startTime),
                                 QVDateHelper::dateWithTimestamp(m_startTime, 3),
                                 QVDateHelper::dateWithTimestamp(m_endTime, 3));
    return m_displayTiem;
}

QString QVCourtOrderListItem::displayTodayTime()
{
    // Same store-once rule as displayTiem(), but with a store of its own: reading or setting one
    // text leaves the other alone.
    if (m_displayTodayTime.isEmpty())
        m_displayTodayTime = QStringLiteral("%1-%2").arg(QVDateHelper::dateWithTimestamp(m_startTime, 3),
                                                         QVDateHelper::dateWithTimestamp(m_endTime, 3));
    return m_displayTodayTime;
}
