/*
 * Runs the picker manager against a small photo library built on disk, and its selection rules
 * against items made by hand. The fixture writes media files and their metadata, loads them and
 * hands the manager a config that the tests then change through the shared pointer. Small helpers
 * turn the callback interface into return values, so they need the callbacks to run before the
 * call returns. The limit and status tests need no library: each table row gets a fresh config and
 * manager, fills the selection and compares one result.
 */
#include "photopicker/QVPhotoPickerManager.h"
#include "PickerTestSupport.h"

#include <QJsonArray>

using namespace platform::photos;
using picker_test::PhotosTest;
using picker_test::put;
using ItemPtr = std::shared_ptr<QVPhotoItem>;

namespace {

// The five results of one listing, in the order in which the callback passes them.
struct Listing {
    QList<ItemPtr> all, preview, photos, videos;
    ItemPtr first;
};

// The callback writes into a local by reference, so it must have run by the time
// getPhotoListWithAlbum returns; otherwise the listing comes back empty.
Listing list(QVPhotoPickerManager &m, const std::shared_ptr<QVAlbumItem> &album)
{
    Listing out;
    m.getPhotoListWithAlbum(album, [&](const auto &all, const auto &preview, const auto &photos,
                                       const auto &videos, const auto &first) {
        out = {all, preview, photos, videos, first};
    });
    return out;
}

// Passing true asks for the first load, which reports a single album through the first callback.
// The result stays null if that callback never runs, so callers that go on to use it should check.
std::shared_ptr<QVAlbumItem> firstAlbum(QVPhotoPickerManager &m)
{
    std::shared_ptr<QVAlbumItem> album;
    m.getAllPhotoAlbums([&](const auto &a) { album = a; }, nullptr, true);
    return album;
}

// Passing false asks for the full list, which arrives through the second callback; the first is
// not needed and is null.
QList<std::shared_ptr<QVAlbumItem>> allAlbums(QVPhotoPickerManager &m)
{
    QList<std::shared_ptr<QVAlbumItem>> out;
    m.getAllPhotoAlbums(
        nullptr, [&](const auto &a) { out = a; }, false);
    return out;
}

QStringList names(const QList<ItemPtr> &items)
{
    QStringList out;
    for (const auto &i : items)
        out << i->asset()->filename;
    return out;
}

// Builds an item without a library. Types 3 and 5 become video assets with sub type 1, all others
// images with sub type 0. The asset's address serves as its identifier: it is unique while the
// assets are alive together, so two items in one selection are not taken for the same picture.
ItemPtr item(unsigned type, double duration = 0)
{
    auto a = std::make_shared<Asset>();
    a->mediaType = (type == 3 || type == 5) ? MediaTypeVideo : MediaTypeImage;
    a->duration = duration;
    a->localIdentifier = QString::number(qintptr(a.get()));
    auto i = std::make_shared<QVPhotoItem>(a);
    i->setType(type);
    i->setSubType(type == 3 || type == 5 ? 1 : 0);
    return i;
}

// Fixture with eight visible assets and one deleted, spread over the root and a Screenshots
// folder. The base class has to be set up first because the files go below its root, and both
// files and metadata must be written before load() reads them.
class ManagerTest : public PhotosTest {
protected:
    void SetUp() override
    {
        PhotosTest::SetUp();
        put(root, "1.JPG", picker_test::jpeg(60, 40, 1));
        put(root, "2.gif", picker_test::jpeg(60, 40, 2)); // lower-case: a plain photo
        picker_test::copySample(root, "IMG_0202.GIF", "3.GIF");
        put(root, "4.JPG", picker_test::jpeg(60, 40, 4));
        put(root, "5.JPG", picker_test::jpeg(60, 40, 5));
        put(root, "6.JPG", picker_test::jpeg(60, 40, 6));
        picker_test::copySample(root, "VID_2s.MP4", "7.MP4");
        put(root, "Screenshots/8.JPG", picker_test::jpeg(60, 40, 8));
        // A folder holding no media, to give an empty user album that the album list must leave
        // out.
        put(root, "Empty/.keep", "");
        put(root, "bin.JPG", picker_test::jpeg(60, 40, 9));
        QJsonObject assets;
        int day = 1;
        // The running day gives the files 1 to 8 January in array order, so date order equals name
        // order and 8.JPG is the newest.
        for (const char *n :
             {"1.JPG", "2.gif", "3.GIF", "4.JPG", "5.JPG", "6.JPG", "7.MP4", "Screenshots/8.JPG"})
            assets.insert(
                n, QJsonObject{
                       {"date", QStringLiteral("2026-01-%1T08:00:00+08:00").arg(day++, 2, 10, QChar('0'))}});
        // These inserts replace the entries made by the loop, so each repeats its date; without it
        // the asset would lose its place in the order. Subtypes 10 is 8 plus a second flag, 2,
        // which is what sets 5.JPG apart from 4.JPG.
        assets.insert("4.JPG", QJsonObject{{"date", "2026-01-04T08:00:00+08:00"}, {"subtypes", 8}});
        assets.insert("5.JPG", QJsonObject{{"date", "2026-01-05T08:00:00+08:00"}, {"subtypes", 10}});
        assets.insert("6.JPG", QJsonObject{{"date", "2026-01-06T08:00:00+08:00"}, {"cloud", true}});
        // Marked deleted, so it must not show up in the counts below.
        assets.insert("bin.JPG", QJsonObject{{"deleted", true}});
        // The user library, subtype 209, is deliberately not the first entry here, so finding it
        // at index 0 later proves that the manager moves it there.
        picker_test::writeMeta(
            root,
            QJsonObject{
                {"smartAlbums",
                 QJsonArray{QJsonObject{{"title", "视频"}, {"subtype", 202}, {"mediaType", 2}},
                            QJsonObject{{"title", "所有照片"}, {"subtype", 209}},
                            QJsonObject{{"title", "Recently Deleted"}, {"subtype", 100}, {"deleted", true}},
                            QJsonObject{{"title", "全景照片"}, {"subtype", 201}}}},
                {"assets", assets}});
        load();
        config = std::make_shared<QVPhotoPickerConfig>();
        manager.setConfiguration(config);
    }
    // Shared with the manager, so a test changes it in place and does not call setConfiguration
    // again.
    std::shared_ptr<QVPhotoPickerConfig> config;
    QVPhotoPickerManager manager;
};

} // namespace

