/*
 * Checks where QVFileManagerHelper puts each kind of file, which calls create the folder they
 * name, and how names from outside are cut down so that they stay in it. Paths are built from the
 * Sandbox roots, and those for the current user also from the uid held in QVCurrentUser. That uid
 * is shared state, so tests set it through CurrentUid. The tests write real files under the
 * Sandbox folders, and later checks in a test build on files made earlier in it.
 */
#include "core/util/QVFileManagerHelper.h"
#include "core/util/Hash.h"
#include "core/util/QVCurrentUser.h"
#include "core/util/QVFileItem.h"
#include "platform/Sandbox.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <functional>
#include <gtest/gtest.h>

using H = QVFileManagerHelper;

namespace {
// Sets the uid for one scope and puts it back to 0 at the end, also when a failed ASSERT leaves
// the test early. Without that, later tests would run as the wrong user.
struct CurrentUid {
    explicit CurrentUid(int uid) { QVCurrentUser::setUid(uid); }
    ~CurrentUid() { QVCurrentUser::setUid(0); }
};
bool isDir(const QString &p)
{
    return QFileInfo(p).isDir();
}
} // namespace

TEST(QVFileManagerHelper, EveryPerUserLocationOfAUid)
{
    const QString docs = platform::Sandbox::documents();
    const QString tmp = platform::Sandbox::tmp();
    // A row may lack one of its two forms; a nullptr makes an empty function, which the loop tests
    // before calling. The created flag says whether asking for the path also makes the folder,
    // which the deprecated locations don't do.
    const struct {
        std::function<QString(int)> byUid;
        std::function<QString()> ofCurrent;
        QString expected; // for uid 7
        bool created;
    } rows[] = {
        {H::documentsDirectoryWithUid, nullptr, docs + "/7", true},
        {H::tmpDirectoryPathWithUid, H::tmpDirectoryPathOfCurrentUser, tmp + "/7/tempCache", true},
        {H::imageDirectoryPathWithUid, H::imageDirectoryPathOfCurrentUser, docs + "/7/imagecache", true},
        {H::thumbnailDirectoryPathWithUid, H::thumbnailDirectoryPathOfCurrentUser,
         docs + "/7/imagecache_Small", true},
        {H::emojiCollectionDirectoryPathWithUid, H::emojiCollectionDirectoryPathOfCurrentUser,
         docs + "/7/collectImage", true},
        {H::videoDirectoryPathWithUid, H::videoDirectoryPathOfCurrentUser, docs + "/7/VideoRecorder", true},
        {H::voiceDirectoryPathWithUid, H::voiceDirectoryPathOfCurrentUser, docs + "/7/VoiceRecord", true},
        {H::memoDirectoryPathWithUid, H::memoDirectoryPathOfCurrentUser, docs + "/7/downloadMemo", true},
        {H::codeImageDirectoryPathWithUid, H::codeImageDirectoryPathOfCurrentUser, docs + "/7/codeImage",
         true},
        {H::fileDirectoryPathWithUid, H::fileDirectoryPathOfCurrentUser, docs + "/7/downLoadFiles", true},
        {H::headImagesDirectoryPathWithUid, H::headImagesDirectoryPathOfCurrentUser, docs + "/HeadImages/7",
         true},
        {nullptr, H::archieveDataDirectoryPathOfCurrentUser, docs + "/7/ArchieveData", true},
        {H::deprecatedFilesPathWithUid, nullptr, docs + "/7/download", false},
        {H::deprecatedGifsPathWithUid, nullptr, docs + "/7/gifCache", false},
    };
    // The same uid as in the direct calls, so both forms must give the same path.
    CurrentUid uid(7);
    for (const auto &r : rows) {
        if (r.byUid) {
            EXPECT_EQ(r.byUid(7), r.expected);
            // Checked right after the call with the uid, so it is that call which must have made
            // the folder, or left it alone.
            EXPECT_EQ(isDir(r.expected), r.created) << r.expected.toStdString();
        }
        if (r.ofCurrent) {
            EXPECT_EQ(r.ofCurrent(), r.expected);
        }
    }
    EXPECT_EQ(H::localDBPathOfCurrentUser(), docs + "/7/ALL_DB.db");
    // Asking for the database path must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(docs + "/7/ALL_DB.db"));

    QVCurrentUser::setUid(0); // nobody signed in: folder 0
    EXPECT_EQ(H::imageDirectoryPathOfCurrentUser(), docs + "/0/imagecache");
    EXPECT_TRUE(isDir(docs + "/0/imagecache"));
}

