/*
 * Tests the picker's grid through a presented window, from refused access to saving the chosen
 * pictures. A test writes a library under root, loads it, opens the grid with a config and calls
 * the grid's handlers directly; it then checks the cells, the manager's selection and what the
 * host received. Downloads and animations follow the test clock, so a test advances it and then
 * settles or pumps events before it looks. Rows are mostly found by filename, because their
 * positions depend on dates, on the config and on the album shown.
 */
#include "PickerHostSupport.h"
#include "core/util/QVCurrentUser.h"
#include "core/util/QVFileManagerHelper.h"
#include "photopicker/QVPhotoPickerAlbumListCell.h"
#include "photopicker/QVPhotoPickerConstants.h"
#include "photopicker/QVPhotoPickerManager.h"
#include "platform/Animations.h"
#include "platform/ImageLimits.h"
#include "platform/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationItem.h"
#include "sdk/OutsideApps.h"
#include "ui/ProgressHUD.h"
#include "ui/QVPlaceholderView.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>

using namespace platform::photos;
using picker_test::put;
using platform::IndexPath;
using ItemPtr = std::shared_ptr<QVPhotoItem>;

namespace {

using TestHost = picker_test::PickerHost;

class GridTest : public picker_test::PickerHostTest {
protected:
    void SetUp() override
    {
        // The record of opened links is shared between tests, so it starts empty here.
        sdk::OutsideApps::shared().reset();
        PickerHostTest::SetUp();
    }
    // Ten pictures of every kind, newest last.
    void writeKinds()
    {
        // The day goes up with each add, so the dates follow the order of the calls: P1 to P5 fall
        // on 1 to 5 January, G.GIF on the 6th, L.JPG on the 7th, V.MP4 on the 8th, H.HEIC on the
        // 9th and C.JPG on the 10th.
        QJsonObject assets;
        int day = 1;
        auto add = [&](const QString &rel, QJsonObject extra = {}) {
            extra.insert("date", QStringLiteral("2026-01-%1T08:00:00+08:00").arg(day++, 2, 10, QChar('0')));
            assets.insert(rel, extra);
        };
        for (int i = 1; i <= 5; ++i) {
            put(root, QStringLiteral("P%1.JPG").arg(i), picker_test::jpeg(600, 450, i));
            add(QStringLiteral("P%1.JPG").arg(i));
        }
        picker_test::copySample(root, "IMG_0202.GIF", "G.GIF");
        add("G.GIF");
        put(root, "L.JPG", picker_test::jpeg(600, 450, 7));
        // This mark is what makes the badge test find "Live" on an ordinary JPEG.
        add("L.JPG", QJsonObject{{"subtypes", 8}});
        picker_test::copySample(root, "VID_12s.MP4", "V.MP4");
        add("V.MP4");
        // The folder becomes an album of its own, which the album test opens; the picture still
        // counts among all photos.
        picker_test::copySample(root, "IMG_0203.HEIC", "運動/H.HEIC");
        add("運動/H.HEIC");
        put(root, "C.JPG", picker_test::jpeg(600, 450, 9));
        add("C.JPG", QJsonObject{{"cloud", true}});
        picker_test::writeMeta(root, QJsonObject{{"assets", assets}});
        load();
    }
    // Photos only: with writeKinds the grid holds nine of the ten items, as V.MP4 is not fetched.
    // Tests that need the video build a config with type 2 instead.
    std::shared_ptr<QVPhotoPickerConfig> hostConfig(qint64 maxNum = 3)
    {
        auto c = std::make_shared<QVPhotoPickerConfig>();
        c->setType(0);
        c->setMaxNum(maxNum);
        c->setVideoMaxNum(0);
        c->setPhotoCanEdit(false);
        c->setVideoCanEdit(false);
        c->setBtnTitle("确定");
        return c;
    }
    QVPhotoPickerPicListCell *cellAt(int row)
    {
        // Gives null for an item that is scrolled off screen, which the download test uses to
        // prove that the cell is gone.
        return qobject_cast<QVPhotoPickerPicListCell *>(
            grid->photoListView()->cellForItem(IndexPath{0, row}));
    }
    platform::AlertController *presentedAlert()
    {
        // Null as well when something other than an alert is presented.
        return qobject_cast<platform::AlertController *>(grid->presentedViewController());
    }
};

} // namespace

