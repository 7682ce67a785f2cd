#pragma once

#include "platform/ui/Button.h"

#include <functional>

namespace platform {

class Timer;

// A button that counts seconds down in its title: start with a number of seconds, a
// title for each second left and a final title when the count ends or is stopped.
// Timed by platform::Timer, so tests drive it with the test clock.
class CountDownButton : public Button {
    Q_OBJECT
public:
    explicit CountDownButton(QWidget *parent = nullptr);

    using TitleForSeconds = std::function<QString(CountDownButton *button, int secondsLeft)>;
    using FinishedTitle = std::function<QString(CountDownButton *button, int seconds)>;

    void setTouchedHandler(std::function<void(CountDownButton *)> handler);
    // Shows titleFor(seconds) at once, then each second with one second less; at 0 the
    // count ends: finished's title is shown (the title stays when it gives none).
    void startWithSecond(int seconds);
    void didChange(TitleForSeconds titleFor) { m_titleFor = std::move(titleFor); }
    void didFinished(FinishedTitle finished) { m_finished = std::move(finished); }
    // Ends a running count the same way as running out; nothing when none runs.
    void stop();

    bool isCounting() const;
    int secondsLeft() const { return m_left; }

private:
    void tick();
    void finish();

    Timer *m_timer;
    int m_total = 0;
    int m_left = 0;
    TitleForSeconds m_titleFor;
    FinishedTitle m_finished;
};

} // namespace platform
