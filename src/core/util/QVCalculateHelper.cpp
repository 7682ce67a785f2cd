#include "core/util/QVCalculateHelper.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

QString QVCalculateHelper::formatFloat(float value)
{
    if (std::fmod(value, 1.0f) == 0.0f)
        return QString::asprintf("%.0f", double(value));
    const float tenfold = value * 10.0f;
    if (std::fmod(tenfold, 1.0f) == 0.0f)
        return QString::asprintf("%.1f", double(value));
    return QString::asprintf("%.2f", double(value));
}

QSizeF QVCalculateHelper::calculateTextSize(const QString &text, const QSizeF &size, float fontSize)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QSizeF();
    // One point is one logical pixel on the phone screen.
    QFont font;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(std::max(0.5, double(fontSize)) * 72.0 / dpi);
    const QFontMetricsF metrics(font);
    const QRectF bounds(0, 0, size.width(), size.height());
    return metrics.boundingRect(bounds, Qt::TextWordWrap, text).size();
}
