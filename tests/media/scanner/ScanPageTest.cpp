/*
 * Runs WPScanController inside a navigation stack with a simulated camera and checks what the page
 * reads, shows and hides. A test builds a PageHarness first, because that resets the platform,
 * then arranges the camera, and pushes a page. Codes travel from the scene through the page's
 * scanner to the scanned handle, while brightness reaches the page through its scanner delegate
 * method. Time moves in simulated frames, so a test has to advance them before a result can
 * arrive.
 */
#include "ScannerTestSupport.h"

#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "sdk/OutsideApps.h"
#include "ui/QVCustomNavigationView.h"

#include <QTest>

using namespace platform;
using namespace scannertest;

namespace {

// The last digit is the EAN-13 check digit, without which a reader rejects the code. The digits in
// odd places sum to 26 and those in even places to 34, so 26 + 3 * 34 = 128, and 2 completes it to
// 130.
const QString kEan = QStringLiteral("6901234567892");

// Frames until the condition holds or the frames run out.
bool scanFor(WPScanner *s, const std::function<bool()> &cond, int maxFrames = 40)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (cond())
            return true;
        frames(s, 1);
    }
    // The loop tests before each frame, so the outcome of the last frame is seen only by this
    // extra check.
    return cond();
}

// Eight pages are built, four types by two cards. Type 0 reads QR, type 1 reads EAN-13 and type 2
// reads both; 7 stands for a value beyond those and must also read both.
TEST(ScanPage, CodeTypesByScanCodeType)
{
    struct Case {
        WPScanCodeType type;
        bool qr, ean;
    };
    const QImage qr = CodeScene::qrCard(QStringLiteral("QR-TEXT"));
    const QImage ean = CodeScene::barcodeCard(AVMetadataObjectTypeEAN13Code, kEan);
    for (const auto &c : QList<Case>{{0, true, false}, {1, false, true}, {2, true, true}, {7, true, true}}) {
        for (bool showQr : {true, false}) {
            PageHarness h;
            auto *page = new WPScanController;
            page->setScanCodeType(c.type);
            showCard(showQr ? qr : ean, {0.5, 0.5}, showQr ? 0.4 : 0.6);
            h.push(page);
            QStringList got;
            // The handle is set after the page has appeared; the next test covers the opposite
            // order.
            page->setScannedHandle([&](const QString &t) { got.append(t); });
            ASSERT_TRUE(h.running()) << c.type;
            EXPECT_EQ(page->scanner()->metadataOutput()->metadataObjectTypes(), page->metadataObjectTypes());
            const bool expected = showQr ? c.qr : c.ean;
            // A code that should be read ends the wait early, so 60 is just an upper limit. That a
            // code is not read can be shown only by letting all the frames pass, hence the shorter
            // 20.
            scanFor(
                page->scanner(), [&] { return !got.isEmpty(); }, expected ? 60 : 20);
            // Comparing the whole list also fails when the same code is handed over twice.
            EXPECT_EQ(got, expected ? QStringList{showQr ? QStringLiteral("QR-TEXT") : kEan} : QStringList())
                << "type " << c.type << (showQr ? " QR" : " EAN-13");
        }
    }
}

TEST(ScanPage, AHandleSetBeforeTheViewLoadedReachesTheEngine)
{
    PageHarness h;
    auto *page = new WPScanController;
    QStringList got;
    page->setScannedHandle([&](const QString &t) { got.append(t); });
    showCard(CodeScene::qrCard(QStringLiteral("early")));
    h.push(page);
    ASSERT_TRUE(h.running());
    EXPECT_TRUE(scanFor(
        page->scanner(), [&] { return !got.isEmpty(); }, 60));
    EXPECT_EQ(got, QStringList{QStringLiteral("early")});
}

// The setup has already failed by the time the page appears, so the alert has to come from the
// state found on appearing and not from a later change.
TEST(ScanPage, CameraAlertsOnAppearing)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QString title;
        QString message;
        bool opensSettings;
    };
    const QString disabled =
        QStringLiteral("请在iPhone的\"设置-隐私-相机\"中允许%1访问你的相机").arg(Bundle::displayName());
    const QList<Case> cases = {
        {"denied",
         [] { CaptureDevice::setAuthorizationStatus(MediaType::Video, AuthorizationStatus::Denied); },
         QStringLiteral("相机被禁用"), disabled, true},
        {"no camera", [] { CaptureDevice::setDevices({}); }, QStringLiteral("无法捕获图像"), QString(),
         false},
    };
    for (const auto &c : cases) {
        PageHarness h;
        // This has to follow the harness, which resets the devices, and precede the page, whose
        // scanner looks at the camera during its setup.
        c.arrange();
        auto *page = new WPScanController;
        page->loadViewIfNeeded();
        // Lets the setup reach its failure while the page is loaded but not yet pushed.
        settle(page->scanner());
        h.push(page);
        auto *alert = qobject_cast<AlertController *>(page->presentedViewController());
        ASSERT_NE(alert, nullptr) << c.name;
        EXPECT_EQ(alert->title(), c.title) << c.name;
        EXPECT_EQ(alert->message(), c.message) << c.name;
        ASSERT_EQ(alert->actions().size(), 1);
        EXPECT_EQ(alert->actions().first()->title(), QStringLiteral("确定"));
        // The list of opened addresses is shared and may hold entries from earlier cases, so the
        // check is on its growth.
        const int opened = sdk::OutsideApps::shared().openedUrls().size();
        alert->tapAction(0);
        vesmar::test::pumpEvents();
        if (c.opensSettings) {
            ASSERT_EQ(sdk::OutsideApps::shared().openedUrls().size(), opened + 1);
            EXPECT_EQ(sdk::OutsideApps::shared().openedUrls().last(), QUrl("app-settings:"));
        } else {
            EXPECT_EQ(sdk::OutsideApps::shared().openedUrls().size(), opened);
        }
    }
}

