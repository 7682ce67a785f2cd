#include "ui/UIImageRZAdd.h"

#include "platform/Screen.h"

#include <QHash>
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
    if (!color.isValid())
        return QPixmap();
    // Tags and buttons ask for the same few colours on card after card: a pixmap is shared.
    // Kept for the process's life, so none outlives the application object's teardown.
    static auto *made = new QHash<QPair<quint64, double>, QPixmap>;
    const QPair<quint64, double> key(quint64(color.rgba64()), platform::Screen::scale());
    auto it = made->constFind(key);
    if (it == made->constEnd()) {
        if (made->size() > 256)
            made->clear();
        it = made->insert(key, imageWithColor(color, QSizeF(1, 1)));
    }
    return *it;
}

} // namespace RZAdd
