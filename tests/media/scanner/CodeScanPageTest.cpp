/*
 * Tests the code scanning page from the camera picture to the reported text, together with its
 * overlay, torch button, ways of closing and alerts. CodePage joins a page harness, the page and a
 * list that its observer fills; a test arranges the scene and then calls show. Scanning moves on
 * through frames, which scanFor repeats until a condition holds. The last suite saves pictures of
 * the pages for two screen profiles.
 */
#include "ScannerTestSupport.h"

#include "platform/Application.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/QVCustomNavigationView.h"

#include <QFileInfo>
#include <QTest>

using namespace platform;
using namespace scannertest;

namespace {

// Checks before each frame, so no frame is spent once the condition holds, and once more after the
// last. The limit is a number of frames, not a time.
bool scanFor(WPScanner *s, const std::function<bool()> &cond, int maxFrames = 60)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (cond())
            return true;
        frames(s, 1);
    }
    return cond();
}

// Builds the page without showing it, so that a test can still change the scene, the code types or
// the observer before the camera starts in show.
struct CodePage {
    explicit CodePage(Screen::Profile profile = Screen::Profile::Classic) : h(profile)
    {
        page = new QVCodeScanController;
        page->setDidFinishScanObserver([this](const QString &t) { results.append(t); });
    }
    void show()
    {
        h.push(page.data());
        ASSERT_TRUE(h.running());
    }
    PageHarness h;
    // Reads null once the page is deleted, whereas a plain pointer would dangle after the page
    // closes.
    QPointer<QVCodeScanController> page;
    QStringList results;
};

TEST(CodeScanPage, AGeneratedQrReachesDidFinishScanExactly)
{
    // Mixes Chinese, a check mark and URL characters, so that any loss in encoding or decoding
    // changes the result.
    const QString text = QStringLiteral("扫一扫：场馆 VESMAR-场地07 ✓ https://example.invalid/?a=1&b=二");
    CodePage p(Screen::Profile::Notched);
    showCard(CodeScene::qrCard(text, 6), {0.48, 0.52}, 0.55, 8);
    p.show();
    ASSERT_TRUE(scanFor(p.page->scanner(), [&] { return !p.results.isEmpty(); }));
    // Comparing the whole list also proves that the code was reported once, though the card may
    // stay in view for several frames.
    EXPECT_EQ(p.results, QStringList{text});
    // Stopped, still open; the text opened nothing.
    EXPECT_EQ(p.page->scanner()->status(), WPScannerStatusStopped);
    EXPECT_EQ(p.h.nav->topViewController(), p.page.data());
    EXPECT_EQ(p.page->presentedViewController(), nullptr);
}

TEST(CodeScanPage, FrameLineAndACodeAtTheRimOfTheVisibleFrame)
{
    CodePage p;
    auto *overlay = p.page->preivewView();
    // An inset of 40 on the 375-point screen leaves 375 - 80 = 295, and the square is centred at
    // (667 - 295) / 2 = 186.
    EXPECT_EQ(overlay->scanCrop(), QRectF(40, 186, 295, 295));
    // A card just inside the top edge of the frame: outside the 60-point margin's rect.
    showCard(CodeScene::qrCard(QStringLiteral("rim"), 4), {0.5, 0.345}, 0.22);
    p.show();
    auto line =
        std::dynamic_pointer_cast<WPScanningLineAnimation>(overlay->configuration()->scanningAnimationItem);
    ASSERT_TRUE(line && line->lineView());
    // The page's line spans the full frame, unlike a line made by the animation itself, which
    // stays 2 points short on each side.
    EXPECT_EQ(line->lineView()->width(), 295);
    EXPECT_EQ(line->lineView()->objectName(), QStringLiteral("scanLineView"));
    ASSERT_TRUE(line->animationForKey(kScanPostionKeyframeValueAnimation));
    EXPECT_DOUBLE_EQ(line->animationForKey(kScanPostionKeyframeValueAnimation)->cycleSeconds(), 2.0);
    const QRectF roi = p.page->scanner()->metadataOutput()->rectOfInterest();
    EXPECT_NEAR(roi.x(), overlay->getRectOfInterest().x(), 1e-9);
    // x runs down the screen here. The 40-point inset starts at about 186 / 667 = 0.279, while a
    // 60-point inset would start at 206 / 667 = 0.309, so the limit of 0.3 tells them apart.
    EXPECT_LT(roi.x(), 0.3);
    ASSERT_TRUE(scanFor(p.page->scanner(), [&] { return !p.results.isEmpty(); }));
    EXPECT_EQ(p.results, QStringList{QStringLiteral("rim")});
}

TEST(CodeScanPage, SwipeBackAndTheRightActionCloseAlike)
{
    // 0 drags down the page, 1 taps the back button, 2 calls the right button's handler directly.
    // All three must end with the root page on top.
    for (int way = 0; way < 3; ++way) {
        CodePage p;
        p.show();
        auto *page = p.page.data();
        if (way == 0) {
            QWidget *v = page->view();
            QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, QPoint(180, 300));
            // A move between press and release makes this a drag: 160 points down in all, with
            // only 4 sideways.
            QTest::mouseMove(v, QPoint(182, 380));
            QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, QPoint(184, 460));
        } else if (way == 1) {
            ASSERT_TRUE(vesmar::test::tap(page->navigationView()->backBtn()));
        } else {
            page->navRightBtnClick();
        }
        ASSERT_TRUE(vesmar::test::pumpUntil([&] { return p.h.nav->topViewController() == p.h.root; })) << way;
    }
}

