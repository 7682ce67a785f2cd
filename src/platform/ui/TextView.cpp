/*
 * Wraps a plain-text QTextEdit with a Label laid over it as the placeholder. Edits by the user
 * reach onChanged, which enforces the length limit, updates the placeholder and then calls
 * textChanged. Changes the code makes itself run with m_applying set, so onChanged ignores them.
 * Links are character formats that applyLinks paints from the stored ranges, and taps find them
 * again through anchorAt. The event filter tracks input-method composition, during which the limit
 * waits.
 */
#include "platform/ui/TextView.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Palette.h"

#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace platform {

TextView::TextView(QWidget *parent) : View(parent)
{
    m_edit = new QTextEdit(this);
    m_edit->setObjectName(QStringLiteral("textViewEdit"));
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setAcceptRichText(false);
    m_edit->setFont(Font::systemFont(15));
    m_edit->document()->setDocumentMargin(0);
    m_edit->viewport()->setAutoFillBackground(false);
    m_edit->setAttribute(Qt::WA_TranslucentBackground);
    m_edit->setStyleSheet(QStringLiteral("QTextEdit{background:transparent;}"));
    // The viewport receives the mouse and the edit the input-method events, so the filter watches
    // both.
    m_edit->viewport()->installEventFilter(this);
    m_edit->installEventFilter(this);
    m_placeholder = new Label(this);
    m_placeholder->setObjectName(QStringLiteral("textViewPlaceholder"));
    m_placeholder->setFont(m_edit->font());
    m_placeholder->setTextColor(palette::placeholder);
    m_placeholder->setNumberOfLines(0);
    m_placeholder->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_placeholder->setUserInteractionEnabled(false);
    connect(m_edit, &QTextEdit::textChanged, this, [this] { onChanged(); });
}

QString TextView::text() const
{
    return m_edit->toPlainText();
}

// Cuts to the limit, then paints the links again because the new text carries none of their
// formats. The textChanged callback doesn't run for text set here.
void TextView::setText(const QString &text)
{
    m_applying = true;
    m_edit->setPlainText(m_maxLength > 0 ? text.left(m_maxLength) : text);
    m_applying = false;
    applyLinks();
    m_placeholder->setVisible(this->text().isEmpty());
}

QString TextView::placeholder() const
{
    return m_placeholder->text();
}
void TextView::setPlaceholder(const QString &p)
{
    m_placeholder->setText(p);
    layoutSubviews();
}
void TextView::setPlaceholderColor(const QColor &c)
{
    m_placeholder->setTextColor(c);
}

void TextView::setFont(const QFont &f)
{
    m_edit->setFont(f);
    m_placeholder->setFont(f);
    layoutSubviews();
}

void TextView::setTextColor(const QColor &c)
{
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Text, c);
    m_edit->setPalette(p);
}

void TextView::setEditable(bool on)
{
    m_editable = on;
    m_edit->setReadOnly(!on);
    // Read-only text takes no selection or focus by mouse; link taps still work, as the event
    // filter looks them up itself.
    m_edit->setTextInteractionFlags(on ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
}

// Zero or less means no limit. Text already too long is cut at once through setText.
void TextView::setMaxLength(int n)
{
    m_maxLength = std::max(0, n);
    if (m_maxLength > 0 && text().size() > m_maxLength)
        setText(text());
}

void TextView::setTextContainerInset(const QMarginsF &m)
{
    m_inset = m;
    layoutSubviews();
}

// With the default inset, a view of 200 by 100 gives the edit 190 by 84 at (5, 8). The placeholder
// shares that origin and width, and its height is capped at the edit's.
void TextView::layoutSubviews()
{
    const QRect r = rect().marginsRemoved(m_inset.toMargins());
    m_edit->setGeometry(r);
    const QSize s = m_placeholder->sizeThatFits(QSize(r.width(), QWIDGETSIZE_MAX));
    m_placeholder->setGeometry(r.x(), r.y(), r.width(), std::min(r.height(), s.height()));
    m_placeholder->raise();
}

void TextView::setLinkRanges(const QList<LinkRange> &links, const QColor &color)
{
    m_links = links;
    m_linkColor = color;
    applyLinks();
}

// Resets the whole document first, so ranges no longer listed lose their anchor and colour. Format
// changes also make the edit emit textChanged, hence m_applying.
void TextView::applyLinks()
{
    m_applying = true;
    QTextCursor all(m_edit->document());
    all.select(QTextCursor::Document);
    QTextCharFormat plain;
    plain.setAnchor(false);
    plain.setAnchorHref(QString());
    plain.setForeground(m_edit->palette().color(QPalette::Text));
    all.setCharFormat(plain);
    const int length = int(text().size());
    for (const LinkRange &l : std::as_const(m_links)) {
        // Ranges are cut to the text: with 10 characters, start 8 and length 5 give 8 to 10, while
        // start 12 gives 10 to 10 and is skipped.
        const int start = std::clamp(l.start, 0, length);
        const int end = std::clamp(l.start + l.length, start, length);
        if (start == end)
            continue;
        QTextCursor c(m_edit->document());
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setAnchor(true);
        f.setAnchorHref(l.url);
        f.setForeground(m_linkColor);
        c.mergeCharFormat(f);
    }
    m_applying = false;
}

void TextView::onChanged()
{
    if (m_applying)
        return;
    if (!m_composing && m_maxLength > 0 && text().size() > m_maxLength) {
        // setPlainText moves the cursor to the start, so its position is put back: with a limit of
        // 5, a cursor at 7 returns at 5.
        QTextCursor c = m_edit->textCursor();
        const int pos = c.position();
        m_applying = true;
        m_edit->setPlainText(text().left(m_maxLength));
        m_applying = false;
        c = m_edit->textCursor();
        c.setPosition(std::min(pos, m_maxLength));
        m_edit->setTextCursor(c);
    }
    // Preedit text isn't part of text() yet, so the composing flag keeps the placeholder from
    // showing through it.
    m_placeholder->setVisible(text().isEmpty() && !m_composing);
    if (textChanged)
        textChanged(this);
}

bool TextView::isComposing() const
{
    return m_composing;
}

bool TextView::becomeFirstResponder()
{
    if (!m_editable)
        return false;
    m_edit->setFocus(Qt::OtherFocusReason);
    if (didBeginEditing)
        didBeginEditing(this);
    return true;
}

bool TextView::resignFirstResponder()
{
    m_edit->clearFocus();
    if (didEndEditing)
        didEndEditing(this);
    return true;
}

bool TextView::tapAt(const QPoint &p)
{
    const QPoint inViewport = m_edit->viewport()->mapFrom(this, p);
    const QString href = m_edit->anchorAt(inViewport);
    if (href.isEmpty())
        return false;
    if (linkTapped)
        linkTapped(href);
    return true;
}

bool TextView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::InputMethod) {
        auto *e = static_cast<QInputMethodEvent *>(event);
        // The filter runs before the edit handles the event, so the flag is already current when
        // the edit reports the change.
        m_composing = !e->preeditString().isEmpty();
        if (!m_composing) {
            // Commit first, then the limit applies.
            QMetaObject::invokeMethod(
                this, [this] { onChanged(); }, Qt::QueuedConnection);
        }
    }
    if (watched == m_edit->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *e = static_cast<QMouseEvent *>(event);
        const QString href = m_edit->anchorAt(e->position().toPoint());
        if (!href.isEmpty()) {
            if (linkTapped)
                linkTapped(href);
            // Read-only text ends the release here; editable text lets the edit finish its own
            // mouse handling.
            return !m_editable;
        }
    }
    return View::eventFilter(watched, event);
}

} // namespace platform
