/*
 * Turns folder names, user ids and callers' names into sandbox paths, making many of the folders
 * on the way. The roots come from Sandbox and Bundle; userFolder and ensured build the per-user
 * folders on them, and the current-user methods read the uid and then follow the same route.
 * Sub-paths are filtered by safeSubPath and single names by Sandbox::safeFileName, while
 * existsItemAtPath and readFileAtPathAsImage take a path as it is. No state is kept here, so a
 * path is composed anew at each call.
 */
#include "core/util/QVFileManagerHelper.h"

#include "core/util/Hash.h"
#include "core/util/QVCurrentUser.h"
#include "platform/Bundle.h"
#include "platform/Sandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

using platform::Sandbox;

namespace {

// A caller's sub-path as plain components: no root, no "." or "..", no NUL.
QString safeSubPath(const QString &path)
{
    QString p = path;
    // NULs are removed and backslashes turned into slashes before the split, so a ".." hidden by
    // either is still recognised as a part. Such parts are dropped, not resolved: "/a/../b\c"
    // gives "a/b/c", not "b/c".
    p.remove(QChar(0));
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList kept;
    for (const QString &part : p.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part != QLatin1String(".") && part != QLatin1String(".."))
            kept << part;
    return kept.join(QLatin1Char('/'));
}

// A sub-path that is empty, or has nothing left after filtering, gives the folder itself without a
// trailing slash.
QString join(const QString &folder, const QString &sub)
{
    const QString s = safeSubPath(sub);
    return s.isEmpty() ? folder : folder + QLatin1Char('/') + s;
}

// The path comes back whether or not the folder could be made, so getting one is no proof that the
// folder exists. The check runs at each call, so a folder deleted in the meantime is requested
// again.
QString ensured(const QString &path)
{
    QFileInfo fi(path);
    if (!(fi.exists() && fi.isDir()))
        Sandbox::ensureDir(path); // a failure shows later, at the writer
    return path;
}

QString uidText(int uid)
{
    return QString::number(uid);
}

// Gives documents/uid/name, ending in "/42/imagecache" for uid 42. With create false the path is
// only composed and the disk is left alone.
QString userFolder(int uid, const QString &name, bool create = true)
{
    const QString p = QVFileManagerHelper::pathForDocumentsDirectory() + QLatin1Char('/') + uidText(uid) +
                      QLatin1Char('/') + name;
    return create ? ensured(p) : p;
}

// Makes the LaunchAdCache folder but not the file, so the path may name an image that is not there
// yet. The file name is joined unfiltered, which suits the fixed names passed below; a caller's
// name would need fileIn.
QString launchAdFile(const QString &file)
{
    return ensured(QVFileManagerHelper::pathForDocumentsDirectory() + QStringLiteral("/LaunchAdCache")) +
           QLatin1Char('/') + file;
}

// A caller's file name inside folder, or empty when nothing plain is left of it.
QString fileIn(const QString &folder, const QString &filename)
{
    const QString name = Sandbox::safeFileName(filename);
    // An empty name must stop here, since the joined path would otherwise name the folder itself.
    if (name.isEmpty())
        return QString();
    const QString path = folder + QLatin1Char('/') + name;
    return Sandbox::isInside(path, folder) ? path : QString();
}

int currentUid()
{
    return QVCurrentUser::uid();
}

} // namespace

QString QVFileManagerHelper::pathForApplicationSupportDirectory()
{
    return Sandbox::applicationSupport();
}
QString QVFileManagerHelper::pathForCachesDirectory()
{
    return Sandbox::caches();
}
QString QVFileManagerHelper::pathForDocumentsDirectory()
{
    return Sandbox::documents();
}
QString QVFileManagerHelper::pathForLibraryDirectory()
{
    return Sandbox::library();
}
QString QVFileManagerHelper::pathForTemporaryDirectory()
{
    return Sandbox::tmp();
}
QString QVFileManagerHelper::pathForMainBundleDirectory()
{
    return platform::Bundle::resourcesPath();
}

QString QVFileManagerHelper::pathForApplicationSupportDirectoryWithPath(const QString &path)
{
    return join(pathForApplicationSupportDirectory(), path);
}
QString QVFileManagerHelper::pathForCachesDirectoryWithPath(const QString &path)
{
    return join(pathForCachesDirectory(), path);
}
QString QVFileManagerHelper::pathForDocumentsDirectoryWithPath(const QString &path)
{
    return join(pathForDocumentsDirectory(), path);
}
QString QVFileManagerHelper::pathForLibraryDirectoryWithPath(const QString &path)
{
    return join(pathForLibraryDirectory(), path);
}
QString QVFileManagerHelper::pathForTemporaryDirectoryWithPath(const QString &path)
{
    return join(pathForTemporaryDirectory(), path);
}
QString QVFileManagerHelper::pathForMainBundleDirectoryWithPath(const QString &path)
{
    return join(pathForMainBundleDirectory(), path);
}

