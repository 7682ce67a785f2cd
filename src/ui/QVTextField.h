#pragma once

#include "platform/ui/TextField.h"

class QVTextField;

// Reports of a typed text field; both optional.
class QVTextFieldDelegate {
public:
    virtual ~QVTextFieldDelegate() = default;
    virtual void qv_textFieldDidBeginEditing(QVTextField *field) { Q_UNUSED(field); }
    // The user changed the committed text (not while an input method composes).
    virtual void qv_textFieldTextChange(QVTextField *field) { Q_UNUSED(field); }
};

// A text field that filters what may be typed by its type and keeps to a maximum length.
// Types: 0 any text, 1 digits, 2 letters and digits, 3 an amount (digits with at most one
// decimal point and two decimals, no leading zeros before a digit).
class QVTextField : public platform::TextField, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    explicit QVTextField(QWidget *parent = nullptr);

    int textFieldType() const { return m_type; }
    void setTextFieldType(int type);
    QVTextFieldDelegate *qvDelegate() const { return m_qvDelegate; }
    void setQvDelegate(QVTextFieldDelegate *d) { m_qvDelegate = d; }

    // Whether text is acceptable for the type as a whole.
    static bool acceptsText(int type, const QString &text);

    std::optional<bool> shouldChangeCharacters(platform::TextField *f, int start, int length,
                                               const QString &replacement) override;
    void didBeginEditing(platform::TextField *f) override;

private:
    int m_type = 0;
    QVTextFieldDelegate *m_qvDelegate = nullptr;
};
