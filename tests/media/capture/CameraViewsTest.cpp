/*
 * Tests the camera page's views without the page or a capture engine. Mouse events, pinches and
 * clock steps go into the control view, and a probe in the delegate's place records the actions,
 * zooms and focus points that come out. The preview tests write small movies and check how the
 * view shapes, loops and pauses them. Platform state is shared, so the tests reset it before they
 * build a view.
 */
#include "CaptureTestSupport.h"

#include "core/util/QVFileManagerHelper.h"
#include "media/capture/KXShortVideoView.h"
#include "media/capture/KXSwitchProgressView.h"
#include "media/capture/KXVideoPreviewView.h"
#include "platform/Application.h"
#include "platform/NotificationCenter.h"
#include "support/Ui.h"

#include <QTest>

using namespace platform;
using namespace capturetest;

namespace {

// Keeps messages in the order of arrival, so a test can check what was sent and also that nothing
// more was. In these tests action 2 is a tap, 3 the start of a hold and 4 its end.
class ViewProbe : public QObject, public KXShortVideoViewDelegate {
public:
    QList<int> actions;
    QList<double> zooms;
    QList<QPointF> focus;
    void shortVideoViewAction(KXShortVideoView *, int action) override { actions << action; }
    void shortVideoViewZoomLens(KXShortVideoView *, double zoom) override { zooms << zoom; }
    void shortVideoViewFocusAtPoint(KXShortVideoView *, const QPointF &p) override { focus << p; }
};

class CameraViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetPlatform();
        view = std::make_unique<KXShortVideoView>();
        view->setDelegate(&probe, &probe);
        view->resize(375, 812);
        view->show();
        vesmar::test::pumpEvents();
    }
    void pinch(double scale)
    {
        auto *p = view->pinchRecognizer();
        // Scales count from the start of the gesture, so Began is 1.0 and the last value is the
        // whole change. Ended repeats it and must not send a second zoom.
        p->pinch(GestureRecognizer::State::Began, 1.0);
        p->pinch(GestureRecognizer::State::Changed, scale);
        p->pinch(GestureRecognizer::State::Ended, scale);
    }
    QPoint recordCentre() const { return view->controlView()->rect().center(); }
    void hold()
    {
        QTest::mousePress(view->controlView(), Qt::LeftButton, Qt::NoModifier, recordCentre());
        Clock::advance(0.5);
    }
    // Declared before view, so it is destroyed after it and the view never holds a dead delegate.
    ViewProbe probe;
    std::unique_ptr<KXShortVideoView> view;
};

TEST_F(CameraViewsTest, PinchZoomClampsCompoundsAndSendsOnlyChanges)
{
    pinch(0.6); // clamped to 1.0, which was the last value sent: nothing
    EXPECT_TRUE(probe.zooms.isEmpty());
    pinch(2.0);
    pinch(2.0); // a new pinch starts where the last one left off
    EXPECT_EQ(probe.zooms, (QList<double>{2.0, 4.0}));
    pinch(1.0); // unchanged: nothing
    // The zoom stands at 4.0, and 4.0 * 9.5 = 38 is cut to the upper limit of 8.0.
    pinch(9.5);
    EXPECT_EQ(probe.zooms.last(), 8.0);
    const int sent = probe.zooms.size();
    // From 8.0 this gives 0.8, which is raised to 1.0. That differs from the last value sent, so
    // one message goes out.
    pinch(0.1);
    EXPECT_EQ(probe.zooms.size(), sent + 1);
    EXPECT_EQ(probe.zooms.last(), 1.0);
}

TEST_F(CameraViewsTest, DragZoomWhileHoldingAndTheResetOnRelease)
{
    pinch(2.0);
    probe.zooms.clear();
    hold();
    EXPECT_EQ(probe.actions, (QList<int>{3}));
    EXPECT_TRUE(view->backBtn()->isHidden());
    KXSwitchProgressView *button = view->controlView();
    // Read after the hold has begun, because the held button is larger and its top edge lies
    // higher.
    const double top = button->frame().top();
    // Below the button's top edge nothing zooms.
    QTest::mouseMove(button, button->mapFrom(view.get(), QPoint(100, int(top) + 10)));
    EXPECT_TRUE(probe.zooms.isEmpty());
    // Halfway to the top of the view adds 2.0 to the zoom at which the last pinch began.
    QTest::mouseMove(button, button->mapFrom(view.get(), QPoint(187, int(top / 2))));
    ASSERT_EQ(probe.zooms.size(), 1);
    // Whole pixels put the point slightly off the middle, so the expected value uses the same
    // rounding. With a top of 665 the point is at 332, which adds 333 / 665 * 4.0, about 2.003, to
    // the 1.0 where the pinch began.
    EXPECT_NEAR(probe.zooms.last(), 1.0 + std::abs((int(top / 2) - top) / top * 4.0), 1e-9);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier,
                        button->mapFrom(view.get(), QPoint(187, int(top / 2))));
    EXPECT_EQ(probe.actions, (QList<int>{3, 4}));
    EXPECT_TRUE(view->swapBtn()->isHidden());
    EXPECT_TRUE(button->isHidden());
    // Zoom values back to 1.0 without a message; the next pinch starts from 1.0.
    const int sent = probe.zooms.size();
    EXPECT_EQ(view->effectiveScale(), 1.0);
    EXPECT_EQ(probe.zooms.size(), sent);
    // Starting from 1.0 gives exactly 1.5; a zoom left over from the drag would give more.
    pinch(1.5);
    EXPECT_EQ(probe.zooms.last(), 1.5);
}

