/*
 * Builds a team card once and refills it for each team it shows. commonInit makes the views,
 * partly through TeamCardParts, configList writes the team's data into them, and layoutSubviews
 * places them from top to bottom. Filling comes before layout because the time badge and the
 * member strip take their widths from their content.
 */
#include "teams/join/QVTeamMakeListCell.h"

#include "core/services/QVLocationManager.h"
#include "model/QVTeamDetailItem.h"
#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"
#include "ui/team/QVTeamCardText.h"

#include <QFontMetrics>

namespace {

// Vertical chain of the card, in points.
constexpr double kVenueTop = 15, kVenueHeight = 16, kLineGap = 14, kBadgeGap = 17, kBadgeHeight = 20;
// The heights and gaps add up to the fixed row height: the line is at 45, the badge at 62, the
// price at 97, the leader at 131 and the level at 178. The level text ends at 195, and 24 + 10
// below it make 229.
constexpr double kPriceGap = 15, kRowHeight = 21, kManagerGap = 13, kLevelGap = 26, kLevelHeight = 17;
constexpr double kLevelBottom = 24, kCardBottom = 10, kSide = 10;

} // namespace

QVTeamMakeListCell::QVTeamMakeListCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    // A selected row shows no highlight.
    setSelectionStyle(SelectionStyle::None);
    commonInit();
}

void QVTeamMakeListCell::commonInit()
{
    setObjectName(QStringLiteral("QVTeamMakeListCell"));
    setSeparatorHidden(true);
    setBackgroundColor(Theme::commonBackgroundColor());
    contentView()->setBackgroundColor(Theme::commonBackgroundColor());

    m_cardView = QVTeamCardText::makeCardView(contentView());

    // Labels are children of the card, so the card must exist first and their frames are relative
    // to it.
    auto label = [this](const QString &name) {
        auto *l = new platform::Label(m_cardView);
        l->setObjectName(name);
        return l;
    };
    m_stadiumNameLabel = label(QStringLiteral("stadiumNameLabel"));
    m_stadiumNameLabel->setFont(platform::Font::systemFont(13));
    m_stadiumNameLabel->setTextColor(Theme::textBlackColor());
    m_distanceLabel = label(QStringLiteral("distanceLabel"));
    m_distanceLabel->setFont(platform::Font::systemFont(13));
    m_distanceLabel->setTextColor(Theme::textLightGrayColor());
    m_distanceLabel->setTextAlignment(Qt::AlignRight);

    m_lineView = new platform::View(m_cardView);
    m_lineView->setObjectName(QStringLiteral("lineView"));
    m_lineView->setBackgroundColor(Theme::tableViewSeparatorColor());

    // The constructor runs this while both blocks and m_item are still empty; the host and
    // configList set them later, so copies taken here would be empty.
    m_team = TeamCardParts::make(m_cardView, clickDetailBtnBlock, clickJoinBtnBlock, m_item);
    m_team.priceLabel->setAdjustsFontSizeToFitWidth(true);
}

void QVTeamMakeListCell::configList(const std::shared_ptr<QVTeamDetailItem> &item)
{
    // A null item is stored too, but the labels are left as they were.
    m_item = item;
    if (!item)
        return;
    m_stadiumNameLabel->setText(QStringLiteral("%1 | %2").arg(item->ballName(), item->stadiumName()));
    // Every display sets the distance again, so a reused row never keeps an old one.
    if (QVLocationManager::shared().enableDistance())
        m_distanceLabel->setText(QVLocationManager::calculateDistanceDisplay(
            QVLocationManager::calculateDistanceFromMyLocationWithLatitude(item->latitude().toFloat(),
                                                                           item->longitude().toFloat())));
    else
        m_distanceLabel->setText(QString());
    m_team.fill(*item, Theme::textBlackColor());
    m_team.memberView->reloadView(item->displayMembersList());
    // Comes last, since it measures the new time text and the member strip's new width.
    layoutSubviews();
}

