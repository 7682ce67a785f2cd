#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <optional>

namespace platform {
class Button;
}

// Where a button's image sits against its title.
using KXImagePositionType = long;
enum : KXImagePositionType {
    KXImagePositionLeft = 0,
    KXImagePositionRight = 1,
    KXImagePositionTop = 2,
    KXImagePositionBottom = 3,
};

// Line-break modes of a title, as the text measuring takes them.
enum LineBreakMode {
    LineBreakByWordWrapping = 0,
    LineBreakByCharWrapping = 1,
    LineBreakByClipping = 2,
    LineBreakByTruncatingHead = 3,
    LineBreakByTruncatingTail = 4,
    LineBreakByTruncatingMiddle = 5,
};

// UIButton(KXEdgeInsets): image left of, right of, above or below the title with a
// spacing, through the title and image edge insets. Measured sizes are rounded up to
// whole points.
namespace KXEdgeInsets {

void setImagePositionWithType(platform::Button *button, KXImagePositionType type, double spacing);
// Pushes the title (type 0) or the image (any other) to an edge or corner by margin code
// 0 top, 1 bottom, 2 left, 3 right, 4 top left, 5 top right, 6 bottom left, 7+ bottom right.
void setEdgeInsetsWithType(platform::Button *button, int type, int marginType, double margin);
// The size the text needs within the bounds; no font means system 12.
QSizeF sizeForText(const QString &text, const std::optional<QFont> &font, const QSizeF &size,
                   LineBreakMode mode);

// The line-break mode a button's title uses (a button title truncates in the middle).
LineBreakMode titleLineBreakMode(const platform::Button *button);

} // namespace KXEdgeInsets
