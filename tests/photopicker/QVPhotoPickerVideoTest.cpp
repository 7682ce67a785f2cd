/*
 * Takes videos and live photos through the picker, from an album pick over playback in the preview
 * to the exported files, and also calls the asset helper directly for its cloud, failure and
 * cancel paths. Clips are generated for each test, so their length, size and layout are known and
 * can be compared with the result. Playback and simulated downloads follow the test clock, while
 * exports and reads run on a pool, so waits pump events and wait for the pool together.
 */
#include "PickerHostSupport.h"
#include "core/util/QVCurrentUser.h"
#include "core/util/QVFileManagerHelper.h"
#include "media/av/AvTestSupport.h"
#include "model/QVPhotoPickerHelper.h"
#include "photopicker/QVPhotoPickerAlbumListVC.h"
#include "photopicker/QVPhotoPickerConstants.h"
#include "photopicker/QVPhotoPickerManager.h"
#include "photopicker/QVPhotoPickerPreviewCell.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/av/Asset.h"
#include "platform/ui/NavigationItem.h"

using picker_test::dated;
using picker_test::put;
using platform::IndexPath;
using ItemPtr = std::shared_ptr<QVPhotoItem>;
using namespace platform::photos;

namespace {

// Extends the picker host with a library of photos, videos and one live photo, and with a
// configuration that lets photos and videos be picked together.
class VideoPickTest : public picker_test::PickerHostTest {
protected:
    // The path is relative to the library root. A failed assertion leaves just this helper, so the
    // calling test goes on.
    void writeClip(const QString &rel, const av_test::ClipShape &shape)
    {
        ASSERT_TRUE(av_test::writeClip(QDir(root).filePath(rel), shape));
    }
    // Two photos and two videos in the album "球赛", and a live photo (its clip beside it);
    // the live photo and the first video only in the cloud when asked.
    void writeLibrary(bool liveInCloud = false)
    {
        put(root, "球赛/P1.JPG", picker_test::jpeg(600, 450, 1));
        put(root, "球赛/P2.JPG", picker_test::jpeg(450, 600, 2));
        // V is larger than 960x540 and is written without asking for the index first. The export
        // must therefore change both, and the checks on the result mean something.
        writeClip("球赛/V.MP4", {.seconds = 1.5, .width = 1280, .height = 720});
        // W has its index in front of the data, which later allows the data to be cut off while
        // the file can still be opened.
        writeClip("球赛/W.MP4", {.seconds = 1.0, .indexFirst = true});
        put(root, "L.JPG", picker_test::jpeg(600, 450, 3));
        writeClip("L.MOV", {.seconds = 1.0});
        // The "live" entry ties the clip to the photo, and the same path is expected back later as
        // the live photo's movie.
        QJsonObject live{{"subtypes", 8}, {"live", "L.MOV"}};
        QJsonObject cloudVideo;
        // The cloud marks have to be inserted before the metadata is put together below, because
        // JSON objects are copied by value.
        if (liveInCloud) {
            live.insert("cloud", true);
            cloudVideo.insert("cloud", true);
        }
        picker_test::writeMeta(root, QJsonObject{{"assets", QJsonObject{{"球赛/P1.JPG", dated(1)},
                                                                        {"球赛/P2.JPG", dated(2)},
                                                                        {"球赛/V.MP4", dated(3, cloudVideo)},
                                                                        {"球赛/W.MP4", dated(4)},
                                                                        {"L.JPG", dated(5, live)}}}});
        load();
    }
    // Five items with up to two videos leave room for the two photos and two videos that one test
    // selects together.
    std::shared_ptr<QVPhotoPickerConfig> config()
    {
        auto c = std::make_shared<QVPhotoPickerConfig>();
        c->setType(2);
        c->setMaxNum(5);
        c->setVideoMaxNum(2);
        c->setSelectTogether(true);
        c->setVideoMaxDuration(60);
        c->setLookLivePhoto(true);
        c->setPhotoCanEdit(false);
        c->setVideoCanEdit(false);
        c->setBtnTitle("确定");
        return c;
    }
    // This name hides the base class's open(), so the base version has to be called with its class
    // name.
    void open() { PickerHostTest::open(config()); }
    void tap(const QString &filename)
    {
        // A missing file is reported by name and the tap is skipped, so a negative row does not
        // reach tapRow().
        const int row = rowOf(filename);
        if (row < 0) {
            ADD_FAILURE() << "no " << filename.toStdString();
            return;
        }
        tapRow(row);
    }
    // Moves to a page and lets the pager rest there, which is the point where a page asks for its
    // full content and the one before it is released.
    void showPage(int index)
    {
        auto *pv = preview();
        pv->collectionView()->setContentOffset(
            QPointF(index * (pv->view()->width() + QVPhotoPickerPreviewVC::kPageGap), 0));
        vesmar::test::pumpEvents();
        pv->scrollViewDidEndDecelerating(pv->collectionView());
        settle();
    }
    // Plays on the test clock in steps, letting queued completions (the loop's seek) run.
    static void playFor(double seconds)
    {
        // The small tolerance absorbs rounding. Ten additions of 0.1 give slightly less than 1.0,
        // so without it playFor(1.0) would take an eleventh step.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) {
            platform::Clock::advance(0.1);
            vesmar::test::pumpEvents();
        }
    }
};

