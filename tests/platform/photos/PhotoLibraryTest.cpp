/*
 * Builds small photo folders on disk, loads them as a library, and checks the assets, albums and
 * image requests that come out. Tests that need the library put files under root, add a library
 * file where needed, and call load before they fetch. Image and data requests answer through
 * callbacks: settle lets pending answers arrive, while cloud downloads also need the test clock
 * advanced. The callbacks write to locals by reference, so requests have to be finished or
 * cancelled before a test ends.
 */
#include "../../photopicker/PickerTestSupport.h"
#include "platform/UserDefaults.h"
#include "platform/photos/MediaFiles.h"

#include <QJsonArray>
#include <QThread>
#include <atomic>

using namespace platform::photos;
using picker_test::PhotosTest;
using picker_test::put;

namespace {

// Takes the first asset with this file name and gives nullptr when there is none, so check the
// result before using it where the file might have been left out.
AssetPtr byName(const QList<AssetPtr> &assets, const QString &filename)
{
    for (const AssetPtr &a : assets)
        if (a->filename == filename)
            return a;
    return nullptr;
}

// Looks for the user library by subtype and not by position, because another smart album may come
// before it. The result is nullptr when there is none, and the callers use it without a check.
AssetCollectionPtr userLibrary()
{
    for (const auto &c : PhotoLibrary::shared().fetchAssetCollections(AssetCollectionTypeSmartAlbum, 2))
        if (c->subtype == kAssetCollectionSubtypeSmartAlbumUserLibrary)
            return c;
    return nullptr;
}

} // namespace

TEST_F(PhotosTest, FilesAreTypedByContentWithSizesFromTheirHeaders)
{
    QImage png(64, 48, QImage::Format_RGB32);
    png.fill(Qt::red);
    QByteArray pngData;
    QBuffer b(&pngData);
    // PNG data is made in memory so that it can be saved under a JPG name; the buffer has to be
    // open before save can write to it.
    b.open(QIODevice::WriteOnly);
    png.save(&b, "PNG");
    put(root, "a.JPG", picker_test::jpeg(800, 600));
    put(root, "looks_like.JPG", pngData); // a PNG whatever the name says
    put(root, "notes.txt", "not a picture");
    picker_test::copySample(root, "IMG_0203.HEIC", "运动/p.HEIC");
    picker_test::copySample(root, "VID_5s.MP4", "运动/clip.MP4");
    picker_test::copySample(root, "IMG_0202.GIF", "g.GIF");
    load();
    const auto all = userLibrary()->assets;
    // Six files were put in place and five count: the text file is left out, while the two in the
    // subfolder belong to the library as well.
    ASSERT_EQ(all.size(), 5);
    const AssetPtr jpg = byName(all, "a.JPG"), fake = byName(all, "looks_like.JPG"),
                   heic = byName(all, "p.HEIC"), clip = byName(all, "clip.MP4"), gif = byName(all, "g.GIF");
    ASSERT_TRUE(jpg && fake && heic && clip && gif);
    EXPECT_EQ(jpg->format, "JPEG");
    EXPECT_EQ(QSize(jpg->pixelWidth, jpg->pixelHeight), QSize(800, 600));
    EXPECT_EQ(fake->format, "PNG");
    EXPECT_EQ(QSize(fake->pixelWidth, fake->pixelHeight), QSize(64, 48));
    EXPECT_EQ(heic->format, "HEIC");
    EXPECT_EQ(QSize(heic->pixelWidth, heic->pixelHeight), QSize(1024, 768));
    EXPECT_EQ(clip->mediaType, MediaTypeVideo);
    // Leaves some room, as the length of a movie need not be a whole number of seconds.
    EXPECT_NEAR(clip->duration, 5.0, 0.2);
    EXPECT_EQ(QSize(clip->pixelWidth, clip->pixelHeight), QSize(320, 240));
    EXPECT_EQ(gif->format, "GIF");
    EXPECT_EQ(gif->valueForKey("filename").toString(), "g.GIF");
    // The subfolder becomes an album named after it, holding its two files; the files directly in
    // root form no album.
    const auto albums = PhotoLibrary::shared().fetchAssetCollections(AssetCollectionTypeAlbum, 209);
    ASSERT_EQ(albums.size(), 1);
    EXPECT_EQ(albums[0]->localizedTitle, "运动");
    EXPECT_EQ(albums[0]->assets.size(), 2);
    // The media type narrows the fetch: of the five assets, the clip alone is left.
    FetchOptions videos;
    videos.mediaType = MediaTypeVideo;
    EXPECT_EQ(PhotoLibrary::shared().fetchAssets(*userLibrary(), videos).size(), 1);
}