TEST(QVFileManagerHelper, FixedLocationsAndStandardFolders)
{
    const QString docs = platform::Sandbox::documents();
    EXPECT_EQ(H::publicDataDBPath(), docs + "/ALL_PUBLIC.db");
    EXPECT_FALSE(QFile::exists(H::publicDataDBPath()));
    EXPECT_EQ(H::logRecordsDirectoryPath(), docs + "/LogRecords");
    EXPECT_EQ(H::pathForLaunchLaunchAdImageCache(), docs + "/LaunchAdCache/adImage.jpg");
    EXPECT_EQ(H::pathForLaunchFestivalImageCache(), docs + "/LaunchAdCache/festivalImage.jpg");
    EXPECT_EQ(H::pathForLaunchLaunchDefaultImageCache(), docs + "/LaunchAdCache/defaultImage.jpg");
    // Asking for an image path creates the folder that the image will go in, though not the image.
    EXPECT_TRUE(isDir(docs + "/LaunchAdCache"));

    EXPECT_EQ(H::pathForCachesDirectoryWithPath("a/b"), platform::Sandbox::caches() + "/a/b");
    // The form without a flag only builds the path. The form with a flag, used next, also creates
    // the folder.
    EXPECT_FALSE(isDir(platform::Sandbox::caches() + "/a"));
    EXPECT_EQ(H::pathForDocumentsDirectoryWithPath("x", false), docs + "/x"); // the flag is not consulted
    EXPECT_TRUE(isDir(docs + "/x"));
    // A sub-path never climbs out of its folder.
    EXPECT_EQ(H::pathForLibraryDirectoryWithPath("../../etc/./passwd"),
              platform::Sandbox::library() + "/etc/passwd");
    // A leading slash doesn't make the path absolute; it is still placed under the tmp folder.
    EXPECT_EQ(H::pathForTemporaryDirectoryWithPath("/abs", true), platform::Sandbox::tmp() + "/abs");

    // A plain file where a folder is asked for: the path comes back anyway.
    ASSERT_TRUE(platform::Sandbox::writeFile(docs + "/blocked", "x"));
    EXPECT_EQ(H::pathForDocumentsDirectoryWithPath("blocked", true), docs + "/blocked");

    EXPECT_FALSE(H::existsItemAtPath(""));
    EXPECT_TRUE(H::existsItemAtPath(docs));
    EXPECT_TRUE(H::readFileAtPathAsImage("").isNull());
    // The file exists but holds no picture, and that gives a null image just as an empty path
    // does.
    EXPECT_TRUE(H::readFileAtPathAsImage(docs + "/blocked").isNull());
    // A photo with an EXIF turn comes back as stored: the picker applies the turn once.
    {
        const QString turned = docs + "/turned.jpg";
        // Width and height differ, so a quarter turn can be seen from the size alone.
        QImage wide(40, 20, QImage::Format_RGB32);
        wide.fill(Qt::red);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(wide.save(&buffer, "JPEG"));
        // An EXIF block right after the start marker: orientation 6 (turn a quarter right).
        const char exif[] = "\xFF\xE1\x00\x22"
                            "Exif\0\0"
                            "II*\0\x08\0\0\0"
                            "\x01\0"
                            "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0"
                            "\0\0\0\0";
        // Offset 2 is just after the JPEG start marker. The length is given because the block
        // contains zero bytes, at which a plain C string would end; the 1 taken off is the
        // terminator that the compiler adds.
        jpeg.insert(2, QByteArray(exif, sizeof exif - 1));
        QFile file(turned);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpeg);
        file.close();
        // A reader told to apply the turn must see 20 by 40. Otherwise the block was not
        // understood, and the next check would pass without proving anything.
        QImageReader turning(turned);
        turning.setAutoTransform(true);
        ASSERT_EQ(turning.read().size(), QSize(20, 40)) << "the file carries the turn";
        EXPECT_EQ(H::readFileAtPathAsImage(turned).size(), QSize(40, 20));
    }
    EXPECT_TRUE(H::pathForPlistNamed("nothing-here").isEmpty());
    // The folder part of the name is dropped and .json is added, so the result stays in the main
    // bundle. A name with no matching file gives an empty path, as shown above.
    EXPECT_EQ(H::pathForPlistNamed("../Info"), H::pathForMainBundleDirectory() + "/Info.json");
    EXPECT_FALSE(H::pathForPlistNamed("config").isEmpty());

    auto item = QVFileItem::factorySelectFileModelWithFilename("a.png", "/p/a.png", "12");
    EXPECT_EQ(item->filepath(), "/p/a.png");
}

