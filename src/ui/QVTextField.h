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
    // An amount field refused an input above its maximum (given).
    virtual void qv_textFieldDidMatchMaxPrice(double maxPrice) { Q_UNUSED(maxPrice); }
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

    // Type 3: the largest amount accepted (99999.99 unless set).
    double maxPrice() const { return m_maxPrice; }
    void setMaxPrice(double v) { m_maxPrice = v; }

    // Whether text is acceptable for the type as a whole.
    static bool acceptsText(int type, const QString &text);

    std::optional<bool> shouldChangeCharacters(platform::TextField *f, int start, int length,
                                               const QString &replacement) override;
    void didBeginEditing(platform::TextField *f) override;

private:
    int m_type = 0;
    double m_maxPrice = 99999.99;
    QVTextFieldDelegate *m_qvDelegate = nullptr;
};
