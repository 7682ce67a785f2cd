/*
 * Computes title and image edge insets that move a button's two parts into place. Both setters
 * first measure what they need, the title through sizeForText and the image in points. The insets
 * are worked out once from the title, image, font and size of that moment, so when one of these
 * changes the setter has to be called again.
 */
#include "ui/UIButtonKXEdgeInsets.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "ui/UIEdgeInsets.h"

#include <QFontMetricsF>
#include <QtMath>
#include <limits>

namespace KXEdgeInsets {

namespace {

constexpr double kUnlimited = 1e7;

} // namespace

// The button is not looked at: each title is measured as a single line, as sizeForText wraps only
// for the two wrapping modes.
LineBreakMode titleLineBreakMode(const platform::Button *)
{
    return LineBreakByTruncatingMiddle;
}

QSizeF sizeForText(const QString &text, const std::optional<QFont> &font, const QSizeF &size,
                   LineBreakMode mode)
{
    const QFont f = font ? *font : platform::Font::systemFont(12);
    const QFontMetricsF fm(f);
    if (text.isEmpty())
        return QSizeF(0, 0);
    // Zero or less means no limit on that side, so a caller with no room left must not pass its
    // width on.
    const double w = size.width() > 0 ? size.width() : kUnlimited;
    const double h = size.height() > 0 ? size.height() : kUnlimited;
    int flags = 0;
    if (mode == LineBreakByWordWrapping)
        flags |= Qt::TextWordWrap;
    else if (mode == LineBreakByCharWrapping)
        flags |= Qt::TextWrapAnywhere;
    else
        flags |= Qt::TextSingleLine;
    QRectF r = fm.boundingRect(QRectF(0, 0, w, h), flags, text);
    return QSizeF(qCeil(std::min(r.width(), w)), qCeil(std::min(r.height(), h)));
}

void setImagePositionWithType(platform::Button *button, KXImagePositionType type, double spacing)
{
    if (!button || type < 0 || type > 3)
        return;
    const QSizeF image = platform::Image::pointSize(button->image(platform::ControlState::Normal));
    const double iw = image.width(), ih = image.height();
    const QString title = button->title(platform::ControlState::Normal);
    const LineBreakMode mode = titleLineBreakMode(button);
    const QSizeF titleSize = sizeForText(title, button->titleFont(), QSizeF(kUnlimited, kUnlimited), mode);
    const double tw = titleSize.width(), th = titleSize.height();
    const double s = spacing;
    switch (type) {
    case KXImagePositionLeft:
        button->setTitleEdgeInsets(UIEdgeInsetsMake(0, s, 0, 0));
        button->setImageEdgeInsets(UIEdgeInsetsMake(0, 0, 0, s));
        break;
    case KXImagePositionRight: {
        double twFit = tw;
        // A widget that was never placed has Qt's default geometry, not a frame.
        const bool hasFrame =
            (button->testAttribute(Qt::WA_Resized) || button->testAttribute(Qt::WA_Moved)) &&
            button->geometry() != QRect(0, 0, 0, 0);
        if (hasFrame) {
            const bool wraps = mode == LineBreakByWordWrapping || mode == LineBreakByCharWrapping;
            const double room = button->width() - iw - s;
            const double height = wraps ? kUnlimited : button->titleFont().pixelSize();
            // No room counts as width 0 here, as sizeForText would read it as unlimited. With a
            // button 100 wide, an image of 20, spacing 5 and a title of 90, room and twFit are 75,
            // and the image gets left 80 and right -75.
            twFit =
                room > 0 ? sizeForText(title, button->titleFont(), QSizeF(room, height), mode).width() : 0;
        }
        button->setTitleEdgeInsets(UIEdgeInsetsMake(0, -iw, 0, iw + s));
        button->setImageEdgeInsets(UIEdgeInsetsMake(0, twFit + s, 0, -twFit));
        break;
    }
    case KXImagePositionTop:
        // The -iw and -tw make up for the width each part takes beside the other in a row. With a
        // 20 x 20 image, a 40 x 15 title and spacing 5, the title gets (0, -20, -25, 0) and the
        // image (-20, 0, 0, -40).
        button->setTitleEdgeInsets(UIEdgeInsetsMake(0, -iw, -(ih + s), 0));
        button->setImageEdgeInsets(UIEdgeInsetsMake(-(th + s), 0, 0, -tw));
        break;
    case KXImagePositionBottom:
        button->setTitleEdgeInsets(UIEdgeInsetsMake(-(ih + s), -iw, 0, 0));
        button->setImageEdgeInsets(UIEdgeInsetsMake(0, 0, -(th + s), -tw));
        break;
    }
}

void setEdgeInsetsWithType(platform::Button *button, int type, int marginType, double margin)
{
    if (!button)
        return;
    QSizeF content;
    if (type == 0)
        content = sizeForText(button->title(platform::ControlState::Normal), button->titleFont(),
                              QSizeF(kUnlimited, kUnlimited), titleLineBreakMode(button));
    else
        content = platform::Image::pointSize(button->image(platform::ControlState::Normal));
    // How far centred content must travel to stop at margin from an edge, so the button needs its
    // final size by now. A 100 x 40 button with 20 x 20 content and margin 5 gives dx 35 and dy 5;
    // code 5 then yields (-5, 35, 5, -35).
    const double dx = (button->width() - content.width()) / 2.0 - margin;
    const double dy = (button->height() - content.height()) / 2.0 - margin;
    double fv = 1, fh = 1;
    switch (marginType) {
    case 0:
        fv = -1;
        fh = 0;
        break;
    case 1:
        fv = 1;
        fh = 0;
        break;
    case 2:
        fv = 0;
        fh = -1;
        break;
    case 3:
        fv = 0;
        fh = 1;
        break;
    case 4:
        fv = -1;
        fh = -1;
        break;
    case 5:
        fv = -1;
        fh = 1;
        break;
    case 6:
        fv = 1;
        fh = -1;
        break;
    // Any code outside 0 to 6 lands here, negative ones included.
    default:
        fv = 1;
        fh = 1;
        break;
    }
    // Opposite sides get opposite signs, which moves the content without resizing it.
    const QMarginsF m = UIEdgeInsetsMake(dy * fv, dx * fh, -dy * fv, -dx * fh);
    if (type == 0)
        button->setTitleEdgeInsets(m);
    else
        button->setImageEdgeInsets(m);
}

} // namespace KXEdgeInsets
