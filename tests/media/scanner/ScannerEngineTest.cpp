/*
 * Exercises WPScanner without a page, from camera permission and setup through scanning to the
 * stop after a result. The usual path is to reset the platform, build a scanner, wait until it is
 * ready, start it, and then advance frames or hand metadata objects straight to its callback. Work
 * runs on the session queue, the metadata queue and the main thread, so the tests settle all of
 * them before they read most results. The last test leaves the scanner out and checks the frame
 * decoder alone.
 */
#include "ScannerTestSupport.h"

#include <future>

using namespace platform;
using namespace scannertest;

namespace {

// Keeps the delegate reports in the order they arrive. A status report carries no value of its
// own, so the status is read from the scanner at the moment of the call.
class Recorder : public QObject, public WPScannerDelegate {
public:
    void scannerDidSessionStatusChanged(WPScanner *s) override { statuses.append(int(s->status())); }
    void scannerDidCaptureBrightnessSensitive(WPScanner *, double b) override { brightness.append(b); }
    void scannerDidAddMetadataOutputSucceed(WPScanner *s) override
    {
        if (!typesInReport.isEmpty())
            s->setMetadataObjectTypes(typesInReport);
    }
    QList<int> statuses;
    QList<double> brightness;
    // When filled, these types are set on the scanner from inside the report that the output was
    // added; when empty, the report changes nothing.
    QStringList typesInReport;
};

// The platform is reset before the scanner is made, because the scanner begins its setup by
// itself. The result handler writes into this object through the captured pointer.
struct Engine {
    Engine()
    {
        resetPlatform();
        scanner = std::make_unique<WPScanner>([this](const QString &t) { results.append(t); });
    }
    // The destructor body runs before the members go, so deliveries still queued find the results
    // list alive. Without it the list, declared last, would be destroyed ahead of the scanner.
    ~Engine() { settle(scanner.get()); }
    std::unique_ptr<WPScanner> scanner;
    QStringList results;
};

// Builds a metadata object by hand, so that a test can deliver it without a picture. The type
// follows the flag: a QR code when readable, a face when not.
MetadataObjectRef code(const QString &text, bool machineReadable = true)
{
    auto o = std::make_shared<MetadataObject>();
    o->type = machineReadable ? AVMetadataObjectTypeQRCode : AVMetadataObjectTypeFace;
    o->stringValue = text;
    o->machineReadable = machineReadable;
    return o;
}

// Follows one code the whole way from the picture to the handler. No types were set here, so the
// output ends up with the full set of 13.
TEST(ScannerEngine, AQrCodeInTheFrameReachesTheHandlerOnceAndStopsTheScan)
{
    Engine e;
    showCard(CodeScene::qrCard(QStringLiteral("VESMAR-0001")));
    ASSERT_TRUE(waitForStatus(e.scanner.get(), WPScannerStatusReady));
    EXPECT_EQ(e.scanner->metadataOutput()->metadataObjectTypes().size(), 13);
    e.scanner->startScanning();
    ASSERT_TRUE(vesmar::test::pumpUntil([&] {
        frames(e.scanner.get(), 1);
        return !e.results.isEmpty();
    }));
    EXPECT_EQ(e.results, QStringList{QStringLiteral("VESMAR-0001")});
    EXPECT_EQ(e.scanner->status(), WPScannerStatusStopped);
    // The card is still in view during these frames, so a scan that had not stopped would deliver
    // the text again.
    frames(e.scanner.get(), 5);
    EXPECT_EQ(e.results.size(), 1);
    EXPECT_FALSE(e.scanner->captureSession()->isRunning());
}

// Skips the decoding and calls the capture callback directly, which gives control over what one
// delivery holds and how closely two follow each other.
TEST(ScannerEngine, DeliveriesOnTheMetadataQueue)
{
    struct Case {
        const char *name;
        // Each inner list is one call of the callback. In the face case the face and the readable
        // X share a call, and nothing is reported, since just the first object counts.
        QList<QList<MetadataObjectRef>> deliveries;
        bool withHandler;
        QStringList expected;
        WPScannerStatus status;
    };
    const QList<Case> cases = {
        {"empty text ignored", {{code(QString())}}, true, {}, WPScannerStatusRunning},
        {"face first ignored", {{code(QString(), false), code("X")}}, true, {}, WPScannerStatusRunning},
        {"two codes: the first only",
         {{code("first")}, {code("second")}},
         true,
         {"first"},
         WPScannerStatusStopped},
        {"no handler still stops", {{code("x")}}, false, {}, WPScannerStatusStopped},
    };
    for (const auto &c : cases) {
        Engine e;
        // Replaces the handler installed by Engine with an empty one; a code must then still stop
        // the scan.
        if (!c.withHandler)
            e.scanner->setScanSuccessResult({});
        ASSERT_TRUE(waitForStatus(e.scanner.get(), WPScannerStatusReady)) << c.name;
        e.scanner->startScanning();
        settle(e.scanner.get());
        // The deliveries are queued with no settling in between, so the second code can already be
        // waiting when the first one stops the scan.
        for (const auto &d : c.deliveries)
            e.scanner->metadataObjectsQueue()->async(
                [&, d] { e.scanner->captureOutput(e.scanner->metadataOutput().get(), d, nullptr); });
        settle(e.scanner.get());
        EXPECT_EQ(e.results, c.expected) << c.name;
        EXPECT_EQ(e.scanner->status(), c.status) << c.name;
    }
}

TEST(ScannerEngine, OnlyTheRectOfInterestIsSearched)
{
    Engine e;
    ASSERT_TRUE(waitForStatus(e.scanner.get(), WPScannerStatusReady));
    // The top third of the upright picture is the sensor's left third.
    e.scanner->setRectOfInterest(QRectF(0, 0, 0.34, 1));
    // With its centre at 0.75 of the picture's height, the card lies well below the searched band,
    // which ends at 0.34.
    showCard(CodeScene::qrCard(QStringLiteral("below")), {0.5, 0.75}, 0.35);
    e.scanner->startScanning();
    frames(e.scanner.get(), 12);
    // Proves that frames were really decoded; otherwise an empty result could simply mean that
    // nothing had been looked at.
    EXPECT_GT(e.scanner->metadataOutput()->framesDecoded(), 3);
    EXPECT_TRUE(e.results.isEmpty());

    // The centre 0.17 is the middle of the band from 0 to 0.34. The card is also turned by 15
    // degrees, so a slightly tilted code has to be read.
    showCard(CodeScene::qrCard(QStringLiteral("above")), {0.5, 0.17}, 0.3, 15);
    ASSERT_TRUE(vesmar::test::pumpUntil([&] {
        frames(e.scanner.get(), 1);
        return !e.results.isEmpty();
    }));
    EXPECT_EQ(e.results.first(), QStringLiteral("above"));
}

TEST(ScannerEngine, AZeroRectOfInterestLeavesThePreviousOne)
{
    Engine e;
    ASSERT_TRUE(waitForStatus(e.scanner.get(), WPScannerStatusReady));
    e.scanner->setRectOfInterest(QRectF(0.2, 0.1, 0.5, 0.6));
    // An empty rectangle has no area to search and is ignored: both the output and the scanner's
    // own getter keep the earlier one.
    e.scanner->setRectOfInterest(QRectF());
    settle(e.scanner.get());
    EXPECT_EQ(e.scanner->metadataOutput()->rectOfInterest(), QRectF(0.2, 0.1, 0.5, 0.6));
    EXPECT_EQ(e.scanner->rectOfInterest(), QRectF(0.2, 0.1, 0.5, 0.6));
}

// Holds the platform's permission answer back until the test lets it go.
struct HeldAnswer {
    // Blocks the serial queue with a job that waits on the gate, so that work queued behind it has
    // to wait too. The job owns its copy of the shared future and does not refer to this object.
    HeldAnswer()
    {
        DispatchQueue::serial(QStringLiteral("platform.capture.authorization"))
            ->async([f = gate.get_future().share()] { f.wait(); });
    }
    // Frees the queue even when a failed assertion leaves the test before it has called release.
    ~HeldAnswer() { release(); }
    void release()
    {
        // Release can run twice, once from the test and once from the destructor, and setting a
        // promise a second time would throw.
        if (!released) {
            released = true;
            gate.set_value();
        }
    }
    std::promise<void> gate;
    bool released = false;
};

// While the answer is out, the session queue stays suspended and no input is added. A grant leads
// to Ready with the chosen type, a refusal to NotAuthorized with neither input nor types.
TEST(ScannerEngine, ANotDeterminedCameraHoldsTheSetupUntilTheAnswer)
{
    for (bool granted : {true, false}) {
        resetPlatform();
        CaptureDevice::setAuthorizationStatus(MediaType::Video, AuthorizationStatus::NotDetermined);
        CaptureDevice::setAccessAnswer(MediaType::Video, granted);
        // Must come before the scanner, whose permission request would otherwise be answered
        // before the waiting state could be observed.
        auto held = std::make_unique<HeldAnswer>();
        Recorder rec;
        WPScanner scanner;
        scanner.setDelegate(&rec);
        // Types set while the setup waits are the ones the output ends up with.
        scanner.setMetadataObjectTypes({AVMetadataObjectTypeEAN13Code});
        settle(&scanner);
        EXPECT_TRUE(scanner.isSessionQueueSuspended());
        EXPECT_EQ(scanner.status(), WPScannerStatusNotSetup);
        EXPECT_TRUE(scanner.captureSession()->inputs().isEmpty());
        held->release();
        // The answer passes through several queues, so settling is repeated until the session
        // queue has resumed and the status has moved on.
        ASSERT_TRUE(vesmar::test::pumpUntil([&] {
            settle(&scanner);
            return !scanner.isSessionQueueSuspended() && scanner.status() != WPScannerStatusNotSetup;
        }));
        settle(&scanner);
        if (granted) {
            EXPECT_EQ(scanner.status(), WPScannerStatusReady);
            EXPECT_EQ(scanner.metadataOutput()->metadataObjectTypes(),
                      QStringList{AVMetadataObjectTypeEAN13Code});
        } else {
            EXPECT_EQ(scanner.status(), WPScannerStatusNotAuthorized);
            EXPECT_TRUE(scanner.captureSession()->inputs().isEmpty());
            EXPECT_TRUE(scanner.metadataOutput()->metadataObjectTypes().isEmpty());
            scanner.startScanning();
            EXPECT_EQ(scanner.status(), WPScannerStatusRunning);
        }
        scanner.setDelegate(nullptr);
    }
}

// The delegate sets its type while the scanner reports the added output. That choice has to
// survive the rest of the setup and not be replaced by the full set.
TEST(ScannerEngine, TypesSetInTheOutputReportWinOverTheAvailableOnes)
{
    resetPlatform();
    Recorder rec;
    rec.typesInReport = {AVMetadataObjectTypeQRCode};
    CaptureDevice::setAuthorizationStatus(MediaType::Video, AuthorizationStatus::NotDetermined);
    // Holding the answer keeps the setup from reaching the output report before the delegate is in
    // place.
    auto held = std::make_unique<HeldAnswer>();
    WPScanner scanner;
    scanner.setDelegate(&rec);
    held->release();
    ASSERT_TRUE(waitForStatus(&scanner, WPScannerStatusReady));
    settle(&scanner);
    EXPECT_EQ(scanner.metadataOutput()->metadataObjectTypes(), QStringList{AVMetadataObjectTypeQRCode});
    scanner.setDelegate(nullptr);
}

TEST(ScannerEngine, SetupFailuresAndRefusalsGiveOneStatusEach)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
        WPScannerStatus status;
    };
    const QList<Case> cases = {
        {"no camera", [] { CaptureDevice::setDevices({}); }, WPScannerStatusSetupFailed},
        {"denied",
         [] { CaptureDevice::setAuthorizationStatus(MediaType::Video, AuthorizationStatus::Denied); },
         WPScannerStatusNotAuthorized},
        {"restricted",
         [] { CaptureDevice::setAuthorizationStatus(MediaType::Video, AuthorizationStatus::Restricted); },
         WPScannerStatusNotAuthorized},
    };
    for (const auto &c : cases) {
        resetPlatform();
        // The condition has to exist before the scanner is constructed, as construction alone
        // starts the setup; no start call is made in this test.
        c.arrange();
        WPScanner scanner;
        settle(&scanner);
        EXPECT_EQ(scanner.status(), c.status) << c.name;
        EXPECT_TRUE(scanner.captureSession()->inputs().isEmpty()) << c.name;
    }
}

