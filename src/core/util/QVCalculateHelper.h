#pragma once

#include <QSizeF>
#include <QString>

// Amounts as short texts and the size a text needs.
class QVCalculateHelper {
public:
    // 12 → "12", 12.5 → "12.5", 12.25 → "12.25", 1.101 → "1.10" (single precision throughout).
    static QString formatFloat(float value);
    // The text laid out in the system font of fontSize points within size, wrapping at
    // words; the bounding rectangle's size, unrounded. Needs a GUI application.
    static QSizeF calculateTextSize(const QString &text, const QSizeF &size, float fontSize);
};