TEST_F(GridTest, RefusedOrLimitedAccessShowsThePlaceholderAndLinksToTheSettings)
{
    // The library has pictures, so an empty grid below comes from the access status and not from
    // an empty folder.
    writeKinds();
    for (int status :
         {AuthorizationStatusDenied, AuthorizationStatusLimited, AuthorizationStatusRestricted}) {
        // Set before the picker opens, so that the grid meets this status from the start. Limited
        // access is treated like a refusal.
        PhotoLibrary::setAuthorizationStatus(status);
        open(hostConfig(), false);
        // The alert may come some time after the grid is shown, so it is waited for.
        ASSERT_TRUE(vesmar::test::pumpUntil([&] { return presentedAlert() != nullptr; }));
        EXPECT_EQ(grid->navigationItem()->title(), "所有照片");
        EXPECT_EQ(grid->navigationItem()->rightBarButtonItem(), nullptr);
        auto *placeholder = vesmar::test::findByName<QVPlaceholderView>(grid->view(), "QVPlaceholderView");
        ASSERT_TRUE(placeholder);
        EXPECT_EQ(placeholder->titleLabel()->text(), "无法访问相册 请在设置-隐私-相册中允许访问相册");
        EXPECT_TRUE(grid->allArray().isEmpty());
        auto *alert = presentedAlert();
        EXPECT_EQ(alert->title(), "无法访问相册");
        EXPECT_EQ(alert->message(), "请在设置-隐私-相册中允许访问相册");
        if (status == AuthorizationStatusDenied)
            shot(QStringLiteral("picker-access-refused"));
        // The alert's first action is the one that leads to the settings.
        alert->tapAction(0);
        vesmar::test::pumpEvents();
        ASSERT_FALSE(sdk::OutsideApps::shared().openedUrls().isEmpty());
        EXPECT_EQ(sdk::OutsideApps::shared().openedUrls().last(), QUrl("app-settings:"));
        // The picker has to be gone before the next status can present a new one from the same
        // host.
        grid->navLeftClick();
        platform::Clock::advance(1.0);
        vesmar::test::pumpEvents();
        EXPECT_EQ(host->presentedViewController(), nullptr);
    }
    // Leaving without access never reports a result, not even an empty one.
    EXPECT_EQ(host->calls, 0);
}

TEST_F(GridTest, SquaresFollowTheScreenWidth)
{
    // The sides agree with 2-point insets and 3-point gaps: 375 - 4 - 9 = 362, a quarter of which
    // is 90.5. For 414 the quarter is 100.25 and for 320 the third is 103.33; both come down to
    // the value listed.
    const struct {
        double width;
        int columns;
        double side;
    } cases[] = {{320, 3, 103}, {375, 4, 90.5}, {414, 4, 100}};
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(QVPhotoPickerPicListVC::itemSide(c.width, c.columns), c.side);
        platform::Screen::setTestWidth(c.width);
        // Created after the width is set, since its column count follows the screen.
        QVPhotoPickerConfig config;
        EXPECT_EQ(config.rowCount(), c.columns);
    }
    platform::Screen::setTestWidth(320);
    // SetUp made its window at 375 points, so this width needs a new one. The host is replaced
    // with it, because open presents from host and makes it the delegate.
    window = std::make_unique<platform::Window>(); // a 320-point window
    host = new TestHost;
    window->setRootViewController(host);
    window->makeKeyAndVisible();
    writeKinds();
    open(hostConfig());
    const auto f0 = grid->photoListView()->frameForItem(IndexPath{0, 0});
    const auto f2 = grid->photoListView()->frameForItem(IndexPath{0, 2});
    const auto f3 = grid->photoListView()->frameForItem(IndexPath{0, 3});
    // Three squares take 309 of the 316 points between the insets, which leaves 7 for two gaps, so
    // 3.5 each. The gap between rows stays at 3.
    EXPECT_DOUBLE_EQ(f0.width(), 103);
    EXPECT_DOUBLE_EQ(f0.left(), 2);
    EXPECT_NEAR(f2.right(), 318, 0.01); // the row is spread to the insets
    EXPECT_DOUBLE_EQ(f3.top(), f0.bottom() + 3);
    platform::Screen::setTestWidth(0);
}

TEST_F(GridTest, TapsNumberTheBadgesAndOneLimitAlertAtATime)
{
    writeKinds();
    open(hostConfig(3));
    EXPECT_EQ(grid->navigationItem()->title(), "所有照片");
    // Looked up once; selecting does not move the rows.
    const int p1 = rowOf("P1.JPG"), p2 = rowOf("P2.JPG"), p3 = rowOf("P3.JPG"), p4 = rowOf("P4.JPG");
    // The order of the taps decides the numbers, so P3 gets the 3.
    for (int r : {p1, p2, p3})
        tapRow(r);
    EXPECT_EQ(grid->manager()->selectedCount(), 3);
    EXPECT_EQ(cellAt(p3)->selectIndexLabel()->text(), "3");
    EXPECT_EQ(grid->bottomBarView()->countLabel()->text(), "3");
    EXPECT_TRUE(grid->bottomBarView()->doneBtn()->isEnabled());
    EXPECT_FALSE(cellAt(p4)->unableSelectMaskLayer()->isHidden()); // nothing more may be added
    EXPECT_TRUE(cellAt(p1)->unableSelectMaskLayer()->isHidden());
    // A fourth picture, one over the limit, is what brings up the alert.
    tapRow(p4);
    auto *alert = presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "最多只能选择3张照片");
    shot(QStringLiteral("picker-limit-alert"));
    // Two more attempts while the alert is up, one by tap and one by sweep; neither may add a
    // second alert.
    tapRow(rowOf("P5.JPG"));
    grid->onPanForSelection(platform::GestureRecognizer::State::Began,
                            grid->photoListView()->frameForItem({0, p4}).center());
    EXPECT_EQ(presentedAlert(), alert); // the same one, no second
    alert->tapAction(0);
    // The alert needs clock time to go away, and only then is the grid's pointer to it expected to
    // be null.
    platform::Clock::advance(1.0);
    vesmar::test::pumpEvents();
    EXPECT_EQ(grid->warningAlertCtl(), nullptr);
    // Removing the second renumbers the visible badges.
    tapRow(p2);
    // P1 keeps its 1 while P3 moves from 3 to 2, without a reload by the test.
    EXPECT_EQ(cellAt(p1)->selectIndexLabel()->text(), "1");
    EXPECT_EQ(cellAt(p3)->selectIndexLabel()->text(), "2");
    EXPECT_TRUE(cellAt(p2)->selectIndexLabel()->isHidden());
    EXPECT_EQ(grid->bottomBarView()->countLabel()->text(), "2");
}