TEST_F(PhotosTest, LibraryFileAddsDatesSmartAlbumsLivePairsCloudAndTheBin)
{
    // By name a comes before b, but the dates below put b first, so the order of the result shows
    // which of the two was used.
    put(root, "b.JPG", picker_test::jpeg(40, 40, 2));
    put(root, "a.JPG", picker_test::jpeg(40, 40, 1));
    put(root, "gone.JPG", picker_test::jpeg(40, 40, 3));
    put(root, "live.JPG", picker_test::jpeg(40, 40, 4));
    picker_test::copySample(root, "IMG_0301.MOV", "live.MOV");
    // The library file adds what the files themselves do not tell. It marks one picture as deleted
    // and one as in the cloud, and ties live.JPG to its movie. The album marked deleted collects
    // the deleted picture.
    picker_test::writeMeta(
        root, QJsonObject{
                  {"smartAlbums",
                   QJsonArray{QJsonObject{{"title", "最近删除"}, {"subtype", 1000000201}, {"deleted", true}},
                              QJsonObject{{"title", "所有照片"}, {"subtype", 209}}}},
                  {"assets",
                   QJsonObject{{"b.JPG", QJsonObject{{"date", "2026-01-01T08:00:00+08:00"}, {"cloud", true}}},
                               {"a.JPG", QJsonObject{{"date", "2026-01-02T08:00:00+08:00"}}},
                               {"gone.JPG", QJsonObject{{"deleted", true}}},
                               {"live.JPG", QJsonObject{{"date", "2026-01-03T08:00:00+08:00"},
                                                        {"live", "live.MOV"},
                                                        {"subtypes", 8}}}}}});
    load();
    const auto smart = PhotoLibrary::shared().fetchAssetCollections(AssetCollectionTypeSmartAlbum, 2);
    // The albums come in the order of the library file, so the bin is first and the user library
    // second.
    ASSERT_EQ(smart.size(), 2);
    EXPECT_EQ(smart[0]->localizedTitle, "最近删除");
    ASSERT_EQ(smart[0]->assets.size(), 1);
    EXPECT_EQ(smart[0]->assets[0]->filename, "gone.JPG");
    const auto all = smart[1]->assets; // the movie of the pair and the deleted picture are not in it
    // Five files less the deleted picture and the movie of the pair leaves three.
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0]->filename, "b.JPG"); // by date
    EXPECT_EQ(all[1]->filename, "a.JPG");
    EXPECT_TRUE(all[0]->valueForKey("isCloudPlaceholder").toBool());
    EXPECT_EQ(all[2]->mediaSubtypes, 8u);
    // The movie is reached through the picture it belongs to, not as an asset of its own.
    EXPECT_TRUE(all[2]->livePairPath.endsWith("live.MOV"));
}

TEST_F(PhotosTest, MoviesReachFFmpegOnlyThroughTheFileProtocolAndTheMp4Demuxer)
{
    picker_test::copySample(root, "VID_2s.MP4", "real.mp4");
    // Shows that a real movie opens in this setup, so the refusals below come from the content of
    // the files.
    EXPECT_TRUE(probeVideo(root + "/real.mp4").ok);
    // A playlist named like a movie would make FFmpeg's other demuxers open what it lists.
    put(root, "list.mp4",
        QStringLiteral("#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nreal.mp4\n#EXT-X-ENDLIST\n")
            .toUtf8());
    // A concat script, another text format that names further files to open.
    put(root, "concat.mp4", QStringLiteral("ffconcat version 1.0\nfile 'real.mp4'\n").toUtf8());
    EXPECT_FALSE(probeVideo(root + "/list.mp4").ok);
    EXPECT_FALSE(probeVideo(root + "/concat.mp4").ok);
    EXPECT_TRUE(videoFirstFrame(root + "/list.mp4").isNull());
    // The counterpart to the refusal: the real movie does give a picture.
    EXPECT_FALSE(videoFirstFrame(root + "/real.mp4").isNull());
}

