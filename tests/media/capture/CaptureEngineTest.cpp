/*
 * Puts the capture engine through recordings, photos, camera swaps and preview mapping on a
 * simulated platform whose devices, permissions, motion readings and clock the tests control. The
 * fixture owns one probe, which collects the delegate's reports, and one engine, which a test
 * builds with makeEngine after it has prepared the platform. A recording test then runs the
 * session, steps a frame so that a video format is known, and calls record, which starts, steps
 * more frames, stops and waits. Frames come from stepFrames moving the clock, and finished movies
 * are read back through Asset.
 */
#include "CaptureTestSupport.h"

#include "core/util/QVFileManagerHelper.h"
#include "platform/av/Asset.h"

#include <QFileInfo>

using namespace platform;
using namespace capturetest;

namespace {

// Collects the delegate's reports for the test to read. The counters are plain ints, so the
// reports have to arrive on the test's own thread; makeEngine passes CallbackQueue::main() for
// that.
class EngineProbe : public QObject, public KXCaptureSessionCoordinatorDelegate {
public:
    int began = 0, finished = 0;
    QUrl url;
    MediaErrorRef error;
    void coordinatorDidBeginRecording(KXCaptureSessionCoordinator *) override { ++began; }
    bool respondsToCoordinatorDidBeginRecording() const override { return true; }
    void coordinatorDidFinishRecordingToOutputFileURL(KXCaptureSessionCoordinator *, const QUrl &u,
                                                      const MediaErrorRef &e) override
    {
        // Failed recordings count here too. The error is overwritten with each report, so the null
        // error of a good recording replaces that of an earlier failure.
        ++finished;
        url = u;
        error = e;
    }
};

QUrl movieURL(const QString &name)
{
    return QUrl::fromLocalFile(QDir(QVFileManagerHelper::videoDirectoryPathOfCurrentUser()).filePath(name));
}

class CaptureEngineTest : public ::testing::Test {
protected:
    // Devices, permissions, screen profile and motion are static platform state, so what an
    // earlier test changed would otherwise leak into this one.
    void SetUp() override { resetPlatform(); }
    // Kept out of SetUp because some tests change the devices or the screen profile before the
    // engine exists.
    void makeEngine()
    {
        engine = std::make_unique<KXCaptureSessionAssetWriterCoordinator>();
        engine->setDelegate(&probe, &probe, CallbackQueue::main());
    }
    // startRunning may return before the session is up, hence the wait. A failed ASSERT here
    // leaves only this helper, and the calling test goes on.
    void run()
    {
        engine->startRunning();
        ASSERT_TRUE(vesmar::test::pumpUntil([&] { return engine->captureSession()->isRunning(); }));
    }
    // A recording of `frames` pictures; returns after the finished report.
    void record(const QUrl &url, int frames)
    {
        engine->startRecordingToOutputFileURL(url);
        // A recording that cannot start reports finished without began, so waiting for began alone
        // would run into the time limit. Both counters must be 0 on entry, or a leftover count
        // ends the wait at once.
        ASSERT_TRUE(vesmar::test::pumpUntil([&] { return probe.began > 0 || probe.finished > 0; }, 10000));
        // Stepped only after the began report, so that all of these frames belong to the recording
        // and a test can count them.
        stepFrames(engine.get(), frames);
        engine->stopRecording();
        engine->stopRecording(); // the second stop does nothing
        ASSERT_TRUE(vesmar::test::pumpUntil([&] { return probe.finished > 0; }, 20000));
    }
    // Declared before the engine and so destroyed after it, because the engine is given a plain
    // pointer to the probe.
    EngineProbe probe;
    std::unique_ptr<KXCaptureSessionAssetWriterCoordinator> engine;
};

TEST_F(CaptureEngineTest, RecordsWhatCameAfterTheBeganReportAndNeverTheFirstFrame)
{
    makeEngine();
    run();
    // Before any frame: no format, so the recording fails as the writer fails its input.
    engine->startRecordingToOutputFileURL(movieURL(QStringLiteral("early.mp4")));
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return probe.finished == 1; }));
    ASSERT_TRUE(probe.error);
    EXPECT_EQ(probe.error->description, "Recording cannot be started");
    EXPECT_EQ(probe.began, 0);
    // The status is 0 after a failed start just as after a finished recording below, so the engine
    // can be asked to record again.
    EXPECT_EQ(engine->recordingStatus(), 0);

    // The very first frame only sets the format.
    stepFrames(engine.get(), 1);
    ASSERT_TRUE(engine->outputVideoFormatDescription());
    EXPECT_EQ(engine->outputVideoFormatDescription()->width, 1920);
    stepFrames(engine.get(), 1);
    // The failed start left finished at 1, which would satisfy both waits in record before
    // anything was recorded. began is still 0 and needs no reset.
    probe.finished = 0;
    probe.error.reset();
    const QUrl url = movieURL(QStringLiteral("ten.mp4"));
    record(url, 10);
    EXPECT_EQ(probe.began, 1);
    EXPECT_FALSE(probe.error);
    EXPECT_EQ(probe.url, url);
    EXPECT_EQ(engine->recordingStatus(), 0);
    EXPECT_FALSE(engine->assetWriterCoordinator());
    const Asset asset(url.toLocalFile());
    const auto video = asset.tracksWithMediaType(MediaType::Video);
    ASSERT_EQ(video.size(), 1);
    // Ten and not twelve: the two frames stepped before the start are not in the movie.
    EXPECT_EQ(video[0].frameCount, 10);
    EXPECT_EQ(asset.tracksWithMediaType(MediaType::Audio).size(), 1);
}

