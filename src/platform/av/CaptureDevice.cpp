/*
 * Simulates the cameras and microphone a capture session reads from, along with the permission for
 * each media type. A device keeps its settings in memory behind its own mutex, and the focus, zoom
 * and torch setters take effect only between lockForConfiguration() and unlockForConfiguration().
 * The device list, statuses and prepared answers are process-wide and share one mutex.
 * CaptureDeviceInput::make() joins the two halves by checking the permission before it wraps a
 * device.
 */
#include "platform/av/CaptureDevice.h"

#include "platform/Dispatch.h"
#include "platform/Locked.h"

#include <QMap>

namespace platform {

namespace {
// Not recursive, so code that holds it must not call devices(), authorizationStatus() or the other
// static functions that take it.
std::mutex g_devicesLock; // "capture.devices"
QList<CaptureDeviceRef> &allDevices()
{
    static QList<CaptureDeviceRef> list;
    // Tells a list never filled from one emptied on purpose: after setDevices({}) the list stays
    // empty instead of getting the three defaults back.
    static bool made = false;
    if (!made) {
        made = true;
        list = {
            std::make_shared<CaptureDevice>("camera.back", MediaType::Video, CaptureDevicePosition::Back),
            std::make_shared<CaptureDevice>("camera.front", MediaType::Video, CaptureDevicePosition::Front),
            std::make_shared<CaptureDevice>("microphone", MediaType::Audio,
                                            CaptureDevicePosition::Unspecified)};
    }
    return list;
}
QMap<int, AuthorizationStatus> &statuses()
{
    static QMap<int, AuthorizationStatus> m;
    return m;
}
QMap<int, bool> &answers()
{
    static QMap<int, bool> m;
    return m;
}
} // namespace

// The header's defaults describe a back camera, and this narrows them for the others. A front
// camera ends with focus mode 0 (Locked) only and zoom up to 4.0, a microphone with no focus modes
// and zoom fixed at 1.0.
CaptureDevice::CaptureDevice(const QString &uniqueID, MediaType type, CaptureDevicePosition position)
    : m_id(uniqueID), m_type(type), m_position(position)
{
    if (type == MediaType::Audio) {
        focusPointOfInterestSupported = false;
        supportedFocusModes.clear();
        maxVideoZoomFactor = 1.0;
        hasTorch = false;
    } else if (position == CaptureDevicePosition::Front) {
        focusPointOfInterestSupported = false;
        supportedFocusModes = {0};
        maxVideoZoomFactor = 4.0;
        hasTorch = false;
    }
}

// Sets a flag and returns; m_lock is held only for the call. The flag has no owner or count, so a
// second call also succeeds and a single unlock ends both.
bool CaptureDevice::lockForConfiguration(QString *error)
{
    std::lock_guard<std::mutex> g(m_lock);
    if (refusesLock) {
        if (error)
            *error = QStringLiteral("The device could not be locked for configuration.");
        return false;
    }
    m_locked = true;
    return true;
}

void CaptureDevice::unlockForConfiguration()
{
    lockedSet(m_lock, m_locked, false);
}

bool CaptureDevice::isLocked() const
{
    return lockedCopy(m_lock, m_locked);
}

QPointF CaptureDevice::focusPointOfInterest() const
{
    return lockedCopy(m_lock, m_focusPoint);
}

// Without the configuration lock or the capability the call is dropped silently and m_changes
// stays put. An accepted call counts even when the value is the same as before.
void CaptureDevice::setFocusPointOfInterest(const QPointF &p)
{
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_locked || !focusPointOfInterestSupported)
        return;
    m_focusPoint = p;
    ++m_changes;
}

FocusMode CaptureDevice::focusMode() const
{
    return lockedCopy(m_lock, m_focusMode);
}

void CaptureDevice::setFocusMode(FocusMode m)
{
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_locked || !supportedFocusModes.contains(int(m)))
        return;
    m_focusMode = m;
    ++m_changes;
}

double CaptureDevice::videoZoomFactor() const
{
    return lockedCopy(m_lock, m_zoom);
}

// The zoom jumps to the factor at once; the rate is only recorded for lastRampRate(). On a front
// camera (maximum 4.0) a call with 4.0 is taken, while 4.5 leaves both zoom and rate untouched.
void CaptureDevice::rampToVideoZoomFactor(double factor, double rate)
{
    std::lock_guard<std::mutex> g(m_lock);
    // The platform refuses factors outside 1 ... maximum.
    if (!m_locked || factor < 1.0 || factor > maxVideoZoomFactor)
        return;
    m_zoom = factor;
    m_rampRate = rate;
    ++m_changes;
}