TEST_F(GridTest, MixedLimitsDimWhatMayNotBeAdded)
{
    writeKinds();
    auto c = std::make_shared<QVPhotoPickerConfig>();
    // With this type videos are listed beside photos, each kind with its own limit.
    c->setType(2);
    c->setMaxNum(5);
    c->setVideoMaxNum(1);
    open(c);
    const int v = rowOf("V.MP4"), p1 = rowOf("P1.JPG");
    // The sample video lasts 12 seconds, shown as minutes and seconds.
    EXPECT_EQ(cellAt(v)->stateLb()->text(), "00:12");
    // One video fills the video limit, while all five places for photos are still free.
    tapRow(v);
    EXPECT_EQ(grid->manager()->selectedStatus(), 2u);            // only photos now
    EXPECT_TRUE(cellAt(v)->unableSelectMaskLayer()->isHidden()); // selected: never dimmed
    EXPECT_TRUE(cellAt(p1)->unableSelectMaskLayer()->isHidden());
    // Photos only when a video is in: other videos dimmed (a second video in the tree).
    c->setSelectTogether(false);
    c->setVideoMaxNum(2);
    // The running picker shares this config object, so the new values reach it, but the manager's
    // status has to be worked out again. With room for a second video, it is the ban on mixing and
    // not a full count that shuts photos out.
    grid->manager()->configPhotoSelectedStatus();
    EXPECT_EQ(grid->manager()->selectedStatus(), 3u);
    // The visible cells take their dimming from the new status when they are reloaded.
    grid->photoListView()->reloadData();
    EXPECT_FALSE(cellAt(p1)->unableSelectMaskLayer()->isHidden());
    // A photo refused by the mix: the manager's text, the selection unchanged.
    tapRow(p1);
    ASSERT_TRUE(presentedAlert());
    EXPECT_EQ(presentedAlert()->title(), "图片不能和视频同时选择");
    // The one item left is the video chosen at the start.
    EXPECT_EQ(grid->manager()->selectedCount(), 1);
}

TEST_F(GridTest, SweepTogglesEachItemOnceAsItEntersIt)
{
    writeKinds();
    // The limit of nine is out of reach here, so no alert can interrupt the sweep.
    open(hostConfig(9));
    ASSERT_TRUE(grid->panRecognizer());
    auto centre = [&](const QString &n) {
        // The centre of the item's frame, so a shift of 5 points stays inside the same 90.5-point
        // square.
        return grid->photoListView()->frameForItem({0, rowOf(n)}).center();
    };
    using S = platform::GestureRecognizer::State;
    // Began already selects P1, and moving within P1 changes nothing. Entering P2 and P3 selects
    // them, and entering P2 again deselects it. Ended over P2 must not toggle it once more, so P1
    // and P3 remain.
    grid->onPanForSelection(S::Began, centre("P1.JPG"));
    grid->onPanForSelection(S::Changed, centre("P1.JPG") + QPointF(5, 5));
    grid->onPanForSelection(S::Changed, centre("P2.JPG"));
    grid->onPanForSelection(S::Changed, centre("P3.JPG"));
    grid->onPanForSelection(S::Changed, centre("P2.JPG")); // back again: toggled off
    grid->onPanForSelection(S::Ended, centre("P2.JPG"));
    QStringList picked;
    for (const auto &i : grid->manager()->selectedArray())
        picked << i->asset()->filename;
    EXPECT_EQ(picked, (QStringList{"P1.JPG", "P3.JPG"}));
    // maxNum 1: no sweep at all, and a second item gets the manager's text.
    grid->navLeftClick();
    platform::Clock::advance(1.0);
    vesmar::test::pumpEvents();
    open(hostConfig(1));
    // With a single place there is nothing to sweep, so the grid has no recognizer at all.
    EXPECT_EQ(grid->panRecognizer(), nullptr);
    tapRow(rowOf("P1.JPG"));
    tapRow(rowOf("P2.JPG"));
    ASSERT_TRUE(presentedAlert());
    EXPECT_EQ(presentedAlert()->title(), "最多只能选择1张照片");
}

