/*
 * Maps JSON to a home page item and checks the day list it builds: an all-days entry first and
 * selected, then one entry for each day with its key, title and date text.
 */
#include "core/util/QVDateHelper.h"
#include "model/QVHomePageItem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

TEST(HomePageItemTest, TheDayListStartsWithAllDaysAndIsBuiltOnce)
{
    auto item = QVHomePageItem::jsonMapper().fromJson(
        QJsonObject{{"day", QJsonArray{"2026-03-02", "2026-03-03", "2026-03-08"}},
                    {"ball", QJsonArray{QJsonObject{{"ball_id", "1"}, {"ball_name", "羽毛球"}}}}});
    ASSERT_NE(item, nullptr);
    const auto days = item->dateList();
    ASSERT_EQ(days.size(), 4u);
    EXPECT_TRUE(days[0]->isAll());
    EXPECT_TRUE(days[0]->selected());
    EXPECT_EQ(days[0]->reqKey(), "");
    struct Case {
        QString key, title, info;
    };
    // The titles depend on the current date, so the clock must stand at 2026-03-02: that day is
    // today, the next is tomorrow, and the 8th gets the name of its weekday, Sunday.
    const Case cases[] = {{"2026-03-02", "今天", "3月2日"},
                          {"2026-03-03", "明天", "3月3日"},
                          {"2026-03-08", "星期日", "3月8日"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(days[i + 1]->reqKey(), cases[i].key);
        EXPECT_EQ(days[i + 1]->title(), cases[i].title);
        EXPECT_EQ(days[i + 1]->info(), cases[i].info);
        EXPECT_FALSE(days[i + 1]->selected());
    }
    EXPECT_EQ(item->dateList()[1], days[1]) << "the same day objects on every read";
    item->setDayList({});
    // The list was built on the first read, so clearing the source days no longer changes it.
    EXPECT_EQ(item->dateList().size(), 4u);
    EXPECT_EQ(item->ballList().size(), 1u);

    auto empty = QVHomePageItem::jsonMapper().fromJson(QJsonObject{});
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(empty->dateList().size(), 1u) << "no days: the all-days item alone";
}
