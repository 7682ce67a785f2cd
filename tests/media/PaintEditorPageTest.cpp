/*
 * Runs the whole editor page in a real window: a host screen pushes KXPaintMainController, taps
 * and drags go to its buttons and canvas, and the tests read back button states, the current
 * brush, the alert and the image handed over. Each test opens the page first, which sets the
 * pointers the helpers use, and settles after an action so that animations and queued events are
 * finished. Tools, colours and widths meet in the canvas's brush, while the undo button follows
 * the canvas's history. The suite runs once for each of two screen profiles.
 */
#include "media/paint/KXBaseBrust.h"
#include "media/paint/KXEraserBrust.h"
#include "media/paint/KXPaintBtn.h"
#include "media/paint/KXPaintControllerView.h"
#include "media/paint/KXPaintImageManager.h"
#include "media/paint/KXPaintMainController.h"
#include "media/paint/KXPaintScrollView.h"
#include "media/paint/KXPaintView.h"
#include "platform/Clock.h"
#include "platform/Screen.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/Ui.h"
#include "tests/media/PaintTestSupport.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

using painttest::near;
using painttest::pixelAt;
using vesmar::test::findByName;
using vesmar::test::tap;

const QColor kRed = QColor::fromRgbF(227 / 255.0f, 0, 0);

// A host screen that opens the editor as the picker's hand-off does and keeps what it sends.
class PaintEditorPage : public ::testing::TestWithParam<platform::Screen::Profile> {
protected:
    void SetUp() override
    {
        // Set before the window and pages are built, since their layout depends on the screen's
        // size and insets.
        platform::Screen::setProfile(GetParam());
        window = std::make_unique<platform::Window>();
        host = new platform::ViewController;
        // The host is the root, so popping the editor leaves it on top; the tests take that as the
        // sign that the page was left.
        nav = new platform::NavigationController(host);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        settle();
    }
    void TearDown() override
    {
        // The window goes first, so its pages are torn down under the profile they were built for.
        // The notched profile is then restored for the tests that follow.
        window.reset();
        platform::Screen::setProfile(platform::Screen::Profile::Notched);
    }
    void settle()
    {
        // The test clock jumps a second ahead to bring animations to their end, and the pump then
        // delivers the events this has caused.
        platform::Clock::advance(1.0);
        vesmar::test::pumpEvents();
    }
    QString profileName() const
    {
        return GetParam() == platform::Screen::Profile::Notched ? QStringLiteral("notched")
                                                                : QStringLiteral("classic");
    }
    void shot(const QString &state)
    {
        settle();
        // The profile is part of the name, as in "paint-opened-notched", so the two runs do not
        // overwrite each other's pictures.
        vesmar::test::saveScreenshot(window.get(), QStringLiteral("paint-%1-%2").arg(state, profileName()));
    }

    void open(const QImage &picture)
    {
        page = new KXPaintMainController;
        page->setEditImage(picture);
        nav->pushViewController(page, true);
        page->didClickSendPaintedImageBlock = [this](const QImage &painted) { sent << painted; };
        settle();
        // A failed ASSERT leaves only this helper, not the test that called it; pageView and
        // canvas then stay null.
        ASSERT_EQ(nav->topViewController(), page.data());
        pageView = page->paintControllerView();
        canvas = pageView->paintingScrollView()->paintingView();
    }
    void openPhoto() { open(painttest::photoPicture(1200, 1600)); }
    platform::Button *button(const QString &name) { return findByName<platform::Button>(pageView, name); }
    KXPaintBtn *choice(const QString &name) { return findByName<KXPaintBtn>(pageView, name); }
    // A finger drag across the canvas, in canvas points.
    void drag(std::initializer_list<QPointF> points)
    {
        // Settling here means a test can check the history or the buttons right after a drag.
        painttest::dragOn(canvas, points);
        settle();
    }
    // A wavy stroke from left to right around height y.
    void strokeAcross(double y)
    {
        drag({{40, y},
              {60, y - 12},
              {90, y - 20},
              {120, y - 8},
              {150, y + 10},
              {180, y + 20},
              {210, y + 8},
              {240, y - 10},
              {270, y - 18},
              {300, y - 4}});
    }
    // Null when the page is gone, when it presents nothing or when what it presents is not an
    // alert, so one check covers all three.
    platform::AlertController *alert() const
    {
        return qobject_cast<platform::AlertController *>(page ? page->presentedViewController() : nullptr);
    }

    std::unique_ptr<platform::Window> window;
    platform::ViewController *host = nullptr;
    platform::NavigationController *nav = nullptr;
    // Clears itself when the page is destroyed, which is how the tests see that it went. pageView
    // and canvas are plain pointers and must not be used after the page has been left.
    QPointer<KXPaintMainController> page;
    KXPaintControllerView *pageView = nullptr;
    KXPaintView *canvas = nullptr;
    QList<QImage> sent;
};