TEST_F(GridTest, CloudDownloadBookkeepingFailureCancelAndResume)
{
    writeKinds();
    open(hostConfig());
    const int c = rowOf("C.JPG");
    // The same cell is checked before and during the download, to see its marks change in place.
    auto *cell = cellAt(c);
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->iCloudIcon()->isHidden());
    EXPECT_FALSE(cell->iCloudMaskLayer()->isHidden());
    EXPECT_TRUE(cell->selectStatusView()->isHidden()); // no badge on a cloud item
    auto &m = ImageManager::defaultManager();
    // Two taps, one download.
    tapRow(c);
    tapRow(c);
    // No clock time has passed, so the download has started but cannot have finished.
    settle();
    EXPECT_EQ(m.downloadsStarted(), 1);
    // The progress view takes the place of the cloud icon while the download runs.
    EXPECT_FALSE(cell->downloadView()->isHidden());
    EXPECT_TRUE(cell->iCloudIcon()->isHidden());
    // This download needs one second of clock time, so half a second brings it to 50 %.
    platform::Clock::advance(0.5);
    settle();
    EXPECT_EQ(cell->downloadView()->progressLabel()->text(), "50%");
    EXPECT_DOUBLE_EQ(cell->photoItem()->iCloudProgress(), 0.5);
    // The clock must not move for this picture: the extra second would finish the download and
    // remove the overlay.
    shot(QStringLiteral("picker-download-overlay"), false);
    // The second half completes it, and the item turns into an ordinary one with a selection
    // badge.
    platform::Clock::advance(0.5);
    settle();
    EXPECT_FALSE(grid->allArray()[c]->isICloud());
    EXPECT_FALSE(grid->allArray()[c]->iCloudDownloading());
    EXPECT_TRUE(cellAt(c)->iCloudIcon()->isHidden());
    EXPECT_FALSE(cellAt(c)->selectStatusView()->isHidden());
    // The manager keeps a list of the items fetched from the cloud, apart from the selection.
    EXPECT_EQ(grid->manager()->iCloudUploadArray().size(), 1);
    EXPECT_EQ(grid->manager()->selectedCount(), 0); // downloading does not select
}

TEST_F(GridTest, CloudDownloadFailsWithAToastAndResumesAfterLeavingTheScreen)
{
    // Forty pictures so that the top of the grid is off screen at first.
    QJsonObject assets;
    for (int i = 0; i < 40; ++i) {
        const QString n = QStringLiteral("P%1.JPG").arg(i, 2, 10, QChar('0'));
        put(root, n, picker_test::jpeg(120, 90, i));
        // The index is used as the minute, so P00 is the oldest at 08:00 and P39 the newest at
        // 08:39, in the last row.
        QJsonObject meta{{"date", QStringLiteral("2026-01-01T08:%1:00+08:00").arg(i, 2, 10, QChar('0'))}};
        if (i == 0 || i == 39)
            meta.insert("cloud", true);
        assets.insert(n, meta);
    }
    picker_test::writeMeta(root, QJsonObject{{"assets", assets}});
    load();
    auto &m = ImageManager::defaultManager();
    // The outcome is set by filename, and before the tap that starts the download.
    m.scriptDownload("P39.JPG", DownloadScript{4, 0.25, DownloadScript::Fail});
    open(hostConfig());
    const int last = 39;
    ASSERT_TRUE(cellAt(last)); // the grid starts at its end
    tapRow(last);
    platform::Clock::advance(1.0);
    settle();
    auto *hud = ProgressHUD::HUDForView(window.get());
    ASSERT_TRUE(hud);
    // The text may sit in either label of the toast, so both are accepted.
    EXPECT_TRUE(hud->labelText() == "下载失败，请重试！" || hud->detailsLabelText() == "下载失败，请重试！");
    EXPECT_TRUE(cellAt(last)->downloadView()->isHidden());
    EXPECT_FALSE(cellAt(last)->iCloudIcon()->isHidden());
    // A failed item stays a cloud item with its icon back, so it can be tapped again.
    EXPECT_TRUE(grid->allArray()[last]->isICloud());
    // Long enough for the toast to go, or the check for no toast further down would find this one.
    platform::Clock::advance(4.0);
    settle();

    // The other one: leave the screen mid-way, no toast, resume from the stored progress.
    m.scriptDownload("P39.JPG", DownloadScript{});
    // The default script has replaced the failing one, so this second attempt can succeed.
    tapRow(last);
    platform::Clock::advance(0.5);
    settle();
    // The item is held here because its cell is about to disappear; progress and download state
    // live on the item.
    const auto item = grid->allArray()[last];
    EXPECT_DOUBLE_EQ(item->iCloudProgress(), 0.5);
    // Scrolling to the top takes the last cell off screen, which cancels its download without a
    // failure toast.
    grid->photoListView()->setContentOffset(QPointF(0, 0));
    settle();
    EXPECT_EQ(cellAt(last), nullptr);
    EXPECT_TRUE(item->iCloudDownloading()); // a cancel keeps it for the next showing
    EXPECT_FALSE(ProgressHUD::HUDForView(window.get()) && ProgressHUD::HUDForView(window.get())->isVisible());
    // The count so far, so that the return can be shown to start exactly one more download.
    const int started = m.downloadsStarted();
    grid->photoListView()->setContentOffset(grid->photoListView()->maximumContentOffset());
    settle();
    ASSERT_TRUE(cellAt(last));
    EXPECT_EQ(m.downloadsStarted(), started + 1);
    EXPECT_FALSE(cellAt(last)->downloadView()->isHidden());
    // No clock time has passed since the cell came back, so the 50 % comes from the progress
    // stored on the item and not from new data.
    EXPECT_EQ(cellAt(last)->downloadView()->progressLabel()->text(), "50%");
    platform::Clock::advance(1.0);
    settle();
    EXPECT_FALSE(item->isICloud());
    EXPECT_TRUE(cellAt(last)->downloadView()->isHidden());
}

