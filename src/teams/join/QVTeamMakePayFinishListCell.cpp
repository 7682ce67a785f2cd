/*
 * Draws a team order as a white card whose lines are placed from one set of measures. configList
 * fills the subviews from the order and venue, notes whether there is a place name, and lays the
 * card out again, since several widths follow the new texts. heightForOrder adds up the same
 * measures without needing a cell, so the table can ask for the height first. It and
 * layoutSubviews must be changed together, or the card will no longer fit its row.
 */
#include "teams/join/QVTeamMakePayFinishListCell.h"

#include "model/QVMapStadiumItem.h"
#include "model/QVTeamOrderListItem.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"
#include "ui/UIColorXXKit.h"
#include "ui/UIFontCustomFont.h"
#include "ui/team/QVInfoDisplayHelper.h"
#include "ui/team/QVTeamManagerView.h"

namespace {
// These are shared by heightForOrder and layoutSubviews. The badge takes 26 + 9 = 35, which is the
// whole difference between the two heights.
constexpr double kInset = 13, kSiteTop = 14, kSiteHeight = 26, kSitePad = 7;
constexpr double kDateGap = 9, kDateHeight = 18, kLineGap = 12, kLineHeight = 17, kBottom = 17;
} // namespace

QVTeamMakePayFinishListCell::QVTeamMakePayFinishListCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setSeparatorHidden(true);
    // The cell and its content view are see-through so that the card's rounded corners show the
    // page behind them.
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    auto *card = new platform::View(contentView());
    card->setObjectName(QStringLiteral("cardView"));
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(10);
    card->setClipsToBounds(true);
    m_cardView = card;

    auto *site = new platform::ImageView(QStringLiteral("icon_common_num_bg"), card);
    site->setObjectName(QStringLiteral("siteContainerView"));
    m_siteContainerView = site;
    auto *siteLabel = new platform::Label(site);
    siteLabel->setObjectName(QStringLiteral("siteLabel"));
    // The custom font is optional; the system font of the same size stands in when it is not
    // available.
    siteLabel->setFont(CustomFont::kvRegularOfSize(16).value_or(platform::Font::systemFont(16)));
    siteLabel->setTextColor(Qt::white);
    m_siteLabel = siteLabel;

    auto *date = new platform::Label(card);
    date->setObjectName(QStringLiteral("dateLabel"));
    date->setFont(platform::Font::boldSystemFont(15));
    date->setTextColor(Theme::textBlackColor());
    m_dateLabel = date;

    auto *tag = new platform::View(card);
    tag->setObjectName(QStringLiteral("freeTagContainerView"));
    tag->setBackgroundColor(XXKit::colorWithHexString(QStringLiteral("FF5A00"), 0.1));
    tag->setCornerRadius(7);
    tag->setClipsToBounds(true);
    m_freeTagContainerView = tag;
    auto *tagLabel = new platform::Label(tag);
    tagLabel->setObjectName(QStringLiteral("freeTagLabel"));
    tagLabel->setFont(platform::Font::systemFont(10));
    tagLabel->setTextColor(Theme::textOrangeColor());
    // The tag is sized to its text, so the text never needs to shrink.
    tagLabel->setTextAlignment(Qt::AlignCenter);
    m_freeTagLabel = tagLabel;

    auto makeGrey = [card](const QString &name) {
        auto *l = new platform::Label(card);
        l->setObjectName(name);
        l->setFont(platform::Font::systemFont(13));
        l->setTextColor(Theme::textLightGrayColor());
        return l;
    };
    m_addressLabel = makeGrey(QStringLiteral("addressLabel"));
    m_leaderLabel = makeGrey(QStringLiteral("leaderLabel"));
    m_leaderLabel->setText(QStringLiteral("领队"));
    auto *info = new QVTeamManagerView(card);
    info->setObjectName(QStringLiteral("infoView"));
    m_infoView = info;
    auto *count = new platform::Label(card);
    // No font or colour is set here because configList gives each piece of the text its own.
    count->setObjectName(QStringLiteral("countLabel"));
    m_countLabel = count;
}

double QVTeamMakePayFinishListCell::heightForOrder(const std::shared_ptr<QVTeamOrderListItem> &orderItem)
{
    const auto team = orderItem ? orderItem->teamInfoItem() : nullptr;
    // This has to be the same test as the one for m_hasSite in configList, or the height and the
    // layout would disagree about the badge.
    const bool site = team && !team->placeName().isEmpty();
    const double top = site ? kSiteTop + kSiteHeight + kDateGap : kSiteTop;
    // With a badge: 49 + 18 + 3 * 29 + 17 = 171. Without: 14 + 18 + 87 + 17 = 136. The three lines
    // are address, leader and count.
    return top + kDateHeight + 3 * (kLineGap + kLineHeight) + kBottom;
}

