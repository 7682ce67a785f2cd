/*
 * Declares a code entry view that holds its own look and input and reports edits through a
 * delegate. Setters defined inline only store their value, so a change shows at the next repaint.
 * Those for the cursor, the keyboard and the input also act on the child views, creating them if
 * needed.
 */
#pragma once

#include "platform/ui/View.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <optional>

namespace platform {
class TextField;
class Timer;
} // namespace platform
class PQCodeSplitInputView;

class PQCodeSplitInputViewDelegate {
public:
    virtual ~PQCodeSplitInputViewDelegate() = default;
    // Has an empty body, so a delegate need not override it. It runs after the input is stored, so
    // view->text() already gives the new code.
    virtual void codeSplitInputViewTextChanged(PQCodeSplitInputView *view) { Q_UNUSED(view); }
};

// A verification-code entry drawn as a row of boxes with a line under each. Keys go to a
// hidden text field; input longer than the box count is cut and closes the keyboard.
// Main thread only.
class PQCodeSplitInputView : public platform::View {
    Q_OBJECT
public:
    explicit PQCodeSplitInputView(QWidget *parent = nullptr);

    bool secureTextEntry() const { return m_secureTextEntry; }
    void setSecureTextEntry(bool on) { m_secureTextEntry = on; }
    bool showCursor() const { return m_showCursor; }
    // Read when editing begins and when the text changes; switching it off does not hide a cursor
    // already on screen.
    void setShowCursor(bool on) { m_showCursor = on; }
    PQCodeSplitInputViewDelegate *delegate() const { return m_delegate; }
    // The view does not own the delegate and holds a plain pointer. The delegate must outlive the
    // view or be reset to null first.
    void setDelegate(PQCodeSplitInputViewDelegate *d) { m_delegate = d; }
    qint64 length() const { return m_length; }
    // At least 1, because boxWidth divides by it. Input that is already longer is not cut here.
    void setLength(qint64 n) { m_length = std::max<qint64>(1, n); }
    qint64 keyboardType() const { return m_keyboardType; }
    void setKeyboardType(qint64 t);
    QString placeholderText() const { return m_placeholderText; }
    void setPlaceholderText(const QString &t) { m_placeholderText = t; }
    // Stored only: text() answers the accepted input.
    void setText(const QString &t) { m_text = t; }
    // The same value as inputStr().
    QString text() const { return m_inputStr; }
    QFont codeFont() const { return m_font; }
    void setCodeFont(const QFont &f) { m_font = f; }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &c) { m_textColor = c; }
    QColor placeHolderTextColor() const { return m_placeHolderTextColor; }
    void setPlaceHolderTextColor(const QColor &c) { m_placeHolderTextColor = c; }
    double bottomSpace() const { return m_bottomSpace; }
    // Height left free between a box's line and the bottom of its character.
    void setBottomSpace(double v) { m_bottomSpace = v; }
    double bottomLineMargin() const { return m_bottomLineMargin; }
    // Horizontal gap between neighbouring boxes, and so between their lines.
    void setBottomLineMargin(double v) { m_bottomLineMargin = v; }
    double bottomLineHeight() const { return m_bottomLineHeight; }
    void setBottomLineHeight(double v) { m_bottomLineHeight = v; }
    QColor bottomLineColor() const { return m_bottomLineColor; }
    void setBottomLineColor(const QColor &c) { m_bottomLineColor = c; }
    double cursorHieght() const { return m_cursorHieght; }
    void setCursorHieght(double h);
    double cursorWidth() const { return m_cursorWidth; }
    void setCursorWidth(double w);
    QColor cursorColor() const { return m_cursorColor; }
    void setCursorColor(const QColor &c);

    // Creates the field on the first call and returns the same one afterwards. It is a child of
    // this view, which deletes it; callers must not. The same holds for cursorIV().
    platform::TextField *textField();
    platform::View *cursorIV();
    QString inputStr() const { return m_inputStr; }
    void setInputStr(const QString &s);

    bool becomeResponder();
    bool resignResponder();
    void clearInput();

    // Box i's left edge and the box width for the current size.
    double boxWidth() const;
    // i counts from 0. With boxes of 45 and gaps of 10, box 2 starts at 110.
    double boxX(int i) const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    void initUI();
    void initState();
    void textChanged();
    void placeCursor();
    void cursorAnimation();

    bool m_secureTextEntry = false;
    // Off by default, so no cursor appears until the owner asks for one.
    bool m_showCursor = false;
    PQCodeSplitInputViewDelegate *m_delegate = nullptr;
    qint64 m_length = 6;
    qint64 m_keyboardType = 0;
    QString m_placeholderText;
    QString m_text;
    QFont m_font;
    QColor m_textColor;
    QColor m_placeHolderTextColor;
    double m_bottomSpace = 10;
    double m_bottomLineMargin = 10;
    double m_bottomLineHeight = 2;
    QColor m_bottomLineColor;
    double m_cursorHieght = 20;
    double m_cursorWidth = 2;
    QColor m_cursorColor;
    platform::TextField *m_textField = nullptr;
    platform::View *m_cursorIV = nullptr;
    platform::Timer *m_blink = nullptr;
    // Index of the current opacity step in the blink cycle, 0 to 3.
    int m_blinkStep = 0;
    QString m_inputStr;
};