TEST_F(CameraViewsTest, TheRecordButtonsTapHoldRingAndLooks)
{
    KXSwitchProgressView *button = view->controlView();
    EXPECT_EQ(button->frame(), QRect(151, 812 - 50 - 74, 74, 74)); // 150.5 on screen
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, recordCentre());
    EXPECT_EQ(probe.actions, (QList<int>{2}));
    EXPECT_FALSE(button->isHeldLook());
    EXPECT_TRUE(view->backBtn()->isHidden());

    hold();
    EXPECT_NEAR(button->buttonScale(), 1.62, 1e-9);
    EXPECT_NEAR(button->innerScale(), 0.48, 1e-9);
    // 74 * 1.62 = 119.88, so the frame may be a pixel off 120.
    EXPECT_NEAR(button->frame().width(), 120, 1);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    EXPECT_FALSE(button->isHeldLook());
    EXPECT_EQ(probe.actions, (QList<int>{2, 3, 4})); // the held release is not also a tap

    // A cancelled hold (the app stops being active) is a release, and the look comes back.
    view->showConfirmView(false);
    hold();
    ASSERT_TRUE(button->isHeldLook());
    Application::shared().resignActive();
    EXPECT_EQ(probe.actions.last(), 4);
    EXPECT_FALSE(button->isHeldLook());
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, recordCentre());
    // The five are 2, 3, 4 from above and 3, 4 from the cancelled hold.
    EXPECT_EQ(probe.actions.size(), 5); // the cancelled touch's release is not a tap
    Application::shared().becomeActive();

    // Half the ring: green on the right half, none on the left.
    view->showConfirmView(false);
    button->setCurrentProgress(0.5);
    EXPECT_NEAR(button->ringRadius(), 35.25, 1e-9);
    const QImage shot = button->grab().toImage();
    // Both samples lie 35 pixels from the middle at 37, close to the ring radius of 35.25, so they
    // hit the band itself.
    const QColor right = shot.pixelColor(74 - 2, 37);
    const QColor left = shot.pixelColor(2, 37);
    EXPECT_GT(right.green(), 150);
    EXPECT_LT(right.red(), 60);
    EXPECT_GT(left.red(), 180); // the grey band
}

TEST_F(CameraViewsTest, TheFocusMarkStaysOneSecondWhereItWasFirstTapped)
{
    QTest::mouseClick(view->gestureView(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 300));
    ASSERT_EQ(probe.focus.size(), 1);
    EXPECT_EQ(probe.focus[0], QPointF(100, 300));
    // A tap is only reported to the delegate. The mark appears when it is asked for, which the
    // test does here in the delegate's place.
    view->showFocusImageAtPoint(QPointF(100, 300));
    EXPECT_TRUE(view->isShowFocus());
    // The mark is 65 wide and centred on the tap: 100 - 32.5 = 67.5, which lands on 68.
    EXPECT_EQ(view->focusImageView()->frame(), QRect(68, 268, 65, 65));
    EXPECT_EQ(view->focusImageView()->alpha(), 1.0);
    view->showFocusImageAtPoint(QPointF(250, 500)); // within the second: the mark stays
    EXPECT_EQ(view->focusImageView()->frame().center(), QPoint(100, 300));
    Clock::advance(0.5);
    EXPECT_FALSE(view->isShowFocus());
    EXPECT_EQ(view->focusImageView()->alpha(), 0.0);
    view->showFocusImageAtPoint(QPointF(250, 500));
    EXPECT_EQ(view->focusImageView()->frame().center(), QPoint(250, 500));
}