// Each round builds a fresh engine, picks the camera, feeds one motion reading, records two frames
// and compares the transform stored in the file with the expected one.
TEST_F(CaptureEngineTest, TheTrackTransformFollowsTheCameraAndTheOrientationAtTheStart)
{
    using namespace Transforms;
    struct Case {
        bool front;
        Acceleration reading; // none when x = y = z = 0 (no reading yet)
        // 0 without a reading, 1 and 2 for y at -1 and 1, 3 and 4 for x at -1 and 1. With the back
        // camera 0 gives the same transform as 1.
        int orientation;
        // The front camera's matrices written out below have the determinant -1, so they mirror as
        // well as turn: (0, 1, 1, 0) exchanges x and y.
        QTransform expected;
    } cases[] = {
        {false, {}, 0, rotateHalfPi()},
        {false, {0, -1, 0}, 1, rotateHalfPi()},
        {false, {0, 1, 0}, 2, rotateThreeHalfPi()},
        {false, {-1, 0, 0}, 3, identity()},
        {false, {1, 0, 0}, 4, rotatePi()},
        {true, {0, -1, 0}, 1, QTransform(0, 1, 1, 0, 0, 0)},
        {true, {0, 1, 0}, 2, QTransform(0, -1, -1, 0, 0, 0)},
        {true, {-1, 0, 0}, 3, QTransform(1, 0, 0, -1, 0, 0)},
        {true, {1, 0, 0}, 4, mirror()},
        {false, {0.1, 0.2, -1}, 1, rotateHalfPi()}, // flat on the table counts as portrait
    };
    int i = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(i);
        // The probe belongs to the fixture and outlives each round's engine, so its counts would
        // carry over into the next wait.
        probe.began = probe.finished = 0;
        probe.error.reset();
        makeEngine();
        if (c.front)
            engine->swapFrontAndBackCameras();
        // All zeros means that nothing is pushed, which differs from pushing a reading of zeros.
        if (c.reading.x != 0 || c.reading.y != 0 || c.reading.z != 0)
            MotionManager::pushReading(c.reading);
        // Checked without pumping events, so a reading has to take effect before pushReading
        // returns.
        EXPECT_EQ(engine->startCaptureOrientation(), c.orientation);
        run();
        // This frame sets the format; without it the recording would fail like the early one in
        // the first test.
        stepFrames(engine.get(), 1);
        // The counter goes up here, after SCOPED_TRACE has taken its value, so trace 3 and t3.mp4
        // belong to the same case.
        const QUrl url = movieURL(QStringLiteral("t%1.mp4").arg(i++));
        record(url, 2);
        // Turning the phone during the recording changes nothing.
        const auto tracks = Asset(url.toLocalFile()).tracksWithMediaType(MediaType::Video);
        ASSERT_EQ(tracks.size(), 1);
        EXPECT_TRUE(same(tracks[0].preferredTransform, c.expected))
            << tracks[0].preferredTransform.m11() << "," << tracks[0].preferredTransform.m12() << ","
            << tracks[0].preferredTransform.m21() << "," << tracks[0].preferredTransform.m22();
        // The static function has to agree with what went through the engine and the file, for
        // orientation 0 as well.
        EXPECT_TRUE(
            same(KXCaptureSessionAssetWriterCoordinator::videoTransformFor(
                     c.front ? CaptureDevicePosition::Front : CaptureDevicePosition::Back, c.orientation),
                 c.expected));
        // Releases this engine before the next is built; assigning a new one in makeEngine would
        // keep both alive for a moment.
        engine.reset();
    }
}

