#pragma once

#include "platform/ui/AttributedString.h"

#include <QColor>
#include <QFont>
#include <QString>

// The styled fee text every team view shows ("限男¥30/人", "男¥30/人;女¥25/人"): words in
// one font and colour, amounts in another, sitting one point low.
class QVInfoDisplayHelper {
public:
    // gender: 1 men only, 2 women only, anything else anyone. A price counts as free when
    // its value is 0 or less (empty and non-numeric texts too).
    static platform::AttributedString
    priceDisplayWithGender(uint gender, const QString &boyPrice, const QString &girlPrice,
                           const QColor &normalColor, const QColor &highColor, const QFont &normalFont,
                           const QFont &highFont, bool enableTitle, const QColor &titleColor);
    // The same, then ";" and appendText in its own font and colour when it is not empty.
    static platform::AttributedString
    priceDisplayWithGender(uint gender, const QString &boyPrice, const QString &girlPrice,
                           const QColor &normalColor, const QColor &highColor, const QFont &normalFont,
                           const QFont &highFont, bool enableTitle, const QColor &titleColor,
                           const QString &appendText, const QColor &appendColor, const QFont &appendFont);

    // Shuttlecock supplies concern badminton: a team (or order) of another named sport shows
    // no supply note; one without a sport name keeps it.
    static bool suppliesShuttlecocks(const QString &ballName);
    // The supplies tag: 2 "免费提供羽毛球", 1 "羽毛球自备", else (or another sport) none.
    static QString supplyTagText(int supplies, const QString &ballName);
    // The fee line's note: 2 "(提供羽毛球)", anything else "(自备羽毛球)"; another sport none.
    static QString supplyNoteText(int supplies, const QString &ballName);
};