TEST_F(CameraViewsTest, ControlsLayoutForBothProfiles)
{
    EXPECT_EQ(view->swapBtn()->frame(), QRect(375 - 49, 44, 44, 44));
    // The button's middle is level with that of the record button, 50 + 37 above the bottom edge;
    // half its own height of 40 gives the last 20.
    EXPECT_EQ(view->backBtn()->frame(), QRect(56, 812 - 50 - 37 - 20, 40, 40)); // 55.75 on screen
    EXPECT_EQ(view->tipLabel()->text(), "轻触拍照，按住摄像");
    // QRect::bottom() is the last row inside the rectangle, hence the 1 added here and to right()
    // below.
    EXPECT_EQ(view->tipLabel()->frame().bottom() + 1, 812 - 50 - 74 - 25);
    Screen::setProfile(Screen::Profile::Classic);
    view->resize(375, 667);
    // The profile changes after the view was built, so the layout is run again to pick up the new
    // top margin.
    view->layoutSubviews();
    EXPECT_EQ(view->swapBtn()->frame().top(), 20);
    view->showConfirmView(true);
    EXPECT_FALSE(view->revokeBtn()->isHidden());
    EXPECT_EQ(view->revokeBtn()->frame().left(), 40);
    EXPECT_EQ(view->confirmBtn()->frame().right() + 1, 375 - 40);
    EXPECT_TRUE(view->tipLabel()->isHidden());
    view->cameraImageRotateToOrientation(4);
    EXPECT_NEAR(view->cameraIconRotation(), -M_PI / 2, 1e-9);
}

TEST(VideoPreviewLayout, TheLayerTakesTheMoviesShapeInMultiplesOfSixteen)
{
    resetPlatform();
    const QString folder = QVFileManagerHelper::videoDirectoryPathOfCurrentUser();
    struct Case {
        QString name;
        QTransform transform;
        QSizeF resolution;
        // The sides are 24, 42 and 13 times 16. The layer is centred in height: (667 - 672) / 2 =
        // -2.5. It is 9 wider than the view, and that excess falls off the right edge, or off the
        // left when upside down.
        QRectF layer;
        // Set only for the three-quarter turn; a half turn leaves the movie lying down and does
        // not count.
        bool upsideDown;
    } cases[] = {
        {"upright.mp4", Transforms::rotateHalfPi(), {752, 1344}, {0, -2.5, 384, 672}, false},
        {"upsidedown.mp4", Transforms::rotateThreeHalfPi(), {752, 1344}, {-9, -2.5, 384, 672}, true},
        {"turned.mp4", Transforms::rotatePi(), {1344, 752}, {0, (667 - 208) / 2.0, 384, 208}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = QDir(folder).filePath(c.name);
        ASSERT_TRUE(writeMovie(path, 0.2, 2, 1344, 752, c.transform));
        KXVideoPreviewView view;
        view.resize(375, 667);
        view.setVideoURL(QUrl::fromLocalFile(path));
        view.layoutSubviews();
        EXPECT_EQ(view.currentAssetResolution(), c.resolution);
        EXPECT_EQ(view.isUpsideDown(), c.upsideDown);
        EXPECT_EQ(view.layerFrame(), c.layer);
    }
}

TEST(VideoPreviewPlayback, LoopsAndPausesWithTheApplication)
{
    resetPlatform();
    const QString path = QDir(QVFileManagerHelper::videoDirectoryPathOfCurrentUser()).filePath("loop.mp4");
    ASSERT_TRUE(writeMovie(path, 0.2, 6, 320, 240));
    KXVideoPreviewView view;
    view.resize(375, 667);
    view.setVideoURL(QUrl::fromLocalFile(path));
    view.startPlay();
    Player *player = view.player();
    Clock::advance(0.5); // past the end: back to the start, still playing
    // The movie has six frames, so a higher count is possible only if it started again.
    EXPECT_GT(player->framesShown(), 6);
    EXPECT_GT(player->rate(), 0);
    Application::shared().resignActive();
    EXPECT_EQ(player->rate(), 0);
    EXPECT_TRUE(view.isPlayingBeforResignActive());
    Application::shared().becomeActive();
    // Playing resumes through the event loop, so the rate is waited for, not read at once.
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return player->rate() > 0; }));
    // Paused by the user: the trip away does not resume it.
    view.stopPlay();
    Application::shared().resignActive();
    Application::shared().becomeActive();
    // Gives a queued resume the chance to run; without this the check could pass too early.
    vesmar::test::pumpEvents();
    EXPECT_EQ(player->rate(), 0);
}

} // namespace
