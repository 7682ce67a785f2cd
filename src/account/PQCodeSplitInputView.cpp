/*
 * Turns keys typed into an invisible text field into characters drawn one per box. The field
 * reports each edit to textChanged, which cuts the text to the box count, stores it in m_inputStr
 * and then tells the delegate. Painting and cursor placement both work from m_inputStr, not from
 * the field, so the two copies must be kept in step. Child views are made on first use, and the
 * constructor forces this early because the field's callbacks and the blink timer use the cursor
 * pointer directly.
 */
#include "account/PQCodeSplitInputView.h"

#include "platform/Timer.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextField.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

PQCodeSplitInputView::PQCodeSplitInputView(QWidget *parent) : platform::View(parent)
{
    initUI();
    initState();
}

void PQCodeSplitInputView::initUI()
{
    setBackgroundColor(Qt::white);
    // The getters are called for their side effect of creating the children.
    textField();
    cursorIV();
    cursorAnimation();
}

// Goes through the setters rather than the fields, so the cursor view also takes on the size and
// colour.
void PQCodeSplitInputView::initState()
{
    m_inputStr = QString();
    setLength(6);
    setSecureTextEntry(false);
    setCodeFont(platform::Font::systemFont(14));
    setTextColor(Qt::black);
    setPlaceHolderTextColor(Qt::lightGray);
    setBottomSpace(10);
    setBottomLineMargin(10);
    setBottomLineHeight(2);
    setBottomLineColor(Qt::black);
    setCursorHieght(20);
    setCursorWidth(2);
    setCursorColor(Qt::black);
}

platform::TextField *PQCodeSplitInputView::textField()
{
    if (!m_textField) {
        m_textField = new platform::TextField(this);
        m_textField->setObjectName(QStringLiteral("codeInputTextField"));
        m_textField->setKeyboardType(platform::KeyboardType::NumberPad);
        // Kept on screen but invisible: a hidden Qt widget could not take the focus.
        m_textField->setGeometry(0, 0, 1, 1);
        // The field takes ownership of the effect when it is set.
        auto *invisible = new QGraphicsOpacityEffect(m_textField);
        invisible->setOpacity(0);
        m_textField->setGraphicsEffect(invisible);
        m_textField->editingChanged = [this](platform::TextField *) { textChanged(); };
        // The cursor is moved before it is shown, so it does not appear for a moment at its old
        // place.
        m_textField->editingDidBegin = [this](platform::TextField *) {
            if (m_showCursor) {
                placeCursor();
                m_cursorIV->setHidden(false);
            }
        };
        m_textField->editingDidEnd = [this](platform::TextField *) { m_cursorIV->setHidden(true); };
        m_textField->editingDidEndOnExit = [this](platform::TextField *f) { f->resignFirstResponder(); };
        m_textField->show();
    }
    return m_textField;
}

platform::View *PQCodeSplitInputView::cursorIV()
{
    if (!m_cursorIV) {
        m_cursorIV = new platform::View(this);
        m_cursorIV->setObjectName(QStringLiteral("codeInputCursor"));
        m_cursorIV->setGeometry(0, 0, 2, 20);
        m_cursorIV->setBackgroundColor(Qt::black);
        m_cursorIV->setClipsToBounds(true);
        m_cursorIV->setCornerRadius(1);
        m_cursorIV->setHidden(true);
    }
    return m_cursorIV;
}

void PQCodeSplitInputView::cursorAnimation()
{
    // Opacity 1, 0, 0, 1 at 0, 0.3, 0.6, 0.9 of each second.
    static constexpr double kSteps[] = {1, 0, 0, 1};
    m_blink = new platform::Timer(this);
    m_blink->start(0.3, true, [this] {
        // The step advances even while the cursor is hidden, so a cursor that reappears joins the
        // blink wherever the timer has got to.
        m_blinkStep = (m_blinkStep + 1) % 4;
        if (!m_cursorIV->isHidden())
            m_cursorIV->setAlpha(kSteps[m_blinkStep]);
    });
}

void PQCodeSplitInputView::setKeyboardType(qint64 t)
{
    m_keyboardType = t;
    textField()->setKeyboardType(platform::KeyboardType(t));
}

void PQCodeSplitInputView::setCursorHieght(double h)
{
    m_cursorHieght = h;
    // Only the size changes here; the cursor is centred again at the next placeCursor. Sizes are
    // rounded to whole pixels because widget geometry is integral.
    const QRect r = cursorIV()->geometry();
    cursorIV()->setGeometry(r.x(), r.y(), r.width(), int(std::lround(h)));
}

void PQCodeSplitInputView::setCursorWidth(double w)
{
    m_cursorWidth = w;
    // Half the width as radius gives the bar round ends.
    cursorIV()->setCornerRadius(w / 2);
    const QRect r = cursorIV()->geometry();
    cursorIV()->setGeometry(r.x(), r.y(), int(std::lround(w)), r.height());
}

