#pragma once

#include <QColor>
#include <QString>

// UIColor(RZAdd): the one parser of colour texts; every colour of the app goes through it.
namespace RZAdd {

// "RGB", "RGBA", "RRGGBB" or "RRGGBBAA" after trimming, upper-casing and one optional
// "#" or "0X" prefix. A single digit is its own value over 255 (not doubled), so "FFF"
// is a near-black grey. Any other length gives an invalid colour ("no colour").
QColor colorWithHexString(const QString &color);

} // namespace RZAdd
