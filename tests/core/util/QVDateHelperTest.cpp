/*
 * Checks the texts QVDateHelper makes from timestamps, the way back from day keys to seconds, and
 * the names and ages it gives relative to now. Expected values are in Shanghai time. The relative
 * texts read the shared Clock, so those tests set it before their first call.
 */
#include "core/util/QVDateHelper.h"
#include "platform/Clock.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using platform::Clock;

namespace {
// 2021-03-05 14:30:07 Asia/Shanghai (a Friday).
constexpr double kFriday = 1614925807;
constexpr double kHour = 3600, kDay = 86400;
const double kNow = vesmar::test::kTestClockStart; // 2026-03-02 10:00, a Monday
} // namespace

TEST(QVDateHelper, TypedTextsFollowTheTable)
{
    // Types 0, -1 and 9 are outside the table and fall back to the date with hours and minutes.
    const struct {
        qint64 type;
        const char *text;
    } rows[] = {
        {1, "2021-03-05"},
        {2, "14:30:07"},
        {3, "14:30"},
        {4, "2021-03"},
        {5, "03-05 14:30:07"},
        {6, "03-05 14:30"},
        {7, "2021-03-05 14"},
        {8, "2021-03-05 14:30:07"},
        {0, "2021-03-05 14:30"},
        {-1, "2021-03-05 14:30"},
        {9, "2021-03-05 14:30"},
    };
    // Printed in full with no decimals, as the default format would shorten the number to an
    // exponent and lose seconds.
    for (const auto &r : rows)
        EXPECT_EQ(QVDateHelper::dateWithTimestamp(QString::number(kFriday, 'f', 0), r.type), r.text)
            << r.type;
    EXPECT_EQ(QVDateHelper::dateWithTimestamp("1614925807.9", 2), "14:30:07");   // fractions don't round up
    EXPECT_EQ(QVDateHelper::dateWithTimestamp("abc", 8), "1970-01-01 08:00:00"); // not a number: 0
    // Times past any calendar stay on their side of 1970 rather than wrapping round.
    EXPECT_TRUE(QVDateHelper::dateWithTimestamp("1e300", 1).startsWith("285200616-"));
    // In milliseconds this is 9.3e18, just over the 64-bit limit of about 9.22e18. It gives the
    // same year as 1e300, so both are held at one bound.
    EXPECT_TRUE(QVDateHelper::dateWithTimestamp("9.3e15", 1).startsWith("285200616-"));
    EXPECT_TRUE(QVDateHelper::dateWithTimestamp("-1e300", 1).startsWith("-285196678-"));
    EXPECT_EQ(QVDateHelper::courtDateDisplayTime(kFriday), "3月5日");
    EXPECT_EQ(QVDateHelper::dateForChineseWithTimestamp(kFriday), "2021年3月5日 14:30");
}

