/*
 * Runs the whole camera page against the simulated camera: taps, holds, review, revoke, confirm
 * and failures. A test usually presents the page, produces a photo or a movie, waits for the
 * review and then checks the capture item, the visible controls and the files on disk. Some tests
 * record through the button, others hand a prepared file straight to the page's finish callback to
 * reach exact lengths and sizes. Waiting for the review also waits for pending work, so files and
 * item can be checked right after it.
 */
#include "CameraPageSupport.h"

#include "platform/av/Asset.h"

#include <QFileInfo>

using namespace platform;
using namespace capturetest;

namespace {

class CameraPageTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so platform state, window and page start
    // afresh every time.
    CameraPageHarness h;
};

TEST_F(CameraPageTest, ATapTakesOnePhotoEvenWhenTappedTwice)
{
    h.present();
    EXPECT_FALSE(h.controls()->backBtn()->isHidden());
    h.tapRecord();
    // The second tap arrives while isCapturingImage() is still set by the first, so it must not
    // start another photo.
    h.tapRecord();
    ASSERT_TRUE(h.waitForReview());
    settle(h.engine());
    const auto item = h.page->currentCaptureItem();
    EXPECT_EQ(item->type, 0);
    EXPECT_EQ(item->resolution, QSizeF(1080, 1920));
    EXPECT_GT(item->fileSize, 1000u);
    // A photo reports a size but no file path, unlike a movie, whose path names the file that
    // revoke removes.
    EXPECT_TRUE(item->filePath.isEmpty());
    EXPECT_TRUE(h.controls()->backBtn()->isHidden());
    EXPECT_FALSE(h.page->previewImageView()->isHidden());
    EXPECT_TRUE(h.page->endCapturing());
    // The camera stops behind a taken photo.
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return !h.engine()->captureSession()->isRunning(); }));
    // Only one photo was taken: the guard clears 0.4 s later.
    EXPECT_TRUE(h.page->isCapturingImage());
    // The guard runs on the test clock, so it cannot clear by itself during the waits above.
    Clock::advance(0.4);
    EXPECT_FALSE(h.page->isCapturingImage());

    // Revoke: nothing to delete, the camera runs again, the ready controls come back.
    ASSERT_TRUE(vesmar::test::tap(h.controls()->revokeBtn()));
    EXPECT_FALSE(h.page->currentCaptureItem());
    EXPECT_TRUE(h.page->previewImageView()->isHidden());
    EXPECT_FALSE(h.controls()->isReviewing());
    EXPECT_FALSE(h.page->endCapturing());
    EXPECT_TRUE(vesmar::test::pumpUntil([&] { return h.engine()->captureSession()->isRunning(); }));
}

TEST_F(CameraPageTest, ConfirmHandsTheItemOverAndClosesThePage)
{
    KXCaptureMediaItemRef received;
    int calls = 0, disappeared = 0;
    h.page->sendHandler = [&](const KXCaptureMediaItemRef &item) {
        received = item;
        ++calls;
    };
    h.page->didDisappear = [&] { ++disappeared; };
    h.present();
    h.tapRecord();
    ASSERT_TRUE(h.waitForReview());
    const auto item = h.page->currentCaptureItem();
    ASSERT_TRUE(vesmar::test::tap(h.controls()->confirmBtn()));
    EXPECT_EQ(calls, 1);
    // The handler must get the very item that was under review, which is why it is read before the
    // confirm tap.
    EXPECT_EQ(received, item);
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return disappeared == 1; }));
    EXPECT_FALSE(h.host->presentedViewController());

    // Without a handler a new page just closes; back from ready closes without a call too.
    h.page = new KXShortVideoController(&h.keeper);
    h.page->didDisappear = [&] { ++disappeared; };
    h.present();
    ASSERT_TRUE(vesmar::test::tap(h.controls()->backBtn()));
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return disappeared == 2; }));
    EXPECT_EQ(calls, 1);
}

TEST_F(CameraPageTest, AHoldUnderASecondBecomesAPhotoOfTheFirstFrameAndTheFileGoes)
{
    h.present();
    h.beginHold();
    EXPECT_TRUE(h.controls()->backBtn()->isHidden());
    EXPECT_TRUE(h.controls()->controlView()->isHeldLook());
    ASSERT_EQ(h.videoFiles().size(), 1);
    // Ten more frames add a third of a second, which leaves the take short of one whole second, so
    // the page turns it into a photo.
    h.frames(10);
    h.release();
    EXPECT_FALSE(h.controls()->controlView()->isHeldLook());
    EXPECT_EQ(h.controls()->controlView()->progress(), 0.0);
    ASSERT_TRUE(h.waitForReview());
    const auto item = h.page->currentCaptureItem();
    EXPECT_EQ(item->type, 0);
    EXPECT_EQ(item->resolution, QSizeF(752, 1632)); // the movie's picture, turned upright
    // The movie is needed until its first frame has been read; by the time of the review it must
    // be gone.
    EXPECT_TRUE(h.videoFiles().isEmpty());
    EXPECT_FALSE(h.page->previewImageView()->isHidden());
    EXPECT_TRUE(h.page->videoPreviewView()->isHidden());
}