TEST(CodeScanPage, TheTorchButtonAndTheBackground)
{
    CodePage p;
    p.show();
    auto *btn = p.page->lightBtn();
    EXPECT_EQ(btn->title(), QStringLiteral("手电筒"));
    EXPECT_EQ(btn->size(), QSize(71, 80));
    ASSERT_TRUE(vesmar::test::tap(btn));
    EXPECT_TRUE(btn->isSelected());
    EXPECT_EQ(backCamera()->torchMode(), TorchMode::On);
    // Going to the background has to put out both the lamp and the button's selected look, or the
    // two would disagree on return.
    Application::shared().enterBackground();
    vesmar::test::pumpEvents();
    EXPECT_FALSE(btn->isSelected());
    EXPECT_EQ(backCamera()->torchMode(), TorchMode::Off);
    Application::shared().enterForeground();
    Application::shared().becomeActive();
    // The base tap-to-light never shows here.
    backCamera()->setSceneBrightness(-3);
    // The screenshot test's base page offers its light tip at a brightness of -2, so -3 with
    // several frames would bring it up here too if this page allowed it.
    frames(p.page->scanner(), 3);
    EXPECT_TRUE(p.page->flashButton()->isHidden());
}

TEST(CodeScanPage, ASecondCodeWaitsUntilThePageAppearsAgain)
{
    CodePage p;
    showCard(CodeScene::qrCard(QStringLiteral("one")));
    p.show();
    ASSERT_TRUE(scanFor(p.page->scanner(), [&] { return !p.results.isEmpty(); }));
    showCard(CodeScene::qrCard(QStringLiteral("two")));
    // Gives the stopped scanner 15 frames in which a wrong second report could appear.
    frames(p.page->scanner(), 15);
    EXPECT_EQ(p.results, QStringList{QStringLiteral("one")});
    // Covering the page and uncovering it again makes it disappear and appear without being
    // rebuilt, and that restarts the scan.
    p.h.nav->pushViewController(new ViewController, false);
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return !p.page->isVisible(); }));
    p.h.nav->popViewController(false);
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return p.page->isVisible(); }));
    ASSERT_TRUE(scanFor(p.page->scanner(), [&] { return p.results.size() == 2; }));
    EXPECT_EQ(p.results.last(), QStringLiteral("two"));
}

// ---- screenshots

void shoot(QWidget *w, const QString &name)
{
    // Paints at once instead of waiting for a paint event, so the picture shows the current state.
    w->repaint();
    const QString path = vesmar::test::saveScreenshot(w, name);
    EXPECT_TRUE(QFileInfo::exists(path)) << name.toStdString();
}

class ScannerScreenshots : public ::testing::TestWithParam<Screen::Profile> {};

TEST_P(ScannerScreenshots, EveryLookOfThePages)
{
    // Only Classic gets a suffix, which keeps the pictures of the two profiles from overwriting
    // each other.
    const QString suffix = GetParam() == Screen::Profile::Classic ? QStringLiteral("-classic") : QString();
    {
        CodePage p(GetParam());
        p.page->setDidFinishScanObserver({});
        // Keep the scan running for the picture: a code the page does not decode.
        p.page->setMetadataObjectTypes({AVMetadataObjectTypeDataMatrixCode});
        showCard(CodeScene::qrCard(QStringLiteral("VESMAR 场地 07")), {0.5, 0.5}, 0.5, -6);
        p.show();
        frames(p.page->scanner(), 2);
        shoot(&p.h.window, QStringLiteral("scanner-code") + suffix);
        ASSERT_TRUE(vesmar::test::tap(p.page->lightBtn()));
        frames(p.page->scanner(), 1);
        shoot(&p.h.window, QStringLiteral("scanner-torch") + suffix);
    }
    for (int which = 0; which < 2; ++which) {
        PageHarness h(GetParam());
        // Set before the page is made, so that it meets the missing permission or the missing
        // camera from the start.
        if (which == 0)
            CaptureDevice::setAuthorizationStatus(MediaType::Video, AuthorizationStatus::Denied);
        else
            CaptureDevice::setDevices({});
        auto *page = new QVCodeScanController;
        settle(page->scanner());
        h.push(page);
        // The alert comes up some time after the push, and a picture taken earlier would miss it.
        ASSERT_TRUE(vesmar::test::pumpUntil([&] { return page->presentedViewController() != nullptr; }));
        vesmar::test::pumpEvents();
        shoot(&h.window,
              QString::fromLatin1(which == 0 ? "scanner-alert-disabled" : "scanner-alert-nocamera") + suffix);
    }
    {
        PageHarness h(GetParam());
        // The base page, not the derived one, because only here may the light tip show in the
        // dark.
        auto *page = new WPScanController;
        page->setMetadataObjectTypes({AVMetadataObjectTypeDataMatrixCode});
        backCamera()->setScene(CodeScene::frameWithCard(QImage()));
        backCamera()->setSceneBrightness(-2.0);
        h.push(page);
        ASSERT_TRUE(h.running());
        frames(page->scanner(), 3);
        EXPECT_FALSE(page->flashTipLabel()->isHidden());
        shoot(&h.window, QStringLiteral("scanner-dark") + suffix);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, ScannerScreenshots,
                         ::testing::Values(Screen::Profile::Notched, Screen::Profile::Classic));

} // namespace