TEST_F(ManagerTest, FirstLoadGivesTheUserLibraryAloneLaterLoadsTheNonEmptyAlbums)
{
    config->setType(2);
    const auto first = firstAlbum(manager);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->albumName(), "所有照片");
    // Nine media files less the deleted one.
    EXPECT_EQ(first->count(), 8);
    // The first load reports its album but does not fill the manager's own list.
    EXPECT_TRUE(manager.albums().isEmpty());
    const auto albums = allAlbums(manager);
    QStringList titles;
    // The index is joined to the title so that one comparison covers names, order and numbering.
    for (const auto &a : albums)
        titles << a->albumName() + "/" + QString::number(a->index());
    // The user library first, the bin and empty albums left out, user album titles translated.
    EXPECT_EQ(titles, (QStringList{"所有照片/0", "视频/1", "屏幕快照/2"}));
}

TEST_F(ManagerTest, ListingTypesItemsAndFollowsTheFetchPredicate)
{
    config->setType(2);
    config->setLookLivePhoto(true);
    Listing l = list(manager, firstAlbum(manager));
    EXPECT_EQ(names(l.all),
              (QStringList{"1.JPG", "2.gif", "3.GIF", "4.JPG", "5.JPG", "6.JPG", "7.MP4", "8.JPG"}));
    // Gives -1 for a name that is not listed, so a missing file cannot pass for type 0.
    const auto typeOf = [&](const QString &n) {
        for (const auto &i : l.all)
            if (i->asset()->filename == n)
                return int(i->type());
        return -1;
    };
    EXPECT_EQ(typeOf("2.gif"), 0); // lower-case name: a plain photo
    EXPECT_EQ(typeOf("3.GIF"), 2);
    EXPECT_EQ(typeOf("4.JPG"), 1);
    EXPECT_EQ(typeOf("5.JPG"), 0); // live and HDR: a plain photo
    EXPECT_EQ(typeOf("7.MP4"), 3);
    EXPECT_EQ(l.videos.size(), 1);
    // Photos are everything but the video: the GIF and the live picture count too, 8 - 1 = 7.
    EXPECT_EQ(l.photos.size(), 7);
    EXPECT_TRUE(l.all[5]->isICloud());

    // Photos only: the video is not even fetched. GIFs off: plain photos.
    config->setType(0);
    config->setLookGifPhoto(false);
    // The album is fetched anew after each config change, since the media type already limits what
    // is fetched and not just how it is sorted.
    l = list(manager, firstAlbum(manager));
    EXPECT_EQ(l.all.size(), 7);
    EXPECT_TRUE(l.videos.isEmpty());
    EXPECT_TRUE(std::none_of(l.all.begin(), l.all.end(), [](const ItemPtr &i) { return i->type() == 2; }));

    // Cloud items: filtered away, or listed but not previewable.
    config->setFiltrationICloudAsset(true);
    l = list(manager, firstAlbum(manager));
    // Seven pictures less 6.JPG, the only one marked as a cloud item.
    EXPECT_EQ(l.all.size(), 6);
    config->setFiltrationICloudAsset(false);
    config->setDownloadICloudAsset(false);
    l = list(manager, firstAlbum(manager));
    EXPECT_EQ(l.all.size(), 7);
    // With downloads off, 6.JPG stays in the full list but is left out of the preview list, so the
    // two lists no longer share indexes.
    EXPECT_EQ(l.preview.size(), 6);
    // Newest first.
    config->setReverseDate(true);
    l = list(manager, firstAlbum(manager));
    EXPECT_EQ(l.all.first()->asset()->filename, "8.JPG");
}