TEST_F(CaptureEngineTest, CompressionSettingsComeFromTheScreen)
{
    // The numbers fit screens of 375 x 667 and 375 x 812 points. Twice 667 is 1334, raised to
    // 1344, and twice 375 is 750, raised to 752, both the next multiple of 16; 375 * 667 * 12
    // gives 3001500. Likewise 1624 becomes 1632, and 375 * 812 * 12 gives 3654000.
    struct Case {
        Screen::Profile profile;
        int width, height, bitRate;
    } cases[] = {{Screen::Profile::Classic, 1344, 752, 3001500},
                 {Screen::Profile::Notched, 1632, 752, 3654000}};
    for (const auto &c : cases) {
        Screen::setProfile(c.profile);
        makeEngine();
        const QVariantMap s = engine->videoCompressionSettings();
        // The rates sit in a nested map. A missing key reads as 0 through toInt and so fails the
        // checks below.
        const QVariantMap p = s.value(MediaKeys::VideoCompressionProperties).toMap();
        EXPECT_EQ(s.value(MediaKeys::VideoWidth).toInt(), c.width);
        EXPECT_EQ(s.value(MediaKeys::VideoHeight).toInt(), c.height);
        EXPECT_EQ(p.value(MediaKeys::AverageBitRate).toInt(), c.bitRate);
        EXPECT_EQ(p.value(MediaKeys::ExpectedSourceFrameRate).toInt(), 15);
        // Counted in frames: at 15 frames a second, 30 means a key frame at least every two
        // seconds.
        EXPECT_EQ(p.value(MediaKeys::MaxKeyFrameInterval).toInt(), 30);
        EXPECT_EQ(p.value(MediaKeys::ProfileLevel).toString(), MediaKeys::ProfileH264BaselineAuto);
        EXPECT_EQ(engine->audioCompressionSettings().value(MediaKeys::FormatID).toInt(),
                  MediaKeys::FormatMPEG4AAC);
    }
}

TEST_F(CaptureEngineTest, PhotosStandUprightBeforeTheFirstReadingAndMirrorForTheFrontCamera)
{
    makeEngine();
    // Not running: the still output has nothing to show.
    std::atomic<int> calls{0};
    MediaErrorRef error;
    QImage image;
    engine->capturePhoto([&](const MediaErrorRef &e, const QImage &i) {
        error = e;
        image = i;
        // Counted last, so that error and image are already written when the waiting loop sees the
        // new count, even if the callback runs on another thread.
        ++calls;
    });
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return calls.load() == 1; }));
    EXPECT_TRUE(error);
    EXPECT_TRUE(image.isNull());

    run();
    stepFrames(engine.get(), 1);
    engine->capturePhoto([&](const MediaErrorRef &e, const QImage &i) {
        error = e;
        image = i;
        ++calls;
    });
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return calls.load() == 2; }));
    EXPECT_FALSE(error);
    // The 1920 x 1080 sensor picture is turned clockwise by a quarter, which takes a sensor point
    // (x, y) to (1080 - y, x). The mark near (100, 100) therefore shows near (980, 100), the pixel
    // read below.
    EXPECT_EQ(image.size(), QSize(1080, 1920)); // portrait although no reading came yet
    // The sensor's top-left mark is at the upright picture's top-right.
    EXPECT_GT(qGreen(image.pixel(1080 - 100, 100)), 150);

    // Pushed while the session runs: the next photo has to use the new orientation without a
    // restart. In this one the sensor's own 1920 x 1080 stays as it is.
    MotionManager::pushReading({-1, 0, 0}); // landscape right
    engine->capturePhoto([&](const MediaErrorRef &e, const QImage &i) {
        image = i;
        ++calls;
    });
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return calls.load() == 3; }));
    EXPECT_EQ(image.size(), QSize(1920, 1080));
}

