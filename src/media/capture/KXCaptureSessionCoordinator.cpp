/*
 * Builds and steers the capture session: it picks camera and microphone, starts and stops the
 * session on a serial queue, and changes camera, zoom and focus through the current camera input.
 * The constructor assembles the session at once, so a derived class can add its outputs in its own
 * constructor. A missing device leads to a warning and a session without that input, not to a
 * failed object. The delegate and its callback queue are kept under one lock for the derived class
 * to report through.
 */
#include "media/capture/KXCaptureSessionCoordinator.h"
#include "platform/Locked.h"
#include "platform/Logging.h"

#include <QDebug>

using namespace platform;

namespace {
// The default device's input of a kind; null (and a warning naming the device) when it
// cannot be made.
CaptureDeviceInputRef defaultInput(MediaType type, const char *device)
{
    QString error;
    auto input = CaptureDeviceInput::make(CaptureDevice::defaultDevice(type), &error);
    if (!input)
        qCWarning(lcMedia).noquote()
            << QStringLiteral("error configuring %1 input: %2").arg(QLatin1String(device), error);
    return input;
}
} // namespace

KXCaptureSessionCoordinator::KXCaptureSessionCoordinator(QObject *parent)
    : QObject(parent), m_sessionQueue(std::make_shared<DispatchQueue>(
                           QStringLiteral("com.mq.kx.capturesession.session"), true))
{
    m_captureSession = setupCaptureSession();
}

KXCaptureSessionCoordinator::~KXCaptureSessionCoordinator()
{
    // Queued starts and stops finish first.
    m_sessionQueue->waitForIdle();
    // The preview was built on the session, so it goes before the session, which QObject deletes
    // later as a child. If the widget tree has already deleted the preview, the pointer is null
    // and nothing happens.
    delete m_previewLayer.data();
}

void KXCaptureSessionCoordinator::setDelegate(KXCaptureSessionCoordinatorDelegate *delegate, QObject *guard,
                                              const CallbackQueue &callbackQueue)
{
    // A null delegate needs no queue, which is how one is detached. A refused call leaves the
    // previous delegate in place.
    if (delegate && !callbackQueue.isSet()) {
        qCWarning(lcMedia) << "Caller must provide a delegateCallbackQueue";
        return;
    }
    std::lock_guard<std::mutex> g(m_delegateLock);
    m_delegate = delegate;
    m_delegateGuard = guard;
    m_delegateCallbackQueue = callbackQueue;
}

CallbackQueue KXCaptureSessionCoordinator::delegateCallbackQueue() const
{
    return lockedCopy(m_delegateLock, m_delegateCallbackQueue);
}

KXCaptureSessionCoordinatorDelegate *KXCaptureSessionCoordinator::delegate() const
{
    std::lock_guard<std::mutex> g(m_delegateLock);
    // The guard turns null when its object is destroyed, and the raw pointer is not handed out
    // after that.
    return m_delegateGuard ? m_delegate : nullptr;
}

CaptureVideoPreviewLayer *KXCaptureSessionCoordinator::previewLayer()
{
    // Made on first use, and again if a parent widget has deleted the earlier one.
    if (!m_previewLayer && m_captureSession)
        m_previewLayer = new CaptureVideoPreviewLayer(m_captureSession);
    return m_previewLayer;
}

void KXCaptureSessionCoordinator::startRunning()
{
    // The serial queue keeps starts and stops in the order of the calls and off the caller's
    // thread, as starting a session can block.
    QPointer<CaptureSession> session(m_captureSession);
    m_sessionQueue->async([session] {
        if (session)
            session->startRunning();
    });
}

void KXCaptureSessionCoordinator::stopRunning()
{
    QPointer<CaptureSession> session(m_captureSession);
    m_sessionQueue->async([session] {
        if (session)
            session->stopRunning();
    });
}

CaptureSession *KXCaptureSessionCoordinator::setupCaptureSession()
{
    auto *session = new CaptureSession(this);
    if (!addDefaultCameraInputToCaptureSession(session))
        qCWarning(lcMedia) << "failed to add camera input to capture session";
    if (!addDefaultMicInputToCaptureSession(session))
        qCWarning(lcMedia) << "failed to add mic input to capture session";
    // Asked after the inputs are in, because the presets a session supports depend on its devices.
    if (session->canSetSessionPreset(CaptureSessionPresetHigh))
        session->setSessionPreset(CaptureSessionPresetHigh);
    return session;
}

bool KXCaptureSessionCoordinator::addDefaultCameraInputToCaptureSession(CaptureSession *session)
{
    auto input = defaultInput(MediaType::Video, "camera");
    if (!input)
        return false;
    const bool added = addInput(input, session);
    if (added) {
        auto device = input->device();
        // Device settings may be changed only while this lock is held; if it is refused, the
        // camera keeps its focus mode.
        if (device->lockForConfiguration()) {
            if (device->isFocusModeSupported(FocusMode::ContinuousAutoFocus))
                device->setFocusMode(FocusMode::ContinuousAutoFocus);
            device->unlockForConfiguration();
        }
    }
    m_cameraDeviceInput = input;
    return added;
}

