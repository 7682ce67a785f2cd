/*
 * Lays out text tags in rows from left to right, lets them be selected and, when allowed, dragged
 * about after a long press. setupUIWithFrame drives the layout: it asks the data source for each
 * tag's configuration, takes a kept button or makes one, styles it, measures it, places it, and
 * reports the resulting height to the delegate. m_styledWith remembers the configuration a button
 * was last styled with, so an unchanged one is not styled again; code that alters a tag's look
 * must drop its entry. Long press and pan share the drag state used by tranformWithSender.
 */
#include "ui/TextFlowLayoutView.h"

#include "platform/Dispatch.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "ui/UIButtonRZAdd.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIImageRZAdd.h"

#include <QFontMetricsF>
#include <QHash>
#include <cfloat>
#include <cmath>

namespace K = TextFlowLayoutKey;

namespace {
// Button tags are the index plus this base, so index 3 is stored as 1003; subtracting the base
// gives the index back.
constexpr int kTagBase = 1000;
const char *kShakeProperty = "vesmarAnimationKey";

// A colour text that does not parse leaves the default.
bool applyColor(const QVariantMap &config, const QString &key,
                const std::function<void(const QColor &)> &apply)
{
    const auto it = config.constFind(key);
    if (it == config.constEnd())
        return false;
    // Cards repeat the same few colour texts: each is read once.
    static QHash<QString, QColor> read;
    const QString text = it->toString();
    auto known = read.constFind(text);
    if (known == read.constEnd()) {
        // Bounds the cache: it is emptied whole and fills again from the texts in use.
        if (read.size() > 500)
            read.clear();
        known = read.insert(text, RZAdd::colorWithHexString(text));
    }
    const QColor c = *known;
    if (!c.isValid())
        return false;
    apply(c);
    return true;
}
} // namespace

TextFlowLayoutView::TextFlowLayoutView(const QRectF &frame, QWidget *parent) : platform::View(parent)
{
    setObjectName(QStringLiteral("TextFlowLayoutView"));
    // fontFor falls back to this font, so it must be set before the first setup.
    m_font = platform::Font::systemFont(10);
    setupUIWithFrame(frame);
}

QVariantMap TextFlowLayoutView::configAt(int index) const
{
    // Without a data source the configuration is empty, which styleTag turns into the default
    // look.
    return m_dataSource
               ? m_dataSource->buttonConfigForRowAtIndex(const_cast<TextFlowLayoutView *>(this), index)
               : QVariantMap();
}

// Gives the size of the text on one line in the given font. The cache is keyed by the text, and
// each entry holds one size per pair of height and font.
QSizeF TextFlowLayoutView::sizeWithString(const QString &text, double height, const QFont &font)
{
    // Lists show the same few tag titles on card after card: each is measured once.
    struct Measured {
        QFont font;
        double height;
        QSizeF size;
    };
    static QHash<QString, QList<Measured>> measured;
    QList<Measured> &known = measured[text];
    for (const Measured &m : std::as_const(known))
        if (m.height == height && m.font == font)
            return m.size;
    // Clearing destroys the list that known refers to, so the call starts over. It recurses only
    // once, since the cache then holds a single text.
    if (measured.size() > 2000) {
        measured.clear();
        return sizeWithString(text, height, font);
    }
    const QFontMetricsF fm(font);
    // The practically endless width keeps word wrap from breaking the title, so the result is its
    // full width.
    const QRectF r = fm.boundingRect(QRectF(0, 0, double(FLT_MAX), height), Qt::TextWordWrap, text);
    measured[text].append({font, height, r.size()});
    return r.size();
}

void TextFlowLayoutView::reloadData()
{
    // Keeps the present position and width; the height is worked out anew.
    setupUIWithFrame(QRectF(geometry()));
}

