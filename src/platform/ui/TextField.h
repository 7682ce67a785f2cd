#pragma once

#include "platform/ui/ViewMixin.h"

#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <optional>

namespace platform {

class TextField;

enum class KeyboardType { Default, ASCIICapable, NumberPad, PhonePad, DecimalPad, EmailAddress, URL };

// Optional answers of a text field's delegate (nullopt: does not answer = yes).
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual std::optional<bool> shouldBeginEditing(TextField *f)
    {
        Q_UNUSED(f);
        return std::nullopt;
    }
    // The change replaces [start, start + length) of the current text with replacement.
    virtual std::optional<bool> shouldChangeCharacters(TextField *f, int start, int length,
                                                       const QString &replacement)
    {
        Q_UNUSED(f);
        Q_UNUSED(start);
        Q_UNUSED(length);
        Q_UNUSED(replacement);
        return std::nullopt;
    }
    virtual std::optional<bool> shouldReturn(TextField *f)
    {
        Q_UNUSED(f);
        return std::nullopt;
    }
    virtual void didBeginEditing(TextField *f) { Q_UNUSED(f); }
    virtual void didEndEditing(TextField *f) { Q_UNUSED(f); }
};

// A one-line text input: placeholder, clear button, keyboard type (a value: the desktop
// has no soft keyboard), editing events, input-method composing and first responder.
// Edits the delegate refuses are undone; composing text is not part of text() until it
// is committed.
class TextField : public ViewMixin<QLineEdit> {
    Q_OBJECT
public:
    explicit TextField(QWidget *parent = nullptr);

    QString placeholder() const { return placeholderText(); }
    void setPlaceholder(const QString &p) { setPlaceholderText(p); }
    void setPlaceholderColor(const QColor &c);
    QColor textColor() const;
    void setTextColor(const QColor &c);
    void setClearButtonShown(bool on) { setClearButtonEnabled(on); }
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType t);
    bool isSecureTextEntry() const { return echoMode() == QLineEdit::Password; }
    void setSecureTextEntry(bool on) { setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }
    // 0: no limit. Counted after composing ends.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int n) { m_maxLength = std::max(0, n); }

    // A view at the left of the text (the field owns it).
    void setLeftView(QWidget *v);
    QWidget *leftView() const { return m_leftView; }

    void setDelegate(TextFieldDelegate *d) { m_delegate = d; }
    TextFieldDelegate *delegate() const { return m_delegate; }
    // Event callbacks: began, changed by the user, ended, return key.
    std::function<void(TextField *)> editingDidBegin;
    std::function<void(TextField *)> editingChanged;
    std::function<void(TextField *)> editingDidEnd;
    std::function<void(TextField *)> editingDidEndOnExit;

    bool isComposing() const { return !m_markedText.isEmpty(); }
    QString markedText() const { return m_markedText; }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    bool isEditing() const { return m_editing; }

    void layoutSubviews() override;

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void onEdited(const QString &text);
    QString m_previous;
    QString m_markedText;
    KeyboardType m_keyboardType = KeyboardType::Default;
    int m_maxLength = 0;
    TextFieldDelegate *m_delegate = nullptr;
    QPointer<QWidget> m_leftView;
    bool m_editing = false;
    bool m_reverting = false;
};

} // namespace platform
