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
    float r = 0, g = 0, b = 0, a = 1.0f;
    switch (v.size()) {
    case 3:
        r = component(v.mid(0, 1));
        g = component(v.mid(1, 1));
        b = component(v.mid(2, 1));
        break;
    case 4:
        r = component(v.mid(0, 1));
        g = component(v.mid(1, 1));
        b = component(v.mid(2, 1));
        a = component(v.mid(3, 1));
        break;
    case 6:
        r = component(v.mid(0, 2));
        g = component(v.mid(2, 2));
        b = component(v.mid(4, 2));
        break;
    case 8:
        r = component(v.mid(0, 2));
        g = component(v.mid(2, 2));
        b = component(v.mid(4, 2));
        a = component(v.mid(6, 2));
        break;
    default:
        return QColor();
    }
    return QColor::fromRgbF(r, g, b, a);
}

} // namespace RZAdd
