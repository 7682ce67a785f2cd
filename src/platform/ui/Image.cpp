/*
 * Turns an image name into a pixmap that knows its size in points, through a cache shared by the
 * whole process. A lookup runs from named() to load(), which tries the drawing first and then the
 * bitmaps from the highest scale down. Only a successful load enters the cache, so a missing name
 * is searched for on disk again at each request. drawn() renders outside the cache and falls back
 * to named(). The shared tables have no lock, so callers must keep to one thread.
 */
#include "platform/ui/Image.h"

#include "platform/Bundle.h"
#include "platform/Logging.h"
#include "platform/ui/Palette.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

namespace platform {

namespace {
// Drawings are rendered at twice their size so they stay sharp when scaled up a little.
constexpr double kSvgScale = 2.0;

QHash<QString, QPixmap> &cache()
{
    static QHash<QString, QPixmap> c;
    return c;
}

QSet<QString> &missingLogged()
{
    static QSet<QString> s;
    return s;
}

// The name becomes part of a file path, so a slash or ".." anywhere refuses it, even in "a..b":
// either could lead out of the images folder.
bool usableName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1String(".."));
}

QString drawingPath(const QString &name)
{
    return Bundle::resourcesPath() + QStringLiteral("/images/") + name + QStringLiteral(".svg");
}

// A drawing rendered at `size` points (its own size when empty) times `scale`.
QPixmap render(const QString &svg, QSizeF size, double scale)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    if (size.isEmpty())
        size = renderer.defaultSize().isEmpty() ? QSizeF(24, 24) : QSizeF(renderer.defaultSize());
    // Rounded up so a fraction doesn't cost the last pixel: 10.3 points at scale 2 are 20.6, which
    // gives 21 pixels.
    QPixmap pm(QSize(qCeil(size.width() * scale), qCeil(size.height() * scale)));
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    renderer.render(&p);
    p.end();
    // Set once painting is over, so the drawing fills the full pixel area; 48 pixels at scale 2
    // then measure 24 points.
    pm.setDevicePixelRatio(scale);
    return pm;
}

QPixmap load(const QString &name)
{
    if (!usableName(name))
        return {};
    const QString dir = Bundle::resourcesPath() + QStringLiteral("/images/");
    const QString svg = drawingPath(name);
    if (QFileInfo::exists(svg)) {
        if (QPixmap pm = render(svg, QSizeF(), kSvgScale); !pm.isNull())
            return pm;
    }
    // A file that exists but can't be read passes the turn to the next lower scale. The ratio
    // equals the scale, so 72 pixels of an @3x file and 24 of the plain one both measure 24
    // points.
    for (int scale : {3, 2, 1}) {
        const QString png =
            dir + name + (scale > 1 ? QStringLiteral("@%1x.png").arg(scale) : QStringLiteral(".png"));
        if (!QFileInfo::exists(png))
            continue;
        QPixmap pm(png);
        if (!pm.isNull()) {
            pm.setDevicePixelRatio(scale);
            return pm;
        }
    }
    return {};
}
} // namespace

QPixmap Image::named(const QString &name)
{
    auto &c = cache();
    auto it = c.constFind(name);
    if (it != c.constEnd())
        return *it;
    QPixmap pm = load(name);
    if (pm.isNull()) {
        if (!missingLogged().contains(name)) {
            missingLogged().insert(name);
            qCWarning(lcPlatform) << "image not found:" << name;
        }
        return pm;
    }
    c.insert(name, pm);
    return pm;
}

QPixmap Image::drawn(const QString &name, const QSizeF &size, double scale)
{
    // A refused name, an empty size, a scale of zero or less, or a name without a drawing goes to
    // named(), which ignores size and scale.
    if (usableName(name) && !size.isEmpty() && scale > 0 && QFileInfo::exists(drawingPath(name))) {
        if (QPixmap pm = render(drawingPath(name), size, scale); !pm.isNull())
            return pm;
    }
    return named(name);
}

// Goes through the full lookup: a found image is loaded and cached, and a missing one is logged.
bool Image::exists(const QString &name)
{
    return !named(name).isNull();
}

QPixmap Image::placeholder(const QSize &size)
{
    const QSize s = size.isEmpty() ? QSize(24, 24) : size;
    QPixmap pm(s);
    pm.fill(palette::separator);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette::disabled, 1));
    // The half-pixel inset puts the 1-wide pen on whole pixels: at 24 wide the line runs from 0.5
    // to 23.5 and stays inside the pixmap.
    p.drawRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1));
    p.drawLine(QPointF(0, 0), QPointF(s.width(), s.height()));
    p.drawLine(QPointF(s.width(), 0), QPointF(0, s.height()));
    return pm;
}

QPixmap Image::withColor(const QColor &color, const QSizeF &size)
{
    if (!color.isValid() || size.width() <= 0 || size.height() <= 0)
        return {};
    const double scale = 2.0;
    QPixmap pm(QSize(qCeil(size.width() * scale), qCeil(size.height() * scale)));
    pm.fill(color);
    pm.setDevicePixelRatio(scale);
    return pm;
}

QSizeF Image::pointSize(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return {};
    return pixmap.deviceIndependentSize();
}

// Forgetting the logged names too means a name still missing is warned about once more.
void Image::clearCache()
{
    cache().clear();
    missingLogged().clear();
}

} // namespace platform