// The complete route of a mixed pick: choose an album, select four items, play a video in the
// preview and send. One video is damaged on purpose after it was selected, to show that a failed
// export drops that item and not the others.
TEST_F(VideoPickTest, PhotosAndAVideoFromAnAlbumPreviewedAndSentArriveAsPicturesAndA960x540MovieIndexFirst)
{
    writeLibrary();
    open();
    // Into the album.
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return grid->manager()->albums().size() >= 2; }));
    // Opens the album list, where the second row is the wanted album. The title and the count of
    // four confirm it afterwards.
    grid->navRightClick();
    platform::Clock::advance(1.0);
    settle();
    auto *list = qobject_cast<QVPhotoPickerAlbumListVC *>(nav->topViewController());
    ASSERT_TRUE(list);
    list->didSelectRow(list->tableView(), {0, 1});
    platform::Clock::advance(1.0);
    settle();
    ASSERT_EQ(nav->topViewController(), grid);
    EXPECT_EQ(grid->navigationItem()->title(), "球赛");
    ASSERT_EQ(grid->allArray().size(), 4);
    for (const char *n : {"P1.JPG", "P2.JPG", "V.MP4", "W.MP4"})
        tap(n);
    ASSERT_EQ(grid->manager()->selectedArray().size(), 4);
    // The last video loses its data before it is sent: its index still reads, its export
    // fails.
    QFile w(QDir(root).filePath("球赛/W.MP4"));
    ASSERT_TRUE(w.open(QIODevice::ReadWrite));
    // Finds the tag of the media data and keeps the file up to 16 bytes from there: the four of
    // the tag and twelve after it. The index before it stays whole.
    const qint64 data = w.readAll().indexOf("mdat");
    ASSERT_GT(data, 0);
    ASSERT_TRUE(w.resize(data + 16));
    w.close();
    // Makes sure that the cut file still opens. Otherwise it could fail at an earlier stage than
    // the export.
    ASSERT_TRUE(platform::Asset(w.fileName()).isReadable());
    openPreview();
    ASSERT_TRUE(preview());

    // The video page: the movie comes from the library, the play button shows.
    showPage(2);
    // Pages follow the selection order P1, P2, V, W, so V is page 2.
    QVPhotoPickerPreviewCell *cell = preview()->pageAt(2);
    ASSERT_TRUE(cell);
    // The movie is requested from the library and arrives later, so the player has to be waited
    // for.
    ASSERT_TRUE(vesmar::test::pumpUntil([&] {
        ImageManager::defaultManager().waitForPool();
        return cell->player() != nullptr;
    }));
    EXPECT_TRUE(cell->videoPlayBtn()->isVisible());
    cell->didPlayBtnClick();
    // Kept to show that looping reuses this player instead of making a new one.
    platform::Player *player = cell->player();
    EXPECT_DOUBLE_EQ(player->rate(), 1);
    EXPECT_DOUBLE_EQ(preview()->bottomView()->alpha(), 0);
    // A 1.5 s movie played for 4 s has looped: still playing, back inside the movie.
    int ends = 0;
    // The observer counts how often the movie reaches its end, which a position alone could not
    // tell.
    QObject watcher;
    platform::NotificationCenter::defaultCenter().addObserver(
        &watcher, platform::AVPlayerItemDidPlayToEndTimeNotification,
        [&](const platform::Notification &) { ++ends; });
    // 4.0 / 1.5 is about 2.7 rounds, so the end is passed at least twice and the position lies
    // inside the third.
    playFor(4.0);
    EXPECT_GE(ends, 2);
    EXPECT_EQ(cell->player(), player);
    EXPECT_DOUBLE_EQ(player->rate(), 1);
    EXPECT_LT(player->currentTime().seconds(), 1.5);
    EXPECT_TRUE(cell->videoPlayBtn()->isSelected());
    // A tap pauses and brings the bars back.
    cell->didPlayBtnClick();
    platform::Clock::advance(0.3);
    vesmar::test::pumpEvents();
    EXPECT_DOUBLE_EQ(player->rate(), 0);
    EXPECT_DOUBLE_EQ(preview()->bottomView()->alpha(), 1);
    vesmar::test::saveScreenshot(window.get(), "picker-preview-library-video-paused");
    // Leaving the page rewinds and drops the player.
    showPage(1);
    // From here on the saved player pointer must not be used, since the cell has let its player
    // go.
    EXPECT_EQ(cell->player(), nullptr);
    EXPECT_FALSE(cell->videoPlayBtn()->isSelected());

    // Send from the preview.
    const QList<ItemPtr> selection = grid->manager()->selectedArray();
    // Reset, so that the wait below counts this send alone.
    host->calls = 0;
    preview()->bottomView()->didClickDoneBtn();
    // Exporting does real encoding work on the pool, so this wait is given a much longer limit
    // than the others.
    ASSERT_TRUE(vesmar::test::pumpUntil(
        [&] {
            ImageManager::defaultManager().waitForPool();
            return host->calls == 1;
        },
        60000));
    const auto got = host->received;
    ASSERT_EQ(got.size(), 3); // the failed video alone is left out
    QStringList names;
    for (const auto &i : got)
        names << i->asset()->filename;
    EXPECT_EQ(names, (QStringList{"P1.JPG", "P2.JPG", "V.MP4"}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(QFileInfo::exists(got[i]->filepath()));
        EXPECT_TRUE(
            got[i]->filepath().startsWith(QVFileManagerHelper::imageDirectoryPathWithUid(1001) + "/"));
    }
    const ItemPtr video = got[2];
    // The stored name is twelve characters followed by the suffix, 24 in total.
    EXPECT_TRUE(video->filename().endsWith(".video_2.mp4")) << video->filename().toStdString();
    EXPECT_EQ(video->filename().size(), 12 + QString(".video_2.mp4").size());
    EXPECT_EQ(QFileInfo(video->filepath()).dir().path(),
              QVFileManagerHelper::videoDirectoryPathOfCurrentUser());
    // The size noted in the item has to be that of the finished file, not of the source.
    EXPECT_EQ(QFileInfo(video->filepath()).size(), video->filesize());
    const platform::Asset movie(video->filepath());
    ASSERT_TRUE(movie.isReadable());
    EXPECT_TRUE(movie.hasIndexFirst());
    // 1280x720 scaled by 0.75, so the shape is kept.
    EXPECT_EQ(movie.naturalSize(), QSizeF(960, 540));
    EXPECT_NEAR(movie.duration().seconds(), 1.5, 0.1);
    ASSERT_EQ(movie.tracksWithMediaType(platform::MediaType::Video).size(), 1);
    EXPECT_EQ(movie.tracksWithMediaType(platform::MediaType::Video)[0].codec, "h264");
    ASSERT_EQ(movie.tracksWithMediaType(platform::MediaType::Audio).size(), 1);
    EXPECT_EQ(movie.tracksWithMediaType(platform::MediaType::Audio)[0].codec, "aac");
    // The dropped video points at no file, so a second send would not hand on a missing one.
    const ItemPtr dropped = selection.value(3);
    // value() gives a null pointer when the index is out of range, so a short list ends here
    // instead of crashing.
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->asset()->filename, "W.MP4");
    EXPECT_TRUE(dropped->filepath().isEmpty());
}