TEST_F(CameraPageTest, WholeSecondsAndTheReencodingLimit)
{
    h.present();
    auto *engine = h.engine();
    // 9.98 seconds are 9 whole seconds.
    const QString nine = QDir(h.videoFolder()).filePath(QStringLiteral("nine.mp4"));
    ASSERT_TRUE(writeMovie(nine, 9.98, 30, 320, 240));
    // Calling the finish callback directly skips the recording, so the length and size of the take
    // can be chosen exactly.
    h.page->coordinatorDidFinishRecordingToOutputFileURL(engine, QUrl::fromLocalFile(nine), nullptr);
    ASSERT_TRUE(h.waitForReview());
    EXPECT_EQ(h.page->currentCaptureItem()->type, 1);
    // The length is cut, not rounded: 9.98 would round to 10.
    EXPECT_EQ(h.page->currentCaptureItem()->duration, 9.0);
    EXPECT_EQ(h.page->currentCaptureItem()->resolution, QSizeF(320, 240));
    EXPECT_FALSE(h.page->videoPreviewView()->isHidden());
    ASSERT_TRUE(vesmar::test::tap(h.controls()->revokeBtn()));
    EXPECT_FALSE(QFileInfo::exists(nine)); // revoke deletes the take

    // The limit is 3 * 1024 * 1024 = 3145728 bytes. A file of exactly that size is kept as it is,
    // and one byte more makes the page export a new one.
    struct Case {
        qint64 size;
        bool reencoded;
    } cases[] = {{3145728, false}, {3145729, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        const QString path = QDir(h.videoFolder()).filePath(QStringLiteral("big%1.mp4").arg(c.size));
        // The quarter turn swaps the sides, so 320 by 240 stored pixels are reported as 240 by
        // 320.
        ASSERT_TRUE(writeMovie(path, 1.5, 45, 320, 240, Transforms::rotateHalfPi()));
        // Padding brings the file to the exact byte count, which encoding alone could not promise.
        ASSERT_TRUE(padMovieTo(path, c.size));
        h.page->coordinatorDidFinishRecordingToOutputFileURL(engine, QUrl::fromLocalFile(path), nullptr);
        ASSERT_TRUE(h.waitForReview());
        const auto item = h.page->currentCaptureItem();
        EXPECT_EQ(item->resolution, QSizeF(240, 320));
        EXPECT_EQ(item->duration, 1.0);
        if (!c.reencoded) {
            EXPECT_EQ(item->filePath.toLocalFile(), path);
            EXPECT_EQ(item->fileSize, quint64(c.size));
        } else {
            const QString out = item->filePath.toLocalFile();
            EXPECT_NE(out, path);
            // The export replaces the take: the item points at the new file and the source is
            // deleted, so no second copy stays in the folder.
            EXPECT_FALSE(QFileInfo::exists(path));
            EXPECT_EQ(item->fileSize, quint64(QFileInfo(out).size()));
            const Asset exported(out);
            EXPECT_TRUE(exported.hasIndexFirst());
            EXPECT_FALSE(Asset(nine).isReadable());
            ASSERT_EQ(exported.tracksWithMediaType(MediaType::Video).size(), 1);
            // The turn must survive the export as a track transform; if it were lost, the picture
            // would be shown lying on its side.
            EXPECT_TRUE(Transforms::same(exported.tracksWithMediaType(MediaType::Video)[0].preferredTransform,
                                         Transforms::rotateHalfPi()));
        }
        // Revoking clears the current item and the review. Without it the next waitForReview()
        // could succeed at once on the item of the previous case.
        ASSERT_TRUE(vesmar::test::tap(h.controls()->revokeBtn()));
    }
}

TEST_F(CameraPageTest, HoldingThreeSecondsRecordsARealPortraitMovie)
{
    h.present();
    h.beginHold();
    // Ninety frames at 30 per second give the three seconds expected below.
    h.frames(90);
    h.release();
    ASSERT_TRUE(h.waitForReview());
    const auto item = h.page->currentCaptureItem();
    ASSERT_EQ(item->type, 1);
    const QString path = item->filePath.toLocalFile();
    // The movie must lie directly in the video folder, under a name of twelve lowercase hex
    // digits.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(h.videoFolder()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(path).fileName().contains(QRegularExpression("^[0-9a-f]{12}\\.mp4$")));
    EXPECT_EQ(item->fileSize, quint64(QFileInfo(path).size()));
    EXPECT_EQ(item->duration, 3.0);
    EXPECT_EQ(item->resolution, QSizeF(752, 1632));

    const Asset asset(path);
    const auto video = asset.tracksWithMediaType(MediaType::Video);
    const auto audio = asset.tracksWithMediaType(MediaType::Audio);
    ASSERT_EQ(video.size(), 1);
    ASSERT_EQ(audio.size(), 1);
    EXPECT_EQ(video[0].codec, "h264");
    EXPECT_TRUE(video[0].profile == 66 || video[0].profile == 578) << video[0].profile; // Baseline
    EXPECT_EQ(audio[0].codec, "aac");
    EXPECT_EQ(audio[0].sampleRate, 48000);
    // The pixels are stored lying down, 1632 by 752, and the quarter turn below stands them up.
    // That is why the item reports 752 by 1632.
    EXPECT_EQ(video[0].naturalSize, QSizeF(1632, 752));
    EXPECT_TRUE(Transforms::same(video[0].preferredTransform, Transforms::rotateHalfPi()));
    // Start and stop may each fall beside a frame, so one frame is allowed either way: a thirtieth
    // of a second here, one picture in the count below.
    EXPECT_NEAR(asset.duration().seconds(), 3.0, 1 / 30.0);
    EXPECT_NEAR(double(video[0].frameCount), 90.0, 1.0);

    // The take loops over the running camera; revoke deletes it.
    EXPECT_FALSE(h.page->videoPreviewView()->isHidden());
    EXPECT_TRUE(h.engine()->captureSession()->isRunning());
    EXPECT_EQ(h.page->videoPreviewView()->currentAssetResolution(), QSizeF(752, 1632));
    ASSERT_TRUE(vesmar::test::tap(h.controls()->revokeBtn()));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(h.page->videoPreviewView()->isHidden());
}

TEST_F(CameraPageTest, SixHundredRefreshesStopTheRecordingOnEveryAppearance)
{
    h.present();
    // A first, short take and a trip away from the page.
    h.beginHold();
    h.frames(3);
    h.release();
    ASSERT_TRUE(h.waitForReview());
    ASSERT_TRUE(vesmar::test::tap(h.controls()->revokeBtn()));
    ASSERT_TRUE(vesmar::test::tap(h.controls()->backBtn()));
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return !h.host->presentedViewController(); }));
    h.present();

    h.beginHold();
    // The running take already has its file, so this count includes it. The same count at the end
    // means that the file was kept and that no second one was started.
    const int before = h.videoFiles().size();
    // Each frame brings two display refreshes: 299 frames make 598, and one more frame reaches the
    // limit of 600.
    h.frames(299);
    EXPECT_EQ(h.engine()->recordingStatus(), KXCaptureSessionAssetWriterCoordinator::Recording);
    h.frames(1); // the 600th refresh
    EXPECT_EQ(h.page->currentRecordFrameCount(), 600);
    EXPECT_TRUE(h.page->displayLink()->isPaused());
    EXPECT_EQ(h.controls()->controlView()->progress(), 1.0);
    EXPECT_TRUE(h.page->endCapturing());
    // The page stops the recording itself, with the finger still down, and the file is finished in
    // the background.
    ASSERT_TRUE(h.waitFor([&] { return h.engine()->recordingStatus() == 0; }));
    // The release that follows starts nothing new.
    h.release();
    ASSERT_TRUE(h.waitForReview());
    // 600 refreshes are ten seconds; the picture of the last refresh may miss the stop.
    EXPECT_NEAR(h.page->currentCaptureItem()->duration, 10.0, 1.0);
    EXPECT_EQ(h.videoFiles().size(), before);
}

