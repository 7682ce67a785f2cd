/*
 * Ties a capture engine and an overlay to the life of one page: viewDidLoad creates the engine,
 * appearing starts it, disappearing stops it, and the destructor detaches it before deleting it.
 * Decoded text goes from the engine straight to the scanned handle, while status and brightness
 * reports come back to the page, which starts the scan or offers the torch button. The list of
 * code types is shared with the engine's session queue under a lock. viewDidLoad has to run before
 * startScanning, stopScanning or viewWillAppear, since they use the engine it creates.
 */
#include "media/scanner/WPScanController.h"

#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/Logging.h"
#include "platform/Screen.h"
#include "platform/av/CaptureVideoPreviewLayer.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "ui/shell/SystemSettings.h"

#include <QDebug>

using namespace platform;

WPScanController::WPScanController(QObject *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("WPScanController"));
    // Created without a parent; it gets one in viewDidLoad, and the destructor covers a page whose
    // view never loaded.
    m_preview = WPScanPreviewView::defaultPreview();
    m_scanCodeType = 2;
    enableInterestRect = true;
    enableBrightnessSensitive = true;
}

WPScanController::~WPScanController()
{
    // The engine's queues may still be calling the page: cut it off and let them finish.
    if (m_scanner) {
        // The delegate goes first, so the status report that stopScanning queues finds nobody to
        // call. The delete then waits for the engine's three queues.
        m_scanner->setDelegate(nullptr);
        m_scanner->setScanSuccessResult({});
        m_scanner->stopScanning();
        delete m_scanner;
        m_scanner = nullptr;
    }
    if (m_preview && !m_preview->parent())
        delete m_preview.data();
}

WPScanController *WPScanController::defaultScanCtroller()
{
    return new WPScanController;
}

// ---- options

QStringList WPScanController::defaultMetaDataObjectTypes() const
{
    const QStringList bars = {AVMetadataObjectTypeEAN13Code, AVMetadataObjectTypeEAN8Code,
                              AVMetadataObjectTypeCode128Code, AVMetadataObjectTypeCode39Code,
                              AVMetadataObjectTypeCode93Code};
    switch (m_scanCodeType) {
    case 0:
        return {AVMetadataObjectTypeQRCode};
    case 1:
        return bars;
    default:
        return QStringList{AVMetadataObjectTypeQRCode} + bars;
    }
}

void WPScanController::setScanCodeType(WPScanCodeType type)
{
    if (type == m_scanCodeType)
        return;
    m_scanCodeType = type;
    // Replaces a list chosen earlier with setMetadataObjectTypes. Going from type 2 to 0 leaves
    // the QR code alone, whatever was set before, while repeating the current type returns above
    // and keeps a custom list.
    setMetadataObjectTypes(defaultMetaDataObjectTypes());
}

QStringList WPScanController::metadataObjectTypes()
{
    // Filled on first use, so the result is never empty. scannerDidAddMetadataOutputSucceed calls
    // this on the session queue while the main thread may be setting the list, hence the lock
    // around both the check and the copy.
    std::lock_guard<std::mutex> g(m_typesLock);
    if (m_types.isEmpty())
        m_types = defaultMetaDataObjectTypes();
    return m_types;
}

void WPScanController::setMetadataObjectTypes(const QStringList &types)
{
    QStringList list = types.isEmpty() ? defaultMetaDataObjectTypes() : types;
    {
        // The lock ends with this block, so it is not held while the engine takes its own.
        std::lock_guard<std::mutex> g(m_typesLock);
        if (!m_types.isEmpty() && list == m_types)
            return;
        m_types = list;
    }
    if (m_scanner)
        m_scanner->setMetadataObjectTypes(list);
}

void WPScanController::setScannedHandle(WPScanner::ResultHandler handler)
{
    m_scannedHandle = std::move(handler);
    if (m_scanner)
        m_scanner->setScanSuccessResult(m_scannedHandle);
}

// ---- view

void WPScanController::loadView()
{
    auto *v = new View;
    v->resize(Screen::size().toSize());
    setView(v);
}

