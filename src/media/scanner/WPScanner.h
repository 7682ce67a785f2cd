#pragma once

#include "platform/av/CaptureDevice.h"
#include "platform/av/CaptureSession.h"
#include "platform/av/MetadataOutput.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {
class CaptureVideoPreviewLayer;
class DispatchQueue;
} // namespace platform

class WPScanner;

using WPScannerStatus = long;
enum : WPScannerStatus {
    WPScannerStatusNotSetup = 0,
    WPScannerStatusNotAuthorized = 1,
    WPScannerStatusSetupFailed = 2,
    WPScannerStatusReady = 3,
    WPScannerStatusRunning = 4,
    WPScannerStatusStopped = 5,
};

// Progress reports of the engine; every one optional.
class WPScannerDelegate {
public:
    virtual ~WPScannerDelegate() = default;
    virtual void scannerWillStartSetup(WPScanner *) {}
    virtual void scannerDidAddDeviceInputSucceed(WPScanner *) {}
    // On the session queue, while the setup is still under way.
    virtual void scannerDidAddMetadataOutputSucceed(WPScanner *) {}
    virtual void scannerDidSessionStatusChanged(WPScanner *) {}
    virtual void scannerDidCaptureBrightnessSensitive(WPScanner *, double brightness) {}
};

// The capture engine of the code scanner: the default camera, a metadata output that
// decodes codes and a video data output read for brightness. Hands the first decoded text
// of a run to its result handler on the main thread, then stops.
class WPScanner : public QObject,
                  public platform::CaptureMetadataOutputObjectsDelegate,
                  public platform::CaptureSampleBufferDelegate {
    Q_OBJECT
public:
    using ResultHandler = std::function<void(const QString &)>;
    explicit WPScanner(ResultHandler scanSuccess = {}, QObject *parent = nullptr);
    ~WPScanner() override;

    QStringList metadataObjectTypes();
    void setMetadataObjectTypes(const QStringList &types);
    static QStringList defaultMetaDataObjectTypes();

    WPScannerStatus status() const { return m_status.load(); }
    ResultHandler scanSuccessResult() const;
    void setScanSuccessResult(ResultHandler handler);
    QRectF rectOfInterest() const;
    void setRectOfInterest(const QRectF &rect);
    // Held weakly: the delegate must be a QObject too.
    void setDelegate(WPScannerDelegate *delegate);

    std::shared_ptr<platform::DispatchQueue> sessionQueue() const { return m_sessionQueue; }
    std::shared_ptr<platform::DispatchQueue> metadataObjectsQueue() const { return m_metadataQueue; }
    platform::CaptureSession *captureSession() const { return m_session; }
    platform::CaptureDeviceInputRef captureDeviceInput() const;
    platform::CaptureMetadataOutputRef metadataOutput() const { return m_metadataOutput; }
    std::shared_ptr<platform::CaptureDataOutput> videoDataOutput() const { return m_videoDataOutput; }
    // Made on first use for the session; the page places it and takes it over.
    platform::CaptureVideoPreviewLayer *previewLayer();

    void startScanning();
    void stopScanning();
    void setTorchMode(platform::TorchMode mode);

    // Tests: until the queued session work (setup, start, stop, hand-overs) has run.
    void waitForSessionQueue();
    bool isSessionQueueSuspended() const;

    // Platform callbacks.
    void captureOutput(platform::CaptureOutput *output, const QList<platform::MetadataObjectRef> &objects,
                       platform::CaptureConnection *connection) override;
    void captureOutput(platform::CaptureOutput *output, const platform::SampleBufferRef &buffer,
                       platform::CaptureConnection *connection) override;

private:
    void checkCameraPemission();
    void startSetupCaptureSession();
    void setupCaptureSession();
    bool addDefaultCameraInputToCaptureSession(platform::CaptureSession *session);
    bool addMetadataOutputToCaptureSession(platform::CaptureSession *session);
    bool addVideoDataOutputToCaptureSession(platform::CaptureSession *session);
    bool addInput(const platform::CaptureDeviceInputRef &input, platform::CaptureSession *session);
    bool addOutput(const platform::CaptureOutputRef &output, platform::CaptureSession *session);
    void setStatus(WPScannerStatus s) { m_status = s; }
    void reportStatusOnMain();
    void onMain(std::function<void()> fn);
    WPScannerDelegate *delegate() const;

    // A serial queue that can be held back while the permission question is open.
    void sessionAsync(std::function<void()> fn);
    void suspendSessionQueue();
    void resumeSessionQueue();

    struct Guard {
        std::mutex lock;
        bool alive = true;
    };
    std::shared_ptr<Guard> m_guard = std::make_shared<Guard>();
    std::shared_ptr<platform::DispatchQueue> m_sessionQueue;
    std::shared_ptr<platform::DispatchQueue> m_metadataQueue;
    std::shared_ptr<platform::DispatchQueue> m_videoQueue;
    platform::CaptureSession *m_session = nullptr;
    platform::CaptureDeviceInputRef m_input;
    platform::CaptureMetadataOutputRef m_metadataOutput;
    std::shared_ptr<platform::CaptureDataOutput> m_videoDataOutput;
    QPointer<platform::CaptureVideoPreviewLayer> m_previewLayer;
    std::atomic<WPScannerStatus> m_status{WPScannerStatusNotSetup};
    mutable std::mutex m_lock; // "scanner"
    QStringList m_types;
    ResultHandler m_result;
    QRectF m_rect;
    WPScannerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_suspended = false;
    std::deque<std::function<void()>> m_held;
};
