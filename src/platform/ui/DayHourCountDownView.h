#pragma once

#include "platform/ui/Palette.h"
#include "platform/ui/View.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <functional>

namespace platform {

class Timer;

// Hours, minutes and seconds counting down in small boxes, with whole days counted apart
// when asked. Counts against platform::Clock, so time spent in the background is counted
// and the test clock drives it. Reports, on the main thread: the whole days left when the
// count starts and whenever that number changes, and the end of the count.
class DayHourCountDownView : public View {
    Q_OBJECT
public:
    explicit DayHourCountDownView(const QRectF &frame, QWidget *parent = nullptr);
    ~DayHourCountDownView() override;

    void setThemeColor(const QColor &c)
    {
        m_themeColor = c;
        update();
    }
    void setTextColor(const QColor &c)
    {
        m_textColor = c;
        update();
    }
    void setTextFont(const QFont &f)
    {
        m_textFont = f;
        update();
    }
    void setColonColor(const QColor &c)
    {
        m_colonColor = c;
        update();
    }
    void setColonWidth(double w)
    {
        m_colonWidth = w;
        update();
    }
    void setTextCornerRadius(double r)
    {
        m_textCornerRadius = r;
        update();
    }
    // The count always follows the clock; the setting is kept for callers that name it.
    void setCountsBackgroundTime(bool on) { m_countsBackground = on; }
    bool countsBackgroundTime() const { return m_countsBackground; }
    void setSeparatesDays(bool on) { m_separatesDays = on; }
    bool separatesDays() const { return m_separatesDays; }

    std::function<void(int days)> daysDidChange;
    std::function<void()> countDownDidFinish;

    // Starts (or starts over) from this many seconds; 0 or less finishes at once.
    void setCountDownTimeInterval(double seconds);
    void stop();
    bool isCounting() const;
    // Whole seconds left, and the hh:mm:ss text shown (hours within the day when days
    // are separate).
    qint64 remainingSeconds() const { return m_remaining; }
    QString timeText() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void tick();
    int daysOf(qint64 seconds) const { return m_separatesDays ? int(seconds / 86400) : 0; }

    QColor m_themeColor = palette::countdown;
    QColor m_textColor = palette::onAccent;
    QFont m_textFont;
    QColor m_colonColor = palette::countdown;
    double m_colonWidth = 10;
    double m_textCornerRadius = 2;
    bool m_countsBackground = true;
    bool m_separatesDays = false;
    double m_deadline = 0;
    qint64 m_remaining = 0;
    int m_days = -1;
    Timer *m_timer = nullptr;
};

} // namespace platform