TEST_F(GridTest, DoneSavesThePicturesInSelectionOrderAndCloses)
{
    // 153,600 bytes are exactly 150 KB and the next picture has one byte more, so the two stand on
    // either side of the limit.
    put(root, "A.JPG", picker_test::jpegOfSize(153600, 1));
    put(root, "B.JPG", picker_test::jpegOfSize(153601, 2));
    picker_test::copySample(root, "IMG_0202.GIF", "G.GIF");
    picker_test::copySample(root, "IMG_0203.HEIC", "H.HEIC");
    picker_test::writeMeta(
        root,
        QJsonObject{{"assets", QJsonObject{{"A.JPG", QJsonObject{{"date", "2026-01-01T08:00:00+08:00"}}},
                                           {"B.JPG", QJsonObject{{"date", "2026-01-02T08:00:00+08:00"}}},
                                           {"G.GIF", QJsonObject{{"date", "2026-01-03T08:00:00+08:00"}}},
                                           {"H.HEIC", QJsonObject{{"date", "2026-01-04T08:00:00+08:00"}}}}}});
    load();
    for (bool original : {false, true}) {
        // Set before the picker opens, since the button takes its state from the stored setting.
        platform::UserDefaults::standard().setBool(original, KXUserDefaultsKeyOfPhotoPickerOrigianl);
        open(hostConfig(4));
        EXPECT_EQ(grid->bottomBarView()->originalBtn()->isSelected(), original);
        EXPECT_EQ(grid->bottomBarView()->doneBtn()->title(), "确定");
        // Selected in an order of its own; the result keeps it.
        for (const char *n : {"H.HEIC", "B.JPG", "G.GIF", "A.JPG"})
            tapRow(rowOf(n));
        // Set back to zero so that the wait below is for this round's result.
        host->calls = 0;
        grid->bottomBarView()->didClickDoneBtn();
        // Saving runs on the pool and its result arrives through the event loop, so both are
        // driven until the host is called.
        ASSERT_TRUE(vesmar::test::pumpUntil([&] {
            platform::photos::ImageManager::defaultManager().waitForPool();
            return host->calls == 1;
        }));
        // Closing is animated, so the clock moves before the host is checked.
        platform::Clock::advance(1.0);
        vesmar::test::pumpEvents();
        EXPECT_EQ(host->presentedViewController(), nullptr); // the picker closed itself
        const auto got = host->received;
        ASSERT_EQ(got.size(), 4);
        QStringList order, ext;
        for (const auto &i : got) {
            order << i->asset()->filename;
            // Saved names have twelve characters before the dot, so 13 leaves the extension
            // without it.
            ext << i->filename().mid(13);
            EXPECT_TRUE(QFileInfo::exists(i->filepath())) << i->filepath().toStdString();
            EXPECT_TRUE(i->filepath().startsWith(QVFileManagerHelper::imageDirectoryPathWithUid(1001) + "/"));
            // The size on the item has to be that of the file written, not of the source picture.
            EXPECT_EQ(QFileInfo(i->filepath()).size(), i->filesize());
        }
        EXPECT_EQ(order, (QStringList{"H.HEIC", "B.JPG", "G.GIF", "A.JPG"}));
        const QString small = QVFileManagerHelper::thumbnailDirectoryPathWithUid(1001) + "/";
        // The results follow the taps, so got[3] is A.JPG and got[1] is B.JPG. With the switch
        // off, all four are written as JPEG, the GIF and the HEIC included.
        if (!original) {
            EXPECT_EQ(ext, (QStringList{"JPEG", "JPEG", "JPEG", "JPEG"}));
            // 120 KB is 80 % of 150 KB, the bound for a picture that was not over the limit to
            // begin with.
            EXPECT_LE(got[3]->filesize(), 120 * 1024); // 153,600 bytes: 80 % of 150 KB, no small copy
            EXPECT_FALSE(QFileInfo::exists(small + got[3]->filename()));
            EXPECT_LE(got[1]->filesize(), 150 * 1024); // 153,601 bytes: 150 KB and a small copy
            EXPECT_TRUE(QFileInfo::exists(small + got[1]->filename()));
        } else {
            EXPECT_EQ(ext, (QStringList{"JPEG", "JPEG", "GIF", "JPEG"})); // HEIC as JPEG, the GIF kept
            QFile gif(got[2]->filepath());
            ASSERT_TRUE(gif.open(QIODevice::ReadOnly));
            // The file's own first bytes are read, since the extension alone would not prove that
            // the GIF was kept.
            EXPECT_TRUE(gif.read(4) == "GIF8");
            // The padding after the picture's end is still there, so the file was not encoded
            // again.
            EXPECT_EQ(got[3]->filesize(), 153600); // as delivered
        }
    }
}

