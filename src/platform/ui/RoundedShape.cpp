#include "platform/ui/RoundedShape.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <tuple>

namespace platform {

namespace {

struct ShapeKey {
    int w, h;
    QRgb color;
    double width; // 0: filled
    double radius;
    double dpr;
    bool operator==(const ShapeKey &o) const
    {
        return std::tie(w, h, color, width, radius, dpr) ==
               std::tie(o.w, o.h, o.color, o.width, o.radius, o.dpr);
    }
};

size_t qHash(const ShapeKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.w, k.h, k.color, k.width, k.radius, k.dpr);
}

// Draws the shape in a rect at the origin, exactly as onto the view.
void rasterise(QPainter &p, const ShapeKey &k)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor color = QColor::fromRgba(k.color);
    if (k.width <= 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(0, 0, k.w, k.h), k.radius, k.radius);
        return;
    }
    p.setPen(QPen(color, k.width));
    p.setBrush(Qt::NoBrush);
    const double half = k.width / 2.0;
    const QRectF r = QRectF(0, 0, k.w, k.h).adjusted(half, half, -half, -half);
    const double radius = std::max(0.0, k.radius - half);
    p.drawRoundedRect(r, radius, radius);
}

// Few sizes and colours repeat in a screen; the cache starts again rather than grow past
// either bound (a large card at a high pixel ratio is megabytes).
constexpr int kMaxShapes = 128;
constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
// Larger copies (a big view, or a card at a high pixel ratio) are few and drawn directly.
constexpr qint64 kMaxCopyBytes = 1024 * 1024;

void draw(QPainter &p, const QRect &rect, const ShapeKey &k)
{
    const int pw = k.dpr > 0 ? qCeil(k.w * k.dpr) : 0, ph = k.dpr > 0 ? qCeil(k.h * k.dpr) : 0;
    const qint64 bytes = qint64(pw) * ph * 4;
    if (k.dpr <= 0 || bytes > kMaxCopyBytes || p.transform().type() > QTransform::TxTranslate) {
        // A scaled painter would blur a copy.
        p.save();
        p.translate(rect.topLeft());
        rasterise(p, k);
        p.restore();
        return;
    }
    static QHash<ShapeKey, QImage> cache;
    static qint64 cachedBytes = 0;
    auto it = cache.find(k);
    if (it == cache.end()) {
        if (cache.size() >= kMaxShapes || cachedBytes + bytes > kMaxBytes) {
            cache.clear();
            cachedBytes = 0;
        }
        cachedBytes += bytes;
        QImage image(pw, ph, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(k.dpr);
        image.fill(Qt::transparent);
        QPainter ip(&image);
        rasterise(ip, k);
        ip.end();
        it = cache.insert(k, image);
    }
    p.drawImage(rect.topLeft(), *it);
}

} // namespace

void drawRoundedFill(QPainter &p, const QRect &rect, const QColor &color, double radius, double dpr)
{
    draw(p, rect, {rect.width(), rect.height(), color.rgba(), 0, radius, dpr});
}

void drawRoundedOutline(QPainter &p, const QRect &rect, const QColor &color, double width, double radius,
                        double dpr)
{
    draw(p, rect, {rect.width(), rect.height(), color.rgba(), width, radius, dpr});
}

} // namespace platform
