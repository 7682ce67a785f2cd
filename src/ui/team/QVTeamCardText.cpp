/*
 * Supplies the shared look of a team card: its background view, its figure font and two
 * ready-styled texts. The texts pair a grey system-font caption with black pieces in the figure
 * font, so a card can append its own figures after them.
 */
#include "ui/team/QVTeamCardText.h"

#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"

namespace QVTeamCardText {

QFont regular(double size)
{
    return CustomFont::kvRegularOfSize(size).value_or(platform::Font::systemFont(size));
}

platform::View *makeCardView(platform::View *parent)
{
    auto *card = new platform::View(parent);
    card->setObjectName(QStringLiteral("cardView"));
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(10);
    // Without clipping, child views could paint over the rounded corners.
    card->setClipsToBounds(true);
    return card;
}

platform::AttributedString caption(const QString &text)
{
    platform::AttributedString s(text, {platform::Font::systemFont(13), Theme::textLightGrayColor()});
    s.append(QStringLiteral(" "), {regular(13), Theme::textBlackColor()});
    return s;
}

platform::AttributedString signedUp(qint64 current, qint64 max)
{
    platform::AttributedString num(QStringLiteral("已报名"),
                                   {platform::Font::systemFont(13), Theme::textLightGrayColor()});
    // The caption and this space repeat what caption builds; a change of style there has to be
    // made here too.
    num.append(QStringLiteral(" "), {regular(13), Theme::textBlackColor()});
    // Figures are 16 points against the caption's 13. Counts 3 and 8 give "3/8".
    num.append(QStringLiteral("%1/%2").arg(current).arg(max), {regular(16), Theme::textBlackColor()});
    return num;
}

} // namespace QVTeamCardText
