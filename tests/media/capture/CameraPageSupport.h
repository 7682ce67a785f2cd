/*
 * Builds a fake device, window and host screen, then lets a test present the camera page and press
 * its record button like a finger would. A test calls present() first, because the other steps
 * need a loaded page with a running capture session. Time moves only where a step asks for it, so
 * helpers pair clock steps with event-loop waits for work that finishes in the background. Results
 * are read from the page, its engine and the video folder.
 */
#pragma once

#include "CaptureTestSupport.h"
#include "core/util/QVFileManagerHelper.h"

#include "media/capture/KXShortVideoController.h"
#include "platform/ui/Window.h"
#include "support/Ui.h"

#include <QTest>

namespace capturetest {

// A host screen in a window that presents the camera page and drives it on the test clock.
class CameraPageHarness {
public:
    explicit CameraPageHarness(platform::Screen::Profile profile = platform::Screen::Profile::Notched)
        : profileFirst(profile)
    {
        resetPlatform();
        platform::Screen::setProfile(profile);
        host = new platform::ViewController;
        window.setRootViewController(host);
        window.makeKeyAndVisible();
        page = new KXShortVideoController(&keeper);
    }
    ~CameraPageHarness()
    {
        // The engine is settled while page and window still exist; a page whose view was never
        // loaded is left alone.
        if (page && page->isViewLoaded())
            settle(engine());
    }
    void present()
    {
        host->presentViewController(page, false);
        ASSERT_TRUE(vesmar::test::pumpUntil(
            [&] { return page->appearance() == platform::ViewController::Appearance::Appeared; }));
        ASSERT_TRUE(vesmar::test::pumpUntil([&] { return engine()->captureSession()->isRunning(); }));
        frames(1);
    }
    KXCaptureSessionAssetWriterCoordinator *engine() const { return page->captureCoordinator(); }
    KXShortVideoView *controls() const { return page->shortVideoView(); }
    void frames(int n) { stepFrames(engine(), n); }
    QPoint recordCentre() const { return controls()->controlView()->rect().center(); }
    void tapRecord()
    {
        QTest::mouseClick(controls()->controlView(), Qt::LeftButton, Qt::NoModifier, recordCentre());
    }
    // Press, and hold until the recording has begun.
    void beginHold(bool expectRecording = true)
    {
        QTest::mousePress(controls()->controlView(), Qt::LeftButton, Qt::NoModifier, recordCentre());
        // Fifteen frames at 30 per second make up the half-second hold, and the extra millisecond
        // carries the clock past that mark.
        frames(15);
        platform::Clock::advance(0.001);
        settle(engine());
        if (!expectRecording)
            return;
        ASSERT_TRUE(vesmar::test::pumpUntil(
            [&] {
                // A take that has already ended also stops the wait, which would otherwise run for
                // its full ten seconds.
                return engine()->recordingStatus() == KXCaptureSessionAssetWriterCoordinator::Recording ||
                       page->endCapturing();
            },
            10000));
        vesmar::test::pumpUntil([&] { return page->displayLink() && !page->displayLink()->isPaused(); },
                                2000);
    }
    void release()
    {
        QTest::mouseRelease(controls()->controlView(), Qt::LeftButton, Qt::NoModifier, recordCentre());
        settle(engine());
    }
    // Waits for the condition, then for every background step of the page.
    bool waitFor(const std::function<bool()> &cond, int ms = 20000)
    {
        // The condition's result is kept and tested last, so the wait for pending work runs even
        // after a timeout. The call can therefore take up to twice ms.
        const bool ok = vesmar::test::pumpUntil(cond, ms);
        return vesmar::test::pumpUntil([&] { return page->pendingWork() == 0; }, ms) && ok;
    }
    bool waitForReview()
    {
        return waitFor([&] { return page->currentCaptureItem() && controls()->isReviewing(); });
    }
    QString videoFolder() const { return QVFileManagerHelper::videoDirectoryPathOfCurrentUser(); }
    QStringList videoFiles() const { return QDir(videoFolder()).entryList(QDir::Files); }

    QObject keeper; // keeps the page across dismissals
    // Members are built in declaration order, so this one must stay above window; the constructor
    // body runs too late to size it.
    struct ProfileFirst {
        explicit ProfileFirst(platform::Screen::Profile p)
        {
            resetPlatform();
            platform::Screen::setProfile(p);
        }
    } profileFirst; // the window takes the profile's size when made
    platform::Window window;
    platform::ViewController *host;
    KXShortVideoController *page;
};

} // namespace capturetest