TEST_F(GridTest, APictureThatCannotBeWrittenIsLeftOutAndCancelHandsNothing)
{
    put(root, "A.JPG", picker_test::jpeg(300, 200, 1));
    put(root, "B.JPG", picker_test::jpeg(300, 200, 2));
    load();
    open(hostConfig());
    // The two pictures are alike for this test, so plain rows do and no dates are written.
    tapRow(0);
    tapRow(1);
    // Where the picture folder should be there is a file: nothing can be written.
    const QString folder = QVFileManagerHelper::documentsDirectoryWithUid(1001) + "/imagecache";
    // Any folder from before has to go first, or the file of the same name could not take its
    // place.
    QDir(folder).removeRecursively();
    put(QVFileManagerHelper::documentsDirectoryWithUid(1001), "imagecache", "not a folder");
    grid->bottomBarDidClickDoneBtn();
    // The host is called even when nothing could be saved, so it can tell that the picker is done.
    ASSERT_TRUE(vesmar::test::pumpUntil([&] {
        ImageManager::defaultManager().waitForPool();
        return host->calls == 1;
    }));
    EXPECT_TRUE(host->received.isEmpty());
    platform::Clock::advance(1.0);
    vesmar::test::pumpEvents();
    EXPECT_EQ(host->presentedViewController(), nullptr);
    // Cancel: closed, nothing handed on.
    host->calls = 0;
    open(hostConfig());
    // Something is selected, so the missing call below is due to the cancel and not to an empty
    // selection.
    tapRow(0);
    grid->navLeftClick();
    platform::Clock::advance(1.0);
    vesmar::test::pumpEvents();
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_EQ(host->calls, 0);
}

TEST_F(GridTest, APictureDeclaringMoreThanCanBeUsedIsLeftOutWithAMessage)
{
    // The declared size alone refuses: a whole picture of 42 million pixels (one that can be
    // decoded) is not decoded, one of a phone camera's size is.
    const QByteArray whole = picker_test::pngDeclaring(6500, 6500, 6500);
    // 6500 x 6500 is 42.25 million pixels. All rows are present, so only the declared size can be
    // the reason for refusing it.
    EXPECT_TRUE(platform::ImageLimits::decode(whole).isNull());
    QBuffer buffer;
    buffer.setData(whole);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Zero lifts Qt's own allocation limit, so this read shows whether the file itself is whole.
    reader.setAllocationLimit(0);
    EXPECT_FALSE(reader.read().isNull()) << "a picture that can be decoded";
    // About 12.2 million pixels, within the limit, and the full size has to come back.
    EXPECT_EQ(platform::ImageLimits::decode(picker_test::pngDeclaring(4032, 3024, 3024)).size(),
              QSize(4032, 3024));

    put(root, "A.JPG", picker_test::jpeg(300, 200, 1));
    // Declares 1.6 billion pixels but carries only 64 rows, so the file itself stays small.
    put(root, "BOMB.PNG", picker_test::pngDeclaring(40000, 40000));
    // The other kind of unusable picture: its bytes are no image format at all.
    put(root, "BROKEN.JPG", "not a picture at all");
    picker_test::writeMeta(
        root, QJsonObject{{"assets",
                           QJsonObject{{"A.JPG", QJsonObject{{"date", "2026-01-01T08:00:00+08:00"}}},
                                       {"BOMB.PNG", QJsonObject{{"date", "2026-01-02T08:00:00+08:00"}}},
                                       {"BROKEN.JPG", QJsonObject{{"date", "2026-01-03T08:00:00+08:00"}}}}}});
    load();
    // Both settings are tried, because pictures are saved differently with the original switch on
    // and off.
    for (bool original : {true, false}) {
        SCOPED_TRACE(original);
        platform::UserDefaults::standard().setBool(original, KXUserDefaultsKeyOfPhotoPickerOrigianl);
        open(hostConfig(3));
        // The good picture is tapped between the two bad ones, so neither a bad start nor a bad
        // end may cost it its place.
        for (const char *n : {"BOMB.PNG", "A.JPG", "BROKEN.JPG"})
            tapRow(rowOf(n));
        host->calls = 0;
        grid->bottomBarDidClickDoneBtn();
        ASSERT_TRUE(vesmar::test::pumpUntil([&] {
            ImageManager::defaultManager().waitForPool();
            return host->calls == 1;
        }));
        ASSERT_EQ(host->received.size(), 1);
        EXPECT_EQ(host->received[0]->asset()->filename, "A.JPG");
        // The message is looked for on the window, which remains when the picker closes.
        auto *hud = ProgressHUD::HUDForView(window.get());
        ASSERT_TRUE(hud);
        EXPECT_TRUE(hud->labelText() == QVPhotoPickerUnreadablePictureText ||
                    hud->detailsLabelText() == QVPhotoPickerUnreadablePictureText);
        // Both the toast and the closing picker are over after this, so the next round finds only
        // its own message.
        platform::Clock::advance(4.0);
        vesmar::test::pumpEvents();
    }
}

