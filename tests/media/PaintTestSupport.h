#pragma once

// Pictures, drags and pixel checks shared by the paint editor's tests.
#include "media/paint/KXPaintLayer.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <initializer_list>

namespace painttest {

// A picture of one colour, w x h points at scale 1.
inline QImage solidPicture(int w, int h, const QColor &c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// A photo-like picture: a sky-to-grass gradient with a sun and a court's lines.
inline QImage photoPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(120, 180, 235));
    sky.setColorAt(0.55, QColor(200, 225, 245));
    sky.setColorAt(0.56, QColor(70, 150, 80));
    sky.setColorAt(1, QColor(40, 110, 55));
    p.fillRect(img.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 210, 80));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w * 0.75, h * 0.2), w * 0.09, w * 0.09);
    p.setPen(QPen(Qt::white, w / 120.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(w * 0.15, h * 0.62, w * 0.7, h * 0.3));
    p.drawLine(QPointF(w * 0.5, h * 0.62), QPointF(w * 0.5, h * 0.92));
    return img;
}

// One stroke on the painting layer through its steps, at layer points, with a display
// after each step as the screen's refresh would do.
inline void strokeOnLayer(KXPaintLayer *layer, std::initializer_list<QPointF> points)
{
    bool first = true;
    for (const QPointF &p : points) {
        layer->strokeStep(first ? KXPaintLayer::Step::Began : KXPaintLayer::Step::Changed, p);
        layer->displayIfNeeded();
        first = false;
    }
    layer->strokeStep(KXPaintLayer::Step::Ended, *(points.end() - 1));
}

inline void sendMouse(QWidget *w, QEvent::Type type, const QPointF &pos)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A one-finger drag over the widget through its points (widget coordinates).
inline void dragOn(QWidget *w, std::initializer_list<QPointF> points)
{
    bool first = true;
    QPointF last;
    for (const QPointF &p : points) {
        sendMouse(w, first ? QEvent::MouseButtonPress : QEvent::MouseMove, p);
        first = false;
        last = p;
    }
    sendMouse(w, QEvent::MouseButtonRelease, last);
}

inline QColor pixelAt(const QImage &img, const QPointF &pointsPos)
{
    const double s = img.devicePixelRatio();
    return img.pixelColor(int(pointsPos.x() * s), int(pointsPos.y() * s));
}

inline bool near(const QColor &a, const QColor &b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace painttest