double CaptureDevice::lastRampRate() const
{
    return lockedCopy(m_lock, m_rampRate);
}

TorchMode CaptureDevice::torchMode() const
{
    return lockedCopy(m_lock, m_torch);
}

void CaptureDevice::setTorchMode(TorchMode m)
{
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_locked || !hasTorch)
        return;
    m_torch = m;
    ++m_changes;
}

int CaptureDevice::configurationChanges() const
{
    return lockedCopy(m_lock, m_changes);
}

void CaptureDevice::setScene(const QImage &scene)
{
    lockedSet(m_lock, m_scene, scene);
}

QImage CaptureDevice::scene() const
{
    return lockedCopy(m_lock, m_scene);
}

void CaptureDevice::setSceneBrightness(std::optional<double> value)
{
    lockedSet(m_lock, m_brightness, value);
}

std::optional<double> CaptureDevice::sceneBrightness() const
{
    return lockedCopy(m_lock, m_brightness);
}

QList<CaptureDeviceRef> CaptureDevice::devices(MediaType type)
{
    std::lock_guard<std::mutex> g(g_devicesLock);
    QList<CaptureDeviceRef> out;
    for (const auto &d : allDevices())
        if (d->mediaType() == type)
            out.append(d);
    return out;
}

// Takes the first match in list order, so with the built-in devices Video gives the back camera.
// No device of that type gives nullptr.
CaptureDeviceRef CaptureDevice::defaultDevice(MediaType type)
{
    const auto list = devices(type);
    return list.isEmpty() ? nullptr : list.first();
}

void CaptureDevice::setDevices(const QList<CaptureDeviceRef> &devices)
{
    lockedSet(g_devicesLock, allDevices(), devices);
}

// Makes new device objects, so a reference taken earlier keeps its old settings and is no longer
// in the list. Emptying both maps puts the permissions back to Authorized.
void CaptureDevice::resetDevices()
{
    std::lock_guard<std::mutex> g(g_devicesLock);
    allDevices() = {
        std::make_shared<CaptureDevice>("camera.back", MediaType::Video, CaptureDevicePosition::Back),
        std::make_shared<CaptureDevice>("camera.front", MediaType::Video, CaptureDevicePosition::Front),
        std::make_shared<CaptureDevice>("microphone", MediaType::Audio, CaptureDevicePosition::Unspecified)};
    statuses().clear();
    answers().clear();
}

AuthorizationStatus CaptureDevice::authorizationStatus(MediaType type)
{
    std::lock_guard<std::mutex> g(g_devicesLock);
    return statuses().value(int(type), AuthorizationStatus::Authorized);
}

void CaptureDevice::setAuthorizationStatus(MediaType type, AuthorizationStatus status)
{
    std::lock_guard<std::mutex> g(g_devicesLock);
    statuses()[int(type)] = status;
}

void CaptureDevice::setAccessAnswer(MediaType type, bool granted)
{
    std::lock_guard<std::mutex> g(g_devicesLock);
    answers()[int(type)] = granted;
}

void CaptureDevice::requestAccess(MediaType type, std::function<void(bool)> handler)
{
    AuthorizationStatus status;
    bool answer;
    {
        std::lock_guard<std::mutex> g(g_devicesLock);
        status = statuses().value(int(type), AuthorizationStatus::Authorized);
        answer = answers().value(int(type), true);
        // Only an undetermined status is settled here, and the result sticks: with the answer
        // false it becomes Denied, and a later request hears false even if the answer has since
        // been set to true.
        if (status == AuthorizationStatus::NotDetermined)
            statuses()[int(type)] = answer ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
    }
    const bool granted =
        status == AuthorizationStatus::NotDetermined ? answer : status == AuthorizationStatus::Authorized;
    // The platform answers on a queue of its own, never on the caller's thread.
    DispatchQueue::serial(QStringLiteral("platform.capture.authorization"))->async([handler, granted] {
        if (handler)
            handler(granted);
    });
}

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::make(const CaptureDeviceRef &device, QString *error)
{
    if (!device) {
        if (error)
            *error = QStringLiteral("No capture device.");
        return nullptr;
    }
    // NotDetermined passes, so an input can be made before access was requested. The status is
    // read once, at creation; a later denial does not touch existing inputs.
    const auto status = CaptureDevice::authorizationStatus(device->mediaType());
    if (status == AuthorizationStatus::Denied || status == AuthorizationStatus::Restricted) {
        if (error)
            *error = device->mediaType() == MediaType::Video ? QStringLiteral("Cannot use camera")
                                                             : QStringLiteral("Cannot use microphone");
        return nullptr;
    }
    return std::make_shared<CaptureDeviceInput>(device);
}

} // namespace platform