// A live photo plays once each time its page settles, unlike a video, which loops. While it is
// shown, its view replaces the still picture both on screen and as the view that zooms.
TEST_F(VideoPickTest, ALivePhotoPlaysOnceInTheFullStyleAndAgainWhenItSettlesAgain)
{
    writeLibrary();
    open();
    // Tapped first, so the live photo is the page the preview opens on.
    tap("L.JPG");
    tap("P1.JPG");
    openPreview();
    QVPhotoPickerPreviewCell *cell = preview()->pageAt(0);
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->model()->type(), QVPhotoItem::kTypeLive);
    // Photo and clip are put together on the pool, so the live view appears some time after the
    // page does.
    ASSERT_TRUE(vesmar::test::pumpUntil([&] {
        ImageManager::defaultManager().waitForPool();
        return cell->isShowingLivePhoto();
    }));
    LivePhotoView *live = cell->livePhotoView();
    EXPECT_TRUE(live->isPlaying());
    EXPECT_EQ(live->playingStyle(), LivePhotoViewPlaybackStyle::Full);
    EXPECT_EQ(live->playbacksStarted(), 1);
    EXPECT_TRUE(live->isVisible());
    EXPECT_FALSE(cell->imageView()->isVisible());
    EXPECT_EQ(cell->scrollView()->viewForZooming(), live);
    playFor(0.5);
    EXPECT_TRUE(live->isPlaying());
    // Frames really have to be shown during the half second; the playing flag alone would not
    // prove that.
    EXPECT_GT(live->player()->framesShown(), 10);
    vesmar::test::saveScreenshot(window.get(), "picker-preview-live-playing");
    // Once through the one-second clip, then it stops on the still.
    playFor(1.1);
    // By now 0.5 + 1.1 = 1.6 s have passed, beyond the one-second clip. The stop itself may still
    // be queued, so it is waited for.
    EXPECT_TRUE(vesmar::test::pumpUntil([&] { return !live->isPlaying(); }));
    // Two more seconds would reveal a loop, as the count of started playbacks would rise above 1.
    playFor(2.0);
    EXPECT_FALSE(live->isPlaying());
    EXPECT_EQ(live->playbacksStarted(), 1);
    EXPECT_TRUE(cell->isShowingLivePhoto());
    // Settling on it again plays it again.
    cell->requestHDImage();
    EXPECT_TRUE(live->isPlaying());
    EXPECT_EQ(live->playbacksStarted(), 2);
    // Leaving brings the still picture back.
    showPage(1);
    // Leaving must undo all of it. If the zoom view stayed on the live view, pinching would act on
    // something no longer shown.
    EXPECT_FALSE(cell->isShowingLivePhoto());
    EXPECT_FALSE(live->isPlaying());
    EXPECT_EQ(cell->scrollView()->viewForZooming(), cell->imageView());
}