TEST_F(GridTest, AlbumListShowsTheAlbumsAndSwitchingKeepsTheSelection)
{
    writeKinds();
    auto c = hostConfig(3);
    open(c);
    // P1 is outside the album opened later, which is what makes the kept selection visible.
    tapRow(rowOf("P1.JPG"));
    // The albums may arrive later than the pictures, so the list is opened only when at least two
    // are there.
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return grid->manager()->albums().size() >= 2; }));
    grid->navRightClick();
    platform::Clock::advance(1.0);
    settle();
    auto *list = qobject_cast<QVPhotoPickerAlbumListVC *>(nav->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->navigationItem()->title(), "相册");
    auto *row0 = qobject_cast<QVPhotoPickerAlbumListCell *>(list->tableView()->cellForRow({0, 0}));
    auto *row1 = qobject_cast<QVPhotoPickerAlbumListCell *>(list->tableView()->cellForRow({0, 1}));
    ASSERT_TRUE(row0 && row1);
    EXPECT_EQ(row0->titleLabel()->text(), "所有照片(9)"); // photos only: the video is not fetched
    // The folder of H.HEIC, with that one picture in it.
    EXPECT_EQ(row1->titleLabel()->text(), "運動(1)");
    // The thumbnail is loaded on its own, and the settle above gives it time to land.
    EXPECT_FALSE(row0->thumbView()->image().isNull());
    shot(QStringLiteral("picker-albums"));
    list->didSelectRow(list->tableView(), {0, 1});
    platform::Clock::advance(1.0);
    settle();
    // The list goes back to the same grid, which now shows the chosen album.
    EXPECT_EQ(nav->topViewController(), grid);
    EXPECT_EQ(grid->navigationItem()->title(), "運動");
    ASSERT_EQ(grid->allArray().size(), 1);
    // P1 is not in this album and still counts: the selection belongs to the manager, not to the
    // list on screen.
    EXPECT_EQ(grid->bottomBarView()->countLabel()->text(), "1");
    EXPECT_EQ(grid->manager()->selectedCount(), 1);
}

TEST_F(GridTest, MarksAndBadgesOnBothProfiles)
{
    writeKinds();
    for (auto profile : {platform::Screen::Profile::Notched, platform::Screen::Profile::Classic}) {
        // The profile has to be set before the window is made, as the window and its margins
        // follow the screen.
        platform::Screen::setProfile(profile);
        ImageManager::defaultManager().reset(); // the cloud picture is in the cloud again
        window = std::make_unique<platform::Window>();
        // The old host went with the old window, so open needs the new one.
        host = new TestHost;
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        auto c = std::make_shared<QVPhotoPickerConfig>();
        c->setType(2);
        c->setMaxNum(3);
        // Without this the test could not count on the "Live" mark.
        c->setLookLivePhoto(true);
        open(c);
        EXPECT_EQ(cellAt(rowOf("G.GIF"))->stateLb()->text(), "GIF");
        EXPECT_FALSE(cellAt(rowOf("G.GIF"))->bottomMaskLayer()->isHidden());
        EXPECT_EQ(cellAt(rowOf("L.JPG"))->stateLb()->text(), "Live");
        EXPECT_TRUE(cellAt(rowOf("P1.JPG"))->stateLb()->isHidden());
        EXPECT_TRUE(cellAt(rowOf("P1.JPG"))->bottomMaskLayer()->isHidden());
        const bool notched = profile == platform::Screen::Profile::Notched;
        // Keeps the pictures of the two profiles under different names.
        const QString suffix = notched ? QString() : QStringLiteral("-classic");
        const QRect bar = grid->bottomBarView()->geometry();
        // QRect's bottom() is one less than the true edge: top 10 and height 5 give 14, not 15.
        // Taking off one more gives the free space below the bar, 34 points on the notched screen.
        EXPECT_EQ(grid->view()->height() - bar.bottom() - 1, notched ? 34 : 0);
        tapRow(rowOf("P2.JPG"));
        tapRow(rowOf("G.GIF"));
        shot(QStringLiteral("picker-badges") + suffix);
        tapRow(rowOf("V.MP4")); // the third: everything else dims
        shot(QStringLiteral("picker-dimming") + suffix);
        EXPECT_FALSE(cellAt(rowOf("P1.JPG"))->unableSelectMaskLayer()->isHidden());
        tapRow(rowOf("P2.JPG")); // back to two: the dimming goes
        // Tapping a cloud picture starts its download and selects nothing, so the count stays at
        // two.
        tapRow(rowOf("C.JPG"));
        platform::Clock::advance(0.5);
        settle();
        EXPECT_FALSE(cellAt(rowOf("C.JPG"))->downloadView()->isHidden());
        // The clock stays still here too, to catch the download half way.
        shot(QStringLiteral("picker-marks") + suffix, false);
        // The picker is closed with a download still running, and the next profile starts over
        // with a new window.
        grid->navLeftClick();
        platform::Clock::advance(2.0);
        vesmar::test::pumpEvents();
    }
}

