/*
 * Creates the views a team card is made of and fills them from a team. make runs once per card and
 * fixes what stays the same: names, fonts, button titles and tap handlers. fill writes what
 * differs between teams and can run again for another one. It uses the parts without checking
 * them, so it needs a result of make whose card still exists.
 */
#include "ui/team/TeamCardParts.h"

#include "model/QVTeamDetailItem.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"
#include "ui/team/QVInfoDisplayHelper.h"
#include "ui/team/QVTeamCardText.h"

using QVTeamCardText::caption;
using QVTeamCardText::regular;

TeamCardParts TeamCardParts::make(platform::View *card, const TeamHandler &detail, const TeamHandler &join,
                                  const std::shared_ptr<QVTeamDetailItem> &item)
{
    // Wraps a handler for a button. The inner lambda keeps references, not copies, so a tap uses
    // the handler and the team the card holds at that moment, even if they were set after make.
    // This is also why make must not be given temporaries: a lambda passed directly would become a
    // TeamHandler that is gone before the first tap.
    auto call = [&item](const TeamHandler &handler) {
        return [&handler, &item] {
            if (handler)
                handler(item);
        };
    };
    TeamCardParts p;
    p.timeBadge = new platform::View(card);
    p.timeBadge->setObjectName(QStringLiteral("timeBadge"));
    p.timeBadge->setBackgroundColor(Theme::buttonNormalBackgroundColor());
    p.timeBadge->setCornerRadius(10);
    p.timeBadge->setClipsToBounds(true);
    // A child of the badge, not of the card, so its frame is in the badge's coordinates.
    p.timeLabel = new platform::Label(p.timeBadge);
    p.timeLabel->setObjectName(QStringLiteral("timeLabel"));
    p.timeLabel->setFont(regular(13));
    p.timeLabel->setTextColor(Qt::white);

    auto label = [card](const QString &name) {
        auto *l = new platform::Label(card);
        l->setObjectName(name);
        return l;
    };
    p.titleLabel = label(QStringLiteral("titleLabel"));
    p.titleLabel->setFont(platform::Font::boldSystemFont(16));
    p.titleLabel->setTextColor(Theme::textBlackColor());
    // The next four labels get no font or colour here, because fill gives them attributed texts
    // that bring their own.
    p.priceLabel = label(QStringLiteral("priceLabel"));
    p.numLabel = label(QStringLiteral("numLabel"));
    p.managerLabel = label(QStringLiteral("managerLabel"));
    p.memberLabel = label(QStringLiteral("memberLabel"));
    p.levelLabel = label(QStringLiteral("levelLabel"));
    // fill sets this label's plain text and colour but not its font.
    p.levelLabel->setFont(platform::Font::systemFont(13));

    // No clickPhoneBlock is set on the chip here; until the card sets one, a tap on the leader's
    // name ends after the login gate.
    p.infoView = new QVTeamManagerView(card);
    p.infoView->setObjectName(QStringLiteral("infoView"));
    p.memberView = new QVTeamMemberView(card);
    p.memberView->setObjectName(QStringLiteral("memberView"));

    p.detailBtn = new platform::Button(card);
    p.detailBtn->setObjectName(QStringLiteral("detailBtn"));
    p.detailBtn->setTitle(QStringLiteral("详情"));
    p.detailBtn->setTitleColor(Theme::buttonNormalBackgroundColor());
    p.detailBtn->setTitleColor(Theme::buttonHighlightedBackgroundColor(),
                               platform::ControlState::Highlighted);
    p.detailBtn->setBackgroundColor(Theme::commonBackgroundColor());
    p.detailBtn->setCornerRadius(14);
    p.detailBtn->setClipsToBounds(true);
    p.detailBtn->setTitleFont(platform::Font::systemFont(12));
    p.detailBtn->setClickedHandler(call(detail));
    p.joinBtn = new QVGradientButton(card);
    p.joinBtn->setObjectName(QStringLiteral("joinBtn"));
    p.joinBtn->setTitle(QStringLiteral("立即加入"));
    p.joinBtn->setTitleFont(platform::Font::systemFont(12));
    p.joinBtn->setClickedHandler(call(join));
    return p;
}

void TeamCardParts::fill(QVTeamDetailItem &item, const QColor &priceCaptionColor)
{
    timeLabel->setText(item.displayOpenTime());
    titleLabel->setText(item.teamName());
    // A team with genderType 1 and priceBoy "30" reads "费用 限男¥30/人", with the title in grey, the
    // words in priceCaptionColor and the amount in orange.
    priceLabel->setAttributedText(QVInfoDisplayHelper::priceDisplayWithGender(
        item.genderType(), item.priceBoy(), item.priceGirl(), priceCaptionColor, Theme::textOrangeColor(),
        platform::Font::systemFont(13), regular(16), true, Theme::textLightGrayColor()));
    numLabel->setAttributedText(QVTeamCardText::signedUp(item.currentNumber(), item.maxNumber()));
    managerLabel->setAttributedText(caption(QStringLiteral("领队")));
    // The plain form of the chip: the leader's phone is not shown, though a tap can still pass it
    // on. A team without a leader shows "无".
    infoView->configInfo(item.leaderItem());
    memberLabel->setAttributedText(caption(QStringLiteral("队员")));
    // Both branches set the colour, since the label may still have the other one from the team
    // shown before.
    if (!item.levelName().isEmpty()) {
        levelLabel->setText(QStringLiteral("段位：%1及以上").arg(item.levelName()));
        levelLabel->setTextColor(Theme::textOrangeColor());
    } else {
        levelLabel->setText(QStringLiteral("段位：无要求"));
        levelLabel->setTextColor(Theme::textLightGrayColor());
    }
}
