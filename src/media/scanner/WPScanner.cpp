/*
 * Drives a capture session from its own queue and turns what the camera sees into two reports: the
 * text of a code and the brightness of the picture. The constructor checks the permission and
 * queues the setup, which adds the camera and both outputs and then sets the status to Ready.
 * Codes arrive on a second queue and frames on a third, and their reports are passed on to the
 * main thread. A usable code also stops the scan, so startScanning is needed before the next.
 * m_lock guards the handler, delegate, types, rect, input and held work.
 */
#include "media/scanner/WPScanner.h"

#include "platform/Dispatch.h"
#include "platform/Locked.h"
#include "platform/Logging.h"
#include "platform/av/CaptureVideoPreviewLayer.h"

#include <QDebug>

using namespace platform;

WPScanner::WPScanner(ResultHandler scanSuccess, QObject *parent)
    : QObject(parent),
      m_sessionQueue(std::make_shared<DispatchQueue>(QStringLiteral("com.greyfen.scanner.session"), true)),
      m_metadataQueue(
          std::make_shared<DispatchQueue>(QStringLiteral("com.greyfen.scanner.metadataObjects"), true)),
      m_videoQueue(std::make_shared<DispatchQueue>(QStringLiteral("com.greyfen.scanner.videoData"), true)),
      m_session(new CaptureSession(this)), m_metadataOutput(std::make_shared<CaptureMetadataOutput>()),
      m_videoDataOutput(std::make_shared<CaptureDataOutput>(MediaType::Video))
{
    m_status = WPScannerStatusNotSetup;
    m_result = std::move(scanSuccess);
    // The order matters: an open permission question holds the session queue back, so the setup
    // posted next waits for the answer, and a refusal already known makes that setup return at
    // once.
    checkCameraPemission();
    startSetupCaptureSession();
}

WPScanner::~WPScanner()
{
    qCInfo(lcMedia) << "WPScanner::~WPScanner";
    {
        std::lock_guard<std::mutex> g(m_guard->lock);
        m_guard->alive = false;
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_held.clear();
        m_suspended = false;
        m_delegate = nullptr;
    }
    // Both outputs are cut off before the waits, and the waits come before the members go, because
    // the queued work uses this object directly.
    m_metadataOutput->setMetadataObjectsDelegate(nullptr, nullptr);
    m_videoDataOutput->setSampleBufferDelegate(nullptr, nullptr);
    m_sessionQueue->waitForIdle();
    m_metadataQueue->waitForIdle();
    m_videoQueue->waitForIdle();
    if (m_previewLayer && !m_previewLayer->parent())
        delete m_previewLayer.data();
}

// ---- properties

QStringList WPScanner::defaultMetaDataObjectTypes()
{
    return CaptureMetadataOutput::allCodeTypes();
}

QStringList WPScanner::metadataObjectTypes()
{
    std::lock_guard<std::mutex> g(m_lock);
    if (m_types.isEmpty())
        m_types = defaultMetaDataObjectTypes();
    return m_types;
}

void WPScanner::setMetadataObjectTypes(const QStringList &types)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (!types.isEmpty() && types == m_types)
            return;
        m_types = types.isEmpty() ? defaultMetaDataObjectTypes() : types;
    }
    // Reads the list again when it runs, so of several queued changes the latest wins. With a
    // status outside these three the output is left alone and the list is only stored.
    sessionAsync([this] {
        const WPScannerStatus s = status();
        if (s != WPScannerStatusReady && s != WPScannerStatusRunning && s != WPScannerStatusStopped)
            return;
        QStringList now;
        {
            std::lock_guard<std::mutex> g(m_lock);
            now = m_types;
        }
        m_metadataOutput->setMetadataObjectTypes(now);
    });
}

WPScanner::ResultHandler WPScanner::scanSuccessResult() const
{
    return lockedCopy(m_lock, m_result);
}

void WPScanner::setScanSuccessResult(ResultHandler handler)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_result = std::move(handler);
}

QRectF WPScanner::rectOfInterest() const
{
    return lockedCopy(m_lock, m_rect);
}

void WPScanner::setRectOfInterest(const QRectF &rect)
{
    // An all-zero rect, as the overlay gives for a view without a size, leaves the former area in
    // place.
    if (rect.x() == 0 && rect.y() == 0 && rect.width() == 0 && rect.height() == 0)
        return;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_rect = rect;
    }
    sessionAsync([this, rect] { m_metadataOutput->setRectOfInterest(rect); });
}

void WPScanner::setDelegate(WPScannerDelegate *delegate)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
}

WPScannerDelegate *WPScanner::delegate() const
{
    return lockedCopy(m_lock, m_delegate);
}

CaptureDeviceInputRef WPScanner::captureDeviceInput() const
{
    return lockedCopy(m_lock, m_input);
}