void TextFlowLayoutView::setupUIWithFrame(const QRectF &frame)
{
    // The tags are kept across configures (a list configures its cards every page): the
    // ones there are set up again, only missing ones are made, the rest hide.
    QList<platform::Button *> pool = m_buttonArray + m_spareButtons;
    m_buttonArray.clear();
    m_spareButtons.clear();

    // Asked for index 0 only: all rows share one height and one spacing. If the delegate gives no
    // spacing, the last one stays.
    m_itemHight = m_delegate ? m_delegate->itemHeightFoxIndex(this, 0) : 0;
    if (m_delegate)
        if (auto spacing = m_delegate->minimumLineSpacingFoxIndex(this, 0))
            m_rowSpacing = *spacing;

    const int n = m_dataSource ? m_dataSource->flowLayoutViewNumberOfRows(this) : 0;
    const double W = frame.width();
    double cx = 0, cy = 0;
    for (int i = 0; i < n; ++i) {
        const QVariantMap config = configAt(i);
        const QString title = config.value(K::title).toString();
        const QFont font = fontFor(config);
        platform::Button *button = nullptr;
        if (!pool.isEmpty()) {
            button = pool.takeFirst();
            if (!isStyledWith(button, config, title, font)) {
                // styleTag writes the selected colours and the image only if the configuration
                // gives them, so a kept tag is reset first; otherwise those of an earlier record
                // could remain.
                resetTag(button);
                styleTag(button, config, title, font);
            }
        } else {
            button = makeTag();
            styleTag(button, config, title, font);
        }
        const QString &name = tagName(i);
        if (button->objectName() != name)
            button->setObjectName(name);
        // Must come before the selection below, because setMultiSelectBtn finds the configuration
        // through this number.
        button->setTag(kTagBase + i);

        const bool hasImage = config.contains(K::image);
        if (hasImage) {
            m_extraWidth = m_delegate ? m_delegate->flowLayoutViewForExtraWidth(this).value_or(17.5) : 17.5;
        } else if (m_delegate) {
            if (auto extra = m_delegate->flowLayoutViewForExtraWidth(this))
                m_extraWidth = *extra;
        }

        // The gap before this tag. When the delegate gives none, the value used for the tag before
        // applies.
        if (m_delegate)
            if (auto edge = m_delegate->minimumInteritemSpacingFoxIndex(this, i))
                m_edgeWidth = *edge;

        double w = sizeWithString(title, m_itemHight, font).width();
        // The extra width goes on both sides: a text 30.4 wide with 17.5 extra gives 65.4, cut to
        // 65.
        if (m_extraWidth != 0)
            w = std::floor(w + 2 * m_extraWidth);
        // Despite its name this is no upper limit: when it is not zero, it replaces the measured
        // width, even a smaller one.
        if (m_itemMaxWidth != 0)
            w = m_itemMaxWidth;

        placeTag(button, w, W, cx, cy);
        if (hasImage)
            RZAdd::setImagePosition(button, 1, 6);

        m_buttonArray.append(button);
        bool selects = false;
        if (i == m_selectIndex) {
            selects = true;
            if (m_singleSelectMode)
                button->setSelected(true);
            else
                setMultiSelectBtn(button);
        }
        if (config.contains(K::itemIsSelected) && config.value(K::itemIsSelected).toInt() == 1) {
            selects = true;
            setMultiSelectBtn(button);
        }
        // A selected tag may carry a changed border, so it gets no entry and is styled anew at the
        // next setup.
        if (selects)
            m_styledWith.remove(button);
        else
            m_styledWith.insert(button, config);
        button->show();
    }
    // Surplus buttons are hidden, not deleted. They keep their styling entry, so one that is
    // needed later with the same configuration can be shown as it is. The name is cleared so that
    // a lookup by name does not find a hidden tag.
    for (platform::Button *b : std::as_const(pool)) {
        b->hide();
        b->setObjectName(QString());
        m_spareButtons.append(b);
    }

    // cy is the top of the last row, so one item height completes the total. Two rows of 20 with a
    // spacing of 8 give 28 + 20 = 48; no tags at all still give one row's height.
    const double h = m_itemHight + cy;
    m_curX = cx;
    m_curY = h;
    m_viewHeight = h;
    // The frame is set before the delegate is told, so the delegate finds the view at its new
    // size.
    setFrame(QRectF(frame.x(), frame.y(), W, h));
    if (m_delegate)
        m_delegate->flowLayoutViewDidUpdateFrameWithHeight(h, this);
}

// The tag after the one ending at cx on the row at cy; a row wraps only once it holds a
// tag, so no row is left empty.
void TextFlowLayoutView::placeTag(platform::Button *button, double w, double W, double &cx, double &cy)
{
    // cx is the right end of the last tag, 0 on an empty row. With W 100, a gap of 10 and widths
    // 40 and 50, the second tag would end at exactly 100 and wraps, since a row must stay below W.
    // A tag wider than W gets its own row and reaches beyond the edge.
    if (cx != 0 && cx + m_edgeWidth + w >= W) {
        cy = cy + m_itemHight + m_rowSpacing;
        button->setFrame(0, cy, w, m_itemHight);
        cx = w;
    } else if (cx != 0) {
        button->setFrame(cx + m_edgeWidth, cy, w, m_itemHight);
        cx = cx + m_edgeWidth + w;
    } else {
        button->setFrame(0, cy, w, m_itemHight);
        cx = w;
    }
}

