#pragma once

#include "booking/model/QVCourtSlotState.h"
#include "core/util/QVJsonMapper.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>

// One slot of the booking grid: a court's part of the day covering `count` time rows.
class QVCourtSelectItem {
public:
    static const QVJsonMapper<QVCourtSelectItem> &jsonMapper();

    QString placeId() const { return m_placeId; }
    void setPlaceId(const QString &v) { m_placeId = v; }
    QString placeName() const { return m_placeName; }
    void setPlaceName(const QString &v) { m_placeName = v; }
    QString showTime() const { return m_showTime; }
    void setShowTime(const QString &v) { m_showTime = v; }
    QString price() const { return m_price; }
    void setPrice(const QString &v) { m_price = v; }
    uint status() const { return m_status; }
    void setStatus(uint v) { m_status = v; }
    qint32 count() const { return m_count; }
    void setCount(qint32 v) { m_count = v; }
    QStringList placeIdList() const { return m_placeIdList; }
    void setPlaceIdList(const QStringList &v) { m_placeIdList = v; }
    QString teamId() const { return m_teamId; }
    void setTeamId(const QString &v) { m_teamId = v; }
    QString teamInfo() const { return m_teamInfo; }
    void setTeamInfo(const QString &v) { m_teamInfo = v; }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool v) { m_isSelected = v; }

    // Rows the slot covers; a missing or non-positive "row" counts as one row, so no slot
    // gets a negative height or swallows its neighbours' rows, and no slot covers more rows
    // than a day of one-minute rows holds.
    qint32 cellCount() const { return m_count < 1 ? 1 : std::min(m_count, kMaxRows); }
    static constexpr qint32 kMaxRows = 24 * 60;
    // 2 and 3 can be chosen with the limit, 4 is an open team, anything else is sold.
    bool isBookable() const
    {
        return m_status == QVCourtSlotStateBookable || m_status == QVCourtSlotStateTransfer;
    }
    // What this slot adds to the order check's "pt_id": its one-row part ids for a slot of
    // several rows, else its own id.
    QString orderCheckIds() const;
    // "pt_id" of a whole choice: each slot's ids in order, joined by ",".
    static QString orderCheckIds(const std::vector<std::shared_ptr<QVCourtSelectItem>> &chosen);
    // The open-team slot's per-head price, "¥%@/人" of the amount text.
    QString teamPriceText() const;

private:
    QString m_placeId;
    QString m_placeName;
    QString m_showTime;
    QString m_price;
    uint m_status = 0;
    qint32 m_count = 0;
    QStringList m_placeIdList;
    QString m_teamId;
    QString m_teamInfo;
    bool m_isSelected = false;
};