CaptureVideoPreviewLayer *WPScanner::previewLayer()
{
    if (!m_session)
        return nullptr;
    // Made on first request and without a parent; if no view adopts it, the destructor deletes it.
    if (!m_previewLayer)
        m_previewLayer = new CaptureVideoPreviewLayer(m_session);
    return m_previewLayer;
}

// ---- the session queue, held back while the permission question is open

void WPScanner::sessionAsync(std::function<void()> fn)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        // While the permission question is open, work is stored in order and not posted. The queue
        // itself does not pause, so work already on it still runs.
        if (m_suspended) {
            m_held.push_back(std::move(fn));
            return;
        }
    }
    m_sessionQueue->async(std::move(fn));
}

void WPScanner::suspendSessionQueue()
{
    lockedSet(m_lock, m_suspended, true);
}

void WPScanner::resumeSessionQueue()
{
    std::deque<std::function<void()>> held;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_suspended = false;
        held.swap(m_held);
    }
    // Posted in the order it was stored, after the lock is released.
    for (auto &fn : held)
        m_sessionQueue->async(std::move(fn));
}

bool WPScanner::isSessionQueueSuspended() const
{
    return lockedCopy(m_lock, m_suspended);
}

void WPScanner::waitForSessionQueue()
{
    m_sessionQueue->waitForIdle();
}

// ---- main-thread reports

void WPScanner::onMain(std::function<void()> fn)
{
    if (Dispatch::isMainThread())
        fn();
    else
        Dispatch::toMain(this, std::move(fn));
}

void WPScanner::reportStatusOnMain()
{
    onMain([this] {
        // The delegate is looked up when the report runs, so one removed in the meantime gets no
        // call.
        if (auto *d = delegate())
            d->scannerDidSessionStatusChanged(this);
    });
}

// ---- permission and setup

void WPScanner::checkCameraPemission()
{
    switch (CaptureDevice::authorizationStatus(MediaType::Video)) {
    case AuthorizationStatus::Authorized:
        return;
    case AuthorizationStatus::NotDetermined: {
        suspendSessionQueue();
        // The answer may come after this object is gone. The weak guard and its alive flag cover
        // that, and the guard's lock is kept during the callback so that the destructor waits
        // until the callback is done.
        std::weak_ptr<Guard> weak = m_guard;
        CaptureDevice::requestAccess(MediaType::Video, [this, weak](bool granted) {
            auto guard = weak.lock();
            if (!guard)
                return;
            std::lock_guard<std::mutex> g(guard->lock);
            if (!guard->alive)
                return;
            if (!granted) {
                // Set before the queue resumes: the held setup then sees a status other than
                // NotSetup and returns without touching the session.
                setStatus(WPScannerStatusNotAuthorized);
                // On the platform's thread of the answer, as the platform gives it.
                if (auto *d = delegate())
                    d->scannerDidSessionStatusChanged(this);
            }
            resumeSessionQueue();
        });
        return;
    }
    case AuthorizationStatus::Denied:
    case AuthorizationStatus::Restricted:
        setStatus(WPScannerStatusNotAuthorized);
        if (auto *d = delegate())
            d->scannerDidSessionStatusChanged(this);
        return;
    }
}

void WPScanner::startSetupCaptureSession()
{
    if (auto *d = delegate())
        d->scannerWillStartSetup(this);
    sessionAsync([this] { setupCaptureSession(); });
}

void WPScanner::setupCaptureSession()
{
    if (status() != WPScannerStatusNotSetup)
        return;
    m_session->beginConfiguration();
    // The three failure exits share this: the opened configuration is committed there too, and the
    // status is set before the report that reads it.
    auto failed = [this](const char *what) {
        qCWarning(lcMedia) << what;
        setStatus(WPScannerStatusSetupFailed);
        m_session->commitConfiguration();
        reportStatusOnMain();
    };
    if (!addDefaultCameraInputToCaptureSession(m_session))
        return failed("failed to add camera input to capture session");
    onMain([this] {
        if (auto *d = delegate())
            d->scannerDidAddDeviceInputSucceed(this);
    });
    if (!addMetadataOutputToCaptureSession(m_session))
        return failed("failed to add metadata output to capture session");
    // Called directly on the session queue, unlike the report above, so the delegate must be ready
    // for that thread. A type list it sets here is applied after this setup.
    if (auto *d = delegate())
        d->scannerDidAddMetadataOutputSucceed(this);
    if (!addVideoDataOutputToCaptureSession(m_session))
        return failed("failed to add videoData output to capture session");
    setStatus(WPScannerStatusReady);
    m_session->commitConfiguration();
    reportStatusOnMain();
}

