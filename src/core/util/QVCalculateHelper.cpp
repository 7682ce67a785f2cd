/*
 * Shortens amounts for display and measures how much room a text needs when wrapped.
 */
#include "core/util/QVCalculateHelper.h"

#include "platform/ui/Font.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <cmath>

QString QVCalculateHelper::formatFloat(float value)
{
    if (std::fmod(value, 1.0f) == 0.0f)
        return QString::asprintf("%.0f", double(value));
    // One decimal is enough if ten times the value is whole: 12.5 gives 125, but 12.25 gives 122.5
    // and takes two.
    const float tenfold = value * 10.0f;
    if (std::fmod(tenfold, 1.0f) == 0.0f)
        return QString::asprintf("%.1f", double(value));
    return QString::asprintf("%.2f", double(value));
}

QSizeF QVCalculateHelper::calculateTextSize(const QString &text, const QSizeF &size, float fontSize)
{
    // Fonts need a GUI application; without one the size is invalid, with both sides -1.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QSizeF();
    // Measured in the very font labels draw with, so a sized label fits its text.
    const QFontMetricsF metrics(platform::Font::systemFont(fontSize));
    const QRectF bounds(0, 0, size.width(), size.height());
    return metrics.boundingRect(bounds, Qt::TextWordWrap, text).size();
}
