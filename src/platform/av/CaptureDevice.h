#pragma once

#include "platform/av/Media.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

enum class CaptureDevicePosition { Unspecified = 0, Back = 1, Front = 2 };
enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
enum class FocusMode { Locked = 0, AutoFocus = 1, ContinuousAutoFocus = 2 };
enum class TorchMode { Off = 0, On = 1, Auto = 2 };

// A camera or the microphone. Capabilities are plain fields that tests set; changes of
// focus, zoom and torch need the configuration lock, as on the phone, and are recorded.
class CaptureDevice {
public:
    CaptureDevice(const QString &uniqueID, MediaType type, CaptureDevicePosition position);

    QString uniqueID() const { return m_id; }
    MediaType mediaType() const { return m_type; }
    CaptureDevicePosition position() const { return m_position; }

    // Capabilities (tests set them).
    bool focusPointOfInterestSupported = true;
    QSet<int> supportedFocusModes{0, 1, 2};
    double maxVideoZoomFactor = 16.0;
    bool hasTorch = true;
    bool refusesLock = false; // lockForConfiguration fails

    bool isFocusModeSupported(FocusMode m) const { return supportedFocusModes.contains(int(m)); }
    bool lockForConfiguration(QString *error = nullptr);
    void unlockForConfiguration();
    bool isLocked() const;

    // Recorded settings; each setter is ignored without the lock.
    QPointF focusPointOfInterest() const;
    void setFocusPointOfInterest(const QPointF &p);
    FocusMode focusMode() const;
    void setFocusMode(FocusMode m);
    double videoZoomFactor() const;
    void rampToVideoZoomFactor(double factor, double rate);
    double lastRampRate() const;
    TorchMode torchMode() const;
    void setTorchMode(TorchMode m);
    int configurationChanges() const;

    // The picture this camera sees: a moving pattern of its own unless a scene is set.
    void setScene(const QImage &scene);
    QImage scene() const;
    // The exif brightness every frame reports, in place of the one measured from the
    // picture (tests: dark rooms); nullopt measures again.
    void setSceneBrightness(std::optional<double> value);
    std::optional<double> sceneBrightness() const;

    // The devices of the phone: a back and a front camera and a microphone until a test
    // sets others.
    static QList<std::shared_ptr<CaptureDevice>> devices(MediaType type);
    static std::shared_ptr<CaptureDevice> defaultDevice(MediaType type);
    static void setDevices(const QList<std::shared_ptr<CaptureDevice>> &devices);
    static void resetDevices();

    // Permissions: authorised until a test says otherwise. A request while not determined
    // is answered on another thread with the answer a test chose (yes by default), which
    // also becomes the status.
    static AuthorizationStatus authorizationStatus(MediaType type);
    static void setAuthorizationStatus(MediaType type, AuthorizationStatus status);
    static void setAccessAnswer(MediaType type, bool granted);
    static void requestAccess(MediaType type, std::function<void(bool granted)> handler);

private:
    QString m_id;
    MediaType m_type;
    CaptureDevicePosition m_position;
    mutable std::mutex m_lock; // "capture.device"
    bool m_locked = false;
    QPointF m_focusPoint{0.5, 0.5};
    FocusMode m_focusMode = FocusMode::AutoFocus;
    double m_zoom = 1.0;
    double m_rampRate = 0;
    TorchMode m_torch = TorchMode::Off;
    int m_changes = 0;
    QImage m_scene;
    std::optional<double> m_brightness;
};

using CaptureDeviceRef = std::shared_ptr<CaptureDevice>;

// A device as a session input; refused (nullptr and an error text) without the device or
// without the permission for its media type.
class CaptureDeviceInput {
public:
    static std::shared_ptr<CaptureDeviceInput> make(const CaptureDeviceRef &device, QString *error = nullptr);
    CaptureDeviceRef device() const { return m_device; }
    explicit CaptureDeviceInput(CaptureDeviceRef d) : m_device(std::move(d)) {}

private:
    CaptureDeviceRef m_device;
};
using CaptureDeviceInputRef = std::shared_ptr<CaptureDeviceInput>;

} // namespace platform
