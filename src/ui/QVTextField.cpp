/*
 * Makes a text field its own delegate, so that it can refuse edits that do not fit its type and
 * pass the remaining events to m_qvDelegate. The type picks both the keyboard and the pattern in
 * acceptsText.
 */
#include "ui/QVTextField.h"

#include <QRegularExpression>

QVTextField::QVTextField(QWidget *parent) : platform::TextField(parent)
{
    setDelegate(this);
    editingChanged = [this](platform::TextField *) {
        if (isComposing())
            return;
        if (m_qvDelegate)
            m_qvDelegate->qv_textFieldTextChange(this);
    };
}

// Text already in the field is not checked against the new type; the next edit is.
void QVTextField::setTextFieldType(int type)
{
    m_type = type;
    switch (type) {
    case 1:
        setKeyboardType(platform::KeyboardType::NumberPad);
        break;
    case 2:
        setKeyboardType(platform::KeyboardType::ASCIICapable);
        break;
    case 3:
        setKeyboardType(platform::KeyboardType::DecimalPad);
        break;
    default:
        setKeyboardType(platform::KeyboardType::Default);
        break;
    }
}

bool QVTextField::acceptsText(int type, const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    static const QRegularExpression alnum(QStringLiteral("^[0-9A-Za-z]*$"));
    // Unfinished amounts must pass, or they could not be typed: empty, "12." and ".5" match, while
    // "012" and "1.234" do not.
    static const QRegularExpression amount(QStringLiteral("^(0|[1-9][0-9]*)?(\\.[0-9]{0,2})?$"));
    switch (type) {
    case 1:
        return digits.match(text).hasMatch();
    case 2:
        return alnum.match(text).hasMatch();
    case 3:
        return amount.match(text).hasMatch();
    default:
        return true;
    }
}

std::optional<bool> QVTextField::shouldChangeCharacters(platform::TextField *, int, int, const QString &)
{
    // Asked once the edit is in the line: the text now is the text the edit would give.
    if (!acceptsText(m_type, text()))
        return false;
    // The small tolerance absorbs rounding in the doubles and is far below 0.01, the smallest step
    // two decimals allow. With the maximum 99999.99, "99999.99" passes and "100000" is refused and
    // reported.
    if (m_type == 3 && text().toDouble() > m_maxPrice + 1e-9) {
        if (m_qvDelegate)
            m_qvDelegate->qv_textFieldDidMatchMaxPrice(m_maxPrice);
        return false;
    }
    return true;
}

void QVTextField::didBeginEditing(platform::TextField *)
{
    if (m_qvDelegate)
        m_qvDelegate->qv_textFieldDidBeginEditing(this);
}
