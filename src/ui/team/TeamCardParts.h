#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "ui/QVGradientButton.h"
#include "ui/team/QVTeamManagerView.h"
#include "ui/team/QVTeamMemberView.h"

#include <QColor>
#include <QPointer>
#include <functional>
#include <memory>

class QVTeamDetailItem;

// What both team cards show of a team (the teams tab's list, a venue's teams on the home
// page): the time badge and name, fee, sign-ups, leader, members, level rule, "详情" and
// "立即加入". Each card lays them out itself.
struct TeamCardParts {
    QPointer<platform::View> timeBadge;
    QPointer<platform::Label> timeLabel, titleLabel, priceLabel, numLabel, managerLabel, memberLabel,
        levelLabel;
    QPointer<QVTeamManagerView> infoView;
    QPointer<QVTeamMemberView> memberView;
    QPointer<platform::Button> detailBtn;
    QPointer<QVGradientButton> joinBtn;

    using TeamHandler = std::function<void(const std::shared_ptr<QVTeamDetailItem> &)>;

    // Makes the parts under card, named and styled. "详情" and "立即加入" call detail and
    // join, when set, with item: all three are the card's own, which outlives its buttons.
    static TeamCardParts make(platform::View *card, const TeamHandler &detail, const TeamHandler &join,
                              const std::shared_ptr<QVTeamDetailItem> &item);

    // Fills all but the member strip from item; the fee's captions in priceCaptionColor.
    void fill(QVTeamDetailItem &item, const QColor &priceCaptionColor);
};
