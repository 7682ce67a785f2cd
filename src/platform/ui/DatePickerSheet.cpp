/*
 * Builds a bottom panel with cancel and confirm buttons around a DatePicker and rounds the picked
 * time down to a minute step. Settings such as the minimum and the accent colour are read when
 * viewDidLoad() builds the controls, so set them before the view loads. Confirming reads the
 * rounded date, tells the delegate and dismisses; cancelling just dismisses.
 */
#include "platform/ui/DatePickerSheet.h"

#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Font.h"
#include "platform/ui/Palette.h"

#include <QDateTimeEdit>
#include <QPalette>
#include <QTimeZone>

namespace platform {

namespace {
constexpr int kPanelHeight = 260, kBarHeight = 44;
} // namespace

DatePickerSheet::DatePickerSheet(QObject *parent) : ViewController(parent) {}

// Rounds the minutes down and drops the seconds: with a step of 15, 10:47:30 gives 47 - 47 % 15 =
// 45, so 10:45:00. A result before a valid minimum is replaced by that minimum, and an invalid
// date comes back unchanged.
QDateTime DatePickerSheet::snapped(const QDateTime &d) const
{
    if (!d.isValid())
        return d;
    const QTime t = d.time();
    QDateTime out(d.date(), QTime(t.hour(), t.minute() - t.minute() % m_minuteInterval), d.timeZone());
    if (m_minimumDate.isValid() && out < m_minimumDate)
        out = m_minimumDate;
    return out;
}

QDateTime DatePickerSheet::date() const
{
    // Once the view is loaded the picker's value counts. Before that it is m_date, or the minimum
    // when m_date is invalid or too early; with neither set the result is invalid.
    if (m_picker)
        return snapped(m_picker->date());
    return snapped(m_date.isValid() && (!m_minimumDate.isValid() || m_date >= m_minimumDate) ? m_date
                                                                                             : m_minimumDate);
}

void DatePickerSheet::setDate(const QDateTime &d)
{
    m_date = d;
    if (m_picker)
        m_picker->setDate(date());
}

void DatePickerSheet::viewDidLoad()
{
    ViewController::viewDidLoad();
    View *root = view();
    root->setObjectName(QStringLiteral("datePickerSheet"));
    root->setBackgroundColor(palette::sheetDim);
    auto *panel = new View(root);
    panel->setObjectName(QStringLiteral("datePickerPanel"));
    panel->setBackgroundColor(palette::background);
    // Taken before m_picker exists, because date() would then read the picker's own starting time.
    const QDateTime initial = date();
    m_cancel = new Button(panel);
    m_cancel->setObjectName(QStringLiteral("datePickerCancelBtn"));
    m_cancel->setTitle(QStringLiteral("取消"));
    m_cancel->setTitleColor(palette::textCancel);
    m_cancel->setTitleFont(Font::systemFont(16));
    m_cancel->setClickedHandler([this] { cancel(); });
    m_confirm = new Button(panel);
    m_confirm->setObjectName(QStringLiteral("datePickerConfirmBtn"));
    m_confirm->setTitle(QStringLiteral("确定"));
    m_confirm->setTitleColor(m_accent);
    m_confirm->setTitleFont(Font::systemFont(16));
    m_confirm->setClickedHandler([this] { confirm(); });
    m_picker = new DatePicker(panel);
    m_picker->setObjectName(QStringLiteral("datePicker"));
    m_picker->setMode(DatePicker::Mode::DateAndTime);
    if (m_minimumDate.isValid())
        m_picker->setMinimumDate(m_minimumDate);
    // Must follow setMode(), which sets a display format of its own.
    m_picker->editor()->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    QPalette p = m_picker->editor()->palette();
    p.setColor(QPalette::Highlight, m_accent);
    p.setColor(QPalette::Text, m_accent);
    m_picker->editor()->setPalette(p);
    m_picker->setDate(initial);
    // Minutes keep to the step while the wheel turns.
    m_picker->valueChanged = [this](const QDateTime &d) {
        const QDateTime s = snapped(d);
        if (s != d)
            m_picker->setDate(s);
    };
    // In a view 375 wide and 667 high the panel starts at y = 407 and the confirm button at x =
    // 305.
    root->setLayoutHandler([=, this](View *v) {
        panel->setGeometry(0, v->height() - kPanelHeight, v->width(), kPanelHeight);
        m_cancel->setGeometry(0, 0, 70, kBarHeight);
        m_confirm->setGeometry(panel->width() - 70, 0, 70, kBarHeight);
        m_picker->setGeometry(15, kBarHeight + 20, panel->width() - 30, 60);
    });
}

void DatePickerSheet::confirm()
{
    const QDateTime picked = date();
    if (m_delegate)
        m_delegate->datePicker(this, picked);
    dismissViewController(false);
}

void DatePickerSheet::cancel()
{
    dismissViewController(false);
}

} // namespace platform
