/*
 * Takes a picture of the camera page in its main states, once for each screen profile. One page
 * goes through ready, recording, movie review, photo review and front camera in turn, so each step
 * must return to the ready controls before the next begins. The test checks that the files exist
 * and does not compare their pixels.
 */
#include "CameraPageSupport.h"

#include <QFileInfo>

using namespace platform;
using namespace capturetest;

namespace {

void shoot(CameraPageHarness &h, const QString &state, const QString &suffix)
{
    // Repainting first brings the latest state into the picture.
    h.page->view()->repaint();
    const QString path = vesmar::test::saveScreenshot(&h.window, QStringLiteral("camera-") + state + suffix);
    EXPECT_TRUE(QFileInfo::exists(path)) << state.toStdString();
}

class CameraScreenshots : public ::testing::TestWithParam<Screen::Profile> {};

TEST_P(CameraScreenshots, EveryLookOfThePage)
{
    const QString suffix = GetParam() == Screen::Profile::Classic ? QStringLiteral("-classic") : QString();
    CameraPageHarness h(GetParam());
    h.present();
    Clock::advance(3.0); // the cover has faded, the tip is gone
    h.frames(2);
    EXPECT_EQ(h.page->maskLayer()->alpha(), 0.0);
    shoot(h, QStringLiteral("ready"), suffix);

    h.beginHold();
    h.frames(150); // 300 refreshes: half the ring
    EXPECT_NEAR(h.controls()->controlView()->progress(), 0.5, 0.01);
    shoot(h, QStringLiteral("recording"), suffix);
    h.release();
    ASSERT_TRUE(h.waitForReview());
    h.frames(3);
    shoot(h, QStringLiteral("video-review"), suffix);
    ASSERT_TRUE(vesmar::test::tap(h.controls()->revokeBtn()));
    // Three seconds on the test clock let fades and the tip finish, so they do not show in later
    // pictures.
    Clock::advance(3.0);

    h.tapRecord();
    ASSERT_TRUE(h.waitForReview());
    shoot(h, QStringLiteral("photo-review"), suffix);
    ASSERT_TRUE(vesmar::test::tap(h.controls()->revokeBtn()));
    // The camera stops behind a photo, and swapping should find it running again.
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return h.engine()->captureSession()->isRunning(); }));

    ASSERT_TRUE(vesmar::test::tap(h.controls()->swapBtn()));
    DeviceOrientation::setOrientation(3);
    Clock::advance(3.0);
    h.frames(2);
    shoot(h, QStringLiteral("front"), suffix);
}

INSTANTIATE_TEST_SUITE_P(Profiles, CameraScreenshots,
                         ::testing::Values(Screen::Profile::Notched, Screen::Profile::Classic));

} // namespace
