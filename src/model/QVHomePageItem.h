#pragma once

#include "core/util/QVJsonMapper.h"
#include "model/QVBaseBallItem.h"
#include "model/QVCommonDateItem.h"

#include <QStringList>
#include <memory>
#include <vector>

// The home page's data ("vm.basic.getIndexData"): the sports on offer and the days that
// can be browsed.
class QVHomePageItem {
public:
    static const QVJsonMapper<QVHomePageItem> &jsonMapper();

    QStringList dayList() const { return m_dayList; }
    void setDayList(const QStringList &v) { m_dayList = v; }
    std::vector<std::shared_ptr<QVBaseBallItem>> ballList() const { return m_ballList; }
    void setBallList(const std::vector<std::shared_ptr<QVBaseBallItem>> &v) { m_ballList = v; }

    // The all-days item, then one item per "day" text (sent back as its key, titled with
    // its weekday word over its date). Built at the first read and kept.
    const std::vector<QVCommonDateItemPtr> &dateList();

private:
    QStringList m_dayList;
    std::vector<std::shared_ptr<QVBaseBallItem>> m_ballList;
    std::vector<QVCommonDateItemPtr> m_dateList;
    bool m_hasDateList = false;
};