// Calls the helper without the preview and checks its promises: how the item tracks a cloud
// download, which callback a failure ends in, what a video request delivers, and that a cancelled
// request stays quiet.
TEST_F(VideoPickTest, LivePhotoAndMovieReadsFollowTheCloudRules)
{
    writeLibrary(true);
    AssetPtr liveAsset, video, photo;
    for (const auto &c : PhotoLibrary::shared().fetchAssetCollections(
             AssetCollectionTypeSmartAlbum, kAssetCollectionSubtypeSmartAlbumUserLibrary))
        if (c->subtype == kAssetCollectionSubtypeSmartAlbumUserLibrary)
            for (const AssetPtr &a : PhotoLibrary::shared().fetchAssets(*c, FetchOptions{})) {
                // Picks the assets by file name, so the order in which the library lists them does
                // not matter.
                if (a->filename == "L.JPG")
                    liveAsset = a;
                else if (a->filename == "V.MP4")
                    video = a;
                else if (a->filename == "P1.JPG")
                    photo = a;
            }
    ASSERT_TRUE(liveAsset && video && photo);
    ASSERT_TRUE(liveAsset->cloudPlaceholder);

    // The item variant: the first request stays off the network, so the download is the second.
    auto item = std::make_shared<QVPhotoItem>();
    item->setAsset(liveAsset);
    item->setIsICloud(true);
    QList<double> progress;
    // Stays 0 until the second request reports its ID, which the wait below relies on.
    QVPhotoPickerHelper::RequestID started = 0;
    LivePhotoPtr got;
    const auto first = QVPhotoPickerHelper::getLivePhotoWithModel(
        item, QSizeF(300, 300), [&](const ItemPtr &, QVPhotoPickerHelper::RequestID id) { started = id; },
        [&](const ItemPtr &, double p) { progress << p; },
        [&](const ItemPtr &, const LivePhotoPtr &l) { got = l; },
        [&](const ItemPtr &, const ImageRequestInfo &) { ADD_FAILURE() << "failed"; });
    EXPECT_TRUE(item->iCloudDownloading());
    // The item holds the ID of the request now running: first the local attempt, then the
    // download. Code that wants to cancel must take it from the item, because the returned ID is
    // out of date once the download starts.
    EXPECT_EQ(item->iCloudRequestID(), first);
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return started != 0; }));
    EXPECT_NE(started, first);
    EXPECT_EQ(item->iCloudRequestID(), started);
    // The simulated download moves a quarter per 0.25 s, so four rounds finish it and the fifth is
    // spare.
    for (int i = 0; i < 5 && !got; ++i) {
        platform::Clock::advance(0.25);
        settle();
    }
    // The download being complete is not the end: the live photo is still built on the pool, so
    // its arrival is waited for separately.
    ASSERT_TRUE(vesmar::test::pumpUntil([&] {
        ImageManager::defaultManager().waitForPool();
        return bool(got);
    }));
    // An exact list, so a repeated, missing or unordered report fails as well.
    EXPECT_EQ(progress, (QList<double>{0.25, 0.5, 0.75, 1.0}));
    EXPECT_FALSE(item->iCloudDownloading());
    EXPECT_FALSE(item->isICloud());
    EXPECT_FALSE(got->still.isNull());
    EXPECT_EQ(got->moviePath, QDir(root).filePath("L.MOV"));

    // The movie of a video only in the cloud downloads in the first request (it may use the
    // network); the item keeps the bookkeeping.
    auto videoItem = std::make_shared<QVPhotoItem>();
    videoItem->setAsset(video);
    videoItem->setIsICloud(true);
    AVAssetPtr downloaded;
    QList<double> videoProgress;
    QVPhotoPickerHelper::getAVAssetWithModel(
        videoItem,
        [](const ItemPtr &, QVPhotoPickerHelper::RequestID) { ADD_FAILURE() << "no second request"; },
        [&](const ItemPtr &, double p) { videoProgress << p; },
        [&](const ItemPtr &, const AVAssetPtr &m) { downloaded = m; },
        [](const ItemPtr &, const ImageRequestInfo &) { ADD_FAILURE() << "failed"; });
    // The item is marked as downloading as soon as the call returns, before the clock has moved.
    EXPECT_TRUE(videoItem->iCloudDownloading());
    for (int i = 0; i < 5 && !downloaded; ++i) {
        platform::Clock::advance(0.25);
        settle();
    }
    ASSERT_TRUE(vesmar::test::pumpUntil([&] {
        ImageManager::defaultManager().waitForPool();
        return bool(downloaded);
    }));
    EXPECT_EQ(videoProgress, (QList<double>{0.25, 0.5, 0.75, 1.0}));
    // Progress stays at 1 after the end, while the downloading flag and the cloud mark are
    // cleared. Progress alone therefore does not say that a download is running.
    EXPECT_DOUBLE_EQ(videoItem->iCloudProgress(), 1.0);
    EXPECT_FALSE(videoItem->iCloudDownloading());
    EXPECT_FALSE(videoItem->isICloud());

    // Failures: a photo has no live pair (failed without an argument), nor a movie, nor an export.
    int liveFailed = 0, movieFailed = 0, exportFailed = 0;
    // The start and progress callbacks may be null here. The success callbacks of these three
    // calls fail the test, since a photo has nothing to give them.
    QVPhotoPickerHelper::getLivePhotoForAsset(
        photo, QSizeF(100, 100), nullptr, nullptr, [](const LivePhotoPtr &) { ADD_FAILURE(); },
        [&] { ++liveFailed; });
    QVPhotoPickerHelper::getAVAssetWithPHAsset(
        photo, nullptr, nullptr, [](const AVAssetPtr &) { ADD_FAILURE(); },
        [&](const ImageRequestInfo &info) { movieFailed += info.error; });
    QVPhotoPickerHelper::getExportSessionWithPHAsset(
        photo, VideoDeliveryModeAutomatic, platform::AssetExportPreset960x540, nullptr, nullptr,
        [](const ExportSessionPtr &, const ImageRequestInfo &) { ADD_FAILURE(); },
        [&](const ImageRequestInfo &info) { exportFailed += info.error; });
    // A video gives its probed movie and an export session with the preset.
    AVAssetPtr movie;
    ExportSessionPtr session;
    QVPhotoPickerHelper::getAVAssetWithPHAsset(
        video, nullptr, nullptr, [&](const AVAssetPtr &m) { movie = m; },
        [](const ImageRequestInfo &) { ADD_FAILURE(); });
    QVPhotoPickerHelper::getExportSessionWithPHAsset(
        video, VideoDeliveryModeAutomatic, platform::AssetExportPreset960x540, nullptr, nullptr,
        [&](const ExportSessionPtr &s, const ImageRequestInfo &) { session = s; },
        [](const ImageRequestInfo &) { ADD_FAILURE(); });
    // The five requests are under way together and may finish in whatever order, so they are
    // waited for as a group.
    ASSERT_TRUE(vesmar::test::pumpUntil([&] {
        ImageManager::defaultManager().waitForPool();
        return liveFailed && movieFailed && exportFailed && movie && session;
    }));
    // The movie keeps its source size of 1280x720; scaling belongs to the export.
    EXPECT_EQ(movie->naturalSize(), QSizeF(1280, 720));
    EXPECT_EQ(session->presetName(), platform::AssetExportPreset960x540);
    // The session is handed over unstarted, so whoever receives it has to start the export.
    EXPECT_EQ(session->status(), platform::AssetExportSession::Status::Waiting);
    // A cancelled read answers nothing.
    bool answered = false;
    // A movie or an ordinary failure would set the flag. A failure marked as cancelled leaves it
    // false, so such a notice is tolerated.
    const auto id = QVPhotoPickerHelper::getAVAssetWithPHAsset(
        video, nullptr, nullptr, [&](const AVAssetPtr &) { answered = true; },
        [&](const ImageRequestInfo &info) { answered = !info.cancelled; });
    // Cancelled before events are pumped again, so an answer that was already queued must be held
    // back too.
    QVPhotoPickerHelper::cancelImageRequest(id);
    settle();
    EXPECT_FALSE(answered);
}