// The handlers are attached once for the button's whole life. They look up its index when they
// fire, so a button reused for another row needs no new ones.
platform::Button *TextFlowLayoutView::makeTag()
{
    auto *button = new platform::Button(this);
    QPointer<platform::Button> weakButton(button);
    button->setClickedHandler([this, weakButton] {
        if (weakButton)
            selectBtnClick(weakButton);
    });
    new platform::LongPressGestureRecognizer(button,
                                             [this](platform::GestureRecognizer *g) { longClick(g); });
    new platform::PanGestureRecognizer(button, [this](platform::GestureRecognizer *g) { panClick(g); });
    addSubview(button);
    return button;
}

void TextFlowLayoutView::resetTag(platform::Button *button)
{
    // As a new tag: what the view's setters and a drag may have left on it goes.
    button->clearContent();
    if (button->backgroundColor().isValid())
        button->setBackgroundColor(QColor());
    if (button->borderColor() != QColor(Qt::black))
        button->setBorderColor(Qt::black);
    if (button->alpha() != 1.0)
        button->setAlpha(1.0);
    if (button->property(kShakeProperty).isValid())
        button->setProperty(kShakeProperty, QVariant());
}

void TextFlowLayoutView::styleTag(platform::Button *button, const QVariantMap &config, const QString &title,
                                  const QFont &font)
{
    button->setTitle(title);
    if (button->titleFont() != font)
        button->setTitleFont(font);
    if (!button->clipsToBounds())
        button->setClipsToBounds(true);
    // The default goes on first and the configured colour over it, so a missing or unreadable
    // colour still leaves a background.
    button->setBackgroundImage(RZAdd::imageWithColor(QColor(0x00, 0x7A, 0xFF)));
    applyColor(config, K::itemColor,
               [button](const QColor &c) { button->setBackgroundImage(RZAdd::imageWithColor(c)); });
    button->setTitleColor(Qt::black);
    applyColor(config, K::titleColor, [button](const QColor &c) { button->setTitleColor(c); });
    applyColor(config, K::itemSelectColor, [button](const QColor &c) {
        button->setBackgroundImage(RZAdd::imageWithColor(c), platform::ControlState::Selected);
    });
    applyColor(config, K::titleSelectColor,
               [button](const QColor &c) { button->setTitleColor(c, platform::ControlState::Selected); });
    // A new tag's corners and border unless the configuration sets them; the corners are
    // set only when they change, each setting cuts the tag's mask again.
    const double radius = config.contains(K::itemRadius) ? config.value(K::itemRadius).toDouble() : 0;
    if (button->cornerRadius() != radius)
        button->setCornerRadius(radius);
    button->setBorderWidth(config.contains(K::itemBorderWidth) ? config.value(K::itemBorderWidth).toDouble()
                                                               : 0);
    applyColor(config, K::itemBorderColor, [button](const QColor &c) { button->setBorderColor(c); });
    if (config.contains(K::image))
        button->setImageNamed(config.value(K::image).toString());
}

bool TextFlowLayoutView::isStyledWith(platform::Button *button, const QVariantMap &config,
                                      const QString &title, const QFont &font) const
{
    // What the view's setters, a selection or a drag leave on a tag makes it styled anew (a
    // drag's shake drops the tag's entry too). The title first: most kept tags of a row
    // showing another record differ there, and the configurations need no comparing.
    const auto it = m_styledWith.constFind(button);
    return it != m_styledWith.constEnd() && !button->isSelected() && button->alpha() == 1.0 &&
           !button->backgroundColor().isValid() && button->titleFont() == font && button->title() == title &&
           *it == config;
}

// Only the last size is cached, so tags that alternate between two sizes make a font each time.
QFont TextFlowLayoutView::fontFor(const QVariantMap &config)
{
    const auto it = config.constFind(K::fontSize);
    if (it == config.constEnd())
        return m_font;
    // Every tag of a view usually gives the same size: its font is made once.
    if (!m_sizedFont || m_sizedFont->first != *it)
        m_sizedFont.emplace(*it, platform::Font::systemFont(it->toDouble()));
    return m_sizedFont->second;
}

// The index must not be negative. The list grows on demand and is shared by all views; use the
// returned reference at once, since a later call may grow the list and move its strings.
const QString &TextFlowLayoutView::tagName(int index)
{
    static QStringList names;
    while (names.size() <= index)
        names.append(QStringLiteral("tag%1").arg(names.size()));
    return names[index];
}

