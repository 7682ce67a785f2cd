/*
 * Wraps a QDateTimeEdit that fills the view and holds the picked value itself, so date() reads
 * straight from the editor. Edits flow out through valueChanged, while setDate() raises m_setting
 * to keep its own changes silent.
 */
#include "platform/ui/DatePicker.h"

#include "platform/Clock.h"
#include "platform/ui/Font.h"
#include "platform/ui/Palette.h"

#include <QDateTimeEdit>

namespace platform {

DatePicker::DatePicker(QWidget *parent) : View(parent), m_edit(new QDateTimeEdit(this))
{
    setBackgroundColor(palette::background);
    m_edit->setObjectName(QStringLiteral("datePickerEditor"));
    m_edit->setFont(Font::systemFont(20));
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setDateTime(QDateTime::fromSecsSinceEpoch(qint64(Clock::now()), Clock::timeZone()));
    setMode(Mode::DateAndTime);
    // Connected after the initial time and format are set, so construction reports nothing.
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &d) {
        if (!m_setting && valueChanged)
            valueChanged(d);
    });
}

void DatePicker::setMode(Mode m)
{
    m_mode = m;
    switch (m) {
    case Mode::Time:
        m_edit->setDisplayFormat(QStringLiteral("HH:mm"));
        break;
    case Mode::Date:
        m_edit->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
        break;
    case Mode::DateAndTime:
        m_edit->setDisplayFormat(QStringLiteral("yyyy年MM月dd日 HH:mm"));
        break;
    }
}

QDateTime DatePicker::date() const
{
    return m_edit->dateTime();
}

void DatePicker::setDate(const QDateTime &d, bool)
{
    // setDateTime() emits dateTimeChanged before it returns, so the flag must surround the call;
    // without it a handler that calls setDate() would be entered again.
    m_setting = true;
    m_edit->setDateTime(d.toTimeZone(Clock::timeZone()));
    m_setting = false;
}

void DatePicker::setMinimumDate(const QDateTime &d)
{
    m_edit->setMinimumDateTime(d);
}
void DatePicker::setMaximumDate(const QDateTime &d)
{
    m_edit->setMaximumDateTime(d);
}

void DatePicker::layoutSubviews()
{
    m_edit->setGeometry(rect());
}

} // namespace platform