TEST(ScanPage, IdleTimerAndStatusBarWhileShown)
{
    PageHarness h;
    auto &app = Application::shared();
    // The application object is shared by the tests, so both values are set to a known start
    // before the page changes them.
    app.setIdleTimerDisabled(false);
    app.setStatusBarStyle(0);
    auto *page = h.push(new WPScanController);
    EXPECT_TRUE(app.isIdleTimerDisabled());
    EXPECT_EQ(app.statusBarStyle(), 1);
    EXPECT_TRUE(h.nav->isNavigationBarHidden());
    ASSERT_TRUE(h.running());
    // Covering the page leaves it in the stack, so it still exists and its scanner can be asked
    // for its status below.
    h.nav->pushViewController(new ViewController, false);
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return !page->isVisible(); }));
    EXPECT_FALSE(app.isIdleTimerDisabled());
    EXPECT_EQ(app.statusBarStyle(), 0);
    EXPECT_EQ(page->scanner()->status(), WPScannerStatusStopped);
}

// The readings -1.0 and -0.5 bring up the button and its label, and 0.0 does not. A stopped page
// must react to darkness as a running one does.
TEST(ScanPage, TapToLightInTheDark)
{
    struct Case {
        const char *name;
        bool stopFirst;
        double brightness;
        bool shown;
    };
    const QList<Case> cases = {
        {"running, dark", false, -1.0, true},
        {"stopped, dark", true, -0.5, true},
        {"running, light", false, 0.0, false},
    };
    for (const auto &c : cases) {
        PageHarness h;
        auto *page = h.push(new WPScanController);
        ASSERT_TRUE(h.running());
        if (c.stopFirst)
            page->stopScanning();
        // A running page gets the reading by way of camera frames. For a stopped page the delegate
        // method is called directly with the same value.
        backCamera()->setSceneBrightness(c.brightness);
        if (!c.stopFirst)
            frames(page->scanner(), 3);
        else
            page->scannerDidCaptureBrightnessSensitive(page->scanner(), c.brightness);
        EXPECT_EQ(!page->flashButton()->isHidden(), c.shown) << c.name;
        EXPECT_EQ(!page->flashTipLabel()->isHidden(), c.shown) << c.name;
        EXPECT_EQ(page->flashTipLabel()->text(), QStringLiteral("轻触照亮"));
    }
    // Torch on: the label says how to turn it off and light does not hide it.
    PageHarness h;
    auto *page = h.push(new WPScanController);
    ASSERT_TRUE(h.running());
    page->scannerDidCaptureBrightnessSensitive(page->scanner(), -2);
    ASSERT_TRUE(vesmar::test::tap(page->flashButton()));
    EXPECT_EQ(backCamera()->torchMode(), TorchMode::On);
    EXPECT_EQ(page->flashTipLabel()->text(), QStringLiteral("轻触关闭"));
    // The same bright reading is given twice: with the torch on it must leave the button in place,
    // and after the torch is off it must hide it.
    page->scannerDidCaptureBrightnessSensitive(page->scanner(), 3);
    EXPECT_FALSE(page->flashButton()->isHidden());
    ASSERT_TRUE(vesmar::test::tap(page->flashButton()));
    EXPECT_EQ(backCamera()->torchMode(), TorchMode::Off);
    EXPECT_EQ(page->flashTipLabel()->text(), QStringLiteral("轻触照亮"));
    page->scannerDidCaptureBrightnessSensitive(page->scanner(), 3);
    EXPECT_TRUE(page->flashButton()->isHidden());
    // Not running yet (status 3): nothing shows.
    page->stopScanning();
    // This page is loaded but never pushed, so its scanner exists without having been started.
    WPScanController idle;
    idle.loadViewIfNeeded();
    idle.scannerDidCaptureBrightnessSensitive(idle.scanner(), -3);
    EXPECT_TRUE(idle.flashButton()->isHidden());
    // Finishes the queued setup while the page still exists, since it is destroyed at the end of
    // this scope.
    settle(idle.scanner());
}

} // namespace
