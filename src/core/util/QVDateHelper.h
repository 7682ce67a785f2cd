#pragma once

#include <QCalendar>
#include <QString>

// Times (seconds since 1970, as decimal text or a number; text that is no number reads
// as 0) as the texts the screens show, in the device's time zone, with "now" from
// platform::Clock. Day comparisons use the Gregorian calendar with weeks from Monday.
class QVDateHelper {
public:
    // Types 1..8: "yyyy-MM-dd", "HH:mm:ss", "HH:mm", "yyyy-MM", "MM-dd HH:mm:ss",
    // "MM-dd HH:mm", "yyyy-MM-dd HH", "yyyy-MM-dd HH:mm:ss"; any other: "yyyy-MM-dd HH:mm".
    static QString dateWithTimestamp(const QString &time, qint64 type);
    static QString dateWithTimestamp(double time, qint64 type);

    // A day key ("yyyy-MM-dd") → seconds of that day's local midnight as text; "0" when
    // the text is not such a date.
    static QString timeWithDateString(const QString &dateString);

    // "今天", "昨天", "明天", "后天", else the weekday name ("星期一" …).
    static QString courtWeekDisplayTime(const QString &time);
    static QString courtWeekDisplayTime(double time);
    // Month and day without leading zeros: "3月5日".
    static QString courtDateDisplayTime(const QString &time);
    static QString courtDateDisplayTime(double time);
    // "2021年3月5日 14:30".
    static QString dateForChineseWithTimestamp(const QString &time);
    static QString dateForChineseWithTimestamp(double time);
    // Today: "09:05"; yesterday: "昨天 09:05"; this week: the weekday name; else "yyyy-MM-dd".
    static QString cellDisplayTime(const QString &time);
    static QString cellDisplayTime(double time);
    // "刚刚", "%ld分钟前", "%ld小时前", "%ld天前", "%ld月前", "%ld年前".
    static QString timeForActivityLuckyDisplay(const QString &time);
    static QString timeForActivityLuckyDisplay(double time);
    // Today as an age, then "昨天 HH:mm", "一天前 HH:mm", else "yyyy-MM-dd".
    static QString timeForVideoCommentsListDisplay(const QString &time);
    static QString timeForVideoCommentsListDisplay(double time);

    static bool isSameDay(const QString &timestamp1, const QString &timestamp2);
    static bool isSameDay(double timestamp1, double timestamp2);
    static bool isSameMonth(const QString &timestamp1, const QString &timestamp2);
    static bool isSameMonth(double timestamp1, double timestamp2);

    // Weekday name for 1 = Sunday … 7 = Saturday; empty outside.
    static QString weekdayName(int weekday);

    // A formatter with one fixed pattern, in the device's time zone and the C locale.
    struct DateFormatter {
        QString dateFormat;
        QString stringFromTimestamp(double time) const;
    };
    // The process's one calendar: Gregorian, weeks from Monday (Qt counts Monday as day 1).
    static const QCalendar &mCalendar();
    // The process's one "yyyy-MM-dd" formatter, for the day texts of lists and comments.
    static const DateFormatter &mDateFormatter();
};