TEST_P(PaintEditorPage, OpensFullScreenWithThePencilChosenAndTheBarsAway)
{
    openPhoto();
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    EXPECT_TRUE(nav->prefersStatusBarHidden());
    EXPECT_TRUE(page->interactivePopDisabled());
    EXPECT_EQ(pageView->geometry(), QRect(QPoint(0, 0), platform::Screen::size().toSize()));

    auto pencil = std::dynamic_pointer_cast<KXPencilBrust>(canvas->paintBrush());
    ASSERT_TRUE(pencil);
    // The eraser derives from the pencil and would pass the cast above, so it is ruled out
    // separately.
    EXPECT_FALSE(std::dynamic_pointer_cast<KXEraserBrust>(pencil));
    EXPECT_EQ(pencil->lineWidth(), 6);
    EXPECT_EQ(pencil->lineColor(), kRed);
    // A disabled tool button marks the current choice, here the brush menu and, below, the pencil.
    // The undo button is disabled for another reason: there is nothing to undo yet.
    EXPECT_FALSE(button(QStringLiteral("brustBtn"))->isEnabled());
    EXPECT_FALSE(button(QStringLiteral("undoBtn"))->isEnabled());
    EXPECT_TRUE(button(QStringLiteral("eraserBtn"))->isEnabled());
    EXPECT_FALSE(button(QStringLiteral("paintBtn"))->isEnabled());
    EXPECT_TRUE(pageView->colorBgView()->isHidden());
    EXPECT_FALSE(pageView->brustScrollView()->isHidden());
    shot(QStringLiteral("opened"));

    // A drag from the left edge paints; it does not go back.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(2, 200));
    QTest::mouseMove(canvas, QPoint(100, 203));
    QTest::mouseMove(canvas, QPoint(200, 205));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(200, 205));
    settle();
    // The press began 2 points from the left edge, where a swipe would otherwise go back; the page
    // must still be on top and the stroke stored.
    EXPECT_EQ(nav->topViewController(), page.data());
    EXPECT_TRUE(canvas->canUndo());

    // Leaving brings the host's bar back.
    tap(button(QStringLiteral("cancelBtn")));
    settle();
    // The alert comes up because the drag above left a stroke that can be undone.
    ASSERT_TRUE(alert());
    alert()->tapAction(1);
    settle();
    EXPECT_EQ(nav->topViewController(), host);
    EXPECT_FALSE(nav->navigationBar()->isHidden());
}

TEST_P(PaintEditorPage, LayoutOfTheMenusOnThisPhone)
{
    openPhoto();
    const double H = platform::Screen::height();
    const double inset = GetParam() == platform::Screen::Profile::Notched ? 34 : 0;
    EXPECT_EQ(KXPaintControllerView::bottomInset(), inset);
    // The toolbar grows by the inset, so its buttons keep their 50 points above the unsafe strip
    // at the bottom.
    EXPECT_EQ(pageView->toolbarView()->geometry(), QRect(0, int(H - 50 - inset), 375, int(50 + inset)));
    EXPECT_EQ(pageView->brustScrollView()->geometry(), QRect(0, int(H - 100 - inset), 375, 50));
    // The colour panel and the brush menu both stand on the toolbar's top edge, at H - 50 - inset.
    // The panel is twice as high and takes the menu's place when open.
    EXPECT_EQ(pageView->colorBgView()->geometry(), QRect(0, int(H - 150 - inset), 375, 100));
    // The inset is not subtracted here, so on the notched profile the scroll view reaches 34
    // points below the top of the brush menu.
    EXPECT_EQ(pageView->paintingScrollView()->geometry(), QRect(0, 0, 375, int(H - 100)));
    EXPECT_EQ(button(QStringLiteral("cancelBtn"))->geometry(), QRect(15, 9, 69, 31));
    EXPECT_EQ(button(QStringLiteral("sendBtn"))->geometry(), QRect(375 - 84, 9, 69, 31));
    EXPECT_EQ(button(QStringLiteral("brustBtn"))->geometry(), QRect(126, 5, 40, 40)); // x 125.5
    EXPECT_EQ(button(QStringLiteral("colorBtn"))->geometry(), QRect(210, 5, 40, 40)); // x 209.5
    // On a 375-point screen the brush menu's entries sit at x 30, 167.5 and 305.
    const double xs[] = {30, 167.5, 305};
    const QString names[] = {QStringLiteral("undoBtn"), QStringLiteral("eraserBtn"),
                             QStringLiteral("paintBtn")};
    for (int i = 0; i < 3; ++i) {
        // The computed frame keeps its fraction while a widget's position is whole, so 167.5 is
        // compared as it is here and as 168 on the button.
        EXPECT_EQ(KXPaintControllerView::brustMenuButtonFrame(i), QRectF(xs[i], 5, 40, 40));
        EXPECT_EQ(button(names[i])->x(), qRound(xs[i]));
        EXPECT_EQ(button(names[i])->tag(), 1000 + i);
    }
    for (int i = 0; i < 6; ++i) {
        KXPaintBtn *c = choice(QStringLiteral("colorValueBtn%1").arg(i));
        KXPaintBtn *s = choice(QStringLiteral("sizeValueBtn%1").arg(i));
        // Six circles of 30 with gaps of 32: the last starts at 18 + 62 · 5 = 328 and ends at 358
        // of 375.
        EXPECT_EQ(c->geometry(), QRect(18 + 62 * i, 10, 30, 30));
        EXPECT_EQ(c->tag(), 100 + i);
        // The widths run 6, 9, 12, 15, 18, 21.
        EXPECT_EQ(s->brustWidth(), 6 + 3 * i);
    }
}

