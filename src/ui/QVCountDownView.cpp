/*
 * Shows a countdown as an orange day box beside an hour clock. The clock view does the counting;
 * this class forwards start and stop to it and listens to two callbacks. A day report fills the
 * day box, shows or hides it, moves the clock and then asks the delegate to lay out its container;
 * the end of the countdown goes straight to the delegate.
 */
#include "ui/QVCountDownView.h"

#include "platform/ui/DayHourCountDownView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIFontCustomFont.h"

namespace {
const QString kOrange = QStringLiteral("#FF5A00");
constexpr double kBoxHeight = 15;
} // namespace

QVCountDownView::QVCountDownView(const QRectF &frame, QWidget *parent) : platform::ImageView(parent)
{
    setObjectName(QStringLiteral("QVCountDownView"));
    // A null rectangle, one with zero width and height, leaves the view's geometry as it is.
    if (!frame.isNull())
        setFrame(frame);
    setBackgroundColor(Qt::transparent);

    m_dayCountView = new platform::View(this);
    m_dayCountView->setObjectName(QStringLiteral("dayCountView"));

    const QFont numberFont = CustomFont::kvRegularOfSize(12).value_or(platform::Font::systemFont(12));
    m_dayLabel = new platform::Label(m_dayCountView);
    m_dayLabel->setObjectName(QStringLiteral("dayLabel"));
    m_dayLabel->setBackgroundColor(RZAdd::colorWithHexString(kOrange));
    m_dayLabel->setFont(numberFont);
    m_dayLabel->setTextColor(Qt::white);
    m_dayLabel->setTextAlignment(Qt::AlignCenter);
    m_dayLabel->setClipsToBounds(true);
    m_dayLabel->setCornerRadius(2);

    auto *unit = new platform::Label(QStringLiteral("天"), m_dayCountView);
    unit->setObjectName(QStringLiteral("dayUnitLabel"));
    unit->setFont(platform::Font::systemFont(14));
    unit->setTextColor(RZAdd::colorWithHexString(kOrange));
    unit->setTextAlignment(Qt::AlignCenter);
    unit->setFrame(15, 0, 15, kBoxHeight);

    m_hourCountView = new platform::DayHourCountDownView(QRectF(0, 0, 65, 15), this);
    m_hourCountView->setObjectName(QStringLiteral("hourCountView"));
    m_hourCountView->setThemeColor(RZAdd::colorWithHexString(kOrange));
    m_hourCountView->setTextColor(Qt::white);
    m_hourCountView->setTextFont(numberFont);
    m_hourCountView->setColonColor(RZAdd::colorWithHexString(kOrange));
    m_hourCountView->setColonWidth(10);
    m_hourCountView->setTextCornerRadius(2);
    m_hourCountView->setCountsBackgroundTime(true);
    // Days are split off from the clock and arrive through daysDidChange, which feeds the day box.
    m_hourCountView->setSeparatesDays(true);
    m_hourCountView->daysDidChange = [this](int days) { daysDidChange(days); };
    m_hourCountView->countDownDidFinish = [this] {
        if (m_delegate)
            m_delegate->countDownDidFinished();
    };
    layoutSubviews();
}

void QVCountDownView::configCountDownTimeInterval(double seconds)
{
    m_hourCountView->setCountDownTimeInterval(seconds);
}

void QVCountDownView::stopCountDown()
{
    m_hourCountView->stop();
}

void QVCountDownView::daysDidChange(int days)
{
    m_dayLabel->setText(QString::number(days));
    m_reported = true;
    // Less than one day hides the box. The flags must be set before layoutSubviews, which chooses
    // the clock's frame by them.
    m_dayShown = days >= 1;
    m_dayCountView->setHidden(!m_dayShown);
    layoutSubviews();
    if (m_delegate)
        m_delegate->countDownShouldLayoutContainert();
}

void QVCountDownView::layoutSubviews()
{
    if (!m_dayCountView)
        return;
    // Until the first day report the clock is 65 wide at the left edge. Afterwards it is 75 wide,
    // at x = 33 beside a visible day box (15 number + 15 unit + 3 gap) or at 0 without one. In a
    // view 25 points high midY is 5.
    const double midY = (height() - kBoxHeight) / 2.0;
    m_dayCountView->setFrame(0, midY, 30, kBoxHeight);
    m_dayLabel->setFrame(0, 0, 15, kBoxHeight);
    if (!m_reported)
        m_hourCountView->setFrame(0, midY, 65, kBoxHeight);
    else if (m_dayShown)
        m_hourCountView->setFrame(30 + 3, midY, 75, kBoxHeight);
    else
        m_hourCountView->setFrame(0, midY, 75, kBoxHeight);
}