// Selects one tag and deselects the others; an index outside the list, such as -1, deselects all.
// The index is kept and applied again at the next setup.
void TextFlowLayoutView::setSelectIndex(int index)
{
    m_styledWith.clear();
    m_selectIndex = index;
    for (int i = 0; i < m_buttonArray.size(); ++i)
        m_buttonArray[i]->setSelected(i == index);
}

// Toggles one tag and leaves the others and m_selectIndex alone. The configuration is asked for
// again, to choose the border for the new state.
void TextFlowLayoutView::setMultiSelectBtn(platform::Button *button)
{
    if (!button)
        return;
    m_styledWith.remove(button);
    button->setSelected(!button->isSelected());
    const QVariantMap config = configAt(button->tag() - kTagBase);
    auto border = [button](const QColor &c) { button->setBorderColor(c); };
    if (button->isSelected()) {
        // A selected tag without a usable border colour of its own for that state gets the normal
        // one.
        if (!applyColor(config, K::selectItemBorderColor, border))
            applyColor(config, K::itemBorderColor, border);
    } else {
        applyColor(config, K::itemBorderColor, border);
    }
}

// Changes the tags on show without measuring them again, so their widths stay until the next
// setup. From then on the font serves the tags whose configuration gives no size.
void TextFlowLayoutView::setTitleFont(const QFont &font)
{
    m_styledWith.clear();
    m_font = font;
    for (platform::Button *b : std::as_const(m_buttonArray))
        b->setTitleFont(font);
}

// Like the width and colour setters below, this acts on the present tags only; clearing
// m_styledWith makes the next setup style them from their configurations again.
void TextFlowLayoutView::setRadius(double radius)
{
    m_styledWith.clear();
    m_curRadius = radius;
    for (platform::Button *b : std::as_const(m_buttonArray)) {
        b->setClipsToBounds(true);
        b->setCornerRadius(radius);
    }
}

void TextFlowLayoutView::setBorderWidth(double width)
{
    m_styledWith.clear();
    for (platform::Button *b : std::as_const(m_buttonArray))
        b->setBorderWidth(width);
}

void TextFlowLayoutView::setBorderColor(const QColor &color)
{
    m_styledWith.clear();
    for (platform::Button *b : std::as_const(m_buttonArray))
        b->setBorderColor(color);
}

void TextFlowLayoutView::setTagbackgroundColor(const QColor &color)
{
    m_styledWith.clear();
    m_curBackColor = color;
    for (platform::Button *b : std::as_const(m_buttonArray))
        b->setBackgroundColor(color);
}

void TextFlowLayoutView::setTagTitleColor(const QColor &color)
{
    m_styledWith.clear();
    m_curTextColor = color;
    for (platform::Button *b : std::as_const(m_buttonArray))
        b->setTitleColor(color);
}

// A click has three possible outcomes, tested in this order: the one belonging to a long press is
// dropped, one during shaking only ends the shaking, and any other selects and is then reported to
// the delegate.
void TextFlowLayoutView::selectBtnClick(platform::Button *button)
{
    if (m_swallowNextClick) {
        m_swallowNextClick = false;
        return;
    }
    if (m_isShanking) {
        for (platform::Button *b : std::as_const(m_buttonArray))
            b->setProperty(kShakeProperty, QVariant());
        m_isShanking = false;
        return;
    }
    if (m_singleSelectMode)
        setSelectIndex(int(m_buttonArray.indexOf(button)));
    else
        setMultiSelectBtn(button);
    if (m_delegate)
        m_delegate->clickTagViewWithIndex(button->tag() - kTagBase, button->currentTitle());
}

void TextFlowLayoutView::longClick(platform::GestureRecognizer *recognizer)
{
    if (!m_allowShank)
        return;
    using S = platform::GestureRecognizer::State;
    // Releasing a long press can also produce a click, which must not select the tag or end the
    // shaking just begun. The flag is cleared through the dispatcher so that a click from the same
    // release still finds it set.
    if (recognizer->state() == S::Began)
        m_swallowNextClick = true;
    else if (recognizer->state() == S::Ended || recognizer->state() == S::Cancelled)
        platform::Dispatch::toMain(this, [this] { m_swallowNextClick = false; });
    for (platform::Button *b : std::as_const(m_buttonArray))
        addShakingAnimation(b);
    m_isShanking = true;
    tranformWithSender(recognizer);
}

void TextFlowLayoutView::panClick(platform::GestureRecognizer *recognizer)
{
    // A pan moves tags only once a long press has started the shaking.
    if (m_isShanking)
        tranformWithSender(recognizer);
}