bool WPScanner::addDefaultCameraInputToCaptureSession(CaptureSession *session)
{
    QString error;
    auto device = CaptureDevice::defaultDevice(MediaType::Video);
    auto input = CaptureDeviceInput::make(device, &error);
    if (!input) {
        qCWarning(lcMedia).noquote() << QStringLiteral("error configuring camera input: %1").arg(error);
        return false;
    }
    const bool added = addInput(input, session);
    // Continuous focus is optional: a camera that lacks it, or cannot be locked, is used as it is.
    // The result depends only on adding the input.
    if (device->focusPointOfInterestSupported &&
        device->isFocusModeSupported(FocusMode::ContinuousAutoFocus) && device->lockForConfiguration()) {
        device->setFocusMode(FocusMode::ContinuousAutoFocus);
        device->unlockForConfiguration();
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_input = input;
    }
    return added;
}

bool WPScanner::addMetadataOutputToCaptureSession(CaptureSession *session)
{
    if (!addOutput(m_metadataOutput, session))
        return false;
    m_metadataOutput->setMetadataObjectsDelegate(this, m_metadataQueue);
    // Starts with the types the output offers once it is in the session; a list from
    // setMetadataObjectTypes replaces them later.
    m_metadataOutput->setMetadataObjectTypes(m_metadataOutput->availableMetadataObjectTypes());
    return true;
}

bool WPScanner::addVideoDataOutputToCaptureSession(CaptureSession *session)
{
    if (!addOutput(m_videoDataOutput, session))
        return false;
    m_videoDataOutput->setSampleBufferDelegate(this, m_videoQueue);
    return true;
}

bool WPScanner::addInput(const CaptureDeviceInputRef &input, CaptureSession *session)
{
    if (session->canAddInput(input)) {
        session->addInput(input);
        return true;
    }
    qCWarning(lcMedia).noquote()
        << QStringLiteral("can't add input: %1").arg(input ? input->device()->uniqueID() : "nil");
    return false;
}

bool WPScanner::addOutput(const CaptureOutputRef &output, CaptureSession *session)
{
    if (session->canAddOutput(output)) {
        session->addOutput(output);
        return true;
    }
    qCWarning(lcMedia).noquote() << QStringLiteral("can't add output: %1").arg(quintptr(output.get()), 0, 16);
    return false;
}

// ---- running

void WPScanner::startScanning()
{
    // The exchange makes the check and the change one step, so two quick calls queue a single
    // start. The status reads Running from here on, though the session starts only when the queue
    // gets to it.
    if (m_status.exchange(WPScannerStatusRunning) == WPScannerStatusRunning)
        return;
    sessionAsync([this] {
        m_session->startRunning();
        reportStatusOnMain();
    });
}

void WPScanner::stopScanning()
{
    // Both the page and the metadata queue ask for stops; only the call that changes the status
    // queues one.
    if (m_status.exchange(WPScannerStatusStopped) == WPScannerStatusStopped)
        return;
    sessionAsync([this] {
        m_session->stopRunning();
        reportStatusOnMain();
    });
}

void WPScanner::setTorchMode(TorchMode mode)
{
    // Runs on the caller's thread with its own reference to the input. Without an input or a
    // torch, or if the device cannot be locked, the mode stays as it was.
    const auto input = captureDeviceInput();
    const auto device = input ? input->device() : nullptr;
    if (!device || !device->hasTorch)
        return;
    if (!device->lockForConfiguration())
        return;
    device->setTorchMode(mode);
    device->unlockForConfiguration();
}

// ---- platform callbacks

void WPScanner::captureOutput(CaptureOutput *, const QList<MetadataObjectRef> &objects, CaptureConnection *)
{
    if (objects.isEmpty())
        return;
    // Only the first object counts: a second code in the same batch is passed over, and a first
    // one without readable text lets the scan go on.
    const MetadataObjectRef first = objects.first();
    if (!first || !first->machineReadable)
        return;
    const QString text = first->stringValue;
    if (text.isEmpty())
        return;
    // The session's stop is only queued, so codes may still arrive after it; the status check
    // drops them. The handler is read again on the main thread, so one cleared in between is not
    // called.
    if (scanSuccessResult() && status() != WPScannerStatusStopped) {
        Dispatch::toMain(this, [this, text] {
            if (auto handler = scanSuccessResult())
                handler(text);
        });
    }
    // Stops even when no handler is set, so one code ends the scan until startScanning is called.
    stopScanning();
}

void WPScanner::captureOutput(CaptureOutput *, const SampleBufferRef &buffer, CaptureConnection *)
{
    if (!buffer)
        return;
    const QVariantMap exif = buffer->attachments.value(QStringLiteral("{Exif}")).toMap();
    // A frame without the value counts as 0.0, which the page takes as light enough.
    const float value = exif.value(QStringLiteral("BrightnessValue"), 0.0).toFloat();
    Dispatch::toMain(this, [this, value] {
        if (auto *d = delegate())
            d->scannerDidCaptureBrightnessSensitive(this, double(value));
    });
}