void PQCodeSplitInputView::setCursorColor(const QColor &c)
{
    m_cursorColor = c;
    cursorIV()->setBackgroundColor(c);
}

// Changes what is drawn but not the text field, does not cut to the box count and does not call
// the delegate.
void PQCodeSplitInputView::setInputStr(const QString &s)
{
    m_inputStr = s;
    placeCursor();
    update();
}

bool PQCodeSplitInputView::becomeResponder()
{
    return textField()->becomeFirstResponder();
}

bool PQCodeSplitInputView::resignResponder()
{
    return textField()->resignFirstResponder();
}

// Both copies are emptied. If the field kept its text, the next key would be added to the old
// code.
void PQCodeSplitInputView::clearInput()
{
    textField()->setText(QString());
    setInputStr(QString());
}

// With 6 boxes, "1234567" closes the keyboard and leaves "123456" in both the field and
// m_inputStr. Exactly 6 characters do not close it.
void PQCodeSplitInputView::textChanged()
{
    const QString candidate = textField()->text();
    if (candidate.size() > m_length) {
        resignResponder();
        textField()->setText(candidate.left(m_length));
        setInputStr(candidate.left(m_length));
    } else {
        setInputStr(candidate);
    }
    if (m_showCursor)
        m_cursorIV->setHidden(false);
    // Called last, so the delegate reads the new input from the view.
    if (m_delegate)
        m_delegate->codeSplitInputViewTextChanged(this);
}

// The gaps are taken off first and the rest is shared and rounded down. A width of 325 with 6
// boxes and gaps of 10 gives 275 / 6 = 45.8, so 45; the few pixels left over stay at the right
// end.
double PQCodeSplitInputView::boxWidth() const
{
    return std::floor((width() - m_bottomLineMargin * double(m_length - 1)) / double(m_length));
}

double PQCodeSplitInputView::boxX(int i) const
{
    return (boxWidth() + m_bottomLineMargin) * i;
}

// Centres the cursor on the box for the next character. With boxes of 45 and gaps of 10, two typed
// characters put the centre at 22.5 + 55 * 2 = 132.5, the middle of the third box. Vertically it
// is centred on the text line, or on that line's bottom edge while there is no input.
void PQCodeSplitInputView::placeCursor()
{
    const double w = boxWidth();
    const double H = height();
    const double textHeight = m_inputStr.isEmpty() ? 0 : QFontMetricsF(m_font).height();
    const double cx = w / 2 + (w + m_bottomLineMargin) * m_inputStr.size();
    const double cy = H - m_bottomLineHeight - m_bottomSpace - textHeight / 2;
    const QRect r = cursorIV()->geometry();
    cursorIV()->move(int(std::lround(cx - r.width() / 2.0)), int(std::lround(cy - r.height() / 2.0)));
}

void PQCodeSplitInputView::paintEvent(QPaintEvent *e)
{
    // The base class paints first, so its background lies under the lines and characters.
    platform::View::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = boxWidth();
    const double H = height();
    for (int i = 0; i < m_length; ++i)
        p.fillRect(QRectF(boxX(i), H - m_bottomLineHeight, w, m_bottomLineHeight), m_bottomLineColor);
    if (m_secureTextEntry) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // setInputStr may store more characters than there are boxes; the second test stops
        // drawing at the last box. Dots rest on the same bottom edge as plain characters.
        for (int i = 0; i < m_inputStr.size() && i < m_length; ++i)
            p.drawEllipse(QRectF(boxX(i) + (w - 8) / 2, H - m_bottomLineHeight - m_bottomSpace - 8, 8, 8));
    } else {
        p.setFont(m_font);
        p.setPen(m_textColor);
        const QFontMetricsF fm(m_font);
        for (int i = 0; i < m_inputStr.size() && i < m_length; ++i) {
            const QString ch = m_inputStr.mid(i, 1);
            const double cw = fm.horizontalAdvance(ch);
            const double top = H - m_bottomLineHeight - m_bottomSpace - fm.height();
            // drawText takes the baseline, not the top, hence the added ascent.
            p.drawText(QPointF(boxX(i) + (w - cw) / 2, top + fm.ascent()), ch);
        }
    }
    if (m_inputStr.isEmpty() && !m_placeholderText.isEmpty()) {
        const QFont font = platform::Font::systemFont(17);
        const QFontMetricsF fm(font);
        p.setFont(font);
        p.setPen(m_placeHolderTextColor);
        // The placeholder is one string from the view's left edge, not split over the boxes, and
        // has its own font size.
        p.drawText(QPointF(0, H - m_bottomLineHeight - m_bottomSpace - fm.height() + fm.ascent()),
                   m_placeholderText);
    }
}

void PQCodeSplitInputView::mousePressEvent(QMouseEvent *e)
{
    becomeResponder();
    // Accepting the press keeps it from going on to the parent widget.
    e->accept();
}