TEST_F(CaptureEngineTest, SessionSwapZoomFocusAndDelegateRules)
{
    // Only a back camera: the swap falls back to it and keeps working.
    auto back = std::make_shared<CaptureDevice>("camera.back", MediaType::Video, CaptureDevicePosition::Back);
    auto mic =
        std::make_shared<CaptureDevice>("microphone", MediaType::Audio, CaptureDevicePosition::Unspecified);
    // Replaced before makeEngine, so that the engine never sees a front camera.
    CaptureDevice::setDevices({back, mic});
    makeEngine();
    engine->swapFrontAndBackCameras();
    ASSERT_TRUE(engine->cameraDeviceInput());
    EXPECT_EQ(engine->cameraDeviceInput()->device(), back);
    EXPECT_EQ(engine->captureSession()->currentCamera(), back);
    EXPECT_EQ(back->focusMode(), FocusMode::ContinuousAutoFocus);

    // Zoom: the maximum itself is refused, below it ramps at 30.
    back->maxVideoZoomFactor = 4.0;
    EXPECT_FALSE(engine->setScaleFactor(4.0));
    EXPECT_EQ(back->videoZoomFactor(), 1.0);
    EXPECT_TRUE(engine->setScaleFactor(2.5));
    EXPECT_EQ(back->videoZoomFactor(), 2.5);
    EXPECT_EQ(back->lastRampRate(), 30.0);
    // Without the lock the zoom cannot be written, yet 3.0 < 4.0 still makes the call answer true.
    back->refusesLock = true;
    EXPECT_TRUE(engine->setScaleFactor(3.0)); // the answer is the comparison, the zoom stays
    EXPECT_EQ(back->videoZoomFactor(), 2.5);
    back->refusesLock = false;

    // Focus: moved where supported, ignored entirely where not.
    engine->setFocusPoint(QPointF(0.2, 0.7));
    EXPECT_EQ(back->focusPointOfInterest(), QPointF(0.2, 0.7));
    back->focusPointOfInterestSupported = false;
    // The count is compared because the point alone would not show a configuration change that
    // left it where it was.
    const int changes = back->configurationChanges();
    engine->setFocusPoint(QPointF(0.9, 0.9));
    EXPECT_EQ(back->configurationChanges(), changes);

    // A delegate without a queue keeps the previous one.
    EngineProbe other;
    engine->setDelegate(&other, &other, CallbackQueue());
    EXPECT_EQ(engine->delegate(), &probe);
    // Two calls have to give the same layer, so a caller may ask again instead of keeping it.
    EXPECT_EQ(engine->previewLayer(), engine->previewLayer());
}

TEST_F(CaptureEngineTest, ARefusedSwapKeepsTheCameraItHad)
{
    makeEngine();
    // Kept to compare identity: after the refusal the engine must hold this very input, not a new
    // one for the same camera.
    const auto before = engine->cameraDeviceInput();
    ASSERT_TRUE(before);
    CaptureDevice::setAuthorizationStatus(MediaType::Video, AuthorizationStatus::Denied);
    engine->swapFrontAndBackCameras();
    EXPECT_EQ(engine->cameraDeviceInput(), before);
    EXPECT_EQ(engine->captureSession()->currentCamera(), before->device());
    CaptureDevice::setAuthorizationStatus(MediaType::Video, AuthorizationStatus::Authorized);
    // A refused swap must not count as a turn. If it did, this one would lead to the back camera
    // again instead of the front.
    engine->swapFrontAndBackCameras();
    EXPECT_EQ(engine->captureSession()->currentCamera()->position(), CaptureDevicePosition::Front);
}

