#pragma once

#include "platform/ui/ImageView.h"

#include "platform/ui/DayHourCountDownView.h"
#include "platform/ui/Label.h"

#include <QPointer>

namespace platform {
class DayHourCountDownView;
class Label;
class View;
} // namespace platform

// The owner of a countdown view; both reports are optional.
class QVCountDownViewDelegate {
public:
    virtual ~QVCountDownViewDelegate() = default;
    // The day box was shown or hidden and the time boxes placed again.
    virtual void countDownShouldLayoutContainert() {}
    virtual void countDownDidFinished() {}
};

// Time left until a deadline: a day box ("3天") and hours, minutes and seconds in small
// orange boxes. The counting is the day-hour countdown view's; this view places the boxes
// by the days left and passes the end on.
class QVCountDownView : public platform::ImageView {
    Q_OBJECT
public:
    explicit QVCountDownView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    void configCountDownTimeInterval(double seconds);
    void stopCountDown();

    // The delegate owns this view (it is held as a plain pointer, not kept alive).
    QVCountDownViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVCountDownViewDelegate *d) { m_delegate = d; }
    platform::View *dayCountView() const { return m_dayCountView; }
    platform::Label *dayLabel() const { return m_dayLabel; }
    platform::DayHourCountDownView *hourCountView() const { return m_hourCountView; }

    void layoutSubviews() override;

private:
    void daysDidChange(int days);

    QPointer<platform::View> m_dayCountView;
    QPointer<platform::Label> m_dayLabel;
    QPointer<platform::DayHourCountDownView> m_hourCountView;
    QVCountDownViewDelegate *m_delegate = nullptr;
    // Before the first report: 65 wide at the left edge; then 75 wide, after the day box
    // while days remain.
    bool m_reported = false;
    bool m_dayShown = true;
};