bool KXCaptureSessionCoordinator::addDefaultMicInputToCaptureSession(CaptureSession *session)
{
    auto input = defaultInput(MediaType::Audio, "mic");
    return input && addInput(input, session);
}

bool KXCaptureSessionCoordinator::addCameraAtPosition(CaptureDevicePosition position, CaptureSession *session)
{
    CaptureDeviceInputRef input;
    QString error;
    bool made = false;
    // The loop does not stop at a match, so of several cameras at one position the last is used.
    // The made flag tells a missing camera apart from one whose input could not be built.
    for (const auto &d : CaptureDevice::devices(MediaType::Video))
        if (d->position() == position) {
            error.clear();
            input = CaptureDeviceInput::make(d, &error);
            made = true;
        }
    if (!made) {
        qCWarning(lcMedia) << "No capture device found for requested position";
        return false;
    }
    if (!input) {
        qCWarning(lcMedia).noquote() << QStringLiteral("error configuring camera input: %1").arg(error);
        return false;
    }
    const bool added = addInput(input, session);
    m_cameraDeviceInput = input;
    return added;
}

bool KXCaptureSessionCoordinator::addInput(const CaptureDeviceInputRef &input, CaptureSession *session)
{
    if (session->canAddInput(input)) {
        session->addInput(input);
        return true;
    }
    qCWarning(lcMedia).noquote() << QStringLiteral("can't add input: %1")
                                        .arg(input ? input->device()->uniqueID() : QStringLiteral("(null)"));
    return false;
}

bool KXCaptureSessionCoordinator::addOutput(const CaptureOutputRef &output, CaptureSession *session)
{
    if (session->canAddOutput(output)) {
        session->addOutput(output);
        return true;
    }
    qCWarning(lcMedia) << "can't add output";
    return false;
}

CaptureDeviceRef KXCaptureSessionCoordinator::deviceWithMediaType(MediaType type,
                                                                  CaptureDevicePosition position)
{
    const auto list = CaptureDevice::devices(type);
    for (const auto &d : list)
        if (d->position() == position)
            return d;
    // With no device at the position the first one stands in, so a swap with a single camera picks
    // that camera again; an empty list gives null.
    return list.isEmpty() ? nullptr : list.first();
}

void KXCaptureSessionCoordinator::swapFrontAndBackCameras()
{
    const auto current =
        m_cameraDeviceInput ? m_cameraDeviceInput->device()->position() : CaptureDevicePosition::Unspecified;
    const auto position =
        (current == CaptureDevicePosition::Unspecified || current == CaptureDevicePosition::Front)
            ? CaptureDevicePosition::Back
            : CaptureDevicePosition::Front;
    auto input = CaptureDeviceInput::make(deviceWithMediaType(MediaType::Video, position));
    // Begin and commit make the exchange a single change for a running session. The old camera
    // comes out first, so that canAddInput judges the session without it.
    m_captureSession->beginConfiguration();
    if (m_cameraDeviceInput)
        m_captureSession->removeInput(m_cameraDeviceInput);
    if (m_captureSession->canAddInput(input)) {
        m_captureSession->addInput(input);
        m_cameraDeviceInput = input;
    } else if (m_cameraDeviceInput) {
        // A refused swap keeps the camera it had rather than leaving the session blind.
        m_captureSession->addInput(m_cameraDeviceInput);
        qCWarning(lcMedia) << "camera swap refused, keeping the current camera";
    }
    m_captureSession->commitConfiguration();
}

// The comparison is strict: with a maximum of 4.0, a factor of 2.0 gives true and 4.0 gives false
// without any zoom. The result does not tell whether the device could be locked.
bool KXCaptureSessionCoordinator::setScaleFactor(double factor)
{
    if (!m_cameraDeviceInput)
        return false;
    auto device = m_cameraDeviceInput->device();
    const bool locked = device->lockForConfiguration();
    const double maximum = device->maxVideoZoomFactor;
    if (locked) {
        if (maximum > factor)
            device->rampToVideoZoomFactor(factor, 30.0);
        device->unlockForConfiguration();
    }
    return maximum > factor;
}

// The point is in the device's coordinates, not the view's; the page converts it through the
// preview layer.
void KXCaptureSessionCoordinator::setFocusPoint(const QPointF &point)
{
    if (!m_cameraDeviceInput)
        return;
    auto device = m_cameraDeviceInput->device();
    if (!device->focusPointOfInterestSupported)
        return;
    if (!device->lockForConfiguration())
        return;
    // The point comes before the mode, since setting the mode is what starts focusing there.
    device->setFocusPointOfInterest(point);
    if (device->isFocusModeSupported(FocusMode::ContinuousAutoFocus))
        device->setFocusMode(FocusMode::ContinuousAutoFocus);
    else
        qCWarning(lcMedia) << "聚焦模式修改失败";
    device->unlockForConfiguration();
}
