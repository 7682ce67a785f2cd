/*
 * Gives each colour of the palette from a fixed six-digit text, parsed by
 * RZAdd::colorWithHexString. The functions take no input and share no state, so they can be called
 * in any order. Six digits carry no alpha, so the colours here are opaque; an eight-digit text
 * would set alpha from its last two digits. A text of a length the parser does not accept would
 * give an invalid colour, not an error.
 */
#include "ui/UIColorTheme.h"

#include "ui/UIColorRZAdd.h"

#include <QString>

namespace Theme {

QColor commonBackgroundColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("F6F6F6"));
}
QColor navBottomLineColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("E5E5E5"));
}
QColor chatTopBackgroundColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("EDEDED"));
}
QColor chatBackgroundColor()
{
    // Same text as commonBackgroundColor but written separately, so a change to one does not move
    // the other.
    return RZAdd::colorWithHexString(QStringLiteral("F6F6F6"));
}
QColor tableViewSeparatorColor()
{
    // The parser drops the leading #, so this reads as EAEAEA, 234 over 255 in each channel.
    return RZAdd::colorWithHexString(QStringLiteral("#EAEAEA"));
}
QColor badgeBackgroundColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("EB4D3C"));
}
QColor buttonNormalBackgroundColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("07C160"));
}
QColor buttonHighlightedBackgroundColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("6ADAA0"));
}
QColor buttonGrayNormalBackgroundColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("F5F5F5"));
}
QColor buttonGrayHighlightedBackgroundColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("F0F0F0"));
}
QColor buttonDisableBackgroundColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("DEDEDE"));
}
QColor redPointColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("FA5151"));
}
QColor layerBorderColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("EEEEEE"));
}
QColor textYellowColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("FFAA24"));
}
QColor textDarkYellowColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("FF8A00"));
}
QColor textBlackColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("1C1919"));
}
QColor textDarkGrayColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("545454"));
}
QColor textLightGrayColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("8C8C8C"));
}
QColor textPlaceholderColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("B8B8B8"));
}
QColor textRedColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("FF4343"));
}
QColor textGreenColor()
{
    // Equal to buttonNormalBackgroundColor (7, 193, 96); edit both if they are to stay equal.
    return RZAdd::colorWithHexString(QStringLiteral("07C160"));
}
QColor textDarkGreenColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("#01A750"));
}
QColor textOrangeColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("FF9F1F"));
}
QColor textLinkColor()
{
    return RZAdd::colorWithHexString(QStringLiteral("0066CC"));
}

} // namespace Theme