double QVTeamMakeListCell::fittingHeight(double)
{
    // The same for any width: the texts take one line each and never add height.
    return kHeight;
}

void QVTeamMakeListCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    m_cardView->setFrame(kSide, 0, std::max(0.0, w - 2 * kSide), kHeight - kCardBottom);
    const double cw = m_cardView->width();
    const double centre = cw / 2;
    const double screenW = platform::Screen::width();

    m_stadiumNameLabel->setFrame(14, kVenueTop, std::max(0.0, cw - 60 - 14), kVenueHeight);
    m_distanceLabel->setFrame(cw - 14 - 100, kVenueTop, 100, kVenueHeight);
    const double lineTop = kVenueTop + kVenueHeight + kLineGap;
    m_lineView->setFrame(16, lineTop, std::max(0.0, cw - 32), 0.5);

    // The badge grows with its text rather than cutting it.
    const double badgeTop = lineTop + kBadgeGap;
    // A text 80 wide gives 82 with the spare 2, a badge of 92 with 5 on each side, and a title
    // starting 6 after it at 114.
    const double timeW =
        QFontMetrics(m_team.timeLabel->font()).horizontalAdvance(m_team.timeLabel->text()) + 2;
    m_team.timeBadge->setFrame(16, badgeTop, timeW + 10, kBadgeHeight);
    m_team.timeLabel->setFrame(5, 0, timeW, kBadgeHeight);
    const double titleLeft = 16 + timeW + 10 + 6;
    m_team.titleLabel->setFrame(titleLeft, badgeTop, std::max(0.0, cw - 16 - titleLeft), kBadgeHeight);

    const double priceTop = badgeTop + kBadgeHeight + kPriceGap;
    // Half the screen less 31 ends the fee 5 before the card's centre when the row is as wide as
    // the screen: on 375 the card is 355, its centre 177.5, and the fee runs from 16 to 172.5.
    m_team.priceLabel->setFrame(16, priceTop, screenW * 0.5 - 31, kRowHeight);
    m_team.numLabel->setFrame(centre + 16, priceTop, screenW * 0.5 - 31, kRowHeight);

    const double managerTop = priceTop + kRowHeight + kManagerGap;
    m_team.managerLabel->setFrame(16, managerTop, 32, kRowHeight);
    const double chipLeft = 16 + 32 + 7;
    m_team.infoView->setFrame(chipLeft, managerTop, std::max(0.0, centre - 5 - chipLeft), kRowHeight);
    m_team.memberLabel->setFrame(centre + 16, managerTop, 32, kRowHeight);
    const double stripLeft = centre + 16 + 32 + 7;
    // The strip is as wide as its members need, up to 10 from the card's edge. At 22 high it is
    // centred on the 21 high row, so it starts half a point above it.
    m_team.memberView->setFrame(
        stripLeft, managerTop + (kRowHeight - 22) / 2,
        std::min(m_team.memberView->contentWidth(), std::max(0.0, cw - 10 - stripLeft)), 22);

    const double levelTop = managerTop + kRowHeight + kLevelGap;
    // Centres the 28 high buttons on the level text: 178 + 8.5 - 14 = 172.5.
    const double buttonTop = levelTop + kLevelHeight / 2 - 14;
    m_team.joinBtn->setFrame(cw - 16 - 69, buttonTop, 69, 28);
    m_team.detailBtn->setFrame(cw - 16 - 69 - 7 - 69, buttonTop, 69, 28);
    // Ends 10 before the detail button. On a card 355 wide that button starts at 194, so the text
    // gets 168 from 16 to 184.
    m_team.levelLabel->setFrame(16, levelTop, std::max(0.0, cw - 16 - 69 - 7 - 69 - 10 - 16), kLevelHeight);
    // The last gap is part of kHeight and places nothing itself, hence the marker.
    Q_UNUSED(kLevelBottom);
}
