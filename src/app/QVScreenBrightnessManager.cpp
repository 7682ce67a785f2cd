/*
 * Steps the brightness by one percent every 10 ms with a single repeating timer, up to 90 percent
 * or back down to the level measured at the start. A screen calls didCtlDidLoad() first, since
 * both directions work from the values it records, then didCtlWillAppear() and
 * didCtlWillDisappear() as a pair that also adds and removes the application observers. Both
 * directions share m_currentValue, so a ramp that is cut short is reversed from where it stopped.
 */
#include "app/QVScreenBrightnessManager.h"

#include "platform/Application.h"
#include "platform/NotificationCenter.h"
#include "platform/Timer.h"

QVScreenBrightnessManager &QVScreenBrightnessManager::sharedBrightnessManager()
{
    static QVScreenBrightnessManager *manager = new QVScreenBrightnessManager; // lives for the process
    return *manager;
}

QVScreenBrightnessManager::QVScreenBrightnessManager() : m_brightnessTimer(new platform::Timer(this)) {}

bool QVScreenBrightnessManager::isRamping() const
{
    return m_brightnessTimer->isActive();
}

void QVScreenBrightnessManager::didCtlDidLoad()
{
    m_preBrightness = platform::Application::shared().screenBrightness();
    // Truncated to whole percent: 0.505 is recorded as 50, while m_preBrightness keeps the exact
    // level.
    m_currentValue = int(m_preBrightness * 100);
}

void QVScreenBrightnessManager::didCtlWillAppear()
{
    registerObserver();
    didBrightnessShouldUp();
}

void QVScreenBrightnessManager::didCtlWillDisappear()
{
    removeObserver();
    didBrightnessShouldDown();
}

void QVScreenBrightnessManager::didBrightnessShouldUp()
{
    if (m_preBrightness >= 0.9)
        return;
    m_brightnessTimer->stop();
    m_brightnessTimer->start(0.01, true, [this] { timerDidUp(); });
}

void QVScreenBrightnessManager::timerDidUp()
{
    // The last step goes from 89 to 90. From a start at 50 that makes 40 steps, about 0.4 seconds.
    if (m_currentValue > 89) {
        m_brightnessTimer->stop();
        return;
    }
    ++m_currentValue;
    platform::Application::shared().setScreenBrightness(m_currentValue / 100.0);
}

void QVScreenBrightnessManager::didBrightnessShouldDown()
{
    m_brightnessTimer->stop();
    m_brightnessTimer->start(0.01, true, [this] { timerDidDown(); });
}

void QVScreenBrightnessManager::timerDidDown()
{
    // With a start at 0.5, the steps run from 90 to 50 and end there, as 50 < 50 is false. If
    // nothing was raised, the first tick just stops the timer.
    if (m_preBrightness * 100 < m_currentValue) {
        --m_currentValue;
        platform::Application::shared().setScreenBrightness(m_currentValue / 100.0);
        return;
    }
    m_brightnessTimer->stop();
}

void QVScreenBrightnessManager::registerObserver()
{
    auto &c = platform::NotificationCenter::defaultCenter();
    c.addObserver(this, platform::UIApplicationWillResignActiveNotification,
                  [this](const platform::Notification &) { didBrightnessShouldDown(); });
    c.addObserver(this, platform::UIApplicationDidBecomeActiveNotification,
                  [this](const platform::Notification &) { didBrightnessShouldUp(); });
}

void QVScreenBrightnessManager::removeObserver()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}