void WPScanController::viewDidLoad()
{
    ViewController::viewDidLoad();
    View *root = view();
    root->setBackgroundColor(Qt::black);
    // Built with no parent, so the page's destructor deletes it. Its constructor already checks
    // the permission and queues the setup, before the delegate is attached below; a refusal found
    // that early reaches the user through the status check in viewWillAppear.
    m_scanner = new WPScanner({}, nullptr);
    m_scanner->setDelegate(this);
    // A handle set before the view loaded reaches the engine now that it exists.
    if (m_scannedHandle)
        m_scanner->setScanSuccessResult(m_scannedHandle);
    // The setup may already have passed the moment the delegate is asked for types: hand
    // them over explicitly (queued after the setup).
    m_scanner->setMetadataObjectTypes(metadataObjectTypes());

    auto &app = Application::shared();
    // Read once, before viewWillAppear changes both; viewWillDisappear puts these values back each
    // time the page goes.
    m_preIdleTimerDisabled = app.isIdleTimerDisabled();
    m_preStatusBarStyle = app.statusBarStyle();

    root->addSubview(m_preview);
    m_preview->setGeometry(root->rect());
    auto *layer = m_scanner->previewLayer();
    layer->setObjectName(QStringLiteral("previewLayer"));
    layer->setGeometry(m_preview->rect());
    layer->videoGravity = VideoGravity::ResizeAspectFill;
    m_preview->insertPreviewLayer(layer);
    if (enableInterestRect)
        m_scanner->setRectOfInterest(m_preview->getRectOfInterest());

    QPointer<WPScanController> self(this);
    // Copied here, so changing enableInterestRect after loading does not affect the handler.
    const bool followFrame = enableInterestRect;
    m_preview->setDidLayoutHandler([self, followFrame] {
        if (!self || !self->m_scanner)
            return;
        if (auto *l = self->m_scanner->previewLayer())
            l->setGeometry(self->m_preview->rect());
        // The frame's final place, not only the one at loading, bounds the search.
        if (followFrame)
            self->m_scanner->setRectOfInterest(self->m_preview->getRectOfInterest());
    });
    root->setLayoutHandler([self](View *v) {
        if (self)
            self->layoutPage(v);
    });
}

void WPScanController::layoutPage(View *root)
{
    // The label's lower edge lies 20 above the frame's bottom and the button's 40 above it. With
    // the frame ending at 500 and a label 15 high, the label spans 465 to 480 and the button ends
    // at 460. A control not yet created is skipped.
    const QRectF crop = m_preview ? m_preview->scanCrop() : QRectF();
    if (m_flashButton) {
        m_flashButton->adjustSize();
        const QSize s = m_flashButton->size();
        m_flashButton->move(int((root->width() - s.width()) / 2), int(crop.bottom() - 40 - s.height()));
    }
    if (m_flashTipLabel) {
        m_flashTipLabel->adjustSize();
        const QSize s = m_flashTipLabel->size();
        m_flashTipLabel->move(int((root->width() - s.width()) / 2), int(crop.bottom() - 20 - s.height()));
    }
}

void WPScanController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    auto &app = Application::shared();
    app.setIdleTimerDisabled(true);
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true, false);
    app.setStatusBarStyle(1);
    // A status of not set up needs nothing here: the start then comes from
    // scannerDidSessionStatusChanged once the engine reports Ready.
    switch (m_scanner->status()) {
    case WPScannerStatusNotAuthorized:
    case WPScannerStatusSetupFailed:
        presentCameraAlert(m_scanner->status());
        break;
    case WPScannerStatusReady:
    case WPScannerStatusStopped:
        startScanning();
        break;
    default:
        break;
    }
}

void WPScanController::presentCameraAlert(WPScannerStatus status)
{
    AlertController *alert;
    if (status == WPScannerStatusNotAuthorized) {
        SystemSettings::registerApp();
        alert = AlertController::alertControllerWithTitle(
            QStringLiteral("相机被禁用"),
            QStringLiteral("请在iPhone的\"设置-隐私-相机\"中允许%1访问你的相机").arg(Bundle::displayName()),
            AlertController::Style::Alert);
        alert->setObjectName(QStringLiteral("cameraDisabledAlert"));
        alert->addAction(AlertAction::actionWithTitle(QStringLiteral("确定"), AlertAction::Style::Default,
                                                      [](AlertAction *) { SystemSettings::open(); }));
    } else {
        alert = AlertController::alertControllerWithTitle(QStringLiteral("无法捕获图像"), QString(),
                                                          AlertController::Style::Alert);
        alert->setObjectName(QStringLiteral("captureFailedAlert"));
        alert->addAction(
            AlertAction::actionWithTitle(QStringLiteral("确定"), AlertAction::Style::Cancel, {}));
    }
    presentViewController(alert, true);
}

void WPScanController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // Leaves the engine's status at Stopped, which viewWillAppear takes as its cue to start again
    // when the page returns.
    stopScanning();
    auto &app = Application::shared();
    app.setIdleTimerDisabled(m_preIdleTimerDisabled);
    app.setStatusBarStyle(m_preStatusBarStyle);
}

