/*
 * Simulates the accelerometer and the device orientation with process-wide state. Running managers
 * sit in a shared list, and pushReading() goes through it on the main thread to call their
 * handlers. Orientation changes are stored at once but posted only while the count of begin calls
 * exceeds that of end calls.
 */
#include "platform/av/Motion.h"

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

#include <QList>
#include <atomic>

namespace platform {

namespace {
bool g_available = true;
QList<QPointer<MotionManager>> &managers()
{
    static QList<QPointer<MotionManager>> list;
    return list;
}
int g_orientation = 1;
int g_generators = 0;
} // namespace

MotionManager::MotionManager(QObject *parent) : QObject(parent) {}

MotionManager::~MotionManager()
{
    stopAccelerometerUpdates();
}

bool MotionManager::isAccelerometerAvailable() const
{
    return g_available;
}

void MotionManager::startAccelerometerUpdates(std::function<void(const Acceleration &)> handler)
{
    // The handler is not kept in this case, so making the accelerometer available later does not
    // start updates by itself.
    if (!g_available)
        return;
    m_handler = std::move(handler);
    // A second start only replaces the handler; the manager stays in the list once and gets each
    // reading once.
    if (!m_active) {
        m_active = true;
        managers().append(this);
    }
}

void MotionManager::stopAccelerometerUpdates()
{
    if (!m_active)
        return;
    m_active = false;
    m_handler = nullptr;
    managers().removeAll(QPointer<MotionManager>(this));
}

void MotionManager::setAccelerometerAvailable(bool on)
{
    g_available = on;
}

void MotionManager::pushReading(const Acceleration &a)
{
    Dispatch::onMain([a] {
        // Iterates over a copy, so a handler may start or stop managers; the QPointer turns null
        // for one deleted on the way.
        const auto list = managers();
        for (const auto &m : list)
            if (m && m->m_active && m->m_handler)
                m->m_handler(a);
    });
}

int MotionManager::activeManagers()
{
    int n = 0;
    for (const auto &m : managers())
        n += (m && m->m_active) ? 1 : 0;
    return n;
}

int DeviceOrientation::orientation()
{
    return g_orientation;
}

void DeviceOrientation::setOrientation(int o)
{
    if (o == g_orientation)
        return;
    // Stored before posting, so observers that ask for the orientation get the new one.
    g_orientation = o;
    if (g_generators > 0)
        NotificationCenter::defaultCenter().post(UIDeviceOrientationDidChangeNotification, o);
}

void DeviceOrientation::beginGeneratingDeviceOrientationNotifications()
{
    ++g_generators;
}

void DeviceOrientation::endGeneratingDeviceOrientationNotifications()
{
    if (g_generators > 0)
        --g_generators;
}

bool DeviceOrientation::isGeneratingDeviceOrientationNotifications()
{
    return g_generators > 0;
}

void DeviceOrientation::reset()
{
    g_orientation = 1;
    g_generators = 0;
    g_available = true;
}

} // namespace platform
