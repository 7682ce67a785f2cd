#include "ui/UIColorXXKit.h"

#include <QRandomGenerator>

#include <algorithm>

namespace XXKit {

namespace {

unsigned scanHex(QStringView digits)
{
    unsigned value = 0;
    for (QChar c : digits) {
        int d = -1;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d = c.unicode() - '0';
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            d = c.unicode() - 'A' + 10;
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            d = c.unicode() - 'a' + 10;
        if (d < 0)
            break;
        value = value * 16 + unsigned(d);
    }
    return value;
}

QColor clearColor()
{
    return QColor::fromRgbF(0, 0, 0, 0);
}

} // namespace

QColor colorWithHexString(const QString &color, double alpha)
{
    QString s = color.trimmed().toUpper();
    if (s.size() <= 5)
        return clearColor();
    if (s.startsWith(QLatin1String("0X")))
        s.remove(0, 2);
    if (s.startsWith(QLatin1Char('#')))
        s.remove(0, 1);
    if (s.size() != 6)
        return clearColor();
    const QStringView v(s);
    const float r = float(scanHex(v.mid(0, 2))) / 255.0f;
    const float g = float(scanHex(v.mid(2, 2))) / 255.0f;
    const float b = float(scanHex(v.mid(4, 2))) / 255.0f;
    return QColor::fromRgbF(r, g, b, float(std::clamp(alpha, 0.0, 1.0)));
}

QColor colorWithHex(quint32 hex, float alpha)
{
    const float r = float((hex >> 16) & 0xFF) / 255.0f;
    const float g = float((hex >> 8) & 0xFF) / 255.0f;
    const float b = float(hex & 0xFF) / 255.0f;
    return QColor::fromRgbF(r, g, b, std::clamp(alpha, 0.0f, 1.0f));
}

QColor colorWithHex(quint32 hex)
{
    return colorWithHex(hex, 1.0f);
}

QColor colorWithColor(const QColor &color, float alpha)
{
    if (!color.isValid())
        return QColor();
    QColor c = color.toRgb();
    c.setAlphaF(std::clamp(alpha, 0.0f, 1.0f));
    return c;
}

QColor randomColor()
{
    auto next = [] { return float(QRandomGenerator::global()->generate() % 255) / 255.0f; };
    const float r = next(), g = next(), b = next();
    return QColor::fromRgbF(r, g, b, 1.0f);
}

double colorComponentFrom(const QString &string, int start, int length)
{
    if (start < 0 || length < 0 || start + length > string.size())
        return 0.0;
    const QString sub = string.mid(start, length);
    const QString full = length == 2 ? sub : sub + sub;
    return double(scanHex(full)) / 255.0;
}

} // namespace XXKit
