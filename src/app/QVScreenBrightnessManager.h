#pragma once

#include <QObject>

namespace platform {
class Timer;
}

// Raises the screen brightness step by step while a screen is shown (for a code to be
// scanned) and brings it back when the screen goes or the app resigns active.
class QVScreenBrightnessManager : public QObject {
    Q_OBJECT
public:
    static QVScreenBrightnessManager &sharedBrightnessManager();

    void didCtlDidLoad();
    void didCtlWillAppear();
    void didCtlWillDisappear();
    void didBrightnessShouldUp();
    void didBrightnessShouldDown();
    void timerDidUp();
    void timerDidDown();
    void registerObserver();
    void removeObserver();

    int currentValue() const { return m_currentValue; }
    double preBrightness() const { return m_preBrightness; }
    bool isRamping() const;

private:
    QVScreenBrightnessManager();
    int m_currentValue = 0;
    double m_preBrightness = 0;
    platform::Timer *m_brightnessTimer = nullptr;
};