TEST(ScannerEngine, TorchAndBrightness)
{
    Engine e;
    Recorder rec;
    e.scanner->setDelegate(&rec);
    ASSERT_TRUE(waitForStatus(e.scanner.get(), WPScannerStatusReady));
    // The torch is read back without settling, so the change must be complete when the call
    // returns.
    e.scanner->setTorchMode(TorchMode::On);
    EXPECT_EQ(backCamera()->torchMode(), TorchMode::On);
    backCamera()->refusesLock = true;
    e.scanner->setTorchMode(TorchMode::Off); // cannot lock: nothing happens
    EXPECT_EQ(backCamera()->torchMode(), TorchMode::On);
    backCamera()->refusesLock = false;

    backCamera()->setSceneBrightness(-2.5);
    e.scanner->startScanning();
    frames(e.scanner.get(), 3);
    ASSERT_FALSE(rec.brightness.isEmpty());
    EXPECT_DOUBLE_EQ(rec.brightness.last(), -2.5);
    // Running and stopping each report once; repeating them reports nothing.
    const int reports = rec.statuses.size();
    e.scanner->startScanning();
    settle(e.scanner.get());
    EXPECT_EQ(rec.statuses.size(), reports);
    // The recorder was declared after the engine and is destroyed before it, so it is detached
    // ahead of the settling in the engine's destructor.
    e.scanner->setDelegate(nullptr);
}