TEST_F(ManagerTest, SelectionNumbersRenumberAndSurviveARelisting)
{
    config->setType(2);
    const auto album = firstAlbum(manager);
    Listing l = list(manager, album);
    // Index 2 is skipped, so the selection has a gap and its numbers cannot be mistaken for list
    // positions.
    const ItemPtr a = l.all[0], b = l.all[1], c = l.all[3];
    manager.selectedListAddPhotoModel(a);
    manager.selectedListAddPhotoModel(b);
    manager.selectedListAddPhotoModel(c);
    EXPECT_EQ(c->selectIndexStr(), "3");
    // Removing the middle one closes the gap: c moves from 3 to 2, while b loses its number and
    // its selected flag.
    manager.selectedListdeletePhotoModel(b);
    EXPECT_EQ(a->selectIndexStr(), "1");
    EXPECT_EQ(c->selectIndexStr(), "2");
    EXPECT_EQ(b->selectIndexStr(), "");
    EXPECT_FALSE(b->selected());
    // Set on the old object only, so finding it on the new one below proves that it was carried
    // over.
    a->setThumbPhoto(QImage(4, 4, QImage::Format_RGB32));
    // Listed again (new objects): the selection follows the assets, numbers and order kept.
    Listing again = list(manager, album);
    ASSERT_EQ(manager.selectedArray().size(), 2);
    // Compares pointers, not contents: the selection must now hold the new objects, or later
    // changes would go to items that are no longer listed.
    EXPECT_EQ(manager.selectedArray()[0], again.all[0]);
    EXPECT_EQ(manager.selectedArray()[1], again.all[3]);
    EXPECT_NE(again.all[0], a);
    EXPECT_TRUE(again.all[3]->selected());
    EXPECT_EQ(again.all[3]->selectIndexStr(), "2");
    EXPECT_FALSE(again.all[0]->thumbPhoto().isNull());
    EXPECT_EQ(again.first, again.all[0]);
    EXPECT_FALSE(again.all[1]->selected());
    // In another album the selection stays counted.
    const auto albums = allAlbums(manager);
    // This is the video album, which contains neither selected picture, so a listing must not drop
    // selected items it fails to find.
    list(manager, albums[1]);
    EXPECT_EQ(manager.selectedCount(), 2);
}

TEST(QVPhotoPickerManagerLimitsTest, MaximumOfJudgment)
{
    // An empty text means the candidate may be added. In row one the total is reached and the text
    // says 照片; in row three only the photo limit is, 4 - 1 = 3, and it says 图片. Durations count in
    // whole seconds, so 7200.9 passes a limit of 7200 and 7201.0 does not.
    const struct {
        unsigned configType;
        qint64 maxNum, videoMaxNum;
        bool together;
        QList<unsigned> selected;
        unsigned candidate;
        double duration;
        QString text;
    } cases[] = {
        {0, 3, 0, true, {0, 0, 0}, 0, 0, "最多只能选择3张照片"},
        {0, 3, 0, true, {0, 0}, 0, 0, ""},
        {0, 4, 1, true, {0, 0, 0}, 0, 0, "最多只能选择3张图片"},
        {2, 10, 1, false, {3}, 0, 0, "图片不能和视频同时选择"},
        {2, 10, 1, false, {0}, 3, 10, "视频不能和图片同时选择"},
        {2, 10, 1, true, {0, 3}, 5, 10, "最多只能选择1个视频"},
        {2, 10, 1, true, {}, 3, 7200.9, ""},
        {2, 10, 1, true, {}, 3, 7201.0, "不能分享超过7200秒的视频"},
        {2, 10, 1, true, {}, 4, 7201.0, ""}, // a picture has no duration rule
        {1, 10, 2, true, {3, 3}, 3, 1, "最多只能选择2个视频"},
    };
    for (const auto &c : cases) {
        auto config = std::make_shared<QVPhotoPickerConfig>();
        config->setType(c.configType);
        // maxNum goes before videoMaxNum, because the second setter derives the photo limit from
        // both.
        config->setMaxNum(c.maxNum);
        config->setVideoMaxNum(c.videoMaxNum);
        config->setSelectTogether(c.together);
        QVPhotoPickerManager m;
        m.setConfiguration(config);
        for (unsigned t : c.selected)
            m.selectedListAddPhotoModel(item(t, 5));
        // Judging does not add the candidate, so the counts compared are those of the items
        // selected above.
        EXPECT_EQ(m.maximumOfJudgment(item(c.candidate, c.duration)), c.text)
            << c.configType << " " << c.candidate << " " << c.duration;
    }
    auto config = std::make_shared<QVPhotoPickerConfig>();
    config->setType(1);
    config->setVideoMinDuration(3);
    QVPhotoPickerManager m;
    m.setConfiguration(config);
    EXPECT_EQ(m.maximumOfJudgment(item(3, 2.5)), "不能分享低于3秒的视频");
}

