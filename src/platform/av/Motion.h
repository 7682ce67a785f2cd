#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace platform {

struct Acceleration {
    double x = 0, y = 0, z = 0;
};

// The accelerometer. Readings come only from tests (pushReading), delivered on the main
// thread to every manager whose updates are running.
class MotionManager : public QObject {
    Q_OBJECT
public:
    explicit MotionManager(QObject *parent = nullptr);
    ~MotionManager() override;
    bool isAccelerometerAvailable() const;
    bool isAccelerometerActive() const { return m_active; }
    double accelerometerUpdateInterval = 0.01;
    void startAccelerometerUpdates(std::function<void(const Acceleration &)> handler);
    void stopAccelerometerUpdates();

    static void setAccelerometerAvailable(bool on);
    static void pushReading(const Acceleration &a);
    static int activeManagers();

private:
    bool m_active = false;
    std::function<void(const Acceleration &)> m_handler;
};

inline const QString UIDeviceOrientationDidChangeNotification =
    QStringLiteral("UIDeviceOrientationDidChangeNotification");

// UIDevice's orientation: 0 unknown, 1 portrait, 2 upside down, 3 landscape left,
// 4 landscape right, 5 face up, 6 face down. Tests set it; a change posts the
// notification while someone asked for notifications.
class DeviceOrientation {
public:
    static int orientation();
    static void setOrientation(int o);
    static void beginGeneratingDeviceOrientationNotifications();
    static void endGeneratingDeviceOrientationNotifications();
    static bool isGeneratingDeviceOrientationNotifications();
    static void reset();
};

} // namespace platform
