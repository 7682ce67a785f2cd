// Writes a sample photo library: pictures of every kind the picker shows, three user
// albums, smart albums, a live pair, cloud placeholders, a deleted picture and three clips.
//
//   mkphotolibrary DIR             the sample library
//   mkphotolibrary DIR --grid N    N small JPEGs in DIR/grid (benchmarks, large albums)
#include "Clip.h"
#include "Pictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QTimeZone>
#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// Maps a path relative to the library root to its properties. meta fills it and main writes it to
// library.json at the end.
QJsonObject g_assets;
// A fixed start, so repeated runs give the same dates.
QDateTime g_date = QDateTime(QDate(2026, 1, 10), QTime(9, 0), QTimeZone("Asia/Shanghai"));

void meta(const QString &rel, QJsonObject extra = {})
{
    // Each call moves the clock on by 3 h 17 min, so the order of calls is the order of the dates.
    // The first picture is stamped 12:17.
    g_date = g_date.addSecs(3 * 3600 + 17 * 60);
    extra.insert(QStringLiteral("date"), g_date.toString(Qt::ISODate));
    g_assets.insert(rel, extra);
}

// A JPEG padded after its end marker to exactly `size` bytes (readers ignore the tail).
bool jpegOfSize(const QString &root, const QString &rel, const QImage &img, qint64 size,
                QJsonObject extra = {})
{
    QByteArray data = jpegWithin(img, size);
    // Data of 151000 bytes for a size of 153600 gets 2600 zeros. The size is exact only if the
    // picture fits at one of the qualities jpegWithin tries.
    if (data.size() < size)
        data.append(QByteArray(int(size - data.size()), '\0'));
    meta(rel, extra);
    return writeFile(QDir(root).filePath(rel), data);
}