void TextFlowLayoutView::addShakingAnimation(platform::Button *button)
{
    // Qt widgets cannot rotate; the tag carries the animation's key while it shakes.
    m_styledWith.remove(button);
    if (button)
        button->setProperty(kShakeProperty, QStringLiteral("shake"));
}

// An empty string means that the tag is not shaking, or that there is none.
QString TextFlowLayoutView::animationKey(const platform::Button *button)
{
    return button ? button->property(kShakeProperty).toString() : QString();
}

// Gives the first tag under the point, or -1. The dragged tag is left out because its own centre
// would always match.
int TextFlowLayoutView::indexOfPoint(const QPointF &point, platform::Button *button) const
{
    for (int i = 0; i < m_buttonArray.size(); ++i) {
        platform::Button *b = m_buttonArray[i];
        if (b != button && QRectF(b->geometry()).contains(point))
            return i;
    }
    return -1;
}

void TextFlowLayoutView::moveCentre(platform::Button *button, const QPointF &centre, bool animated)
{
    const QSizeF s = button->size();
    // The centre is taken from a QRectF to keep halves: a tag 25 wide at 0 has its centre at 12.5,
    // where QRect gives 12.
    const QPointF from = QRectF(button->geometry()).center();
    QPointer<platform::Button> b(button);
    // Each step places the tag at share t of the way, halfway at 0.5, with the size it had at the
    // start. The guarded pointer covers a button deleted while the animation runs.
    platform::Animator::animate(animated ? 0.5 : 0, button, [b, from, centre, s](double t) {
        if (!b)
            return;
        const QPointF c = from + (centre - from) * t;
        b->setFrame(QRectF(c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height()));
    });
}

// Moves a tag by its centre. m_originPoint is the free place the tag left, and m_contain tells
// whether the last move brought it onto another tag. Only positions change: m_buttonArray and the
// tag numbers keep their order, so the next setup puts the tags back in data order.
void TextFlowLayoutView::tranformWithSender(platform::GestureRecognizer *recognizer)
{
    m_styledWith.clear();
    auto *tag = qobject_cast<platform::Button *>(recognizer->view());
    if (!tag)
        return;
    using S = platform::GestureRecognizer::State;
    switch (recognizer->state()) {
    case S::Began: {
        m_startPoint = recognizer->locationInView(tag);
        m_originPoint = QRectF(tag->geometry()).center();
        m_dragSize = tag->size();
        const QPointF c = m_originPoint;
        // Enlarged about its centre to show it is lifted: 60 by 20 becomes 66 by 22. m_dragSize
        // keeps the true size for the end.
        const QSizeF big = m_dragSize * 1.1;
        tag->setFrame(QRectF(c.x() - big.width() / 2, c.y() - big.height() / 2, big.width(), big.height()));
        tag->setAlpha(0.7);
        tag->raise();
        break;
    }
    case S::Changed: {
        const QPointF loc = recognizer->locationInView(tag);
        // Both points are in the tag's own coordinates, so their difference is how far the tag
        // lags behind the pointer: pressed at x 10 and now at 14, it moves 4 to the right.
        QPointF c = QRectF(tag->geometry()).center() + (loc - m_startPoint);
        const double hw = tag->width() / 2.0, hh = tag->height() / 2.0;
        // Keeps the whole tag inside the view: half width 33 in a view of 300 allows centres from
        // 33 to 267. The inner max keeps the upper bound from falling below the lower, which
        // std::clamp requires, when the tag is wider than the view.
        c.setX(std::clamp(c.x(), hw, std::max(hw, width() - hw)));
        c.setY(std::clamp(c.y(), hh, std::max(hh, height() - hh)));
        moveCentre(tag, c, false);
        const int k = indexOfPoint(c, tag);
        if (k < 0) {
            m_contain = false;
        } else {
            platform::Button *other = m_buttonArray[k];
            // Read before the other tag starts to move, because the dragged tag takes this place
            // while the other goes to the free one.
            const QPointF otherCentre = QRectF(other->geometry()).center();
            moveCentre(other, m_originPoint, true);
            moveCentre(tag, otherCentre, true);
            m_originPoint = otherCentre;
            m_contain = true;
        }
        break;
    }
    case S::Ended: {
        // After a swap the tag stays where it is now; otherwise it returns to its free place. The
        // frame also undoes the enlargement.
        const QPointF c = m_contain ? QRectF(tag->geometry()).center() : m_originPoint;
        const QSizeF s = m_dragSize.isEmpty() ? QSizeF(tag->size()) : m_dragSize;
        tag->setFrame(QRectF(c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height()));
        tag->setAlpha(1.0);
        break;
    }
    default:
        break;
    }
}
