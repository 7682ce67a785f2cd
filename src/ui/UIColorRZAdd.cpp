#include "ui/UIColorRZAdd.h"

#include "ui/UIEdgeInsets.h"

namespace RZAdd {

namespace {

// The text is upper-cased before it gets here.
float component(QStringView digits)
{
    return float(UIScanHexDigits(digits)) / 255.0f;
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