TEST_P(PaintEditorPage, CancelAsksOnlyWhileThereIsSomethingToUndo)
{
    openPhoto();
    strokeAcross(150);
    ASSERT_TRUE(canvas->canUndo());
    tap(button(QStringLiteral("cancelBtn")));
    settle();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), KXPaintMainController::kCancelAlertTitle);
    EXPECT_TRUE(alert()->message().isEmpty());
    // Asserted, not expected, because the next lines index into the list.
    ASSERT_EQ(alert()->actions().size(), 2);
    EXPECT_EQ(alert()->actions()[0]->title(), QStringLiteral("取消"));
    EXPECT_EQ(alert()->actions()[1]->title(), QStringLiteral("退出"));
    shot(QStringLiteral("cancel-alert"));

    // "取消" keeps the page and its strokes.
    alert()->tapAction(0);
    settle();
    EXPECT_FALSE(alert());
    EXPECT_EQ(nav->topViewController(), page.data());
    EXPECT_TRUE(canvas->canUndo());

    // Undone back to nothing: cancel leaves without asking.
    tap(button(QStringLiteral("undoBtn")));
    // A stroke that was drawn and undone no longer counts: the question depends on what can be
    // undone now, not on whether anything was ever painted.
    EXPECT_FALSE(canvas->canUndo());
    tap(button(QStringLiteral("cancelBtn")));
    settle();
    // The page may already be destroyed here, so the pointer is tested before it is used.
    EXPECT_FALSE(page && page->presentedViewController());
    EXPECT_EQ(nav->topViewController(), host);
}

TEST_P(PaintEditorPage, ExitInTheAlertLeavesAndTheHistoryGoesWithThePage)
{
    openPhoto();
    strokeAcross(150);
    tap(button(QStringLiteral("cancelBtn")));
    settle();
    ASSERT_TRUE(alert());
    alert()->tapAction(1);
    settle();
    EXPECT_EQ(nav->topViewController(), host);
    EXPECT_FALSE(page); // popped and gone
    // Asked of the shared manager, since the canvas has gone with the page.
    EXPECT_FALSE(KXPaintImageManager::sharedImageManger().canRedo());
    EXPECT_FALSE(KXPaintImageManager::sharedImageManger().canUndo());
}

TEST_P(PaintEditorPage, TheUndoButtonFollowsTheCanvas)
{
    openPhoto();
    platform::Button *undo = button(QStringLiteral("undoBtn"));
    EXPECT_FALSE(undo->isEnabled());
    strokeAcross(100);
    EXPECT_TRUE(undo->isEnabled());
    strokeAcross(200);
    shot(QStringLiteral("strokes"));
    tap(undo);
    // The first undo leaves one of the two strokes, so the button stays enabled; the second takes
    // the last one.
    EXPECT_TRUE(undo->isEnabled());
    tap(undo);
    EXPECT_FALSE(undo->isEnabled());
    // Redo lives on the canvas only; the button follows it too.
    canvas->redo();
    EXPECT_TRUE(undo->isEnabled());
}

