/*
 * Gives the scanner tests a camera whose scene they choose, a clock they move by hand and a window
 * to show pages in. Waiting builds up in layers: settle drains the queues, frames advances the
 * clock and settles after each step, and waitForStatus settles until a status is reached.
 * PageHarness resets the platform, then builds the window and stack, and remembers the last page
 * shown so that it can settle that page's scanner at the end.
 */
#pragma once

#include "media/scanner/QVCodeScanController.h"
#include "media/scanner/WPScanController.h"
#include "media/scanner/WPScanner.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Screen.h"
#include "platform/av/CaptureDevice.h"
#include "platform/av/CodeScene.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/Ui.h"

#include <gtest/gtest.h>

namespace scannertest {

// Looks the device up anew on each call. It may be null when a test has removed the cameras, which
// is why the scene helpers below check it.
inline platform::CaptureDeviceRef backCamera()
{
    return platform::CaptureDevice::defaultDevice(platform::MediaType::Video);
}

inline void resetPlatform(platform::Screen::Profile profile = platform::Screen::Profile::Notched)
{
    platform::CaptureDevice::resetDevices();
    platform::Screen::setProfile(profile);
}

// Shows the card to the camera.
inline void showCard(const QImage &card, QPointF centre = {0.5, 0.5}, double widthFraction = 0.4,
                     double degrees = 0)
{
    if (auto cam = backCamera())
        cam->setScene(platform::CodeScene::frameWithCard(card, centre, widthFraction, degrees));
}

inline void showNothing()
{
    if (auto cam = backCamera())
        cam->setScene(platform::CodeScene::emptyFrame());
}

// Lets every queued step of the engine run: the session queue, decoding, the main thread.
inline void settle(WPScanner *s)
{
    // Work done on the main thread in the first round can queue more for the session or metadata
    // queue; the second round carries that through.
    for (int round = 0; round < 2; ++round) {
        s->waitForSessionQueue();
        s->metadataObjectsQueue()->waitForIdle();
        vesmar::test::pumpEvents();
    }
}

// Moves the test clock a camera frame at a time.
inline void frames(WPScanner *s, int n)
{
    // Settling after each step has one frame handled before the next is due, instead of letting
    // several pile up.
    for (int i = 0; i < n; ++i) {
        platform::Clock::advance(1.0 / platform::CaptureSession::kFramesPerSecond);
        settle(s);
    }
}

// Does not move the clock, so the status must be reachable through queued work alone. A status
// that comes and goes within one settling is missed.
inline bool waitForStatus(WPScanner *s, WPScannerStatus status)
{
    return vesmar::test::pumpUntil([&] {
        settle(s);
        return s->status() == status;
    });
}

// Chooses the device before the window is made.
struct ProfileChoice {
    explicit ProfileChoice(platform::Screen::Profile profile) { resetPlatform(profile); }
};

// A window with a navigation stack whose root presents or pushes the scanner pages.
struct PageHarness : ProfileChoice {
    // A base class is constructed before the members, so the profile is already chosen when the
    // window member is made.
    explicit PageHarness(platform::Screen::Profile profile = platform::Screen::Profile::Notched)
        : ProfileChoice(profile)
    {
        root = new platform::ViewController;
        nav = new platform::NavigationController(root);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
    }
    // The page may already be deleted, or may have no scanner yet; both are checked before
    // settling.
    ~PageHarness()
    {
        if (page && page->scanner())
            settle(page->scanner());
    }
    // The page is remembered first, because the wait below reads it. If it never appears the test
    // is marked as failed, but the pointer is still returned.
    template <class P> P *push(P *p)
    {
        page = p;
        nav->pushViewController(p, false);
        EXPECT_TRUE(vesmar::test::pumpUntil(
            [&] { return page->appearance() == platform::ViewController::Appearance::Appeared; }));
        return p;
    }
    template <class P> P *present(P *p)
    {
        page = p;
        root->presentViewController(p, false);
        EXPECT_TRUE(vesmar::test::pumpUntil(
            [&] { return page->appearance() == platform::ViewController::Appearance::Appeared; }));
        return p;
    }
    // Needs an earlier push or present, since the page is null until then.
    bool running() { return waitForStatus(page->scanner(), WPScannerStatusRunning); }
    platform::Window window;
    platform::ViewController *root = nullptr;
    platform::NavigationController *nav = nullptr;
    QPointer<WPScanController> page;
};

} // namespace scannertest
