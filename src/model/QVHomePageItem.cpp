/*
 * Reads the home reply's days and sports, and turns the day texts into selectable chips when first
 * asked.
 */
#include "model/QVHomePageItem.h"

#include "core/util/QVDateHelper.h"

const QVJsonMapper<QVHomePageItem> &QVHomePageItem::jsonMapper()
{
    static const auto m = QVJsonMapper<QVHomePageItem>()
                              .field("dayList", &QVHomePageItem::m_dayList, {"day"})
                              .field("ballList", &QVHomePageItem::m_ballList, {"ball"});
    return m;
}

const std::vector<QVCommonDateItemPtr> &QVHomePageItem::dateList()
{
    // Later changes to the day list do not reach chips already built.
    if (m_hasDateList)
        return m_dateList;
    m_hasDateList = true;
    m_dateList.push_back(QVCommonDateItem::factoryAllDataItem());
    for (const QString &day : m_dayList) {
        auto item = std::make_shared<QVCommonDateItem>();
        item->setReqKey(day);
        // The word and date helpers take seconds as text, so the day is converted first; the key
        // keeps the original day text.
        const QString seconds = QVDateHelper::timeWithDateString(day);
        item->setTitle(QVDateHelper::courtWeekDisplayTime(seconds));
        item->setInfo(QVDateHelper::courtDateDisplayTime(seconds));
        m_dateList.push_back(item);
    }
    return m_dateList;
}