TEST_P(PaintEditorPage, ToolsColoursAndWidths)
{
    openPhoto();
    // The colour button toggles between the colour panel and the brush menu.
    platform::Button *colorBtn = button(QStringLiteral("colorBtn"));
    tap(colorBtn);
    EXPECT_FALSE(pageView->colorBgView()->isHidden());
    EXPECT_TRUE(pageView->brustScrollView()->isHidden());
    EXPECT_TRUE(button(QStringLiteral("brustBtn"))->isEnabled());
    tap(choice(QStringLiteral("sizeValueBtn5"))); // 21
    // As with the tools, the chosen width is the disabled button, and the earlier choice must be
    // enabled again.
    EXPECT_FALSE(choice(QStringLiteral("sizeValueBtn5"))->isEnabled());
    EXPECT_TRUE(choice(QStringLiteral("sizeValueBtn0"))->isEnabled());
    EXPECT_EQ(canvas->paintBrush()->lineWidth(), 21);
    tap(choice(QStringLiteral("colorValueBtn1"))); // green
    EXPECT_EQ(canvas->paintBrush()->lineColor(), QColor::fromRgbF(0, 153 / 255.0f, 68 / 255.0f));
    // Equal cache keys mean the same image data, so the button's picture is identified without
    // comparing pixels.
    EXPECT_EQ(colorBtn->image(platform::ControlState::Normal).cacheKey(),
              platform::Image::named(QStringLiteral("涂鸦_颜色显示绿")).cacheKey());
    shot(QStringLiteral("color-panel"));
    tap(colorBtn);
    EXPECT_TRUE(pageView->colorBgView()->isHidden());
    EXPECT_FALSE(pageView->brustScrollView()->isHidden());
    shot(QStringLiteral("brush-menu"));

    // The eraser is 15 wide whatever width is chosen; a width chosen later applies to it.
    strokeAcross(180);
    tap(button(QStringLiteral("eraserBtn")));
    auto eraser = std::dynamic_pointer_cast<KXEraserBrust>(canvas->paintBrush());
    ASSERT_TRUE(eraser);
    EXPECT_EQ(eraser->lineWidth(), 15);
    EXPECT_FALSE(button(QStringLiteral("eraserBtn"))->isEnabled());
    EXPECT_TRUE(button(QStringLiteral("paintBtn"))->isEnabled());
    // At x 150 the wavy stroke passes through y 190, so this vertical drag cuts across it and the
    // erased image differs from the painted one.
    drag({{150, 150}, {150, 170}, {150, 190}, {150, 210}});
    // Kept to show below that choosing a colour while erasing changes no pixel.
    const QImage erased = canvas->getPaintedImage();
    shot(QStringLiteral("eraser"));
    tap(colorBtn);
    tap(choice(QStringLiteral("sizeValueBtn1"))); // 9
    // The eraser fetched earlier is still the canvas's brush, so the new width is seen on that
    // same object.
    EXPECT_EQ(eraser->lineWidth(), 9);
    // A colour chosen while erasing shows nowhere until the pencil is back.
    tap(choice(QStringLiteral("colorValueBtn3"))); // blue
    EXPECT_EQ(canvas->getPaintedImage(), erased);
    tap(colorBtn);
    tap(button(QStringLiteral("paintBtn")));
    auto pencil = canvas->paintBrush();
    EXPECT_FALSE(std::dynamic_pointer_cast<KXEraserBrust>(pencil));
    // The pencil takes the width and colour last chosen, both picked while the eraser was active,
    // and not the eraser's initial 15.
    EXPECT_EQ(pencil->lineWidth(), 9);
    EXPECT_EQ(pencil->lineColor(), QColor::fromRgbF(24 / 255.0f, 180 / 255.0f, 237 / 255.0f));
}

TEST_P(PaintEditorPage, PaintUndoRedoAndSendHandsOverTheStrokes)
{
    open(painttest::solidPicture(300, 400, Qt::white));
    // The picture is shown at its own size, so the drag's points are also the points tested in the
    // sent image.
    ASSERT_EQ(canvas->boundsSize(), QSizeF(300, 400));
    drag({{40, 100}, {100, 100}, {160, 100}, {220, 100}, {260, 100}});
    // Undoing and redoing first means the sent image is made from a stroke brought back from the
    // history, not from the one just drawn.
    tap(button(QStringLiteral("undoBtn")));
    canvas->redo();
    tap(button(QStringLiteral("sendBtn")));
    settle();
    ASSERT_EQ(sent.size(), 1);
    const QImage painted = sent.first();
    const double scale = platform::Screen::scale();
    // The image is sent in the screen's pixels: at scale 3 that is 900 x 1200.
    EXPECT_EQ(painted.size(), QSize(int(300 * scale), int(400 * scale)));
    EXPECT_TRUE(near(pixelAt(painted, {150, 100}), kRed));
    // 30 points below the stroke, far outside half its width of 3, the picture must be unchanged.
    EXPECT_TRUE(near(pixelAt(painted, {150, 130}), Qt::white));
    // The page stays; the opener closes it.
    EXPECT_EQ(nav->topViewController(), page.data());
}

// Runs each TEST_P above once on each profile, so expectations that depend on the screen are taken
// from GetParam() or platform::Screen.
INSTANTIATE_TEST_SUITE_P(Profiles, PaintEditorPage,
                         ::testing::Values(platform::Screen::Profile::Notched,
                                           platform::Screen::Profile::Classic),
                         [](const auto &info) {
                             // The returned text becomes part of the test's name, where it must be
                             // unique and may hold only letters, digits and underscores.
                             return info.param == platform::Screen::Profile::Notched ? "Notched" : "Classic";
                         });

} // namespace