// ---- scanning

void WPScanController::startScanning()
{
    m_scanner->startScanning();
    m_preview->startScanningAnimation();
}

void WPScanController::stopScanning()
{
    m_scanner->stopScanning();
    m_preview->stopScanningAnimation();
}

void WPScanController::backButtonClicked()
{
    auto *nav = navigationController();
    // Pops only from the top of a navigation stack; a page outside a stack, or covered in one, is
    // dismissed instead.
    if (nav && nav->topViewController() == this)
        nav->popViewController(true);
    else
        dismissViewController(true);
}

// ---- tap-to-light

Button *WPScanController::flashButton()
{
    if (!m_flashButton) {
        auto *b = new Button(view());
        b->setObjectName(QStringLiteral("flashButton"));
        b->setHidden(true);
        QPointer<WPScanController> self(this);
        b->setClickedHandler([self] {
            if (self)
                self->flashClicked(self->m_flashButton);
        });
        // Set before layoutPage, which places only the controls that these members already point
        // to.
        m_flashButton = b;
        layoutPage(view());
    }
    return m_flashButton;
}

Label *WPScanController::flashTipLabel()
{
    if (!m_flashTipLabel) {
        auto *l = new Label(view());
        l->setObjectName(QStringLiteral("flashTipLabel"));
        l->setTextColor(Qt::white);
        l->setFont(Font::systemFont(12));
        l->setText(QStringLiteral("轻触照亮"));
        l->setHidden(true);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_flashTipLabel = l;
        layoutPage(view());
    }
    return m_flashTipLabel;
}

void WPScanController::showFlashLight(bool show)
{
    const auto s = m_scanner ? m_scanner->status() : WPScannerStatusNotSetup;
    if (s != WPScannerStatusRunning && s != WPScannerStatusStopped)
        return;
    // A selected button means the torch was switched on. Its light can raise the brightness above
    // the limit, and hiding the button then would take away the means to turn it off.
    if (flashButton()->isSelected())
        return;
    // Brightness reports come with the video frames, so a button already in the wanted state ends
    // the call here: hidden true against show false differs, and returns.
    if (flashButton()->isHidden() != show)
        return;
    flashButton()->setHidden(!show);
    flashTipLabel()->setHidden(!show);
    flashTipLabel()->setText(QStringLiteral("轻触照亮"));
    if (show) {
        flashButton()->raise();
        flashTipLabel()->raise();
    }
}

void WPScanController::flashClicked(Button *button)
{
    if (!button)
        return;
    button->setSelected(!button->isSelected());
    configLightStatus(button->isSelected());
    flashTipLabel()->setText(button->isSelected() ? QStringLiteral("轻触关闭") : QStringLiteral("轻触照亮"));
    // The new words may differ in width, so the label is centred afresh.
    layoutPage(view());
}

void WPScanController::configLightStatus(bool on)
{
    if (m_scanner)
        m_scanner->setTorchMode(on ? TorchMode::On : TorchMode::Off);
}

// ---- engine reports

void WPScanController::scannerWillStartSetup(WPScanner *)
{
    qCInfo(lcMedia) << "scannerWillStartSetup";
}

void WPScanController::scannerDidAddDeviceInputSucceed(WPScanner *)
{
    qCInfo(lcMedia) << "scannerDidAddDeviceInputSucceed";
}

void WPScanController::scannerDidAddMetadataOutputSucceed(WPScanner *scanner)
{
    qCInfo(lcMedia) << "scannerDidAddMetadataOutputSucceed";
    // Runs on the session queue, inside the setup. The output has just been given the full set of
    // available types; this queues the page's own list to be applied once the setup ends.
    scanner->setMetadataObjectTypes(metadataObjectTypes());
}

void WPScanController::scannerDidSessionStatusChanged(WPScanner *scanner)
{
    qCInfo(lcMedia) << "scannerDidSessionStatusChanged" << scanner->status();
    // A refusal answered on the platform's thread only reads the status.
    if (!Dispatch::isMainThread())
        return;
    // Covers a page that appeared before the setup finished, when viewWillAppear found nothing to
    // start.
    if (scanner->status() == WPScannerStatusReady)
        startScanning();
}

void WPScanController::scannerDidCaptureBrightnessSensitive(WPScanner *, double brightness)
{
    // Below zero counts as dark: -0.5 shows the button and 0.0 hides it.
    if (enableBrightnessSensitive)
        showFlashLight(brightness < 0.0);
}
