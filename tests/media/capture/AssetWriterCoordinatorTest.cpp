/*
 * Feeds numbered video frames and tone buffers to KXAssetWriterCoordinator and checks both the
 * movie it leaves and what it tells its delegate. The fixture builds a writer with its tracks and
 * delegate set but not yet prepared, since each test decides when to prepare and finish. Reports
 * come in on a serial callback queue and are counted by WriterProbe, while the tests pump until
 * the count they expect. Work inside the writer is asynchronous too, so drain waits for it before
 * files or late effects are checked.
 */
#include "CaptureTestSupport.h"

#include "core/util/QVFileManagerHelper.h"
#include "media/capture/KXAssetWriterCoordinator.h"
#include "platform/av/Asset.h"

#include <QFileInfo>

using namespace platform;
using namespace capturetest;

namespace {

// Records what the writer reports, on its callback queue.
class WriterProbe : public QObject, public KXAssetWriterCoordinatorDelegate {
public:
    // Atomic because the callbacks count on their queue while the test thread polls.
    std::atomic<int> prepared{0}, finished{0}, failed{0};
    MediaErrorRef error;
    std::mutex lock;
    void writerCoordinatorDidFinishPreparing(KXAssetWriterCoordinator *) override { ++prepared; }
    void writerCoordinatorDidFailWithError(KXAssetWriterCoordinator *, const MediaErrorRef &e) override
    {
        // The error is stored before the count goes up, so a test that sees failed at 1 also finds
        // the error.
        std::lock_guard<std::mutex> g(lock);
        error = e;
        ++failed;
    }
    void writerCoordinatorDidFinishRecording(KXAssetWriterCoordinator *) override { ++finished; }
};

QString moviePath(const QString &name)
{
    return QDir(QVFileManagerHelper::videoDirectoryPathOfCurrentUser()).filePath(name);
}

class AssetWriterCoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override { resetPlatform(); }
    std::shared_ptr<KXAssetWriterCoordinator> makeWriter(const QString &path, bool audio = true)
    {
        // The transform, tracks and delegate are all in place before the caller prepares. The
        // track formats come from sample buffers made like those appended later, so they match.
        auto w = KXAssetWriterCoordinator::initWithURL(QUrl::fromLocalFile(path));
        w->setVideoTrackTransform(Transforms::rotateHalfPi());
        w->addVideoTrackWithSourceFormatDescription(videoFrame(0)->format, {});
        if (audio)
            w->addAudioTrackWithSourceFormatDescription(toneBuffer(0)->format, {});
        w->setDelegate(&probe, &probe, CallbackQueue::serial(QStringLiteral("test.writer.callback")));
        return w;
    }
    void drain(const std::shared_ptr<KXAssetWriterCoordinator> &w)
    {
        // The first wait lets queued appends and finishes reach the AssetWriter, the second lets
        // that finish its own work, and the third covers whatever this put back on the writing
        // queue.
        w->writingQueue()->waitForIdle();
        AssetWriter::waitUntilAllDrained();
        w->writingQueue()->waitForIdle();
    }
    WriterProbe probe;
};

TEST_F(AssetWriterCoordinatorTest, WritesTheTimelineFromTheFirstPictureAndOnlyWhatCameBeforeTheFinish)
{
    const QString path = moviePath(QStringLiteral("writer.mp4"));
    auto w = makeWriter(path);
    // Buffers before preparing are refused outright.
    w->appendVideoSampleBuffer(videoFrame(0));
    w->prepareToRecord();
    w->prepareToRecord(); // only logs
    // Waiting for exactly one report also shows that the second prepare started nothing of its
    // own.
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return probe.prepared.load() == 1; }));
    EXPECT_EQ(w->status(), KXAssetWriterCoordinator::Recording);

    // Half a second of sound before the first picture: dropped, the movie starts at 1.0 s.
    for (int i = 0; i < 15; ++i)
        w->appendAudioSampleBuffer(toneBuffer(24000 + i * 1600));
    drain(w);
    for (int i = 0; i < 30; ++i) {
        w->appendVideoSampleBuffer(videoFrame(30 + i)); // 1.0 s on, 1/30 s apart
        w->appendAudioSampleBuffer(toneBuffer(48000 + i * 1600));
        // Emptying the queues after each pair keeps buffers from piling up faster than they are
        // written.
        drain(w);
    }
    // Queued before the finish: written; after it: dropped.
    w->appendVideoSampleBuffer(videoFrame(60));
    // The finish takes its place in the same order as the appends, so the frame before it is kept
    // and the one after it is not.
    w->finishRecording();
    w->appendVideoSampleBuffer(videoFrame(61));
    w->finishRecording(); // a second finish leaves the file alone
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return probe.finished.load() == 1; }, 20000));
    drain(w);
    EXPECT_EQ(w->status(), KXAssetWriterCoordinator::Finished);
    EXPECT_EQ(probe.failed.load(), 0);

    const Asset asset(path);
    ASSERT_TRUE(asset.isReadable());
    const auto video = asset.tracksWithMediaType(MediaType::Video);
    const auto audio = asset.tracksWithMediaType(MediaType::Audio);
    ASSERT_EQ(video.size(), 1);
    ASSERT_EQ(audio.size(), 1);
    EXPECT_EQ(video[0].codec, "h264");
    EXPECT_EQ(audio[0].codec, "aac");
    // Pictures 30 to 59 from the loop and picture 60; a count of 32 would mean that the one after
    // the finish got in.
    EXPECT_EQ(video[0].frameCount, 31);
    EXPECT_NEAR(asset.duration().seconds(), 31 / 30.0, 1 / 30.0);
    // With the early half second kept, the sound would last about 1.5 s instead of 1.03 s.
    EXPECT_LT(audio[0].seconds, 31 / 30.0 + 0.05); // the sound before the first picture is not there
    EXPECT_TRUE(Transforms::same(video[0].preferredTransform, Transforms::rotateHalfPi()));
}

