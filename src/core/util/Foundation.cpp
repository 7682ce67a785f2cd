/*
 * Converts between JSON values, texts and numbers with Foundation's rules. Text readers skip
 * leading whitespace, take the longest usable prefix and never report an error: unreadable text is
 * simply 0 or false. The readers for JSON values choose by type and hand strings to the text
 * readers, so a number sent as a string and one sent as a number mostly take the same path.
 * Integers stay in 64 bits wherever possible, because a detour through double loses digits.
 */
#include "core/util/Foundation.h"

#include "platform/Numbers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QVariant>
#include <climits>
#include <cmath>

namespace Foundation {

namespace {

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

qsizetype skipSpace(const QString &s, qsizetype i)
{
    while (i < s.size() && isSpace(s[i]))
        ++i;
    return i;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

qint64 saturate(double d)
{
    return platform::clampedInt64(d);
}

int clampInt(qint64 v)
{
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return int(v);
}

// Integer JSON numbers keep all their digits; QJsonValue stores them as 64-bit integers.
bool jsonInteger(const QJsonValue &v, qint64 *out)
{
    const QVariant var = v.toVariant();
    // The variant's type tells a stored integer from a true double. Through a double,
    // 9007199254740993 would come back as 9007199254740992.
    if (var.typeId() == QMetaType::LongLong) {
        *out = var.toLongLong();
        return true;
    }
    return false;
}

} // namespace

QString formatNumber(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // The bound is 2^63 and is itself excluded, so the cast to qint64 is always in range. 12.0
    // prints as "12"; a whole number beyond the bound takes the shortest form below.
    if (value == std::trunc(value) && std::fabs(value) < 9.2233720368547758e18)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString formatValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
        return QStringLiteral("(null)");
    case QJsonValue::Null:
        return QStringLiteral("<null>");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
        qint64 i = 0;
        if (jsonInteger(value, &i))
            return QString::number(i);
        return formatNumber(value.toDouble());
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return QString();
}

QString textOf(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return {};
    return formatValue(value);
}

// Reads up to the first character that is no digit, so "12abc" gives 12 and "abc" gives 0.
qint64 integerValue(const QString &text)
{
    qsizetype i = skipSpace(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    quint64 acc = 0;
    bool overflow = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const unsigned d = unsigned(text[i].unicode() - u'0');
        // Tests before multiplying, so acc never exceeds 2^63. With acc at 922337203685477580, a
        // next digit of 8 still fits and makes exactly 2^63, while 9 sets the overflow flag.
        if (acc > (quint64(LLONG_MAX) + 1 - d) / 10)
            overflow = true;
        else
            acc = acc * 10 + d;
    }
    if (negative) {
        if (overflow || acc > quint64(LLONG_MAX) + 1)
            return LLONG_MIN;
        // A magnitude of 2^63 is valid only for a negative number, and has its own case because it
        // does not fit in qint64 before negation.
        return acc == quint64(LLONG_MAX) + 1 ? LLONG_MIN : -qint64(acc);
    }
    if (overflow || acc > quint64(LLONG_MAX))
        return LLONG_MAX;
    return qint64(acc);
}

int intValue(const QString &text)
{
    return clampInt(integerValue(text));
}

// Finds the end of the number by hand first, because QLocale rejects a text with anything after
// it.
double doubleValue(const QString &text)
{
    qsizetype i = skipSpace(text, 0);
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    // Digits on either side of the point count, so ".5" and "5." are numbers, but "." or "-" alone
    // is 0.
    if (digits == 0)
        return 0;
    qsizetype end = i;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        // An exponent belongs to the number only if a digit follows: "1.5e3x" gives 1500, while
        // "1.5e" stops before the "e" and gives 1.5.
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            end = j;
        }
    }
    bool ok = false;
    const double d = QLocale::c().toDouble(QStringView(text).mid(start, end - start), &ok);
    if (ok)
        return d;
    // Out of range: the sign of the infinity, as strtod gives it.
    return text[start] == u'-' ? -HUGE_VAL : HUGE_VAL;
}

float floatValue(const QString &text)
{
    return float(doubleValue(text));
}

// One character decides after sign and zeros are skipped: "-07" is true at the 7, "00" runs out
// and is false, "0.5" stops at the point and is false.
bool boolValue(const QString &text)
{
    qsizetype i = skipSpace(text, 0);
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    while (i < text.size() && text[i] == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

qint64 integerValueOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Double: {
        qint64 i = 0;
        if (jsonInteger(value, &i))
            return i;
        return saturate(value.toDouble());
    }
    case QJsonValue::String:
        return integerValue(value.toString());
    default:
        return 0;
    }
}

// Clamps to the int range instead of cutting off high bits: 3000000000 gives 2147483647.
int intValueOf(const QJsonValue &value)
{
    if (value.isDouble() && !std::isnan(value.toDouble())) {
        qint64 i = 0;
        if (!jsonInteger(value, &i))
            return clampInt(saturate(value.toDouble()));
        return clampInt(i);
    }
    return clampInt(integerValueOf(value));
}

double doubleValueOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::String:
        return doubleValue(value.toString());
    default:
        return 0;
    }
}

bool boolValueOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        // Any non-zero number counts, so the number 0.5 is true although the text "0.5" reads as
        // false.
        return value.toDouble() != 0;
    case QJsonValue::String:
        return boolValue(value.toString());
    default:
        return false;
    }
}

} // namespace Foundation
