/*
 * Turns timestamps in seconds into the texts shown in lists, and date texts back into timestamps.
 * Overloads taking text read the number with num() and pass it to their double twin. That one goes
 * through local(), which applies the time zone of platform::Clock, so days and clock times agree
 * across all the formats. The relative texts also read the current time from the same clock, and
 * compare either calendar days or elapsed minutes.
 */
#include "core/util/QVDateHelper.h"

#include "core/util/Foundation.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

QDateTime local(double time)
{
    // NaN and infinities become the epoch, since neither can be clamped and cast to a meaningful
    // integer.
    if (!std::isfinite(time))
        time = 0;
    // Times beyond any calendar stay at its far ends instead of wrapping round in 64 bits.
    constexpr double kFarthest = 9.0e15; // seconds; their milliseconds still fit
    // 9.0e15 seconds are 9.0e18 milliseconds, just below the 64-bit limit of about 9.22e18.
    time = std::clamp(time, -kFarthest, kFarthest);
    // Whole seconds toward the past, as a formatter shows a fractional time.
    const qint64 ms = qint64(std::floor(time * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(ms, platform::Clock::timeZone());
}

QDateTime now()
{
    return local(platform::Clock::now());
}

QString format(double time, const QString &pattern)
{
    return QVDateHelper::DateFormatter{pattern}.stringFromTimestamp(time);
}

QDate dayOf(double time)
{
    return local(time).date();
}

bool sameCalendarDay(const QDate &a, const QDate &b)
{
    const QCalendar &cal = QVDateHelper::mCalendar();
    const QCalendar::YearMonthDay x = cal.partsFromDate(a), y = cal.partsFromDate(b);
    return x.year == y.year && x.month == y.month && x.day == y.day;
}

// Counts calendar days rather than adding 86400 seconds, so a day lengthened or shortened by a
// clock change still counts as one.
QDate todayPlus(int days)
{
    return now().date().addDays(days);
}

// Monday of the week the day belongs to.
QDate weekStart(const QDate &d)
{
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Sunday goes back six days to the
    // Monday before it.
    return d.addDays(-(d.dayOfWeek() - 1));
}

QString clockText(double time)
{
    const QTime t = local(time).time();
    return QString::asprintf("%02d:%02d", t.hour(), t.minute());
}

// The age of a time in minutes; below 1 for a time under a minute old or in the future.
double minutesAgo(double time)
{
    return (platform::Clock::now() - time) / 60.0;
}

// Whole minutes of an age of at least one minute; absurdly old times stay in range.
qint64 wholeMinutes(double minutes)
{
    // Limited before the cast, because converting a double outside the qint64 range is undefined.
    return minutes >= 9.0e18 ? qint64(9.0e18) : qint64(minutes);
}

// Picks the largest unit that fits and drops the rest. A month counts as 30 days (43200 minutes)
// and a year as twelve of them (518400), so 90 minutes gives 1 hour, 1500 gives 1 day and 518399
// gives 11 months.
QString ageText(qint64 m)
{
    if (m <= 59)
        return QStringLiteral("%1分钟前").arg(m);
    if (m <= 1439)
        return QStringLiteral("%1小时前").arg(m / 60);
    if (m <= 43199)
        return QStringLiteral("%1天前").arg(m / 1440);
    if (m < 518400)
        return QStringLiteral("%1月前").arg(m / 43200);
    return QStringLiteral("%1年前").arg(m / 518400);
}

// Text that is no number reads as 0, so it displays as the epoch rather than as an error.
double num(const QString &time)
{
    return Foundation::doubleValue(time);
}

} // namespace

QString QVDateHelper::DateFormatter::stringFromTimestamp(double time) const
{
    // The C locale keeps the digits plain, whatever language the user has set; the methods that
    // split the formatted text rely on that.
    return QLocale::c().toString(local(time), dateFormat, QVDateHelper::mCalendar());
}

const QCalendar &QVDateHelper::mCalendar()
{
    static const QCalendar calendar(QCalendar::System::Gregorian);
    return calendar;
}

const QVDateHelper::DateFormatter &QVDateHelper::mDateFormatter()
{
    static const DateFormatter formatter{QStringLiteral("yyyy-MM-dd")};
    return formatter;
}

QString QVDateHelper::dateWithTimestamp(const QString &time, qint64 type)
{
    return dateWithTimestamp(num(time), type);
}

QString QVDateHelper::dateWithTimestamp(double time, qint64 type)
{
    static const char *const patterns[] = {"yyyy-MM-dd",    "HH:mm:ss",           "HH:mm",
                                           "yyyy-MM",       "MM-dd HH:mm:ss",     "MM-dd HH:mm",
                                           "yyyy-MM-dd HH", "yyyy-MM-dd HH:mm:ss"};
    // Types 1 to 8 index the table from zero, so 2 gives "HH:mm:ss"; any other type falls back to
    // date and minutes.
    const QString pattern = (type >= 1 && type <= 8) ? QString::fromLatin1(patterns[type - 1])
                                                     : QStringLiteral("yyyy-MM-dd HH:mm");
    return format(time, pattern);
}

// Gives the start of the named day in the clock's time zone, as seconds in text form. One-digit
// months and days are accepted, as in "2024-1-5"; a text of another shape or an impossible date
// such as "2024-02-30" gives "0".
QString QVDateHelper::timeWithDateString(const QString &dateString)
{
    // Calendar year, month and day; the week-based year would move keys around 1 January.
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch m = re.match(dateString.trimmed());
    if (!m.hasMatch())
        return QStringLiteral("0");
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return QStringLiteral("0");
    const QDateTime midnight = d.startOfDay(platform::Clock::timeZone());
    if (!midnight.isValid())
        return QStringLiteral("0");
    return QString::number(midnight.toSecsSinceEpoch());
}

QString QVDateHelper::weekdayName(int weekday)
{
    static const char *const names[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    if (weekday < 1 || weekday > 7)
        return QString();
    return QString::fromUtf8(names[weekday - 1]);
}

namespace {
// 1 = Sunday … 7 = Saturday.
int weekdayOf(const QDate &d)
{
    // Qt numbers Sunday 7, and 7 % 7 + 1 makes it 1; Monday becomes 2 and Saturday 7, as
    // weekdayName() expects.
    return d.dayOfWeek() % 7 + 1;
}
} // namespace

QString QVDateHelper::courtWeekDisplayTime(const QString &time)
{
    return courtWeekDisplayTime(num(time));
}

// Names the days from yesterday to the day after tomorrow; any other date, however far away, shows
// only its weekday.
QString QVDateHelper::courtWeekDisplayTime(double time)
{
    const QDate d = dayOf(time);
    if (d == todayPlus(0))
        return QStringLiteral("今天");
    if (d == todayPlus(-1))
        return QStringLiteral("昨天");
    if (d == todayPlus(1))
        return QStringLiteral("明天");
    if (d == todayPlus(2))
        return QStringLiteral("后天");
    return weekdayName(weekdayOf(d));
}

QString QVDateHelper::courtDateDisplayTime(const QString &time)
{
    return courtDateDisplayTime(num(time));
}

// Cuts the date out of the formatted text and reads its parts as integers to drop leading zeros:
// "2024-03-05 09:07" becomes 3 and 5.
QString QVDateHelper::courtDateDisplayTime(double time)
{
    const QString text = format(time, QStringLiteral("yyyy-MM-dd HH:mm"));
    const QStringList parts = text.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('-'));
    if (parts.size() != 3)
        return QString();
    return QStringLiteral("%1月%2日").arg(Foundation::intValue(parts[1])).arg(Foundation::intValue(parts[2]));
}

QString QVDateHelper::dateForChineseWithTimestamp(const QString &time)
{
    return dateForChineseWithTimestamp(num(time));
}

// Works like courtDateDisplayTime() but keeps the year and adds the clock text unchanged, so
// "09:07" retains its zero.
QString QVDateHelper::dateForChineseWithTimestamp(double time)
{
    const QString text = format(time, QStringLiteral("yyyy-MM-dd HH:mm"));
    const QStringList parts = text.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('-'));
    const QString clock = text.section(QLatin1Char(' '), -1);
    if (parts.size() != 3)
        return QString();
    const QString day = QStringLiteral("%1年%2月%3日")
                            .arg(Foundation::intValue(parts[0]))
                            .arg(Foundation::intValue(parts[1]))
                            .arg(Foundation::intValue(parts[2]));
    return clock.isEmpty() ? day : day + QLatin1Char(' ') + clock;
}