TEST_F(CameraPageTest, PhotosOnlyIgnoresTheHold)
{
    // Set before the page appears, so that the tip already speaks of photos only.
    h.page->onlyTakePhoto = true;
    h.present();
    EXPECT_EQ(h.controls()->tipLabel()->text(), "轻触拍照");
    // No recording is expected, so the helper returns after the press and the half second instead
    // of waiting for one.
    h.beginHold(false);
    EXPECT_EQ(h.engine()->recordingStatus(), 0);
    // A hold that counts would have hidden the back button by now.
    EXPECT_FALSE(h.controls()->backBtn()->isHidden());
    h.release();
    EXPECT_TRUE(h.videoFiles().isEmpty());
    h.tapRecord();
    ASSERT_TRUE(h.waitForReview());
    EXPECT_EQ(h.page->currentCaptureItem()->type, 0);
}

TEST_F(CameraPageTest, FailuresBringBackTheReadyControlsAndTapToFocus)
{
    h.present();
    auto camera = h.engine()->cameraDeviceInput()->device();
    auto *gesture = h.controls()->gestureView();
    // A photo while the camera shows nothing fails.
    h.engine()->stopRunning();
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return !h.engine()->captureSession()->isRunning(); }));
    h.tapRecord();
    ASSERT_TRUE(h.waitFor([&] { return !h.page->isCapturingImage(); }));
    EXPECT_FALSE(h.controls()->isReviewing());
    EXPECT_FALSE(h.controls()->backBtn()->isHidden());
    EXPECT_FALSE(h.page->endCapturing());
    // Nothing in the test starts the camera again; the page does so after the failed photo.
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return h.engine()->captureSession()->isRunning(); }));
    Clock::advance(1.0); // the appearance's focus mark goes
    const QPointF before = camera->focusPointOfInterest();
    QTest::mouseClick(gesture, Qt::LeftButton, Qt::NoModifier, QPoint(100, 200));
    EXPECT_NE(camera->focusPointOfInterest(), before);
    EXPECT_TRUE(h.controls()->isShowFocus());

    // A recording that fails (no picture format known: the camera stopped) does the same.
    h.engine()->stopRunning();
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return !h.engine()->captureSession()->isRunning(); }));
    // Work still queued in the engine is finished first, so that it cannot bring the picture
    // format back after the teardown.
    settle(h.engine());
    h.engine()->teardownVideoPipeline();
    Clock::advance(1.0);
    h.beginHold(false);
    // The failure arrives while the finger is still down; the release keeps the ready controls.
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return h.engine()->recordingStatus() == 0; }));
    vesmar::test::pumpEvents(); // the failure report, queued with the status change
    h.release();
    ASSERT_TRUE(
        h.waitFor([&] { return !h.controls()->isReviewing() && !h.controls()->controlView()->isHidden(); }));
    EXPECT_FALSE(h.page->endCapturing());
    EXPECT_FALSE(h.page->currentCaptureItem());
    Clock::advance(1.0);
    const QPointF again = camera->focusPointOfInterest();
    // This point differs from the earlier tap at (100, 200). The same point again would leave the
    // focus unchanged and fail the check even with focusing at work.
    QTest::mouseClick(gesture, Qt::LeftButton, Qt::NoModifier, QPoint(300, 500));
    EXPECT_NE(camera->focusPointOfInterest(), again);
}

