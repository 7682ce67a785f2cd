#pragma once

#include "core/util/QVJsonMapper.h"

#include <QString>
#include <memory>
#include <vector>

// One row of opening hours: the weekdays it covers and their hours, as display texts.
class QVStadiumBusinessInfoItem {
public:
    static const QVJsonMapper<QVStadiumBusinessInfoItem> &jsonMapper();

    QString weekStr() const { return m_weekStr; }
    void setWeekStr(const QString &v) { m_weekStr = v; }
    QString time() const { return m_time; }
    void setTime(const QString &v) { m_time = v; }

private:
    QString m_weekStr;
    QString m_time;
};
