#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace platform {

// Images of the app's resources, looked up by the system's image names:
// resources/images/<name>.svg, or <name>@3x.png / @2x.png / .png. Pixmaps carry their
// scale, so deviceIndependentSize() is the size in points.
class Image {
public:
    // A null pixmap when no file has that name (logged once per name).
    static QPixmap named(const QString &name);
    // The named image at the size it is shown (points) and the screen's scale, not kept in
    // the cache: for full-screen pictures shown once. A drawing is rendered at that size; a
    // picture is the cached one.
    static QPixmap drawn(const QString &name, const QSizeF &size, double scale);
    static bool exists(const QString &name);
    // What a view draws in place of a missing image: a grey box with a cross.
    static QPixmap placeholder(const QSize &size);
    // A solid image of one colour; null when the colour is invalid or the size empty.
    static QPixmap withColor(const QColor &color, const QSizeF &size);
    // Size in points of a pixmap (its pixel size over its scale).
    static QSizeF pointSize(const QPixmap &pixmap);
    static void clearCache();
};

} // namespace platform
