#pragma once

#include <QColor>

// UIColor(Theme): the palette. Each colour is parsed from its text on every call, through
// RZAdd::colorWithHexString, so the texts below are the only place a colour is written.
namespace Theme {

QColor commonBackgroundColor();                // page background
QColor navBottomLineColor();                   // hairline under the navigation bar
QColor chatTopBackgroundColor();               // navigation bar tint
QColor chatBackgroundColor();                  // chat page background
QColor tableViewSeparatorColor();              // separators and thin borders
QColor badgeBackgroundColor();                 // badge fill
QColor buttonNormalBackgroundColor();          // primary button, normal
QColor buttonHighlightedBackgroundColor();     // primary button, pressed
QColor buttonGrayNormalBackgroundColor();      // grey button, normal
QColor buttonGrayHighlightedBackgroundColor(); // grey button, pressed
QColor buttonDisableBackgroundColor();         // primary button, disabled
QColor redPointColor();                        // red dot
QColor layerBorderColor();                     // thin layer borders
QColor textYellowColor();                      // yellow text
QColor textDarkYellowColor();                  // dark yellow text
QColor textBlackColor();                       // main text
QColor textDarkGrayColor();                    // dark grey text
QColor textLightGrayColor();                   // secondary text
QColor textPlaceholderColor();                 // placeholder text
QColor textRedColor();                         // red text
QColor textGreenColor();                       // the accent colour
QColor textDarkGreenColor();                   // dark green text
QColor textOrangeColor();                      // orange text
QColor textLinkColor();                        // links

} // namespace Theme