TEST(QVDateHelper, DayKeysGiveLocalMidnightAlsoAroundNewYear)
{
    // 2025-12-31 and 2024-12-30 already belong to ISO week 1 of the next year, and 2021-01-03
    // still to the last week of 2020, so mixing up week year and calendar year would show here.
    // Impossible dates and keys without dashes give 0.
    const struct {
        const char *key;
        const char *seconds;
    } rows[] = {
        {"2026-03-02", "1772380800"},
        {"2026-01-01", "1767196800"},
        {"2025-12-31", "1767110400"},
        {"2024-12-30", "1735488000"},
        {"2021-01-03", "1609603200"},
        {"2020-02-29", "1582905600"},
        {"abc", "0"},
        {"", "0"},
        {"2021-02-30", "0"},
        {"2021-13-01", "0"},
        {"20210305", "0"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(QVDateHelper::timeWithDateString(r.key), r.seconds) << r.key;
    // A key and its typed text go round.
    EXPECT_EQ(QVDateHelper::dateWithTimestamp(QVDateHelper::timeWithDateString("2024-12-30"), 1),
              "2024-12-30");
}

TEST(QVDateHelper, DayNamesAgainstNow)
{
    Clock::setNow(kNow);
    // Days are counted by the calendar, not in blocks of 24 hours: from Monday 10:00, 13 hours on
    // is 23:00 and 10 hours back is exactly midnight, both still today.
    const struct {
        double offset;
        const char *name;
    } rows[] = {
        {13 * kHour, "今天"}, {-10 * kHour, "今天"}, {-kDay, "昨天"},       {kDay, "明天"},
        {2 * kDay, "后天"},   {3 * kDay, "星期四"},  {-2 * kDay, "星期六"}, {6 * kDay, "星期日"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(QVDateHelper::courtWeekDisplayTime(kNow + r.offset), r.name) << r.offset;

    // Across the year's end: now 2026-01-02 12:00 (Friday).
    Clock::setNow(1767326400);
    EXPECT_EQ(QVDateHelper::courtWeekDisplayTime(QVDateHelper::timeWithDateString("2026-01-01")), "昨天");
    EXPECT_EQ(QVDateHelper::cellDisplayTime(1766970300), "星期一"); // 2025-12-29 09:05, the same week
    // 2.9 hours is 2 hours 54 minutes, so 12:00 goes back to 09:06. A time of today shows without
    // a day name.
    EXPECT_EQ(QVDateHelper::cellDisplayTime(1767326400 - kHour * 2.9), "09:06");
    EXPECT_EQ(QVDateHelper::cellDisplayTime(1767326400 - kDay), "昨天 12:00");
    // Unlike courtWeekDisplayTime, this one has no word for tomorrow and gives the weekday.
    EXPECT_EQ(QVDateHelper::cellDisplayTime(1767326400 + kDay), "星期六");
    EXPECT_EQ(QVDateHelper::cellDisplayTime(1766970300 - 7 * kDay), "2025-12-22");
    // Week 1 of the same year but a year earlier is not "this week".
    Clock::setNow(1767326400 - 3 * kDay); // 2025-12-30
    // Both days lie in an ISO week numbered 1 and in calendar year 2025, so comparing just those
    // two numbers would give a weekday here.
    EXPECT_EQ(QVDateHelper::cellDisplayTime(QVDateHelper::timeWithDateString("2025-01-02")), "2025-01-02");
}

TEST(QVDateHelper, AgesAndCommentTimes)
{
    Clock::setNow(kNow);
    // Each unit is cut down, not rounded: 59.9 minutes gives 59. A month counts as 30 days and a
    // year as 360, so 359 days is still 11 months. Times in the future read as just now.
    const struct {
        double ago;
        const char *text;
    } ages[] = {
        {-60, "刚刚"},           {59, "刚刚"},           {60, "1分钟前"},
        {59.9 * 60, "59分钟前"}, {60 * 60, "1小时前"},   {24 * kHour, "1天前"},
        {30 * kDay, "1月前"},    {359 * kDay, "11月前"}, {360 * kDay, "1年前"},
    };
    for (const auto &r : ages)
        EXPECT_EQ(QVDateHelper::timeForActivityLuckyDisplay(kNow - r.ago), r.text) << r.ago;
    // An age too large for 64-bit arithmetic must still come out as a positive number of years.
    EXPECT_EQ(QVDateHelper::timeForActivityLuckyDisplay("-1e300"), "17361111111111年前");

    EXPECT_EQ(QVDateHelper::timeForVideoCommentsListDisplay(kNow - 30), "刚刚");
    EXPECT_EQ(QVDateHelper::timeForVideoCommentsListDisplay(kNow - 5 * 60), "5分钟前");
    EXPECT_EQ(QVDateHelper::timeForVideoCommentsListDisplay(kNow - 3 * kHour), "3小时前");
    // Only 23 hours 55 minutes ago, but across midnight: the calendar day wins over the count of
    // hours.
    EXPECT_EQ(QVDateHelper::timeForVideoCommentsListDisplay(kNow - kDay + 5 * 60), "昨天 10:05");
    EXPECT_EQ(QVDateHelper::timeForVideoCommentsListDisplay(kNow - 2 * kDay), "一天前 10:00");
    EXPECT_EQ(QVDateHelper::timeForVideoCommentsListDisplay(kNow - 3 * kDay), "2026-02-27");

    EXPECT_TRUE(QVDateHelper::isSameDay(kNow, kNow + 13 * kHour));
    // 14 hours after 10:00 is exactly midnight, which already belongs to the next day.
    EXPECT_FALSE(QVDateHelper::isSameDay(kNow, kNow + 14 * kHour));
    EXPECT_TRUE(QVDateHelper::isSameMonth("1772380800", "1772380800"));
    // Two days before 2 March 2026 is 28 February.
    EXPECT_FALSE(QVDateHelper::isSameMonth(kNow, kNow - 2 * kDay));
}