TEST(MetadataOutput, TypeNamesMapToTheirFormats)
{
    struct Case {
        QString type;
        QString text;
    };
    // Numeric texts end in their check digits. For 9638507 the weighted sum 27 + 6 + 9 + 8 + 15 +
    // 0 + 21 is 86, so the final 4 completes it to 90.
    const QList<Case> cases = {
        {AVMetadataObjectTypeEAN13Code, "6901234567892"}, {AVMetadataObjectTypeEAN8Code, "96385074"},
        {AVMetadataObjectTypeCode128Code, "VES-128"},     {AVMetadataObjectTypeCode39Code, "CODE39"},
        {AVMetadataObjectTypeCode93Code, "CODE93"},       {AVMetadataObjectTypeITF14Code, "00012345678905"},
    };
    for (const auto &c : cases) {
        const QImage frame =
            CodeScene::frameWithCard(CodeScene::barcodeCard(c.type, c.text), {0.5, 0.5}, 0.8);
        // The unit rectangle covers the whole frame, as the area is given in fractions of it.
        auto found = CaptureMetadataOutput::decodeFrame(frame, QRectF(0, 0, 1, 1), {c.type});
        ASSERT_EQ(found.size(), 1) << c.type.toStdString();
        EXPECT_EQ(found.first()->stringValue, c.text) << c.type.toStdString();
        EXPECT_EQ(found.first()->type, c.type);
        // Another type only: nothing.
        EXPECT_TRUE(
            CaptureMetadataOutput::decodeFrame(frame, QRectF(0, 0, 1, 1), {AVMetadataObjectTypeQRCode})
                .isEmpty());
    }
}

} // namespace
