/*
 * Paints a push button from values kept per control state and lays its picture and title out as
 * one row. state() derives the current state from the enabled, pressed and selected flags,
 * valueFor() picks the value for it, layoutContent() turns picture and title into rectangles, and
 * paintEvent() draws from those. The setters for visible values ask for a repaint; those that can
 * change the preferred size also call updateGeometry(), so a layout asks sizeHint() again.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"

#include <QKeySequence>

namespace platform {

Button::Button(QWidget *parent) : ViewMixin<QAbstractButton>(parent)
{
    setFont(Font::systemFont(15));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Runs a copy, so a handler that replaces itself or deletes the button does not destroy the
    // callable it is running in.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_clicked) {
            auto fn = m_clicked;
            fn();
        }
    });
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

// Tries the exact state, then Selected for a pressed button that is also selected, then Normal,
// and gives a default-built value if that is unset too. With images for Normal and Selected only,
// pressing a selected button keeps the Selected image.
template <class T> T Button::valueFor(const QMap<int, T> &map, ControlState s) const
{
    auto it = map.constFind(int(s));
    if (it != map.constEnd())
        return *it;
    if (s == ControlState::Highlighted && m_selected) {
        it = map.constFind(int(ControlState::Selected));
        if (it != map.constEnd())
            return *it;
    }
    return map.value(int(ControlState::Normal));
}

void Button::setTitle(const QString &title, ControlState state)
{
    m_titles[int(state)] = title;
    if (state == ControlState::Normal) {
        QAbstractButton::setText(title); // for accessibility and tests
        // An "&" in a title (often server text) must not become a keyboard shortcut.
        setShortcut(QKeySequence());
    }
    updateGeometry();
    update();
}

QString Button::title(ControlState state) const
{
    return m_titles.value(int(state));
}

void Button::setTitleColor(const QColor &color, ControlState state)
{
    m_titleColors[int(state)] = color;
    update();
}

QColor Button::titleColor(ControlState state) const
{
    return m_titleColors.value(int(state));
}

void Button::setImage(const QPixmap &image, ControlState state)
{
    m_images[int(state)] = image;
    updateGeometry();
    update();
}

void Button::setImageNamed(const QString &name, ControlState state)
{
    QPixmap pm = Image::named(name);
    if (pm.isNull() && !name.isEmpty())
        pm = Image::placeholder(QSize(20, 20));
    setImage(pm, state);
}

QPixmap Button::image(ControlState state) const
{
    return m_images.value(int(state));
}

void Button::setBackgroundColor(const QColor &color, ControlState state)
{
    m_backgroundColors[int(state)] = color;
    update();
}

QColor Button::backgroundColor(ControlState state) const
{
    return m_backgroundColors.value(int(state));
}

void Button::setBackgroundImage(const QPixmap &image, ControlState state)
{
    m_backgroundImages[int(state)] = image;
    update();
}

QPixmap Button::backgroundImage(ControlState state) const
{
    return m_backgroundImages.value(int(state));
}

ControlState Button::state() const
{
    // The order matters: a button that is both disabled and selected counts as Disabled, and
    // valueFor() then falls back to Normal, not Selected.
    if (!isEnabled())
        return ControlState::Disabled;
    if (isDown())
        return ControlState::Highlighted;
    if (m_selected)
        return ControlState::Selected;
    return ControlState::Normal;
}

QString Button::currentTitle() const
{
    return valueFor(m_titles, state());
}
QColor Button::currentTitleColor() const
{
    QColor c = valueFor(m_titleColors, state());
    return c.isValid() ? c : palette::onAccent;
}
QPixmap Button::currentImage() const
{
    return valueFor(m_images, state());
}

void Button::setTitleFont(const QFont &f)
{
    setFont(f);
    updateGeometry();
    update();
}

void Button::setContentEdgeInsets(const QMarginsF &m)
{
    m_contentInsets = m;
    updateGeometry();
    update();
}

void Button::setTitleEdgeInsets(const QMarginsF &m)
{
    m_titleInsets = m;
    update();
}

void Button::setImageEdgeInsets(const QMarginsF &m)
{
    m_imageInsets = m;
    update();
}

void Button::setContentHorizontalAlignment(Qt::Alignment a)
{
    // Vertical bits are dropped; with neither left nor right set, layoutContent() centres the row.
    m_hAlign = a & Qt::AlignHorizontal_Mask;
    update();
}

void Button::setSelected(bool on)
{
    if (m_selected == on)
        return;
    m_selected = on;
    update();
}

// The click handler, font and adjustsImageWhenHighlighted stay as they are, so code that reuses
// the button sets those itself where they differ.
void Button::clearContent()
{
    m_titles.clear();
    m_titleColors.clear();
    m_images.clear();
    m_backgroundColors.clear();
    m_backgroundImages.clear();
    m_contentInsets = m_titleInsets = m_imageInsets = QMarginsF();
    m_hAlign = Qt::AlignHCenter;
    m_selected = false;
    QAbstractButton::setText(QString());
    updateGeometry();
    update();
}

// titleRect(), imageRect() and paintEvent() share this, so reported and drawn places agree; either
// output may be null. In 100 points of content, a 20 wide image and a 40 wide title make a row of
// 60 that starts at 20, with the title at 40.
void Button::layoutContent(QRectF *titleOut, QRectF *imageOut) const
{
    const QRectF content = QRectF(rect()).marginsRemoved(m_contentInsets);
    const QString t = currentTitle();
    const QPixmap img = currentImage();
    QSizeF imgSize = Image::pointSize(img);
    // Only an oversized image is scaled: 40 by 40 in a 50 by 20 content area becomes 20 by 20.
    // expandedTo() turns a negative content size, from insets larger than the button, into zero.
    if (imgSize.width() > content.width() || imgSize.height() > content.height())
        imgSize.scale(content.size().expandedTo(QSizeF(0, 0)), Qt::KeepAspectRatio);
    const QFontMetricsF fm(font());
    QSizeF titleSize = t.isEmpty() ? QSizeF() : QSizeF(fm.horizontalAdvance(t), fm.height());
    // The image takes its width first and the title gets the rest: 60 points of content and a 20
    // wide image cut a 70 wide title to 40, and paintEvent() elides the text.
    titleSize.setWidth(std::min(titleSize.width(), std::max(0.0, content.width() - imgSize.width())));
    const double total = imgSize.width() + titleSize.width();
    double x = content.x() + (content.width() - total) / 2;
    if (m_hAlign & Qt::AlignLeft)
        x = content.x();
    else if (m_hAlign & Qt::AlignRight)
        x = content.right() - total;
    QRectF image(QPointF(x, content.y() + (content.height() - imgSize.height()) / 2), imgSize);
    QRectF title(QPointF(x + imgSize.width(), content.y() + (content.height() - titleSize.height()) / 2),
                 titleSize);
    // Insets shift the centred content by half their difference, as on the phone.
    image.translate((m_imageInsets.left() - m_imageInsets.right()) / 2,
                    (m_imageInsets.top() - m_imageInsets.bottom()) / 2);
    // A left inset of 10 with a right one of 0 moves the title 5 to the right without resizing it.
    title.translate((m_titleInsets.left() - m_titleInsets.right()) / 2,
                    (m_titleInsets.top() - m_titleInsets.bottom()) / 2);
    if (titleOut)
        *titleOut = title;
    if (imageOut)
        *imageOut = image;
}

QRectF Button::titleRect() const
{
    QRectF t;
    layoutContent(&t, nullptr);
    return t;
}

QRectF Button::imageRect() const
{
    QRectF i;
    layoutContent(nullptr, &i);
    return i;
}

// Measures the Normal title and image whatever the state or room, so pressing or selecting leaves
// the preferred size alone. Image and title insets only shift, so they add nothing.
QSize Button::sizeThatFits(const QSize &room) const
{
    const QSizeF imgSize = Image::pointSize(valueFor(m_images, ControlState::Normal));
    const QString t = valueFor(m_titles, ControlState::Normal);
    const QFontMetricsF fm(font());
    const double w = imgSize.width() + (t.isEmpty() ? 0 : fm.horizontalAdvance(t)) + m_contentInsets.left() +
                     m_contentInsets.right();
    const double h = std::max(imgSize.height(), t.isEmpty() ? 0.0 : fm.height()) + m_contentInsets.top() +
                     m_contentInsets.bottom();
    return QSize(qCeil(w), qCeil(h));
}

QSize Button::sizeHint() const
{
    return sizeThatFits(QSize());
}

void Button::paintEvent(QPaintEvent *)
{
    paintBackground();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const ControlState s = state();
    const QColor bg = valueFor(m_backgroundColors, s);
    if (bg.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRoundedRect(QRectF(rect()), cornerRadius(), cornerRadius());
    }
    const QPixmap bgImage = valueFor(m_backgroundImages, s);
    if (!bgImage.isNull()) {
        if (cornerRadius() > 0) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), cornerRadius(), cornerRadius());
            p.setClipPath(path);
        }
        p.drawPixmap(rect(), bgImage);
        p.setClipping(false);
    }
    QRectF titleR, imageR;
    layoutContent(&titleR, &imageR);
    const QPixmap img = currentImage();
    if (!img.isNull() && !imageR.isEmpty()) {
        p.drawPixmap(imageR, img, QRectF(img.rect()));
        // Without an image of its own, a pressed button darkens its normal image.
        if (s == ControlState::Highlighted && m_adjustsImage &&
            !m_images.contains(int(ControlState::Highlighted))) {
            QPixmap shade(img.size());
            shade.fill(Qt::transparent);
            QPainter sp(&shade);
            sp.drawPixmap(0, 0, img);
            // SourceIn colours in proportion to the picture's own alpha, so transparent areas stay
            // clear.
            sp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            sp.fillRect(shade.rect(), palette::pressShade);
            sp.end();
            p.drawPixmap(imageR, shade, QRectF(shade.rect()));
        }
    }
    const QString t = currentTitle();
    if (!t.isEmpty()) {
        QColor c = currentTitleColor();
        // A colour set for Highlighted is used as it is; any other is dimmed while pressed, alpha
        // 1 becoming 0.6.
        if (s == ControlState::Highlighted && !m_titleColors.contains(int(ControlState::Highlighted)))
            c.setAlphaF(c.alphaF() * 0.6);
        p.setPen(c);
        p.setFont(font());
        const QFontMetricsF fm(font());
        // One spare point on both widths keeps rounding from eliding a title that just fits.
        p.drawText(titleR.adjusted(0, 0, 1, 0), Qt::AlignCenter | Qt::TextSingleLine,
                   fm.elidedText(t, Qt::ElideRight, titleR.width() + 1));
    }
    // A widget takes one active painter at a time, so this one ends before paintBorder() draws.
    p.end();
    paintBorder();
}

} // namespace platform
