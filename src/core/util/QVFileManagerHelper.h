#pragma once

#include <QImage>
#include <QString>

// Every folder and file location of the sandbox. Folders marked "created" are made
// (owner-only, with their parents) the first time their path is asked for; nothing is
// ever removed here. Sub-paths and file names from callers never leave their folder:
// sub-paths lose "." and ".." parts, file names keep only a plain base name (an unusable
// name gives an empty path).
class QVFileManagerHelper {
public:
    // Standard folders.
    static QString pathForApplicationSupportDirectory();
    static QString pathForCachesDirectory();
    static QString pathForDocumentsDirectory();
    static QString pathForLibraryDirectory();
    static QString pathForTemporaryDirectory();
    static QString pathForMainBundleDirectory();

    // The folder joined with a sub-path; nothing is created.
    static QString pathForApplicationSupportDirectoryWithPath(const QString &path);
    static QString pathForCachesDirectoryWithPath(const QString &path);
    static QString pathForDocumentsDirectoryWithPath(const QString &path);
    static QString pathForLibraryDirectoryWithPath(const QString &path);
    static QString pathForTemporaryDirectoryWithPath(const QString &path);
    static QString pathForMainBundleDirectoryWithPath(const QString &path);

    // The joined path made to exist as a folder, whatever the flag says.
    static QString pathForApplicationSupportDirectoryWithPath(const QString &path, bool create);
    static QString pathForCachesDirectoryWithPath(const QString &path, bool create);
    static QString pathForDocumentsDirectoryWithPath(const QString &path, bool create);
    static QString pathForLibraryDirectoryWithPath(const QString &path, bool create);
    static QString pathForTemporaryDirectoryWithPath(const QString &path, bool create);

    // A property list among the resources ("name.plist", else "name.json": this platform keeps
    // its property lists, Info and config among them, as JSON); empty when missing.
    static QString pathForPlistNamed(const QString &name);

    static bool existsItemAtPath(const QString &path);
    // The pixels as stored, not turned by an EXIF orientation (the photo picker turns them
    // itself); a null image when none.
    static QImage readFileAtPathAsImage(const QString &path);

    // Per-user locations inside the documents folder, named by the uid in decimal.
    static QString documentsDirectoryWithUid(int uid);
    static QString tmpDirectoryPathWithUid(int uid); // tmp / uid / "tempCache"
    static QString imageDirectoryPathWithUid(int uid);
    static QString thumbnailDirectoryPathWithUid(int uid);
    static QString emojiCollectionDirectoryPathWithUid(int uid);
    static QString videoDirectoryPathWithUid(int uid);
    static QString voiceDirectoryPathWithUid(int uid);
    static QString memoDirectoryPathWithUid(int uid);
    static QString codeImageDirectoryPathWithUid(int uid);
    static QString fileDirectoryPathWithUid(int uid);
    static QString headImagesDirectoryPathWithUid(int uid); // "HeadImages" / uid
    static QString deprecatedFilesPathWithUid(int uid);     // not created
    static QString deprecatedGifsPathWithUid(int uid);      // not created

    static QString logRecordsDirectoryPath();
    static QString publicDataDBPath(); // nothing created
    static QString pathForLaunchFestivalImageCache();
    static QString pathForLaunchLaunchAdImageCache();
    static QString pathForLaunchLaunchDefaultImageCache();

    // The same for the signed-in user (QVCurrentUser::uid(), 0 when nobody is signed in).
    static QString tmpDirectoryPathOfCurrentUser();
    static QString imageDirectoryPathOfCurrentUser();
    static QString thumbnailDirectoryPathOfCurrentUser();
    static QString emojiCollectionDirectoryPathOfCurrentUser();
    static QString videoDirectoryPathOfCurrentUser();
    static QString voiceDirectoryPathOfCurrentUser();
    static QString memoDirectoryPathOfCurrentUser();
    static QString codeImageDirectoryPathOfCurrentUser();
    static QString fileDirectoryPathOfCurrentUser();
    static QString headImagesDirectoryPathOfCurrentUser();
    static QString archieveDataDirectoryPathOfCurrentUser();
    static QString localDBPathOfCurrentUser(); // uid / "ALL_DB.db"; the uid folder is created
    static QString imageDirectoryPathOfCurrentUserWithFilename(const QString &filename);
    // The first of imagecache, imagecache_Small, collectImage that holds a decodable image.
    static QImage readFileOfCurrentUserAsImageWithFilename(const QString &filename);
    // downLoadFiles / MD5(url) / filename; the hashed folder is created.
    static QString filePathOfCurrentUserWithFileurl(const QString &fileurl, const QString &filename);
};