QString QVFileManagerHelper::pathForApplicationSupportDirectoryWithPath(const QString &path, bool)
{
    return ensured(pathForApplicationSupportDirectoryWithPath(path));
}
QString QVFileManagerHelper::pathForCachesDirectoryWithPath(const QString &path, bool)
{
    return ensured(pathForCachesDirectoryWithPath(path));
}
QString QVFileManagerHelper::pathForDocumentsDirectoryWithPath(const QString &path, bool)
{
    return ensured(pathForDocumentsDirectoryWithPath(path));
}
QString QVFileManagerHelper::pathForLibraryDirectoryWithPath(const QString &path, bool)
{
    return ensured(pathForLibraryDirectoryWithPath(path));
}
QString QVFileManagerHelper::pathForTemporaryDirectoryWithPath(const QString &path, bool)
{
    return ensured(pathForTemporaryDirectoryWithPath(path));
}

QString QVFileManagerHelper::pathForPlistNamed(const QString &name)
{
    const QString plain = Sandbox::safeFileName(name);
    // Without this return an unusable name would go on to look up a bare ".plist".
    if (plain.isEmpty())
        return QString();
    // The order decides when both exist: for "config", config.plist wins over config.json.
    for (const char *ext : {".plist", ".json"}) {
        const QString p = platform::Bundle::pathForResource(plain + QLatin1String(ext));
        if (!p.isEmpty())
            return p;
    }
    return QString();
}

// True for folders as well as files; a symbolic link whose target is gone counts as missing.
bool QVFileManagerHelper::existsItemAtPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo::exists(path);
}

// A folder or an undecodable file passes the existence check but still ends as a null image,
// because read() fails on it.
QImage QVFileManagerHelper::readFileAtPathAsImage(const QString &path)
{
    if (!existsItemAtPath(path))
        return QImage();
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.read();
}

QString QVFileManagerHelper::documentsDirectoryWithUid(int uid)
{
    return ensured(pathForDocumentsDirectory() + QLatin1Char('/') + uidText(uid));
}

// Lies under the temporary root, so it is separate from the folder that documentsDirectoryWithUid
// gives for the same uid.
QString QVFileManagerHelper::tmpDirectoryPathWithUid(int uid)
{
    return ensured(pathForTemporaryDirectory() + QLatin1Char('/') + uidText(uid) +
                   QStringLiteral("/tempCache"));
}

QString QVFileManagerHelper::imageDirectoryPathWithUid(int uid)
{
    return userFolder(uid, QStringLiteral("imagecache"));
}
QString QVFileManagerHelper::thumbnailDirectoryPathWithUid(int uid)
{
    return userFolder(uid, QStringLiteral("imagecache_Small"));
}
QString QVFileManagerHelper::emojiCollectionDirectoryPathWithUid(int uid)
{
    return userFolder(uid, QStringLiteral("collectImage"));
}
QString QVFileManagerHelper::videoDirectoryPathWithUid(int uid)
{
    return userFolder(uid, QStringLiteral("VideoRecorder"));
}
QString QVFileManagerHelper::voiceDirectoryPathWithUid(int uid)
{
    return userFolder(uid, QStringLiteral("VoiceRecord"));
}
QString QVFileManagerHelper::memoDirectoryPathWithUid(int uid)
{
    return userFolder(uid, QStringLiteral("downloadMemo"));
}
QString QVFileManagerHelper::codeImageDirectoryPathWithUid(int uid)
{
    return userFolder(uid, QStringLiteral("codeImage"));
}
QString QVFileManagerHelper::fileDirectoryPathWithUid(int uid)
{
    return userFolder(uid, QStringLiteral("downLoadFiles"));
}

// The uid comes last here, "HeadImages/42" instead of "42/HeadImages", so userFolder cannot build
// this path.
QString QVFileManagerHelper::headImagesDirectoryPathWithUid(int uid)
{
    return ensured(pathForDocumentsDirectory() + QStringLiteral("/HeadImages/") + uidText(uid));
}

// The false keeps a mere lookup from bringing an old folder back; callers must cope with a path
// that does not exist.
QString QVFileManagerHelper::deprecatedFilesPathWithUid(int uid)
{
    return userFolder(uid, QStringLiteral("download"), false);
}
QString QVFileManagerHelper::deprecatedGifsPathWithUid(int uid)
{
    return userFolder(uid, QStringLiteral("gifCache"), false);
}

QString QVFileManagerHelper::logRecordsDirectoryPath()
{
    return ensured(pathForDocumentsDirectory() + QStringLiteral("/LogRecords"));
}

