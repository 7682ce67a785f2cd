/*
 * Builds colours from hex text, packed integers, another colour or random numbers, and clamps a
 * given alpha to 0..1. Hex text goes through UIScanHexDigits, which stops at the first character
 * that is not a hex digit, so the length is checked here but the digits are not. The functions
 * keep no state of their own.
 */
#include "ui/UIColorXXKit.h"

#include "ui/UIEdgeInsets.h"

#include <QRandomGenerator>

#include <algorithm>

namespace XXKit {

namespace {

QColor clearColor()
{
    return QColor::fromRgbF(0, 0, 0, 0);
}

} // namespace

QColor colorWithHexString(const QString &color, double alpha)
{
    QString s = color.trimmed().toUpper();
    // Measured before the prefix is cut, so "#FFFFF" gets past this line and is turned away by the
    // size check below.
    if (s.size() <= 5)
        return clearColor();
    // The order matters: "0X#112233" loses both prefixes, while "#0X112233" keeps eight characters
    // and ends as the clear colour.
    if (s.startsWith(QLatin1String("0X")))
        s.remove(0, 2);
    if (s.startsWith(QLatin1Char('#')))
        s.remove(0, 1);
    if (s.size() != 6)
        return clearColor();
    const QStringView v(s);
    const float r = float(UIScanHexDigits(v.mid(0, 2))) / 255.0f;
    const float g = float(UIScanHexDigits(v.mid(2, 2))) / 255.0f;
    const float b = float(UIScanHexDigits(v.mid(4, 2))) / 255.0f;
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
    // Converted first, so the result is in RGB even when the source was given as HSV or CMYK.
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
    return double(UIScanHexDigits(full)) / 255.0;
}

} // namespace XXKit
