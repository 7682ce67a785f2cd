/*
 * Pins the exact texts, sizes and paths that QVPhotoPickerHelper returns, then the defaults and
 * setter side effects of QVPhotoPickerConfig. Most tests walk a table of inputs and expected
 * results and stream the input into the failure message, so a broken row can be told from the
 * others. The clock, the screen profile or width and the current uid are process-wide, so the
 * tests set them before calling the code, and those that change the screen or the uid set it again
 * at the end. The one test that writes files runs on the PhotosTest fixture.
 */
#include "model/QVPhotoPickerHelper.h"
#include "PickerTestSupport.h"
#include "core/util/QVCurrentUser.h"
#include "core/util/QVFileManagerHelper.h"
#include "photopicker/QVPhotoPickerConfig.h"

#include <QRegularExpression>

using picker_test::PhotosTest;

TEST(QVPhotoPickerHelperTest, HashedNamesFollowTheClockAndKeepTheLastPart)
{
    // A name is twelve lower-case hex digits, then a dot and whatever follows the proposal's last
    // dot. Without a dot the whole proposal becomes the tail, so "abc" gives ".abc", and a null
    // proposal still leaves a lone ".".
    const QRegularExpression twelve(QStringLiteral("^[0-9a-f]{12}$"));
    const struct {
        QString proposal;
        QString tail;
    } cases[] = {
        {"3.JPG", ".JPG"}, {"abc", ".abc"},         {"a.b.c", ".c"},
        {".PNG", ".PNG"},  {"video_2", ".video_2"}, {QString(), "."},
    };
    for (const auto &c : cases) {
        const QString name = QVPhotoPickerHelper::createHashName(c.proposal);
        EXPECT_TRUE(twelve.match(name.left(12)).hasMatch()) << name.toStdString();
        EXPECT_EQ(name.mid(12), c.tail) << c.proposal.toStdString();
    }
    // Same proposal, same moment: same name; a microsecond later: another.
    const QString a = QVPhotoPickerHelper::createHashName("1.PNG");
    // Equality holds only while the clock stands still between the two calls, which is why time is
    // moved by hand below.
    EXPECT_EQ(a, QVPhotoPickerHelper::createHashName("1.PNG"));
    platform::Clock::advance(0.000001);
    const QString b = QVPhotoPickerHelper::createHashName("1.PNG");
    EXPECT_NE(a, b);
    // Twelve digits plus the four characters of ".PNG".
    EXPECT_EQ(a.size(), 16);
    EXPECT_EQ(b.size(), 16);
}