TEST_F(GridTest, TheResultFollowsTheSelectionOrderWhateverFinishesFirst)
{
    put(root, "A.JPG", picker_test::jpeg(300, 200, 1));
    put(root, "C.JPG", picker_test::jpeg(300, 200, 2));
    picker_test::writeMeta(root,
                           QJsonObject{{"assets", QJsonObject{{"C.JPG", QJsonObject{{"cloud", true}}}}}});
    load();
    AssetPtr cloud;
    const auto collections = PhotoLibrary::shared().fetchAssetCollections(2, 2);
    // The library's own asset is looked up, so the item made from it refers to the same picture as
    // the grid does.
    for (const auto &a : collections[0]->assets)
        if (a->filename == "C.JPG")
            cloud = a;
    ASSERT_TRUE(cloud);
    // Chosen before: a camera picture with its file, and a picture whose original is in the cloud.
    auto camera = QVPhotoItem::photoModelWithImage(QImage(40, 30, QImage::Format_RGB32));
    // This item has an asset but no file yet, while the camera item has an image and no asset.
    auto fromCloud = QVPhotoItem::photoModelWithPHAsset(cloud);
    grid = nullptr;
    // Does by hand what open does, because the earlier choice has to be set before the picker is
    // presented.
    auto *g = new QVPhotoPickerPicListVC;
    g->setConfig(hostConfig(4));
    g->setDelegate(host);
    g->setLastSelectedList({fromCloud, camera});
    grid = g;
    nav = new platform::NavigationController(g);
    nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    host->presentViewController(nav, true);
    platform::Clock::advance(0.5);
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return !grid->allArray().isEmpty(); }));
    settle();
    // The earlier choices count at once, before any tap.
    EXPECT_EQ(grid->bottomBarView()->countLabel()->text(), "2");
    tapRow(rowOf("A.JPG"));
    grid->bottomBarDidClickDoneBtn();
    // No clock time passes, so the camera picture and A.JPG can be finished while the download
    // cannot.
    settle();
    EXPECT_EQ(host->calls, 0); // the cloud original is still on its way
    // One second completes the download, and only then may the single call come, with all three
    // items.
    platform::Clock::advance(1.0);
    ASSERT_TRUE(vesmar::test::pumpUntil([&] {
        ImageManager::defaultManager().waitForPool();
        return host->calls == 1;
    }));
    ASSERT_EQ(host->received.size(), 3);
    // Compares pointers: the host gets back the very item it passed in, not a copy.
    EXPECT_EQ(host->received[0], camera); // handed in first, so first selected
    EXPECT_EQ(host->received[1]->asset(), cloud);
    EXPECT_EQ(host->received[2]->asset()->filename, "A.JPG");
    // A camera picture is written as PNG; 12 keeps the dot, unlike the 13 used for the other
    // names.
    EXPECT_EQ(camera->filename().mid(12), ".PNG");
}

TEST_F(GridTest, TheGridOpensAtItsEndOrNewestFirstAtItsTop)
{
    QJsonObject assets;
    // Forty pictures make ten rows of four, enough to scroll; the index as the minute makes P39
    // the newest.
    for (int i = 0; i < 40; ++i) {
        const QString n = QStringLiteral("P%1.JPG").arg(i, 2, 10, QChar('0'));
        put(root, n, picker_test::jpeg(80, 60, i));
        assets.insert(
            n, QJsonObject{{"date", QStringLiteral("2026-01-01T08:%1:00+08:00").arg(i, 2, 10, QChar('0'))}});
    }
    picker_test::writeMeta(root, QJsonObject{{"assets", assets}});
    load();
    open(hostConfig());
    auto *cv = grid->photoListView();
    // Without room to scroll, both opening positions would be zero and the test would prove
    // nothing.
    EXPECT_GT(cv->maximumContentOffset().y(), 0);
    // The last item's bottom on the grid's bottom edge (the 3-point footer stays below).
    EXPECT_NEAR(cv->contentOffset().y(), cv->frameForItem({0, 39}).bottom() - cv->height(), 0.5);
    grid->navLeftClick();
    platform::Clock::advance(1.0);
    vesmar::test::pumpEvents();
    auto c = hostConfig();
    // Newest first turns the list round, so the newest picture is at the top and the grid must not
    // jump to its end.
    c->setReverseDate(true);
    open(c);
    EXPECT_DOUBLE_EQ(grid->photoListView()->contentOffset().y(), 0);
    EXPECT_EQ(grid->allArray().first()->asset()->filename, "P39.JPG");
}

TEST_F(GridTest, AnEmptyLibraryShowsAnEmptyGrid)
{
    load();
    // No item will ever arrive, so waiting for the list would fail the test.
    open(hostConfig(), false);
    // The end of loading is told by its indicator instead: either there is none or it is no longer
    // visible.
    ASSERT_TRUE(vesmar::test::pumpUntil([&] {
        auto *hud = ProgressHUD::HUDForView(grid->view());
        return !hud || !hud->isVisible();
    }));
    platform::Clock::advance(1.0);
    settle();
    EXPECT_EQ(grid->photoListView()->numberOfItemsInSection(0), 0);
    // Going to the end on opening must not shift the grid when there is no last item.
    EXPECT_DOUBLE_EQ(grid->photoListView()->contentOffset().y(), 0);
    // The album itself still exists, with a count of zero.
    EXPECT_EQ(grid->albumItem()->count(), 0);
}
