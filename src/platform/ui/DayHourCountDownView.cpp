/*
 * Counts down to a deadline on the clock and paints the rest as three boxes with colons between
 * them. The timer just triggers tick(), which works out the remaining seconds afresh, so late or
 * missed ticks do not add up to an error.
 */
#include "platform/ui/DayHourCountDownView.h"

#include "platform/Clock.h"
#include "platform/Timer.h"

#include <QPainter>
#include <cmath>

namespace platform {

DayHourCountDownView::DayHourCountDownView(const QRectF &frame, QWidget *parent) : View(parent)
{
    setFrame(frame);
    m_timer = new Timer(this);
}

DayHourCountDownView::~DayHourCountDownView() = default;

void DayHourCountDownView::setCountDownTimeInterval(double seconds)
{
    m_timer->stop();
    // Written as a negation so that NaN becomes 0 as well as negative values.
    if (!(seconds > 0))
        seconds = 0;
    m_deadline = Clock::now() + seconds;
    // Rounds up, so 2.3 seconds start as 3 and zero appears when the time is really over.
    m_remaining = qint64(std::ceil(seconds));
    m_days = daysOf(m_remaining);
    update();
    // The callback may delete this view; the guard turns null then, and no member is touched
    // afterwards.
    QPointer<DayHourCountDownView> self(this);
    if (daysDidChange)
        daysDidChange(m_days);
    if (!self)
        return;
    if (m_remaining <= 0) {
        if (countDownDidFinish)
            countDownDidFinish();
        return;
    }
    m_timer->start(1.0, true, [this] { tick(); });
}

void DayHourCountDownView::stop()
{
    m_timer->stop();
}

bool DayHourCountDownView::isCounting() const
{
    return m_timer->isActive();
}

void DayHourCountDownView::tick()
{
    // The small subtraction absorbs floating-point noise: without it 5.0000000001 seconds left
    // would round up to 6.
    m_remaining = std::max<qint64>(0, qint64(std::ceil(m_deadline - Clock::now() - 1e-9)));
    update();
    QPointer<DayHourCountDownView> self(this);
    const int days = daysOf(m_remaining);
    if (days != m_days) {
        m_days = days;
        if (daysDidChange)
            daysDidChange(days);
        if (!self)
            return;
    }
    if (m_remaining <= 0) {
        // Stopped before the callback, so a new count started there keeps running.
        m_timer->stop();
        if (countDownDidFinish)
            countDownDidFinish();
    }
}

QString DayHourCountDownView::timeText() const
{
    // With 90061 seconds left this gives 3661 and "01:01:01" when days are separate, else
    // "25:01:01".
    const qint64 rest = m_separatesDays ? m_remaining % 86400 : m_remaining;
    return QStringLiteral("%1:%2:%3")
        .arg(rest / 3600, 2, 10, QLatin1Char('0'))
        .arg((rest / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(rest % 60, 2, 10, QLatin1Char('0'));
}

void DayHourCountDownView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QStringList parts = timeText().split(QLatin1Char(':'));
    // A width of 110 with colons of 10 gives boxes 30 wide at x = 0, 40 and 80.
    const double boxW = std::max(0.0, (width() - 2 * m_colonWidth) / 3.0);
    const double h = height();
    p.setFont(m_textFont);
    for (int i = 0; i < 3; ++i) {
        const QRectF box(i * (boxW + m_colonWidth), 0, boxW, h);
        p.setPen(Qt::NoPen);
        p.setBrush(m_themeColor);
        p.drawRoundedRect(box, m_textCornerRadius, m_textCornerRadius);
        p.setPen(m_textColor);
        p.drawText(box, Qt::AlignCenter, parts.value(i));
        if (i < 2) {
            p.setPen(m_colonColor);
            p.drawText(QRectF(box.right(), 0, m_colonWidth, h), Qt::AlignCenter, QStringLiteral(":"));
        }
    }
}

} // namespace platform
