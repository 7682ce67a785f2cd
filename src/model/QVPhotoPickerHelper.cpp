/*
 * Names and stores picture files, recognises their format, and turns sizes, durations and album
 * titles into what the screens show. A new picture goes through createHashName() and then a save
 * function, which differ only in the target folder and share saveInto(). The functions keep no
 * state apart from a fixed title table.
 */
#include "model/QVPhotoPickerHelper.h"

#include "core/util/Hash.h"
#include "core/util/QVFileManagerHelper.h"
#include "platform/Clock.h"
#include "platform/Screen.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

// Returns the full path, or an empty string on any failure. QSaveFile puts the file in place only
// at commit(), so a failed write leaves an earlier file of that name intact. The folder is not
// created here.
QString saveInto(const QString &folder, const QByteArray &data, const QString &name)
{
    // Only a plain file name: a proposal never leaves the user's folder.
    const QString base = QFileInfo(name).fileName();
    if (folder.isEmpty() || base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return {};
    const QString path = QDir(folder).filePath(base);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        return {};
    return path;
}

} // namespace

QString QVPhotoPickerHelper::createHashName(const QString &name)
{
    // The time makes repeated calls with the same name give different results, as long as the
    // clock has moved on.
    const QString time = QString::asprintf("%f", platform::Clock::now());
    if (name.isNull()) {
        const QString digest = Hash::Hash(QStringLiteral("%1_%2").arg(time, QStringLiteral("(null)")));
        return digest.mid(20) + QLatin1Char('.');
    }
    // Only the first and last parts count: "a.b.jpg" hashes "a" and keeps "jpg". A name without a
    // dot serves as both, so "abc" ends in ".abc".
    const QStringList parts = name.split(QLatin1Char('.'));
    const QString digest = Hash::Hash(parts.first() + time).left(12);
    return digest + QLatin1Char('.') + parts.last();
}

QString QVPhotoPickerHelper::saveImageData(const QByteArray &data, const QString &name)
{
    return saveInto(QVFileManagerHelper::imageDirectoryPathOfCurrentUser(), data, name);
}

QString QVPhotoPickerHelper::saveSmallImageData(const QByteArray &data, const QString &name)
{
    return saveInto(QVFileManagerHelper::thumbnailDirectoryPathOfCurrentUser(), data, name);
}

QString QVPhotoPickerHelper::contentTypeForImageData(const QByteArray &data)
{
    if (data.isEmpty())
        return QStringLiteral("JPG");
    // The cast matters: where char is signed, 0xFF and 0x89 would be negative and match no case.
    switch (uchar(data[0])) {
    case 0xFF:
        return QStringLiteral("JPEG");
    case 0x89:
        return QStringLiteral("PNG");
    case 0x47:
        return QStringLiteral("GIF");
    case 0x49:
    case 0x4D:
        return QStringLiteral("TIFF");
    case 0x00:
        // The box name takes bytes 4 to 11, hence at least 12 bytes. Other data starting with 0x00
        // falls back to "JPG", as unknown data does.
        if (data.size() >= 12) {
            const QByteArray box = data.mid(4, 8);
            if (box == "ftypheic" || box == "ftypheix" || box == "ftyphevc" || box == "ftyphevx")
                return QStringLiteral("HEIC");
        }
        break;
    default:
        break;
    }
    return QStringLiteral("JPG");
}

QSizeF QVPhotoPickerHelper::calculateDisplaySize(const QSizeF &size)
{
    const double W = size.width(), H = size.height();
    const double SW = platform::Screen::width(), SH = platform::Screen::height();
    if (W <= 0 || H <= 0)
        return size;
    // Tall pictures fill the width and may run past the screen: at 400 x 800, a 300 x 1500 picture
    // becomes 400 x 2000. One only 100 wide is under a third of 400 and is fitted to the height
    // below.
    if (H / W >= 2.5 && W >= SW / 3)
        return {SW, SW * H / W};
    if (W > SW && H > SH) {
        if (H <= W)
            return {SW, H * SW / W};
        // At 400 x 800, 900 x 2000 gives w = 360 and fits as 360 x 800; 1000 x 1600 gives 500, too
        // wide, so it becomes 400 x 640.
        const double w = W * SH / H;
        return w <= SW ? QSizeF(w, SH) : QSizeF(SW, H * SW / W);
    }
    if (W > SW)
        return {SW, H * SW / W};
    if (H > SH)
        return {W * SH / H, SH};
    return size;
}

QString QVPhotoPickerHelper::getBytesFromDataLength(qint64 n)
{
    // The limit is a tenth of 1024 * 1024 rounded up, the point where "0.1M" starts; 104857 still
    // shows as "102K".
    if (n >= 104858)
        return QString::asprintf("%0.1fM", double(n / 1024) / 1024.0);
    if (n >= 1024)
        return QString::asprintf("%0.0fK", double(n) / 1024.0);
    return QString::asprintf("%lldB", static_cast<long long>(n));
}

QString QVPhotoPickerHelper::getVideoTimeFromDurationSecond(qint64 s)
{
    if (s <= 9)
        return QString::asprintf("00:0%lld", static_cast<long long>(s));
    if (s <= 59)
        return QString::asprintf("00:%lld", static_cast<long long>(s));
    // Minutes are neither padded nor split into hours: 65 gives "1:05" and 3725 gives "62:05".
    const long long m = s / 60, r = s - 60 * m;
    return r <= 9 ? QString::asprintf("%lld:0%lld", m, r) : QString::asprintf("%lld:%lld", m, r);
}

QString QVPhotoPickerHelper::transFormAlbumTitle(const QString &title)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("Bursts"), QStringLiteral("连拍快照")},
        {QStringLiteral("Recently Added"), QStringLiteral("最近添加")},
        {QStringLiteral("Screenshots"), QStringLiteral("屏幕快照")},
        {QStringLiteral("Camera Roll"), QStringLiteral("相机胶卷")},
        {QStringLiteral("Selfies"), QStringLiteral("自拍")},
        {QStringLiteral("My Photo Stream"), QStringLiteral("我的照片流")},
        {QStringLiteral("Videos"), QStringLiteral("视频")},
        {QStringLiteral("All Photos"), QStringLiteral("所有照片")},
        {QStringLiteral("Slo-mo"), QStringLiteral("慢动作")},
        {QStringLiteral("Recently Deleted"), QStringLiteral("最近删除")},
        {QStringLiteral("Favorites"), QStringLiteral("个人收藏")},
        {QStringLiteral("Panoramas"), QStringLiteral("全景照片")},
    };
    // The match is exact and case-sensitive; a title not in the table, such as a user's own album,
    // comes back unchanged.
    return table.value(title, title);
}
