#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Palette.h"
#include "platform/ui/ViewController.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>

namespace platform {

class Button;
class DatePicker;
class DatePickerSheet;

class DatePickerSheetDelegate {
public:
    virtual ~DatePickerSheetDelegate() = default;
    // The confirmed date, minutes on the sheet's step.
    virtual void datePicker(DatePickerSheet *picker, const QDateTime &date) = 0;
};

// A date and time picker (year to minute) on a panel at the bottom over a dimmed page:
// "取消" closes it, "确定" closes it and tells the delegate. Minutes move in steps.
class DatePickerSheet : public ViewController {
    Q_OBJECT
public:
    explicit DatePickerSheet(QObject *parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }
    DatePickerSheetDelegate *delegate() const { return m_delegate; }
    void setDelegate(DatePickerSheetDelegate *d) { m_delegate = d; }
    int minuteInterval() const { return m_minuteInterval; }
    void setMinuteInterval(int m) { m_minuteInterval = std::max(1, m); }
    QDateTime minimumDate() const { return m_minimumDate; }
    void setMinimumDate(const QDateTime &d) { m_minimumDate = d; }
    // The date shown when the sheet opens (the minimum when earlier or unset).
    QDateTime date() const;
    void setDate(const QDateTime &d);
    // Confirm button, selection and picked text.
    void setAccentColor(const QColor &c) { m_accent = c; }

    DatePicker *picker() const { return m_picker; }
    Button *confirmButton() const { return m_confirm; }
    Button *cancelButton() const { return m_cancel; }

    // "确定" and "取消" as a tap runs them.
    void confirm();
    void cancel();

    ModalPresentationStyle modalPresentationStyle() const override { return ModalPresentationStyle::Custom; }
    void viewDidLoad() override;

private:
    QDateTime snapped(const QDateTime &d) const;
    int m_tag = 0;
    int m_minuteInterval = 1;
    QDateTime m_minimumDate;
    QDateTime m_date;
    QColor m_accent = palette::pickerAccent;
    DatePickerSheetDelegate *m_delegate = nullptr;
    QPointer<DatePicker> m_picker;
    QPointer<Button> m_confirm;
    QPointer<Button> m_cancel;
};

} // namespace platform
