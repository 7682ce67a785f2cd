/*
 * Builds the photo library that the picker tests read, and gives each test a clean start. Pictures
 * are generated or copied into a folder of the sandbox, library.json adds dates and marks, and
 * load then points the shared library at that folder. The image manager, the library and the
 * screen settings are shared by all tests, so PhotosTest resets them both before and after each
 * one.
 */
#pragma once

#include "photopicker/QVPhotoPickerPicListVC.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Screen.h"
#include "platform/photos/ImageManager.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/TestEnvironment.h"
#include "support/Ui.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <gtest/gtest.h>

namespace picker_test {

inline QString sampleLibrary()
{
    return QStringLiteral(VESMAR_PHOTO_LIBRARY_DIR);
}

inline QByteArray jpeg(int w, int h, int seed = 1, int quality = 85)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    // The seed picks the hue, so pictures can be told apart: seed 1 gives 53, seed 7 gives 371 %
    // 360 = 11.
    p.fillRect(img.rect(), QColor::fromHsv((seed * 53) % 360, 160, 220));
    p.setPen(Qt::white);
    p.drawEllipse(img.rect().adjusted(w / 4, h / 4, -w / 4, -h / 4));
    // The painter has to finish before the image is encoded.
    p.end();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", quality);
    return out;
}

// A JPEG of exactly `size` bytes: a real picture padded after its end marker.
inline QByteArray jpegOfSize(qint64 size, int seed = 1)
{
    QByteArray data = jpeg(1200, 900, seed, 70);
    // After 70 the quality goes from 65 to 15 in steps of ten until the picture fits; size must
    // leave room for the picture at 15.
    for (int q = 65; data.size() > size && q > 5; q -= 10)
        data = jpeg(1200, 900, seed, q);
    if (data.size() < size)
        data.append(QByteArray(int(size - data.size()), '\0'));
    return data;
}

// A small PNG declaring a w x h one-bit picture (a decompression bomb): only the first
// `rows` rows follow (all of them when rows is h, which compresses to little all the same).
inline QByteArray pngDeclaring(quint32 w, quint32 h, quint32 rows = 64)
{
    // PNG's CRC-32, worked out bit by bit.
    auto crc = [](const QByteArray &bytes) {
        quint32 c = 0xffffffffu;
        for (char ch : bytes) {
            c ^= quint8(ch);
            // The bracket is all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    };
    // PNG numbers are big-endian: 300 becomes 00 00 01 2c.
    auto be = [](quint32 v) {
        QByteArray out(4, '\0');
        for (int i = 0; i < 4; ++i)
            out[i] = char(v >> (24 - 8 * i));
        return out;
    };
    auto chunk = [&](const char *type, const QByteArray &data) {
        // The checksum covers type and data, while the length counts the data alone.
        const QByteArray body = QByteArray(type) + data;
        return be(quint32(data.size())) + body + be(crc(body));
    };
    // Depth 1, grey, no interlace.
    const QByteArray ihdr = be(w) + be(h) + QByteArray("\x01\x00\x00\x00\x00", 5);
    // A row is one filter byte plus its bits rounded up to bytes: 6500 pixels take 1 + 813 = 814.
    // qCompress puts a four-byte length before the zlib stream, which PNG does not want, so mid(4)
    // drops it.
    const QByteArray data = qCompress(QByteArray(int(rows * (1 + (w + 7) / 8)), '\0')).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", data) + chunk("IEND", {});
}

inline bool put(const QString &root, const QString &rel, const QByteArray &data)
{
    const QString path = QDir(root).filePath(rel);
    // rel may name a folder, which is created here.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

inline bool copySample(const QString &root, const QString &sampleRel, const QString &rel)
{
    QFile f(QDir(sampleLibrary()).filePath(sampleRel));
    return f.open(QIODevice::ReadOnly) && put(root, rel, f.readAll());
}

inline void writeMeta(const QString &root, const QJsonObject &meta)
{
    // The whole file is replaced, so all assets have to go into one call.
    put(root, QStringLiteral("library.json"), QJsonDocument(meta).toJson());
}

// A fresh library and image manager for every test, on the profile's 375-point screen.
class PhotosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = vesmar::test::sandboxHome() + QStringLiteral("/Library");
        QDir().mkpath(root);
        platform::photos::ImageManager::defaultManager().reset();
        platform::photos::PhotoLibrary::setAuthorizationStatus(
            platform::photos::AuthorizationStatusAuthorized);
        platform::photos::PhotoLibrary::shared().clear();
        platform::Screen::setTestWidth(0);
        platform::Screen::setProfile(platform::Screen::Profile::Notched);
    }
    void TearDown() override
    {
        // Queued work runs before the manager and library are emptied.
        vesmar::test::pumpEvents();
        platform::photos::ImageManager::defaultManager().reset();
        platform::photos::PhotoLibrary::shared().clear();
        platform::Screen::setTestWidth(0);
        platform::Screen::setProfile(platform::Screen::Profile::Notched);
    }
    void load() { platform::photos::PhotoLibrary::shared().setRoot(root); }
    // Lets pool work and its main-thread answers land.
    void settle(int rounds = 4)
    {
        // An answer on the main thread may start more pool work, so one round is not enough for a
        // chain. The clock stays still, so timed downloads do not advance.
        for (int i = 0; i < rounds; ++i) {
            platform::photos::ImageManager::defaultManager().waitForPool();
            vesmar::test::pumpEvents();
        }
    }
    QString root;
};

} // namespace picker_test
