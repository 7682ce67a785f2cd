#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

// UIColor(XXKit): further colour constructors.
namespace XXKit {

// Exactly six digits after "0X" and then "#" (both may be dropped) with a separate alpha;
// anything else is the clear colour (all components 0), never "no colour".
QColor colorWithHexString(const QString &color, double alpha);
// 0xRRGGBB; bits 24-31 are ignored.
QColor colorWithHex(quint32 hex, float alpha);
QColor colorWithHex(quint32 hex);
// The same colour with a new alpha (an invalid colour stays invalid).
QColor colorWithColor(const QColor &color, float alpha);
// Red, green and blue each 0..254 over 255, opaque.
QColor randomColor();
// One component: the substring at start; a length other than 2 is doubled ("F" -> "FF").
// Out-of-range positions read as 0.
double colorComponentFrom(const QString &string, int start, int length);

} // namespace XXKit