void QVTeamMakePayFinishListCell::configList(const std::shared_ptr<QVTeamOrderListItem> &orderItem,
                                             const std::shared_ptr<QVMapStadiumItem> &stadiumItem)
{
    // The order, its team and the venue can each be null; the texts that need them then fall back
    // to empty strings, which also clears a reused cell.
    const auto team = orderItem ? orderItem->teamInfoItem() : nullptr;
    const QString place = team ? team->placeName() : QString();
    m_hasSite = !place.isEmpty();
    m_siteContainerView->setHidden(!m_hasSite);
    m_siteLabel->setText(place);
    m_dateLabel->setText(orderItem ? orderItem->displayTime() : QString());
    const QString supply = QVInfoDisplayHelper::supplyTagText(orderItem ? orderItem->supplies() : 0,
                                                              team ? team->ballName() : QString());
    // An empty text means there is no tag to show, so the coloured box is hidden and not left as a
    // bare strip of padding.
    m_freeTagContainerView->setHidden(supply.isEmpty());
    m_freeTagLabel->setText(supply);
    // Both names go in with one arg call, so a percent mark in the first is not read as a
    // placeholder for the second.
    m_addressLabel->setText(QStringLiteral("%1 | %2").arg(
        team ? team->ballName() : QString(), stadiumItem ? stadiumItem->stadiumName() : QString()));
    m_infoView->configInfo(team ? team->leaderItem() : nullptr, true, false);
    platform::AttributedString count;
    count.append(QStringLiteral("报名"), {platform::Font::systemFont(13), Theme::textLightGrayColor()});
    count.append(QStringLiteral("  %1").arg(team ? team->memberInfoText() : QString()),
                 {platform::Font::systemFont(13), Theme::textBlackColor()});
    m_countLabel->setAttributedText(count);
    // The badge, date and tag are sized from their texts, and m_hasSite moves all the lines, so
    // the frames are renewed at once even if the cell's own size has not changed.
    layoutSubviews();
}

void QVTeamMakePayFinishListCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    m_cardView->setFrame(0, 0, w, contentView()->height());
    // The badge grows with its text: a text 20 wide gives 20 + 2 * 7 = 34, and the label inside
    // gets the 20 back.
    const double siteWidth = m_siteLabel->sizeHint().width() + 2 * kSitePad;
    m_siteContainerView->setFrame(14, kSiteTop, siteWidth, kSiteHeight);
    m_siteLabel->setFrame(kSitePad, 0, std::max(0.0, siteWidth - 2 * kSitePad), kSiteHeight);
    const double dateTop = m_hasSite ? kSiteTop + kSiteHeight + kDateGap : kSiteTop;
    const double dateWidth =
        std::min(m_dateLabel->sizeHint().width() + 1.0, std::max(0.0, w - 2 * kInset - 90));
    m_dateLabel->setFrame(kInset, dateTop, dateWidth, kDateHeight);
    const double tagWidth = m_freeTagLabel->sizeHint().width() + 8;
    // The tag is 14 high in a line of 18, so it sits 2 below the line's top.
    m_freeTagContainerView->setFrame(kInset + dateWidth + 3, dateTop + (kDateHeight - 14) / 2, tagWidth, 14);
    m_freeTagLabel->setFrame(4, 0, std::max(0.0, tagWidth - 8), 14);
    const double addressTop = dateTop + kDateHeight + kLineGap;
    m_addressLabel->setFrame(kInset, addressTop, std::max(0.0, w - 2 * kInset), kLineHeight);
    const double leaderTop = addressTop + kLineHeight + kLineGap;
    m_leaderLabel->setFrame(kInset, leaderTop, 40, kLineHeight);
    // The view is 22 high on a line of 17; starting 2.5 above the line puts their middles level.
    m_infoView->setFrame(50, leaderTop + kLineHeight / 2 - 11, std::max(0.0, w - 65), 22);
    // With a badge the lines start at 49, 79, 108 and 137, and this one ends at 154, leaving the
    // 17 of kBottom below it.
    m_countLabel->setFrame(kInset, leaderTop + kLineHeight + kLineGap, std::max(0.0, w - 2 * kInset),
                           kLineHeight);
}