QString QVDateHelper::cellDisplayTime(const QString &time)
{
    return cellDisplayTime(num(time));
}

// The order of the tests matters: on a Monday, yesterday's Sunday lies in the previous week but is
// still named as yesterday. Later days of the current week also show their weekday.
QString QVDateHelper::cellDisplayTime(double time)
{
    const QDate d = dayOf(time);
    const QDate today = todayPlus(0);
    if (d == today)
        return clockText(time);
    if (d == todayPlus(-1))
        return QStringLiteral("昨天 ") + clockText(time);
    // The same Monday-based week as today, across a new year too.
    if (weekStart(d) == weekStart(today))
        return weekdayName(weekdayOf(d));
    return mDateFormatter().stringFromTimestamp(time);
}

QString QVDateHelper::timeForActivityLuckyDisplay(const QString &time)
{
    return timeForActivityLuckyDisplay(num(time));
}

QString QVDateHelper::timeForActivityLuckyDisplay(double time)
{
    const double minutes = minutesAgo(time);
    // Written as a negation so that NaN also ends here and never reaches the cast in
    // wholeMinutes().
    if (!(minutes >= 1))
        return QStringLiteral("刚刚");
    return ageText(wholeMinutes(minutes));
}

QString QVDateHelper::timeForVideoCommentsListDisplay(const QString &time)
{
    return timeForVideoCommentsListDisplay(num(time));
}