// Writes plain files without entries in g_assets or a library.json, and stops at the first
// failure. Here 60000 is an upper limit, with no padding up to it.
bool writeGrid(const QString &root, int n)
{
    for (int i = 0; i < n; ++i) {
        const QString rel = QStringLiteral("grid/IMG_%1.JPG").arg(i + 1, 4, 10, QChar('0'));
        const QImage img = patternImage(480, 480, i, QString::number(i + 1));
        if (!writeFile(QDir(root).filePath(rel), jpegWithin(img, 60000)))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object is created, as that is when Qt loads its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    av_log_set_level(AV_LOG_ERROR);
    QGuiApplication app(argc, argv); // fonts for the labels
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: mkphotolibrary DIR [--grid N]\n");
        return 2;
    }
    const QString root = args[1];
    // Everything already in DIR is deleted, in grid mode as well, so files of an earlier run
    // cannot mix with the new ones.
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    if (args.size() >= 4 && args[2] == QLatin1String("--grid"))
        return writeGrid(root, args[3].toInt()) ? 0 : 1;

    // Updated with &=, which evaluates its right side even after a failure: the run attempts the
    // remaining files and reports the failure at the end.
    bool ok = true;
    int seed = 0;
    // The camera roll at the root: JPEGs near 153,600 bytes, two of them exactly on
    // either side of the small-copy threshold.
    for (int i = 1; i <= 14; ++i) {
        const QString rel = QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QChar('0'));
        // The sizes spread around 153600: picture 9 gets 153600 - 8192 = 145408 bytes, picture 5
        // gets 153600 + 2048 = 155648.
        qint64 size = 153600 - 2048 * (i % 5) + 1024 * (i % 3);
        if (i == 3)
            size = 153600;
        if (i == 4)
            size = 153601;
        ok &= jpegOfSize(root, rel, patternImage(1200, 900, ++seed, QString::number(i)), size);
    }
    // Two originals only in the cloud, one picture in the bin.
    ok &= jpegOfSize(root, QStringLiteral("IMG_0101.JPG"), patternImage(1200, 900, ++seed, "iCloud 1"),
                     140000, QJsonObject{{"cloud", true}});
    ok &= jpegOfSize(root, QStringLiteral("IMG_0102.JPG"), patternImage(900, 1200, ++seed, "iCloud 2"),
                     140000, QJsonObject{{"cloud", true}});
    // The cloud and deleted marks exist only in library.json; the files themselves are written in
    // full like the others.
    ok &= jpegOfSize(root, QStringLiteral("IMG_0199.JPG"), patternImage(800, 600, ++seed, "deleted"), 90000,
                     QJsonObject{{"deleted", true}});
    // A PNG, a GIF and a HEIC.
    {
        meta(QStringLiteral("IMG_0201.PNG"));
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        patternImage(640, 640, ++seed, "PNG").save(&buf, "PNG");
        ok &= writeFile(QDir(root).filePath("IMG_0201.PNG"), png);
    }
    {
        QList<QImage> frames;
        // Starts from the PNG's seed, 18, so the four frames use 18, 21, 24 and 27 and their
        // colours jump visibly.
        for (int f = 0; f < 4; ++f)
            frames.append(patternImage(160, 160, seed + f * 3, QStringLiteral("GIF %1").arg(f + 1)));
        ++seed;
        meta(QStringLiteral("IMG_0202.GIF"));
        ok &= writeFile(QDir(root).filePath("IMG_0202.GIF"), gifData(frames, 30));
    }
    {
        const QByteArray heic = heicData(patternImage(1024, 768, ++seed, "HEIC"));
        // Without an encoder the picture gets no entry, so library.json does not list a missing
        // file. The rest is still written, but the exit code becomes 1.
        if (heic.isEmpty()) {
            std::fprintf(stderr, "mkphotolibrary: no HEVC encoder in libheif\n");
            ok = false;
        } else {
            meta(QStringLiteral("IMG_0203.HEIC"));
            ok &= writeFile(QDir(root).filePath("IMG_0203.HEIC"), heic);
        }
    }
    // Live pairs: a plain one and one that is also HDR (typed as a plain photo).
    ok &= jpegOfSize(root, QStringLiteral("IMG_0301.JPG"), patternImage(1200, 900, ++seed, "Live"), 120000,
                     QJsonObject{{"live", "IMG_0301.MOV"}, {"subtypes", 8}});
    // The clip shares the still's seed and is named in its "live" property. It is not passed to
    // meta, so it has no entry of its own.
    ok &= writeClip(QDir(root).filePath("IMG_0301.MOV"), 2.0, 240, 180, seed);
    ok &= jpegOfSize(root, QStringLiteral("IMG_0302.JPG"), patternImage(1200, 900, ++seed, "Live HDR"),
                     120000, QJsonObject{{"live", "IMG_0302.MOV"}, {"subtypes", 8 | 2}});
    ok &= writeClip(QDir(root).filePath("IMG_0302.MOV"), 2.0, 240, 180, seed);
    // Clips of 2, 5 and 12 seconds.
    for (double s : {2.0, 5.0, 12.0}) {
        // Named by whole seconds, such as VID_12s.MP4, which holds 180 frames.
        const QString rel = QStringLiteral("VID_%1s.MP4").arg(int(s));
        meta(rel);
        ok &= writeClip(QDir(root).filePath(rel), s, 320, 240, ++seed);
    }
    // Three user albums.
    for (int i = 1; i <= 8; ++i) {
        // The first of these, 运动/SPORT_01.JPG, is also named in a smart album below; a change of
        // name has to be made in both places.
        const QString rel = QStringLiteral("运动/SPORT_%1.JPG").arg(i, 2, 10, QChar('0'));
        ok &=
            jpegOfSize(root, rel, patternImage(1080, 1440, ++seed, QStringLiteral("运动 %1").arg(i)), 150000);
    }
    for (int i = 1; i <= 6; ++i) {
        const QString rel = QStringLiteral("场馆/COURT_%1.JPG").arg(i, 2, 10, QChar('0'));
        ok &=
            jpegOfSize(root, rel, patternImage(1440, 1080, ++seed, QStringLiteral("场馆 %1").arg(i)), 150000);
    }
    for (int i = 1; i <= 3; ++i) {
        const QString rel = QStringLiteral("Screenshots/SHOT_%1.PNG").arg(i);
        // Screenshots skip jpegOfSize, so their size is whatever the PNG encoder yields.
        meta(rel, QJsonObject{{"subtypes", 4}});
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        patternImage(375, 812, ++seed, QStringLiteral("截图 %1").arg(i)).save(&buf, "PNG");
        ok &= writeFile(QDir(root).filePath(rel), png);
    }

    // Some albums list their assets outright, others carry just a subtype or a mark such as
    // mediaType or deleted. Listed paths must equal the keys passed to meta. The last album has an
    // empty list on purpose of showing an album with no pictures.
    QJsonArray smart{
        QJsonObject{{"title", "所有照片"}, {"subtype", 209}},
        QJsonObject{{"title", "视频"}, {"subtype", 202}, {"mediaType", 2}},
        QJsonObject{{"title", "个人收藏"},
                    {"subtype", 203},
                    {"assets", QJsonArray{"IMG_0001.JPG", "IMG_0202.GIF", "运动/SPORT_01.JPG"}}},
        QJsonObject{
            {"title", "实况照片"}, {"subtype", 213}, {"assets", QJsonArray{"IMG_0301.JPG", "IMG_0302.JPG"}}},
        QJsonObject{{"title", "最近删除"}, {"subtype", 1000000201}, {"deleted", true}},
        QJsonObject{{"title", "全景照片"}, {"subtype", 201}, {"assets", QJsonArray{}}},
    };
    // g_assets is copied here, so a later meta call would not reach the file.
    const QJsonObject lib{{"smartAlbums", smart}, {"assets", g_assets}};
    ok &= writeFile(QDir(root).filePath("library.json"), QJsonDocument(lib).toJson());
    if (!ok) {
        std::fprintf(stderr, "mkphotolibrary: could not write the library\n");
        return 1;
    }
    return 0;
}
