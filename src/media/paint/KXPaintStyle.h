#pragma once

#include <QColor>

// The paint editor's look, shared by its page view and its tests.
namespace KXPaintStyle {

inline QColor toolbarColor()
{
    return QColor(43, 43, 43);
}
inline QColor brustMenuColor()
{
    return QColor(35, 35, 35);
}
inline QColor colorRowColor()
{
    return QColor(35, 35, 35);
}
inline QColor sizeRowColor()
{
    return QColor(30, 30, 30);
}
inline QColor pageBackgroundColor()
{
    return QColor(Qt::black);
}

inline constexpr double kToolbarHeight = 50;
inline constexpr double kMenuHeight = 50;
inline constexpr double kCanvasRoom = 100;     // what the menus take from the canvas's height
inline constexpr double kFullScreenInset = 34; // the toolbar's extra height on a full-screen phone
inline constexpr double kEraserWidth = 15;

} // namespace KXPaintStyle
