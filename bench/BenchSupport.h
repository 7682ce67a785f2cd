#pragma once

// Helpers the screen benchmarks share: waiting on the event loop, and a folder of
// camera-like pictures written once into the build tree.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QThread>
#include <functional>

namespace bench {

inline bool pumpUntil(const std::function<bool()> &cond, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!cond()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(50);
    }
    return true;
}

// count JPEGs of side x side pixels in dir ("IMG_0000.JPG" ...), unless they are there.
inline void ensurePictures(const QString &dir, int count, int side)
{
    if (QDir(dir).entryList(QDir::Files).size() == count)
        return;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    const int digits = count > 10000 ? 6 : count > 1000 ? 5 : 4;
    for (int i = 0; i < count; ++i) {
        QImage img(side, side, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, side, side);
        g.setColorAt(0, QColor::fromHsv((i * 37) % 360, 170, 230));
        g.setColorAt(1, QColor::fromHsv((i * 37 + 140) % 360, 200, 110));
        p.fillRect(img.rect(), g);
        p.setPen(QPen(Qt::white, side / 80.0));
        for (int r = side / 12; r < side / 2; r += side / 12)
            p.drawEllipse(QPoint(side / 2, side / 2), r, r);
        p.drawText(img.rect(), Qt::AlignCenter, QString::number(i));
        p.end();
        img.save(QDir(dir).filePath(QStringLiteral("IMG_%1.JPG").arg(i, digits, 10, QChar('0'))), "JPEG", 85);
    }
}

} // namespace bench