TEST_F(CameraPageTest, AShortTakeWithoutAFrameIsDeletedAndTheCameraIsReady)
{
    h.present();
    const QString path = QDir(h.videoFolder()).filePath(QStringLiteral("broken.mp4"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text cannot be read as a movie, so the page finds neither a whole second of length nor a
    // first frame for a photo.
    f.write("not a movie");
    f.close();
    h.page->coordinatorDidFinishRecordingToOutputFileURL(h.engine(), QUrl::fromLocalFile(path), nullptr);
    // No review will come here, so the removal of the file is the sign that the page is done.
    ASSERT_TRUE(h.waitFor([&] { return !QFileInfo::exists(path); }));
    EXPECT_FALSE(h.page->currentCaptureItem());
    EXPECT_FALSE(h.controls()->isReviewing());
    EXPECT_FALSE(h.page->endCapturing());
}

TEST_F(CameraPageTest, SwapPinchAndOrientationReachTheEngine)
{
    h.present();
    ASSERT_TRUE(vesmar::test::tap(h.controls()->swapBtn()));
    EXPECT_EQ(h.engine()->captureSession()->currentCamera()->position(), CaptureDevicePosition::Front);
    ASSERT_TRUE(vesmar::test::tap(h.controls()->swapBtn()));
    // Fetched after the second swap, so the zoom below is checked on the camera that is in use.
    auto back = h.engine()->captureSession()->currentCamera();
    EXPECT_EQ(back->position(), CaptureDevicePosition::Back);
    auto *pinch = h.controls()->pinchRecognizer();
    pinch->pinch(GestureRecognizer::State::Began, 1.0);
    pinch->pinch(GestureRecognizer::State::Changed, 2.0);
    pinch->pinch(GestureRecognizer::State::Ended, 2.0);
    EXPECT_EQ(back->videoZoomFactor(), 2.0);
    DeviceOrientation::setOrientation(3);
    EXPECT_NEAR(h.controls()->cameraIconRotation(), M_PI / 2, 1e-9);
    DeviceOrientation::setOrientation(5); // face up: the icon stays
    EXPECT_NEAR(h.controls()->cameraIconRotation(), M_PI / 2, 1e-9);
}

} // namespace
