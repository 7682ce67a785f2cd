#pragma once

#include "platform/av/CallbackQueue.h"
#include "platform/av/CaptureSession.h"
#include "platform/av/CaptureVideoPreviewLayer.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <memory>
#include <mutex>

class KXCaptureSessionCoordinator;

// How the camera page hears that a recording began and ended.
class KXCaptureSessionCoordinatorDelegate {
public:
    virtual ~KXCaptureSessionCoordinatorDelegate() = default;
    virtual void coordinatorDidFinishRecordingToOutputFileURL(KXCaptureSessionCoordinator *coordinator,
                                                              const QUrl &outputFileURL,
                                                              const platform::MediaErrorRef &error) = 0;
    // Optional: sent only when respondsToCoordinatorDidBeginRecording says yes.
    virtual void coordinatorDidBeginRecording(KXCaptureSessionCoordinator *coordinator)
    {
        Q_UNUSED(coordinator);
    }
    virtual bool respondsToCoordinatorDidBeginRecording() const { return false; }
};

// The camera pipeline's session: default camera and microphone at the high preset, run
// and stopped on a serial queue, a live preview, camera swap, zoom and focus.
class KXCaptureSessionCoordinator : public QObject {
    Q_OBJECT
public:
    explicit KXCaptureSessionCoordinator(QObject *parent = nullptr);
    ~KXCaptureSessionCoordinator() override;

    // The delegate is a QObject of its own kind (held weakly); a delegate without a queue is refused.
    void setDelegate(KXCaptureSessionCoordinatorDelegate *delegate, QObject *guard,
                     const platform::CallbackQueue &callbackQueue);
    platform::CaptureVideoPreviewLayer *previewLayer();
    void startRunning();
    void stopRunning();
    virtual void startRecordingToOutputFileURL(const QUrl &url) { Q_UNUSED(url); }
    virtual void stopRecording() {}
    void swapFrontAndBackCameras();
    bool setScaleFactor(double factor);
    void setFocusPoint(const QPointF &point);

    platform::CaptureSession *captureSession() const { return m_captureSession; }
    platform::CaptureDeviceInputRef cameraDeviceInput() const { return m_cameraDeviceInput; }
    std::shared_ptr<platform::DispatchQueue> sessionQueue() const { return m_sessionQueue; }
    platform::CallbackQueue delegateCallbackQueue() const;
    KXCaptureSessionCoordinatorDelegate *delegate() const;

    bool addDefaultCameraInputToCaptureSession(platform::CaptureSession *session);
    bool addDefaultMicInputToCaptureSession(platform::CaptureSession *session);
    bool addCameraAtPosition(platform::CaptureDevicePosition position, platform::CaptureSession *session);
    bool addInput(const platform::CaptureDeviceInputRef &input, platform::CaptureSession *session);
    bool addOutput(const platform::CaptureOutputRef &output, platform::CaptureSession *session);
    static platform::CaptureDeviceRef deviceWithMediaType(platform::MediaType type,
                                                          platform::CaptureDevicePosition position);

protected:
    platform::CaptureSession *setupCaptureSession();
    mutable std::mutex m_delegateLock; // "the coordinator": delegate and its queue
    KXCaptureSessionCoordinatorDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard;
    platform::CallbackQueue m_delegateCallbackQueue;

private:
    std::shared_ptr<platform::DispatchQueue> m_sessionQueue;
    platform::CaptureSession *m_captureSession = nullptr;
    platform::CaptureDeviceInputRef m_cameraDeviceInput;
    QPointer<platform::CaptureVideoPreviewLayer> m_previewLayer;
};