TEST_F(PhotosTest, AuthorisationSetByTestsAnsweredOnAnotherThread)
{
    // With the status undetermined, a request takes the answer set on the next line, as if the
    // user had given it.
    PhotoLibrary::setAuthorizationStatus(AuthorizationStatusNotDetermined);
    PhotoLibrary::setNotDeterminedAnswer(AuthorizationStatusDenied);
    // A negative value means no answer yet, which the wait below relies on. Both variables are
    // atomic because the callback runs on another thread.
    std::atomic<int> answer{-1};
    std::atomic<bool> onMain{true};
    PhotoLibrary::requestAuthorization([&](int s) {
        onMain = platform::Dispatch::isMainThread();
        // Stored after the thread flag, so that the flag is already written when the wait sees an
        // answer.
        answer = s;
    });
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return answer.load() >= 0; }));
    EXPECT_EQ(answer.load(), AuthorizationStatusDenied);
    EXPECT_FALSE(onMain.load());
    EXPECT_EQ(PhotoLibrary::authorizationStatus(), AuthorizationStatusDenied); // kept
    // The prepared answer is static, so it is put back for later tests.
    PhotoLibrary::setNotDeterminedAnswer(AuthorizationStatusAuthorized);
    // Not set by a test: the app's setting, authorised when missing.
    PhotoLibrary::setAuthorizationStatus(-1);
    EXPECT_EQ(PhotoLibrary::authorizationStatus(), AuthorizationStatusAuthorized);
    platform::UserDefaults::standard().setObject(int(AuthorizationStatusDenied),
                                                 PhotoLibrary::kAuthorizationSettingKey);
    EXPECT_EQ(PhotoLibrary::authorizationStatus(), AuthorizationStatusDenied);
    // Removes the stored setting and then sets the status again, so that neither the denial nor
    // the missing override reaches later tests.
    platform::UserDefaults::standard().removeObjectForKey(PhotoLibrary::kAuthorizationSettingKey);
    PhotoLibrary::setAuthorizationStatus(AuthorizationStatusAuthorized);
}

TEST_F(PhotosTest, OpportunisticSynchronousAndCancelledDeliveries)
{
    put(root, "a.JPG", picker_test::jpeg(1200, 900));
    picker_test::copySample(root, "IMG_0203.HEIC", "h.HEIC");
    picker_test::copySample(root, "VID_2s.MP4", "v.MP4");
    load();
    const auto all = userLibrary()->assets;
    auto &m = ImageManager::defaultManager();
    // Records the size, the details and the thread of each answer, so that their number and order
    // can be checked afterwards.
    struct Answer {
        QSize size;
        ImageRequestInfo info;
        bool main;
    };
    QList<Answer> answers;
    auto record = [&](const QImage &img, const ImageRequestInfo &info) {
        answers.append({img.size(), info, platform::Dispatch::isMainThread()});
    };
    // Default options give two answers for this size: a degraded picture first, then the final
    // one.
    m.requestImage(byName(all, "a.JPG"), QSizeF(600, 600), ContentModeAspectFill, ImageRequestOptions{},
                   record);
    settle();
    ASSERT_EQ(answers.size(), 2);
    EXPECT_TRUE(answers[0].info.degraded);
    EXPECT_FALSE(answers[1].info.degraded);
    // Aspect fill takes the larger of the two scales: 600/1200 is 0.5 and 600/900 is 0.667, so
    // 1200 by 900 becomes 800 by 600 and covers the whole square.
    EXPECT_EQ(answers[1].size, QSize(800, 600)); // aspect fill, never enlarged
    EXPECT_TRUE(answers[0].main && answers[1].main);
    // A grid thumbnail: one answer from a reduced decode, kept for the next time.
    answers.clear();
    m.requestImage(byName(all, "a.JPG"), QSizeF(200, 200), ContentModeAspectFill, ImageRequestOptions{},
                   record);
    settle();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_FALSE(answers[0].info.degraded);
    // The height decides again: 200/900 of 1200 is 266.67, rounded to 267.
    EXPECT_EQ(answers[0].size, QSize(267, 200));
    EXPECT_GT(m.cacheBytes(), 0);
    // Synchronous: answered before the call returns.
    answers.clear();
    ImageRequestOptions sync;
    sync.synchronous = true;
    // No settle follows, since the answer must already be there when the call returns. The maximum
    // size asks for the picture at its own 1024 by 768.
    m.requestImage(byName(all, "h.HEIC"), ImageManager::maximumSize(), ContentModeAspectFill, sync, record);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0].size, QSize(1024, 768));
    m.requestImage(byName(all, "v.MP4"), ImageManager::maximumSize(), ContentModeAspectFill, sync, record);
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[1].size, QSize(320, 240)); // the movie's first picture
    // Cancelled: one answer marked cancelled, nothing after.
    answers.clear();
    ImageRequestOptions hq;
    hq.deliveryMode = DeliveryModeHighQualityFormat;
    const auto id = m.requestImage(byName(all, "a.JPG"), QSizeF(100, 100), ContentModeAspectFill, hq, record);
    // Cancelled before settle lets answers arrive, so the request has not yet delivered a picture.
    m.cancelImageRequest(id);
    settle();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(answers[0].info.cancelled);
}