TEST(QVPhotoPickerManagerLimitsTest, SelectedStatusFromTheMix)
{
    // 0 leaves everything open, 1 closes everything, 2 closes videos and 3 closes photos. Without
    // mixing, one video out of two gives 3, but one out of one gives 1: photos are excluded and
    // the video limit is used up. Likewise two photos with maxNum 3 and one video place give 1, as
    // the photo limit is 3 - 1 = 2.
    const struct {
        unsigned configType;
        qint64 maxNum, videoMaxNum;
        bool together;
        QList<unsigned> selected;
        unsigned status;
    } cases[] = {
        {0, 3, 0, true, {0, 0}, 0}, {0, 3, 0, true, {0, 0, 0}, 1}, {1, 5, 1, true, {3}, 1},
        {2, 10, 1, true, {}, 0},    {2, 10, 1, true, {3}, 2},      {2, 10, 1, true, {0}, 0},
        {2, 10, 2, false, {0}, 2},  {2, 3, 1, false, {0, 0}, 1},   {2, 10, 2, false, {3}, 3},
        {2, 10, 1, false, {3}, 1},  {2, 10, 1, false, {}, 0},      {2, 2, 1, true, {0, 3}, 1},
    };
    for (const auto &c : cases) {
        auto config = std::make_shared<QVPhotoPickerConfig>();
        config->setType(c.configType);
        config->setMaxNum(c.maxNum);
        config->setVideoMaxNum(c.videoMaxNum);
        config->setSelectTogether(c.together);
        QVPhotoPickerManager m;
        m.setConfiguration(config);
        for (unsigned t : c.selected)
            m.selectedListAddPhotoModel(item(t));
        // The status is worked out by this call from the current selection, so it comes after the
        // items are added and before the status is read.
        m.configPhotoSelectedStatus();
        EXPECT_EQ(m.selectedStatus(), c.status)
            << c.configType << " " << c.selected.size() << " " << c.together;
    }
}

TEST(QVPhotoItemTest, LazySizes)
{
    auto a = std::make_shared<Asset>();
    a->pixelWidth = 0;
    a->pixelHeight = 500;
    QVPhotoItem withAsset(a);
    // An asset with a zero side gets a fixed 200 x 200, so layout never has to divide by zero
    // width.
    EXPECT_EQ(withAsset.imageSize(), QSizeF(200, 200));
    QVPhotoItem bare;
    EXPECT_EQ(bare.imageSize(), QSizeF(0, 0));
    bare.setThumbPhoto(QImage(30, 20, QImage::Format_RGB32));
    EXPECT_EQ(bare.imageSize(), QSizeF(30, 20)); // computed again while zero
    QVPhotoItem grid;
    grid.setRowCount(4);
    grid.setClarityScale(1.4);
    // 129.5 / 1.4 is a cell of 92.5, and four such cells take up 370 of the row.
    EXPECT_NEAR(grid.requestSize().width(), 129.5, 1e-9);
    auto tall = std::make_shared<Asset>();
    tall->pixelWidth = 1000;
    tall->pixelHeight = 2000;
    QVPhotoItem t(tall);
    // The 1:2 ratio of the asset is kept while it is scaled down.
    EXPECT_EQ(t.endImageSize(), QSizeF(362, 724));
    auto v = std::make_shared<Asset>();
    v->duration = 65.4;
    QVPhotoItem video(v);
    // The text drops the fraction of a second, whereas videoDuration keeps it.
    EXPECT_EQ(video.videoTime(), "1:05");
    EXPECT_DOUBLE_EQ(video.videoDuration(), 65.4);
}