// Uses the age only within the current calendar day: a comment from 23:50 read at 00:10 shows as
// yesterday with its clock time, not as 20 minutes old.
QString QVDateHelper::timeForVideoCommentsListDisplay(double time)
{
    const QDate d = dayOf(time);
    if (d == todayPlus(0)) {
        const double minutes = minutesAgo(time);
        if (!(minutes >= 1))
            return QStringLiteral("刚刚");
        const qint64 m = wholeMinutes(minutes);
        if (m <= 1439)
            return ageText(m);
        // Reached only when a day lasts longer than 24 hours, as when clocks are set back.
        return QStringLiteral("今天");
    }
    if (d == todayPlus(-1))
        return QStringLiteral("昨天 ") + clockText(time);
    if (d == todayPlus(-2))
        return QStringLiteral("一天前 ") + clockText(time);
    return mDateFormatter().stringFromTimestamp(time);
}

bool QVDateHelper::isSameDay(const QString &timestamp1, const QString &timestamp2)
{
    return isSameDay(num(timestamp1), num(timestamp2));
}

bool QVDateHelper::isSameDay(double timestamp1, double timestamp2)
{
    // Compares dates in the clock's time zone, so two times a minute apart across midnight are
    // different days.
    return sameCalendarDay(dayOf(timestamp1), dayOf(timestamp2));
}

bool QVDateHelper::isSameMonth(const QString &timestamp1, const QString &timestamp2)
{
    return isSameMonth(num(timestamp1), num(timestamp2));
}

bool QVDateHelper::isSameMonth(double timestamp1, double timestamp2)
{
    const QCalendar::YearMonthDay a = mCalendar().partsFromDate(dayOf(timestamp1));
    const QCalendar::YearMonthDay b = mCalendar().partsFromDate(dayOf(timestamp2));
    // The year is compared too, so January of two different years does not match.
    return a.year == b.year && a.month == b.month;
}
