#pragma once

#include "platform/ui/View.h"

#include <QDateTime>
#include <functional>

class QDateTimeEdit;

namespace platform {

// Picks a date, a time or both, within optional bounds, in the device's time zone.
class DatePicker : public View {
    Q_OBJECT
public:
    enum class Mode { Time, Date, DateAndTime };
    explicit DatePicker(QWidget *parent = nullptr);
    Mode mode() const { return m_mode; }
    void setMode(Mode m);
    QDateTime date() const;
    void setDate(const QDateTime &d, bool animated = false);
    void setMinimumDate(const QDateTime &d);
    void setMaximumDate(const QDateTime &d);
    std::function<void(const QDateTime &)> valueChanged;
    QDateTimeEdit *editor() const { return m_edit; }
    void layoutSubviews() override;

private:
    Mode m_mode = Mode::DateAndTime;
    QDateTimeEdit *m_edit;
    bool m_setting = false;
};

} // namespace platform