// The still of a recorded video comes from a key frame and is turned as the movie's rotation says.
// Both the picture and the size noted in the item must be the upright ones.
TEST_F(VideoPickTest, ARecordedVideosStillIsTheKeyFrameNearestATenthOfASecondTurnedUpright)
{
    const QString path = QDir(vesmar::test::sandboxHome()).filePath("rec.mp4");
    // With key frames 30 frames apart, the one nearest a tenth of a second is frame 0. Decoding
    // that exact time would give a later number.
    ASSERT_TRUE(av_test::writeClip(path, {.seconds = 1.0, .gop = 30, .rotation = 90}));
    struct Case {
        double given, duration;
        QString text;
    } cases[] = {{0, 1.0, QVPhotoPickerHelper::getVideoTimeFromDurationSecond(1)},
                 {3.7, 3.7, QVPhotoPickerHelper::getVideoTimeFromDurationSecond(3)}};
    // A length of 3.7 is kept although the clip lasts one second: a positive value from the caller
    // wins over the file. Its text is made from the whole 3 seconds.
    for (const Case &c : cases) {
        const auto item = QVPhotoItem::photoModelWithVideoURL(QUrl::fromLocalFile(path), c.given);
        EXPECT_EQ(item->type(), QVPhotoItem::kTypeCameraVideo);
        EXPECT_EQ(item->subType(), 1u);
        EXPECT_DOUBLE_EQ(item->videoDuration(), c.duration);
        EXPECT_EQ(item->videoTime(), c.text);
        // The still is turned back by 90 degrees first, so that the frame number is read in the
        // position in which it was written.
        EXPECT_EQ(av_test::frameNumber(item->thumbPhoto().transformed(QTransform().rotate(-90))), 0);
        // The rotation swaps the sides, so the upright still is taller than it is wide.
        EXPECT_EQ(item->thumbPhoto().size(), QSize(180, 320));
        EXPECT_EQ(item->imageSize(), QSizeF(180, 320));
    }
}

} // namespace