TEST_F(PhotosTest, CloudOriginalsDownloadOnTheClockAsScripted)
{
    put(root, "c.JPG", picker_test::jpeg(300, 300));
    put(root, "f.JPG", picker_test::jpeg(300, 300, 2));
    picker_test::writeMeta(root,
                           QJsonObject{{"assets", QJsonObject{{"c.JPG", QJsonObject{{"cloud", true}}},
                                                              {"f.JPG", QJsonObject{{"cloud", true}}}}}});
    load();
    const auto all = userLibrary()->assets;
    const AssetPtr c = byName(all, "c.JPG"), f = byName(all, "f.JPG");
    auto &m = ImageManager::defaultManager();
    QList<ImageRequestInfo> infos;
    QList<double> progress;
    QByteArray got;
    auto onData = [&](const QByteArray &d, const QString &, int, const ImageRequestInfo &i) {
        got = d;
        infos.append(i);
    };
    // The default options do not allow the network, so a picture still in the cloud is answered
    // without data and with inCloud set.
    m.requestImageData(c, ImageRequestOptions{}, onData);
    settle();
    ASSERT_EQ(infos.size(), 1);
    EXPECT_TRUE(infos[0].inCloud);
    EXPECT_TRUE(got.isEmpty());

    infos.clear();
    ImageRequestOptions net;
    net.networkAccessAllowed = true;
    net.progressHandler = [&](double p, const ImageRequestInfo &) { progress.append(p); };
    m.requestImageData(c, net, onData);
    settle();
    // Settling alone does not move a download on; it waits for the clock.
    EXPECT_TRUE(infos.isEmpty());
    // Four steps of 0.25 make one second in all, enough for the whole unscripted download with its
    // reports at each quarter.
    for (int i = 0; i < 4; ++i)
        platform::Clock::advance(0.25);
    settle();
    EXPECT_EQ(progress, (QList<double>{0.25, 0.5, 0.75, 1.0}));
    ASSERT_EQ(infos.size(), 1);
    EXPECT_FALSE(infos[0].error);
    EXPECT_FALSE(got.isEmpty());
    EXPECT_TRUE(c->cloudPlaceholder); // still a placeholder, but now read locally
    infos.clear();
    // The same request as the first one, without network, now succeeds because the download left a
    // local copy.
    m.requestImageData(c, ImageRequestOptions{}, onData);
    settle();
    ASSERT_EQ(infos.size(), 1);
    EXPECT_FALSE(infos[0].inCloud);

    // A scripted failure ends with an error; a stall only by a cancel.
    m.scriptDownload("f.JPG", DownloadScript{2, 0.5, DownloadScript::Fail});
    infos.clear();
    // The progress handler in net is shared by these requests, so the reports of the earlier
    // download have to go first.
    progress.clear();
    m.requestImageData(f, net, onData);
    // Long enough for the script to reach its end: one report of 0.5 arrives, then the error in
    // place of a report of 1.0.
    platform::Clock::advance(1.0);
    settle();
    ASSERT_EQ(infos.size(), 1);
    EXPECT_TRUE(infos[0].error);
    EXPECT_EQ(progress, QList<double>{0.5});
    m.scriptDownload("f.JPG", DownloadScript{2, 0.5, DownloadScript::Stall});
    infos.clear();
    const auto id = m.requestImageData(f, net, onData);
    // Well past the time at which the failing script ended, yet a stalled download gives no
    // answer.
    platform::Clock::advance(5.0);
    settle();
    EXPECT_TRUE(infos.isEmpty());
    // Ends the stalled request with one cancelled answer, which also keeps its callback from being
    // left pending with references to locals.
    m.cancelImageRequest(id);
    settle();
    ASSERT_EQ(infos.size(), 1);
    EXPECT_TRUE(infos[0].cancelled);
    // One download for c.JPG and two for f.JPG, the failed and the stalled one. The two requests
    // without network access started none.
    EXPECT_EQ(m.downloadsStarted(), 3);
}
