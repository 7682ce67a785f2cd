#pragma once

#include "media/scanner/WPScanPreviewView.h"
#include "media/scanner/WPScanner.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <mutex>

namespace platform {
class Button;
class Label;
} // namespace platform

using WPScanCodeType = long; // 0 QR only, 1 bar codes only, else both

// The scanner page: the camera behind the overlay, the engine running while the page is
// shown, alerts when the camera cannot be used, tap-to-light in the dark.
class WPScanController : public platform::ViewController, public WPScannerDelegate {
    Q_OBJECT
public:
    explicit WPScanController(QObject *parent = nullptr);
    ~WPScanController() override;
    static WPScanController *defaultScanCtroller();

    bool enableInterestRect = true;        // read when the view loads
    bool enableBrightnessSensitive = true; // tap-to-light in the dark
    bool preIdleTimerDisabled() const { return m_preIdleTimerDisabled; }
    int preStatusBarStyle() const { return m_preStatusBarStyle; }

    QStringList metadataObjectTypes();
    void setMetadataObjectTypes(const QStringList &types);
    QStringList defaultMetaDataObjectTypes() const;
    WPScanCodeType scanCodeType() const { return m_scanCodeType; }
    void setScanCodeType(WPScanCodeType type);

    WPScanner *scanner() const { return m_scanner; }
    WPScanPreviewView *preivewView() const { return m_preview; }
    WPScanner::ResultHandler scannedHandle() const { return m_scannedHandle; }
    void setScannedHandle(WPScanner::ResultHandler handler);

    void startScanning();
    void stopScanning();
    void backButtonClicked();
    void showFlashLight(bool show);
    void flashClicked(platform::Button *button);
    void configLightStatus(bool on);
    platform::Button *flashButton();
    platform::Label *flashTipLabel();

    // The page's view starts at the size of the screen, as the window will give it.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    int preferredStatusBarStyle() const override { return 0; }

    // Engine reports.
    void scannerWillStartSetup(WPScanner *scanner) override;
    void scannerDidAddDeviceInputSucceed(WPScanner *scanner) override;
    void scannerDidAddMetadataOutputSucceed(WPScanner *scanner) override;
    void scannerDidSessionStatusChanged(WPScanner *scanner) override;
    void scannerDidCaptureBrightnessSensitive(WPScanner *scanner, double brightness) override;

protected:
    // Places the page's own controls; runs at every layout of the page's view.
    virtual void layoutPage(platform::View *root);
    void presentCameraAlert(WPScannerStatus status);

private:
    QPointer<WPScanPreviewView> m_preview;
    WPScanner *m_scanner = nullptr;
    WPScanner::ResultHandler m_scannedHandle;
    WPScanCodeType m_scanCodeType = 2;
    std::mutex m_typesLock; // read from the engine's session queue
    QStringList m_types;
    bool m_preIdleTimerDisabled = false;
    int m_preStatusBarStyle = 0;
    QPointer<platform::Button> m_flashButton;
    QPointer<platform::Label> m_flashTipLabel;
};
