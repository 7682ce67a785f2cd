/*
 * Extends QLineEdit with a delegate that may refuse edits, a length limit and begin and end
 * events. QLineEdit applies a user's edit first; onEdited then compares the result with
 * m_previous, the text before the edit, and keeps, trims or undoes it. Programmatic changes and
 * the start of editing refresh m_previous. m_editing, not Qt's focus, tells whether the field is
 * being edited, and m_reverting marks text that onEdited sets itself.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/Font.h"
#include "platform/ui/Palette.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace platform {

TextField::TextField(QWidget *parent) : ViewMixin<QLineEdit>(parent)
{
    QLineEdit::setFrame(false);
    setFont(Font::systemFont(15));
    setAttribute(Qt::WA_InputMethodEnabled, true);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, palette::textDark);
    p.setColor(QPalette::PlaceholderText, palette::placeholder);
    setPalette(p);
    connect(this, &QLineEdit::textEdited, this, &TextField::onEdited);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!m_reverting && !isModified())
            m_previous = t; // programmatic changes are not edits
    });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (m_delegate && !m_delegate->shouldReturn(this).value_or(true))
            return;
        if (editingDidEndOnExit)
            editingDidEndOnExit(this);
    });
}

void TextField::setPlaceholderColor(const QColor &c)
{
    QPalette p = palette();
    p.setColor(QPalette::PlaceholderText, c);
    setPalette(p);
}

QColor TextField::textColor() const
{
    return palette().color(QPalette::Text);
}

void TextField::setTextColor(const QColor &c)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, c);
    setPalette(p);
}

void TextField::setKeyboardType(KeyboardType t)
{
    m_keyboardType = t;
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (t) {
    case KeyboardType::NumberPad:
        hints = Qt::ImhDigitsOnly;
        break;
    case KeyboardType::PhonePad:
        hints = Qt::ImhDialableCharactersOnly;
        break;
    case KeyboardType::DecimalPad:
        hints = Qt::ImhFormattedNumbersOnly;
        break;
    case KeyboardType::EmailAddress:
        hints = Qt::ImhEmailCharactersOnly;
        break;
    case KeyboardType::URL:
        hints = Qt::ImhUrlCharactersOnly;
        break;
    case KeyboardType::ASCIICapable:
        hints = Qt::ImhLatinOnly;
        break;
    case KeyboardType::Default:
        break;
    }
    setInputMethodHints(hints);
}

void TextField::setLeftView(QWidget *v)
{
    if (m_leftView && m_leftView != v)
        m_leftView->deleteLater();
    m_leftView = v;
    if (v) {
        v->setParent(this);
        v->show();
    }
    layoutSubviews();
}

void TextField::layoutSubviews()
{
    int left = 0;
    if (m_leftView) {
        // A view without a size yet takes its size hint. Its width becomes the left text margin,
        // so the text starts beside it; without a view the margin is 0.
        const QSize s = m_leftView->size().isEmpty() ? m_leftView->sizeHint() : m_leftView->size();
        m_leftView->setGeometry(0, (height() - s.height()) / 2, s.width(), s.height());
        left = s.width();
    }
    setTextMargins(left, 0, 0, 0);
}

void TextField::onEdited(const QString &text)
{
    if (m_reverting)
        return;
    // Find the replaced range between the text before and after the edit.
    const QString &before = m_previous;
    // Equal characters at both ends are counted; what lies between was replaced. "abcd" to "abXd"
    // gives prefix 2 and suffix 1, so start 2, length 1 and replacement "X".
    int prefix = 0;
    while (prefix < before.size() && prefix < text.size() && before[prefix] == text[prefix])
        ++prefix;
    int suffix = 0;
    // The suffix must not overlap the prefix, or repeated characters would count twice: "aa" to
    // "a" gives prefix 1 and suffix 0, a deletion of one character at 1.
    while (suffix < before.size() - prefix && suffix < text.size() - prefix &&
           before[before.size() - 1 - suffix] == text[text.size() - 1 - suffix])
        ++suffix;
    const int start = prefix;
    const int length = int(before.size()) - prefix - suffix;
    const QString replacement = text.mid(prefix, text.size() - prefix - suffix);
    bool allowed =
        !m_delegate || m_delegate->shouldChangeCharacters(this, start, length, replacement).value_or(true);
    QString accepted = text;
    if (allowed && m_maxLength > 0 && text.size() > m_maxLength) {
        // Over the limit: keep what fits of the inserted part.
        const int room = std::max(0, m_maxLength - int(before.size() - length));
        // With a limit of 10, 8 characters before and "wxyz" inserted, room is 2 and "wx" stays.
        // Text already over the limit can still be shortened, since a plain deletion has no
        // replacement to cut.
        accepted = before.left(start) + replacement.left(room) + before.mid(start + length);
    }
    if (allowed && accepted == before && text != before) {
        // Nothing of the insertion fits: as if refused.
        allowed = false;
    }
    if (!allowed || accepted != text) {
        m_reverting = true;
        // After a trim the cursor goes behind the characters kept, after a refusal behind the
        // range that would have been replaced.
        const int cursor = allowed
                               ? start + int(std::min<qsizetype>(replacement.size(),
                                                                 accepted.size() - (before.size() - length)))
                               : start + length;
        // setText moves the cursor to the end and clears the modified flag, so both are set again.
        // Without the flag, the textChanged handler could take a signal of this edit for a
        // programmatic change and overwrite m_previous.
        setText(allowed ? accepted : before);
        setCursorPosition(std::clamp(cursor, 0, int(this->text().size())));
        setModified(true);
        m_reverting = false;
        if (!allowed)
            return;
    }
    m_previous = this->text();
    if (editingChanged)
        editingChanged(this);
}

bool TextField::becomeFirstResponder()
{
    if (m_delegate && !m_delegate->shouldBeginEditing(this).value_or(true))
        return false;
    setFocus(Qt::OtherFocusReason);
    if (!m_editing) {
        // Offscreen windows may not take focus; the field still counts as editing.
        QFocusEvent e(QEvent::FocusIn, Qt::OtherFocusReason);
        focusInEvent(&e);
    }
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!m_editing)
        return true;
    clearFocus();
    if (m_editing) {
        QFocusEvent e(QEvent::FocusOut, Qt::OtherFocusReason);
        focusOutEvent(&e);
    }
    return true;
}

bool TextField::isFirstResponder() const
{
    return m_editing;
}

void TextField::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // A real focus event may follow the one becomeFirstResponder makes; this check keeps the begin
    // events from being sent twice.
    if (m_editing)
        return;
    m_editing = true;
    m_previous = text();
    if (m_delegate)
        m_delegate->didBeginEditing(this);
    if (editingDidBegin)
        editingDidBegin(this);
}

void TextField::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    if (!m_editing)
        return;
    m_editing = false;
    m_markedText.clear();
    if (m_delegate)
        m_delegate->didEndEditing(this);
    if (editingDidEnd)
        editingDidEnd(this);
}

void TextField::inputMethodEvent(QInputMethodEvent *e)
{
    // Stored before QLineEdit handles the event, so when a commit leaves no preedit text, handlers
    // of the resulting edit already see isComposing() as false.
    m_markedText = e->preeditString();
    QLineEdit::inputMethodEvent(e);
}

void TextField::keyPressEvent(QKeyEvent *e)
{
    // Editing starts before the key is applied, so the begin events come ahead of the first
    // change.
    if (!m_editing)
        becomeFirstResponder();
    QLineEdit::keyPressEvent(e);
}

} // namespace platform