TEST(QVPhotoPickerHelperTest, FormatWordsFromTheFirstBytes)
{
    // "JPEG" means recognised, while "JPG" is the fallback for unknown, short or empty data. The
    // TIFF rows pass their length because they contain a zero byte, at which a plain C string
    // would end.
    const struct {
        QByteArray data;
        const char *word;
    } cases[] = {
        {QByteArray::fromHex("FFD8FFE0"), "JPEG"},
        {QByteArray::fromHex("89504E47"), "PNG"},
        {QByteArray("GIF89a"), "GIF"},
        {QByteArray("II*\0", 4), "TIFF"},
        {QByteArray("MM\0*", 4), "TIFF"},
        {QByteArray::fromHex("000000186674797068656963"), "HEIC"},
        {QByteArray::fromHex("000000186674797068657663"), "HEIC"},
        {QByteArray::fromHex("00000018667479706d703432"), "JPG"}, // mp42 is no picture
        {QByteArray::fromHex("0000001866747970"), "JPG"},         // too short for the test
        {QByteArray(), "JPG"},
        {QByteArray("BM"), "JPG"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVPhotoPickerHelper::contentTypeForImageData(c.data), QString::fromLatin1(c.word))
            << c.data.toHex().toStdString();
}

TEST(QVPhotoPickerHelperTest, ByteAndTimeTexts)
{
    // The unit changes to M at a tenth of 1048576, which is 104857.6. So 104857 is still K (102.4,
    // shown as 102K) and 104858 is already 0.1M.
    const std::pair<qint64, const char *> bytes[] = {
        {0, "0B"},        {1023, "1023B"},   {1024, "1K"},      {104857, "102K"},
        {104858, "0.1M"}, {1048576, "1.0M"}, {5767168, "5.5M"},
    };
    for (const auto &[n, text] : bytes)
        EXPECT_EQ(QVPhotoPickerHelper::getBytesFromDataLength(n), QString::fromLatin1(text)) << n;
    // Minutes are padded only when they are zero: 7 gives "00:07" but 65 gives "1:05". There is no
    // hour part, so 3600 stays "60:00".
    const std::pair<qint64, const char *> times[] = {
        {0, "00:00"}, {7, "00:07"}, {10, "00:10"},  {42, "00:42"},
        {60, "1:00"}, {65, "1:05"}, {754, "12:34"}, {3600, "60:00"},
    };
    for (const auto &[s, text] : times)
        EXPECT_EQ(QVPhotoPickerHelper::getVideoTimeFromDurationSecond(s), QString::fromLatin1(text)) << s;
}

TEST(QVPhotoPickerHelperTest, DisplaySizesOnAClassicScreen)
{
    platform::Screen::setProfile(platform::Screen::Profile::Classic); // 375 x 667
    // Small pictures keep their size and wide ones shrink to the 375 width. Tall ones go two ways:
    // 200 x 1000 is widened to 375 and grows to 1875 high, while the much narrower 100 x 1000 is
    // fitted to the height, 100 * 667 / 1000 = 66.7 wide.
    const struct {
        QSizeF in, out;
    } cases[] = {
        {{100, 100}, {100, 100}},   {{750, 1334}, {375, 667}},  {{3000, 1000}, {375, 125}},
        {{200, 1000}, {375, 1875}}, {{100, 1000}, {66.7, 667}}, {{500, 300}, {375, 225}},
        {{300, 900}, {375, 1125}},
    };
    for (const auto &c : cases) {
        const QSizeF got = QVPhotoPickerHelper::calculateDisplaySize(c.in);
        EXPECT_NEAR(got.width(), c.out.width(), 0.05) << c.in.width() << "x" << c.in.height();
        EXPECT_NEAR(got.height(), c.out.height(), 0.05) << c.in.width() << "x" << c.in.height();
    }
    // The profile outlives this test, so leaving it on Classic would carry over into later size
    // checks.
    platform::Screen::setProfile(platform::Screen::Profile::Notched);
}

TEST(QVPhotoPickerHelperTest, AlbumTitlesExactOnly)
{
    // A title must match in case and spacing to be translated; anything else comes back unchanged,
    // such as the one with a trailing blank.
    const std::pair<const char *, const char *> cases[] = {
        {"Camera Roll", "相机胶卷"},
        {"camera roll", "camera roll"},
        {"Recently Deleted", "最近删除"},
        {"All Photos", "所有照片"},
        {"Favorites", "个人收藏"},
        {"Screenshots ", "Screenshots "},
        {"运动", "运动"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(QVPhotoPickerHelper::transFormAlbumTitle(QString::fromUtf8(in)), QString::fromUtf8(out));
}

TEST_F(PhotosTest, SavedFilesLandInTheUsersFoldersAndAFailedWriteGivesNoPath)
{
    // The uid is part of the folder path, so it has to be set before anything is saved.
    QVCurrentUser::setUid(1001);
    const QString path = QVPhotoPickerHelper::saveImageData("abc", "x.JPEG");
    EXPECT_EQ(path, QDir(QVFileManagerHelper::imageDirectoryPathWithUid(1001)).filePath("x.JPEG"));
    EXPECT_TRUE(path.contains("/1001/imagecache/"));
    const QString small = QVPhotoPickerHelper::saveSmallImageData("abc", "x.JPEG");
    EXPECT_TRUE(small.contains("/1001/imagecache_Small/"));
    // A name that would leave the folder keeps only its file name.
    EXPECT_TRUE(QVPhotoPickerHelper::saveImageData("d", "../../y.JPEG").endsWith("/1001/imagecache/y.JPEG"));
    // A folder that cannot be written: no path, so nobody uploads a missing file.
    QFile::setPermissions(QVFileManagerHelper::imageDirectoryPathWithUid(1001),
                          QFile::ReadOwner | QFile::ExeOwner);
    // The probe shows whether the permission change really blocks writing. An account such as root
    // can write regardless, and then the check is skipped instead of failing.
    if (QFile f(QVFileManagerHelper::imageDirectoryPathWithUid(1001) + "/probe");
        !f.open(QIODevice::WriteOnly)) {
        EXPECT_TRUE(QVPhotoPickerHelper::saveImageData("abc", "z.JPEG").isEmpty());
    }
    // Write access is given back so that the folder can be used and cleaned up afterwards.
    QFile::setPermissions(QVFileManagerHelper::imageDirectoryPathWithUid(1001),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVCurrentUser::setUid(0);
}

TEST(QVPhotoPickerConfigTest, DefaultsAndSetterRules)
{
    const struct {
        double width;
        qint64 rows;
        double clarity;
    } screens[] = {{320, 3, 0.8}, {375, 4, 1.4}, {414, 4, 1.5}};
    for (const auto &s : screens) {
        platform::Screen::setTestWidth(s.width);
        QVPhotoPickerConfig c;
        EXPECT_EQ(c.rowCount(), s.rows) << s.width;
        EXPECT_DOUBLE_EQ(c.clarityScale(), s.clarity) << s.width;
        // Zero is ignored and does not reset or clear the scale; the value from the screen width
        // stays.
        c.setClarityScale(0);
        EXPECT_DOUBLE_EQ(c.clarityScale(), s.clarity);
        c.setClarityScale(2.0);
        EXPECT_DOUBLE_EQ(c.clarityScale(), 2.0);
    }
    platform::Screen::setTestWidth(0);
    QVPhotoPickerConfig c;
    EXPECT_EQ(c.maxNum(), 10);
    EXPECT_EQ(c.photoMaxNum(), 9);
    EXPECT_EQ(c.btnTitle(), "发送");
    EXPECT_DOUBLE_EQ(c.videoMaxDuration(), 7200);
    // The hosts' order: maxNum, then videoMaxNum 0 keeps the photo limit equal to maxNum.
    c.setMaxNum(3);
    // The photo limit is maxNum less the video limit, here 3 - 1 = 2.
    EXPECT_EQ(c.photoMaxNum(), 2);
    c.setVideoMaxNum(0);
    EXPECT_EQ(c.photoMaxNum(), 3);
    c.setPhotoMaxNum(7);
    c.setVideoMaxNum(1);
    // Setting the video limit computes 3 - 1 again and drops the explicit 7, so a photo limit of
    // one's own must be set last.
    EXPECT_EQ(c.photoMaxNum(), 2); // overwritten again
    c.setSelectedStatusViewType(2);
    // The view type also rewrites both limits and the media type, so it too discards values set
    // earlier.
    EXPECT_EQ(c.photoMaxNum(), 1);
    EXPECT_EQ(c.videoMaxNum(), 0);
    EXPECT_EQ(c.type(), 0u);
    c.setSelectedStatusViewType(1);
    EXPECT_EQ(c.type(), 2u);
    EXPECT_EQ(c.videoMaxNum(), 1);
}
