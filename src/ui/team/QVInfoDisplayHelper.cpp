/*
 * Builds the fee text and the shuttlecock wording from plain team values, keeping no state. The
 * fee text is put together piece by piece: an optional title, then one of several wordings picked
 * by gender rule and by which prices are above 0, then an optional tail. The supply texts first
 * ask whether the sport uses shuttlecocks and come back empty when it does not.
 */
#include "ui/team/QVInfoDisplayHelper.h"

#include "core/util/Foundation.h"
#include "core/util/QVCalculateHelper.h"

using platform::AttributedString;

platform::AttributedString
QVInfoDisplayHelper::priceDisplayWithGender(uint gender, const QString &boyPrice, const QString &girlPrice,
                                            const QColor &normalColor, const QColor &highColor,
                                            const QFont &normalFont, const QFont &highFont, bool enableTitle,
                                            const QColor &titleColor)
{
    // An empty append text makes the longer overload skip its tail, so the default colour and font
    // given here are never used.
    return priceDisplayWithGender(gender, boyPrice, girlPrice, normalColor, highColor, normalFont, highFont,
                                  enableTitle, titleColor, QString(), QColor(), QFont());
}

platform::AttributedString QVInfoDisplayHelper::priceDisplayWithGender(
    uint gender, const QString &boyPrice, const QString &girlPrice, const QColor &normalColor,
    const QColor &highColor, const QFont &normalFont, const QFont &highFont, bool enableTitle,
    const QColor &titleColor, const QString &appendText, const QColor &appendColor, const QFont &appendFont)
{
    AttributedString s;
    const AttributedString::Attributes word{.font = normalFont, .color = normalColor};
    AttributedString::Attributes amountStyle{.font = highFont, .color = highColor};
    amountStyle.baselineOffset = -1;
    // The price is parsed and formatted again, not copied, so the figure shown follows formatFloat
    // and may be spelt differently from the input.
    auto amount = [&](const QString &price) {
        s.append(QStringLiteral("¥%1").arg(QVCalculateHelper::formatFloat(Foundation::floatValue(price))),
                 amountStyle);
    };
    if (enableTitle) {
        const AttributedString::Attributes title{.font = normalFont, .color = titleColor};
        s.append(QStringLiteral("费用"), title);
        s.append(QStringLiteral(" "), title);
    }
    // Both prices become yes or no before any wording is chosen. With "30" and an empty girlPrice,
    // a team open to anyone reads "男¥30/人;女免费".
    const bool boyPriced = Foundation::floatValue(boyPrice) > 0;
    const bool girlPriced = Foundation::floatValue(girlPrice) > 0;
    // A restricted team looks only at its own price and ignores the other: gender 1 with "0" and
    // "25" gives "限男 免费".
    if (gender == 1 || gender == 2) {
        const bool priced = gender == 1 ? boyPriced : girlPriced;
        const QString rule = gender == 1 ? QStringLiteral("限男") : QStringLiteral("限女");
        if (priced) {
            s.append(rule, word);
            amount(gender == 1 ? boyPrice : girlPrice);
            s.append(QStringLiteral("/人"), word);
        } else {
            s.append(rule + QStringLiteral(" 免费"), word);
        }
    } else if (boyPriced && girlPriced) {
        s.append(QStringLiteral("男"), word);
        amount(boyPrice);
        s.append(QStringLiteral("/人;"), word);
        s.append(QStringLiteral("女"), word);
        amount(girlPrice);
        s.append(QStringLiteral("/人"), word);
    } else if (boyPriced) {
        s.append(QStringLiteral("男"), word);
        amount(boyPrice);
        s.append(QStringLiteral("/人;女免费"), word);
    } else if (girlPriced) {
        s.append(QStringLiteral("女"), word);
        amount(girlPrice);
        s.append(QStringLiteral("/人;男免费"), word);
    } else {
        s.append(QStringLiteral("免费"), word);
    }
    // The separator is added only along with a tail, so a text without one does not end in ";".
    if (!appendText.isEmpty()) {
        s.append(QStringLiteral(";"), word);
        s.append(appendText, {.font = appendFont, .color = appendColor});
    }
    return s;
}

bool QVInfoDisplayHelper::suppliesShuttlecocks(const QString &ballName)
{
    // The match is exact: a name with anything more around "羽毛球" counts as another sport.
    return ballName.isEmpty() || ballName == QStringLiteral("羽毛球");
}

QString QVInfoDisplayHelper::supplyTagText(int supplies, const QString &ballName)
{
    if (!suppliesShuttlecocks(ballName))
        return {};
    if (supplies == 2)
        return QStringLiteral("免费提供羽毛球");
    if (supplies == 1)
        return QStringLiteral("羽毛球自备");
    return {};
}

QString QVInfoDisplayHelper::supplyNoteText(int supplies, const QString &ballName)
{
    if (!suppliesShuttlecocks(ballName))
        return {};
    // Unlike the tag, the note has no silent case for badminton: supplies 0 gives an empty tag,
    // but the note "(自备羽毛球)".
    return supplies == 2 ? QStringLiteral("(提供羽毛球)") : QStringLiteral("(自备羽毛球)");
}
