#include "ui/UIImageRZAdd.h"

#include "platform/Screen.h"

#include <QtMath>

namespace RZAdd {

QPixmap imageWithColor(const QColor &color, const QSizeF &size)
{
    if (!color.isValid() || size.width() <= 0 || size.height() <= 0)
        return QPixmap();
    const double scale = platform::Screen::scale();
    QPixmap pm(qMax(1, qCeil(size.width() * scale)), qMax(1, qCeil(size.height() * scale)));
    pm.fill(color);
    pm.setDevicePixelRatio(scale);
    return pm;
}

QPixmap imageWithColor(const QColor &color)
{
    return imageWithColor(color, QSizeF(1, 1));
}

} // namespace RZAdd
