#include "ui/UIColorRZAdd.h"

namespace RZAdd {

namespace {

int hexDigit(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// Reads like an unsigned hex scan: stops at the first non-digit; no leading digit reads 0.
float component(QStringView digits)
{
    unsigned value = 0;
    for (QChar c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            break;
        value = value * 16 + unsigned(d);
    }
    return float(value) / 255.0f;
}

} // namespace

QColor colorWithHexString(const QString &color)
{
    QString s = color.trimmed().toUpper();
    if (s.startsWith(QLatin1Char('#')))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("0X")))
        s.remove(0, 2);

    const QStringView v(s);
    // RGB, RGBA, RRGGBB or RRGGBBAA.
    if (v.size() != 3 && v.size() != 4 && v.size() != 6 && v.size() != 8)
        return QColor();
    const qsizetype w = v.size() >= 6 ? 2 : 1; // digits per channel
    const bool hasAlpha = v.size() == 4 * w;
    const float r = component(v.mid(0, w));
    const float g = component(v.mid(w, w));
    const float b = component(v.mid(2 * w, w));
    const float a = hasAlpha ? component(v.mid(3 * w, w)) : 1.0f;
    return QColor::fromRgbF(r, g, b, a);
}

} // namespace RZAdd