TEST(CaptureDevicePermission, ANotDeterminedRequestIsAnsweredOnAnotherThread)
{
    // No fixture here, so the platform has to be reset by hand.
    resetPlatform();
    CaptureDevice::setAuthorizationStatus(MediaType::Audio, AuthorizationStatus::NotDetermined);
    CaptureDevice::setAccessAnswer(MediaType::Audio, false);
    std::atomic<int> answered{0};
    // Both start opposite to the expected answer, so a callback that left them alone would fail
    // the test.
    std::atomic<bool> onMain{true}, granted{true};
    CaptureDevice::requestAccess(MediaType::Audio, [&](bool g) {
        granted = g;
        onMain = Dispatch::isMainThread();
        ++answered;
    });
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return answered.load() == 1; }));
    EXPECT_FALSE(granted.load());
    EXPECT_FALSE(onMain.load());
    // The refusal is remembered as the status, and from then on no input can be made for the
    // microphone.
    EXPECT_EQ(CaptureDevice::authorizationStatus(MediaType::Audio), AuthorizationStatus::Denied);
    EXPECT_FALSE(CaptureDeviceInput::make(CaptureDevice::defaultDevice(MediaType::Audio)));
}

} // namespace

namespace {

TEST(CapturePreview, ScenesBrightnessAndThePointOfInterest)
{
    resetPlatform();
    KXCaptureSessionAssetWriterCoordinator engine;
    auto camera = engine.cameraDeviceInput()->device();
    // 64 x 36 has the 16:9 shape of the 1920 x 1080 frame, so the scene can fill it without
    // distortion.
    QImage white(64, 36, QImage::Format_RGB32);
    white.fill(Qt::white);
    camera->setScene(white);
    engine.startRunning();
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return engine.captureSession()->isRunning(); }));
    stepFrames(&engine, 1);
    auto frame = engine.captureSession()->latestVideoFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->image.size(), QSize(1920, 1080));
    EXPECT_EQ(frame->image.pixelColor(960, 540), QColor(Qt::white));
    const double bright = frame->attachments.value("{Exif}").toMap().value("BrightnessValue").toDouble();
    QImage black(64, 36, QImage::Format_RGB32);
    black.fill(Qt::black);
    camera->setScene(black);
    // A new scene shows only in a frame taken after it was set, so one is stepped before the
    // latest frame is read again.
    stepFrames(&engine, 1);
    frame = engine.captureSession()->latestVideoFrame();
    const double dark = frame->attachments.value("{Exif}").toMap().value("BrightnessValue").toDouble();
    EXPECT_GT(bright, dark + 10);

    // Aspect fill on a 375 x 812 layer: the upright picture is 456.7 points wide, centred.
    CaptureVideoPreviewLayer *layer = engine.previewLayer();
    layer->videoGravity = VideoGravity::ResizeAspectFill;
    layer->resize(375, 812);
    // The share of the picture's width hidden on each side: 1080 * 812 / 1920 = 456.75, less 375
    // leaves 81.75, half of that is 40.875, and divided by 456.75 this is about 0.0895.
    const double cut = (1080 * 812 / 1920.0 - 375) / 2 / (1080 * 812 / 1920.0);
    auto near = [](QPointF a, QPointF b) {
        return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6;
    };
    EXPECT_TRUE(near(layer->captureDevicePointOfInterestForPoint(QPointF(187.5, 406)), QPointF(0.5, 0.5)));
    // Device coordinates lie a quarter turn from the screen: x runs down the layer and y from
    // right to left. The top-left corner is thus x = 0 and y = 1 - 0.0895, about 0.9105; mirroring
    // below turns that y into 0.0895.
    EXPECT_TRUE(near(layer->captureDevicePointOfInterestForPoint(QPointF(0, 0)), QPointF(0, 1 - cut)));
    EXPECT_TRUE(near(layer->captureDevicePointOfInterestForPoint(QPointF(375, 812)), QPointF(1, cut)));
    engine.swapFrontAndBackCameras(); // the front picture is mirrored
    EXPECT_TRUE(near(layer->captureDevicePointOfInterestForPoint(QPointF(0, 0)), QPointF(0, cut)));
}

} // namespace