// One database for all users, directly in the documents folder; localDBPathOfCurrentUser gives the
// one that belongs to a uid.
QString QVFileManagerHelper::publicDataDBPath()
{
    // The documents folder itself always exists in the sandbox; nothing else is made.
    return pathForDocumentsDirectory() + QStringLiteral("/ALL_PUBLIC.db");
}

QString QVFileManagerHelper::pathForLaunchFestivalImageCache()
{
    return launchAdFile(QStringLiteral("festivalImage.jpg"));
}
QString QVFileManagerHelper::pathForLaunchLaunchAdImageCache()
{
    return launchAdFile(QStringLiteral("adImage.jpg"));
}
QString QVFileManagerHelper::pathForLaunchLaunchDefaultImageCache()
{
    return launchAdFile(QStringLiteral("defaultImage.jpg"));
}

// The uid is read at each call, so a path kept across a change of user still points into the
// former user's folder. With uid 0 the path runs through a folder named "0".
QString QVFileManagerHelper::tmpDirectoryPathOfCurrentUser()
{
    return tmpDirectoryPathWithUid(currentUid());
}
QString QVFileManagerHelper::imageDirectoryPathOfCurrentUser()
{
    return imageDirectoryPathWithUid(currentUid());
}
QString QVFileManagerHelper::thumbnailDirectoryPathOfCurrentUser()
{
    return thumbnailDirectoryPathWithUid(currentUid());
}
QString QVFileManagerHelper::emojiCollectionDirectoryPathOfCurrentUser()
{
    return emojiCollectionDirectoryPathWithUid(currentUid());
}
QString QVFileManagerHelper::videoDirectoryPathOfCurrentUser()
{
    return videoDirectoryPathWithUid(currentUid());
}
QString QVFileManagerHelper::voiceDirectoryPathOfCurrentUser()
{
    return voiceDirectoryPathWithUid(currentUid());
}
QString QVFileManagerHelper::memoDirectoryPathOfCurrentUser()
{
    return memoDirectoryPathWithUid(currentUid());
}
QString QVFileManagerHelper::codeImageDirectoryPathOfCurrentUser()
{
    return codeImageDirectoryPathWithUid(currentUid());
}
QString QVFileManagerHelper::fileDirectoryPathOfCurrentUser()
{
    return fileDirectoryPathWithUid(currentUid());
}
QString QVFileManagerHelper::headImagesDirectoryPathOfCurrentUser()
{
    return headImagesDirectoryPathWithUid(currentUid());
}
// The folder name is used on disk exactly as spelled; changing it would leave files already stored
// there out of reach.
QString QVFileManagerHelper::archieveDataDirectoryPathOfCurrentUser()
{
    return userFolder(currentUid(), QStringLiteral("ArchieveData"));
}

QString QVFileManagerHelper::localDBPathOfCurrentUser()
{
    // Going through documentsDirectoryWithUid makes the parent folder first, as a database file
    // cannot be created in a missing one.
    return documentsDirectoryWithUid(currentUid()) + QStringLiteral("/ALL_DB.db");
}

// Makes the image folder even when the filename proves unusable and the result is empty; the file
// itself may not exist.
QString QVFileManagerHelper::imageDirectoryPathOfCurrentUserWithFilename(const QString &filename)
{
    return fileIn(imageDirectoryPathOfCurrentUser(), filename);
}

QImage QVFileManagerHelper::readFileOfCurrentUserAsImageWithFilename(const QString &filename)
{
    const QString name = Sandbox::safeFileName(filename);
    if (name.isEmpty())
        return QImage();
    // The paths are composed by hand because the directory methods would create all three folders
    // during a mere read. The names below must therefore match those used by the imagecache,
    // imagecache_Small and collectImage methods.
    const QString base =
        pathForDocumentsDirectory() + QLatin1Char('/') + uidText(currentUid()) + QLatin1Char('/');
    for (const char *folder : {"imagecache", "imagecache_Small", "collectImage"}) {
        const QImage image = readFileAtPathAsImage(base + QLatin1String(folder) + QLatin1Char('/') + name);
        // A missing or damaged file moves the search on to the next folder, so a broken full image
        // can still yield its thumbnail.
        if (!image.isNull())
            return image;
    }
    return QImage();
}

QString QVFileManagerHelper::filePathOfCurrentUserWithFileurl(const QString &fileurl, const QString &filename)
{
    // A folder for each URL hash keeps equal filenames from different URLs apart, and the same URL
    // leads back to the same folder.
    const QString folder = QStringLiteral("%1/%2").arg(fileDirectoryPathOfCurrentUser(), Hash::Hash(fileurl));
    if (!existsItemAtPath(folder))
        Sandbox::ensureDir(folder);
    return fileIn(folder, filename);
}
