/*
 * Builds a rounded container holding a magnifier and a text field, and passes the field's events
 * on to a delegate and to optional blocks. The three subviews are made on first use by their
 * getters; commonInit calls these once the fields they read have values. Setters store the value
 * and push it to the subview at once. The two margin setters run layoutSubviews, which works out
 * the frames from m_containerLeft, m_inputLeft and the bar's size.
 */
#include "ui/QVSearchBarView.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "ui/UIColorTheme.h"

QVSearchBarView::QVSearchBarView(const QRect &frame, QWidget *parent) : platform::View(parent)
{
    setObjectName(QStringLiteral("QVSearchBarView"));
    // A null rectangle (zero width and height) is the default argument and leaves the frame to the
    // caller.
    if (!frame.isNull())
        setFrame(frame);
    commonInit();
}

void QVSearchBarView::commonInit()
{
    setBackgroundColor(Qt::transparent);
    // The font, text colour and placeholder must be set before inputView() is first called,
    // because it copies them into the field as it makes it.
    m_barBackgroundColor = Qt::white;
    m_barFont = platform::Font::systemFont(16);
    m_barTextColor = Qt::black;
    m_placeholder = QStringLiteral("搜索");
    addSubview(inputContainerView());
    inputContainerView()->addSubview(searchIconView());
    inputContainerView()->addSubview(inputView());
    layoutSubviews();
}

platform::View *QVSearchBarView::inputContainerView()
{
    if (!m_inputContainerView) {
        m_inputContainerView = new platform::View(this);
        m_inputContainerView->setObjectName(QStringLiteral("inputContainerView"));
        m_inputContainerView->setBackgroundColor(Qt::white);
        m_inputContainerView->setClipsToBounds(true);
        // Half of the 34 that layoutSubviews gives as height, so the ends are half circles.
        m_inputContainerView->setCornerRadius(17);
        m_inputContainerView->setBorderWidth(0.5);
        // The border has its width from the start but does not show, so setBorderColor needs to
        // set only the colour.
        m_inputContainerView->setBorderColor(Qt::transparent);
    }
    return m_inputContainerView;
}

platform::ImageView *QVSearchBarView::searchIconView()
{
    if (!m_searchIconView) {
        m_searchIconView =
            new platform::ImageView(QStringLiteral("icon_common_search"), inputContainerView());
        m_searchIconView->setObjectName(QStringLiteral("searchIconView"));
    }
    return m_searchIconView;
}

platform::TextField *QVSearchBarView::inputView()
{
    if (!m_inputView) {
        m_inputView = new platform::TextField(inputContainerView());
        m_inputView->setObjectName(QStringLiteral("inputView"));
        // Begin, end and return reach the bar as the field's delegate; text changes come through
        // the closure set below.
        m_inputView->setDelegate(this);
        m_inputView->setFont(m_barFont);
        m_inputView->setTextColor(m_barTextColor);
        m_inputView->setClearButtonShown(true);
        m_inputView->setPlaceholder(m_placeholder);
        m_inputView->setPlaceholderColor(Theme::textPlaceholderColor());
        m_inputView->editingChanged = [this](platform::TextField *) { editingChanged(); };
    }
    return m_inputView;
}

void QVSearchBarView::layoutSubviews()
{
    // Until commonInit has made the container there is nothing to place.
    if (!m_inputContainerView)
        return;
    const double h = 34;
    // 10 is the right margin: a bar 375 wide with the left margin 16 gives 349. A bar too narrow
    // for its margins gives 0, not a negative width.
    const double w = std::max(0.0, width() - m_containerLeft - 10);
    m_inputContainerView->setFrame(m_containerLeft, (height() - h) / 2.0, w, h);
    m_searchIconView->setFrame(10, (h - 16) / 2.0, 16, 16);
    // The margin counts from the bar's edge but the field lies in the container, so 50 with a
    // container at 16 gives 34. A negative margin puts the field after the icon, at 31.
    const double left = m_inputLeft < 0 ? 10 + 16 + 5 : m_inputLeft - m_containerLeft;
    m_inputView->setFrame(left, 0, std::max(0.0, w - left), h);
}