TEST_F(AssetWriterCoordinatorTest, AFinishWhilePreparingFailsWithNotRecordingAndLeavesNoFile)
{
    const QString path = moviePath(QStringLiteral("abandoned.mp4"));
    auto w = makeWriter(path);
    w->prepareToRecord();
    // Called at once, while the writer is still preparing and has nothing recorded to finish.
    w->finishRecording();
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return probe.failed.load() == 1; }));
    drain(w);
    EXPECT_EQ(w->status(), KXAssetWriterCoordinator::Failed);
    // The error is written on the callback queue, so it is read under the same lock.
    std::lock_guard<std::mutex> g(probe.lock);
    EXPECT_EQ(probe.error->domain, "com.mq.kx.assetwriter");
    EXPECT_EQ(probe.error->description, "Recording finish abnormal");
    EXPECT_EQ(probe.error->failureReason, "Not recording");
    // Preparation, finding the recording abandoned, starts nothing.
    QCoreApplication::processEvents();
    // Lets the abandoned preparation run to its end first; otherwise a count of 0 might only mean
    // that it had not got there yet.
    DispatchQueue::concurrent(QStringLiteral("global.low"))->waitForIdle();
    EXPECT_EQ(probe.prepared.load(), 0);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(AssetWriterCoordinatorTest, AFileThatCannotBeMadeFailsAndReportsIt)
{
    // The folder does not exist, so the failure comes from preparing and reaches the delegate
    // instead of the caller.
    auto w = makeWriter(QStringLiteral("/nonexistent-folder/x.mp4"));
    w->prepareToRecord();
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return probe.failed.load() == 1; }));
    EXPECT_EQ(w->status(), KXAssetWriterCoordinator::Failed);
}

TEST_F(AssetWriterCoordinatorTest, DefaultBitRatesAndTheRefusedDelegate)
{
    // The rate is the number of pixels times a factor that depends on the size: 640 x 480 is
    // 307200 pixels at 10.1 bits each, 480 x 360 is 172800 at 4.05.
    struct Case {
        int w, h, bitRate;
    } cases[] = {{640, 480, int(10.1f * 307200.0f)}, {480, 360, 699840}};
    for (const auto &c : cases) {
        auto f = std::make_shared<FormatDescription>(FormatDescription{MediaType::Video, c.w, c.h, 0, 0});
        const QVariantMap s = KXAssetWriterCoordinator::fallbackVideoSettingsForSourceFormatDescription(f);
        const QVariantMap p = s.value(MediaKeys::VideoCompressionProperties).toMap();
        EXPECT_EQ(p.value(MediaKeys::AverageBitRate).toInt(), c.bitRate) << c.w;
        EXPECT_EQ(p.value(MediaKeys::ExpectedSourceFrameRate).toInt(), 30);
        EXPECT_EQ(p.value(MediaKeys::MaxKeyFrameInterval).toInt(), 30);
        EXPECT_EQ(s.value(MediaKeys::VideoWidth).toInt(), c.w);
    }
    // Pins the float product after truncation, so the first row's expected value is also given as
    // a plain number.
    EXPECT_EQ(int(10.1f * 307200.0f), 3102720);

    // A delegate without a queue changes nothing: the old one still hears the failure.
    auto w = makeWriter(QStringLiteral("/nonexistent-folder/y.mp4"));
    // Declared after the writer is made and offered with an empty queue, which is what gets it
    // refused.
    WriterProbe other;
    w->setDelegate(&other, &other, CallbackQueue());
    w->prepareToRecord();
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return probe.failed.load() == 1; }));
    EXPECT_EQ(other.failed.load(), 0);
}

} // namespace