TEST(QVFileManagerHelper, CurrentUserFilesStayInsideTheirFolders)
{
    CurrentUid uid(42);
    const QString docs = platform::Sandbox::documents();
    const QString url = "https://files.vesmar.example/a.pdf";
    const QString a = H::filePathOfCurrentUserWithFileurl(url, "a.pdf");
    const QString b = H::filePathOfCurrentUserWithFileurl(url, "b.pdf");
    // The folder is named by the hash of the URL, so files from one URL share it and equal file
    // names from different URLs don't collide.
    const QString folder = docs + "/42/downLoadFiles/" + Hash::Hash(url);
    EXPECT_EQ(a, folder + "/a.pdf");
    EXPECT_EQ(b, folder + "/b.pdf");
    EXPECT_TRUE(isDir(folder));
    // Outside names keep only their base name; nothing usable gives no path.
    EXPECT_EQ(H::filePathOfCurrentUserWithFileurl(url, "../../../evil"), folder + "/evil");
    // Once the folders are removed there is no name left, so the caller must be ready for an empty
    // path.
    EXPECT_TRUE(H::filePathOfCurrentUserWithFileurl(url, "..").isEmpty());
    EXPECT_EQ(H::imageDirectoryPathOfCurrentUserWithFilename("x/../../p.jpg"), docs + "/42/imagecache/p.jpg");
    EXPECT_TRUE(H::imageDirectoryPathOfCurrentUserWithFilename("").isEmpty());

    // Image lookup: imagecache, then imagecache_Small, then collectImage.
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::green);
    // PNG keeps colours exactly, so the pixel can be compared with pure green below. Asking for
    // the folder also creates it, which save() would not do.
    ASSERT_TRUE(small.save(H::thumbnailDirectoryPathOfCurrentUser() + "/p.png"));
    // The same name in the folder that is searched first, but unreadable. The lookup has to move
    // on to the next folder when a file can't be decoded, not stop at the first one that exists.
    ASSERT_TRUE(
        platform::Sandbox::writeFile(H::imageDirectoryPathOfCurrentUser() + "/p.png", "not an image"));
    const QImage found = H::readFileOfCurrentUserAsImageWithFilename("p.png");
    ASSERT_FALSE(found.isNull());
    EXPECT_EQ(QColor(found.pixel(0, 0)), QColor(Qt::green));
    // The folders in this name point at user 0, but they are dropped, so user 42's own picture is
    // found.
    EXPECT_FALSE(H::readFileOfCurrentUserAsImageWithFilename("../../0/imagecache_Small/p.png")
                     .isNull()); // read as "p.png"
    EXPECT_TRUE(H::readFileOfCurrentUserAsImageWithFilename("missing.png").isNull());
}