void QVSearchBarView::inputViewBecomeFirstResponder()
{
    inputView()->becomeFirstResponder();
}

void QVSearchBarView::inputViewResignFirstResponder()
{
    inputView()->resignFirstResponder();
}

QString QVSearchBarView::text() const
{
    // A const method cannot call the getter that makes the field, so a missing field reads as
    // empty text.
    return m_inputView ? m_inputView->text() : QString();
}

void QVSearchBarView::setText(const QString &text)
{
    inputView()->setText(text);
}

void QVSearchBarView::setBarBackgroundColor(const QColor &c)
{
    m_barBackgroundColor = c;
    inputContainerView()->setBackgroundColor(c);
}

void QVSearchBarView::setBarTextColor(const QColor &c)
{
    m_barTextColor = c;
    inputView()->setTextColor(c);
}

void QVSearchBarView::setBarFont(const QFont &f)
{
    m_barFont = f;
    inputView()->setFont(f);
}

void QVSearchBarView::setBorderColor(const QColor &c)
{
    m_borderColor = c;
    inputContainerView()->setBorderColor(c);
}

void QVSearchBarView::setBarCornerRadius(double r)
{
    m_barCornerRadius = r;
    inputContainerView()->setCornerRadius(r);
}

void QVSearchBarView::setPlaceholder(const QString &p)
{
    m_placeholder = p;
    // Qt draws the placeholder in the field's own font; the colour is the theme's.
    inputView()->setPlaceholder(p);
    inputView()->setPlaceholderColor(Theme::textPlaceholderColor());
}

void QVSearchBarView::setAccessoryView(QWidget *v)
{
    if (v)
        v->setParent(inputView());
    // The field now owns the view as its Qt parent; the explicit hide keeps it from appearing when
    // the field is shown.
    if (v)
        v->hide();
}

void QVSearchBarView::updateInputViewLeftMargin(double margin)
{
    m_inputLeft = margin;
    layoutSubviews();
}

void QVSearchBarView::updateInputContainerViewLeftMargin(double margin)
{
    m_containerLeft = margin;
    layoutSubviews();
}

// Sets the whole outline again, so a radius given earlier to setBarCornerRadius gives way to 17.
void QVSearchBarView::addInputContainerViewBorderWithColor(const QColor &color)
{
    inputContainerView()->setClipsToBounds(true);
    inputContainerView()->setCornerRadius(17);
    inputContainerView()->setBorderWidth(0.5);
    inputContainerView()->setBorderColor(color);
}

void QVSearchBarView::didBeginEditing(platform::TextField *)
{
    if (m_barDelegate)
        m_barDelegate->qvSearchBarViewTextDidBeginEditing(this);
    if (textDidBeginEditingBlock)
        textDidBeginEditingBlock(text());
}

void QVSearchBarView::didEndEditing(platform::TextField *)
{
    if (m_barDelegate)
        m_barDelegate->qvSearchBarViewTextDidEndEditing(this);
    if (textDidEndEditingBlock)
        textDidEndEditingBlock(text());
}

void QVSearchBarView::editingChanged()
{
    // Half-typed pinyin is no search text yet.
    if (m_inputView->isComposing())
        return;
    if (m_barDelegate)
        m_barDelegate->qvSearchBarView(this, m_inputView->text());
    // The text is read again after the delegate has run, so the block gets any change the delegate
    // made to it.
    if (textDidChangedBlock)
        textDidChangedBlock(text());
}

std::optional<bool> QVSearchBarView::shouldReturn(platform::TextField *)
{
    // With an empty field the key reports nothing and the focus stays, yet the answer is still
    // true.
    if (!text().isEmpty()) {
        inputViewResignFirstResponder();
        if (m_barDelegate)
            m_barDelegate->qvSearchBarViewDidClickDone(this);
        if (textDidClickDoneBlock)
            textDidClickDoneBlock(text());
    }
    return true;
}
