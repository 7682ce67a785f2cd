/*
 * Lays out one team as a card inside a table row. The constructor builds the parts once,
 * configList() fills them for a team and then runs layoutSubviews(), because the badge, the title
 * and the level text take their widths from each other and from the text just set.
 */
#include "venues/list/QVHomePageStadiumTeamCell.h"

#include "model/QVTeamDetailItem.h"
#include "platform/Screen.h"
#include "ui/UIColorTheme.h"
#include "ui/team/QVTeamCardText.h"

#include <QFontMetrics>

using QVTeamCardText::caption;

QVHomePageStadiumTeamCell::QVHomePageStadiumTeamCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    // A selected row shows no highlight.
    setSelectionStyle(SelectionStyle::None);
    commonInit();
}

void QVHomePageStadiumTeamCell::commonInit()
{
    setObjectName(QStringLiteral("QVHomePageStadiumTeamCell"));
    setSeparatorHidden(true);
    setBackgroundColor(Theme::commonBackgroundColor());
    contentView()->setBackgroundColor(Theme::commonBackgroundColor());

    m_cardView = QVTeamCardText::makeCardView(contentView());

    // Runs from the constructor, when both callbacks and m_item are still empty; they get their
    // values afterwards.
    m_team = TeamCardParts::make(m_cardView, clickDetailBtnBlock, clickJoinBtnBlock, m_item);
    m_team.managerLabel->setAttributedText(caption(QStringLiteral("领队")));
    m_team.memberLabel->setAttributedText(caption(QStringLiteral("队员")));
}

void QVHomePageStadiumTeamCell::configList(const std::shared_ptr<QVTeamDetailItem> &item)
{
    // A null team is stored too, but the method then returns and the parts keep their last
    // content.
    m_item = item;
    if (!item)
        return;
    m_team.fill(*item, Theme::textLightGrayColor());
    const auto members = item->displayMembersList();
    m_team.memberView->setHidden(members.empty());
    if (!members.empty())
        m_team.memberView->reloadView(members);
    // Laid out at once: the new time text changes the badge width even when the row keeps its
    // size.
    layoutSubviews();
}

void QVHomePageStadiumTeamCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    // At a row width of 375 the card is 355 wide, with 10 free on each side and 10 below as the
    // gap to the next row.
    m_cardView->setGeometry(10, 0, w - 20, contentView()->height() - 10);
    const int cw = m_cardView->width();
    const int centre = cw / 2;
    const double screenW = platform::Screen::width();
    // The badge widens with its text rather than cutting it.
    const int timeW = QFontMetrics(m_team.timeLabel->font()).horizontalAdvance(m_team.timeLabel->text()) + 2;
    m_team.timeBadge->setGeometry(16, 15, timeW + 10, 20);
    m_team.timeLabel->setGeometry(5, 0, timeW, 20);
    // QRect::right() is one less than the real edge, hence the + 1. With timeW 60 the badge spans
    // 16 to 86 and the title starts at 92.
    const int titleLeft = m_team.timeBadge->geometry().right() + 1 + 6;
    m_team.titleLabel->setGeometry(titleLeft, 15, std::max(0, cw - 16 - titleLeft), 20);
    m_team.priceLabel->setGeometry(16, 15 + 20 + 15, int(screenW * 0.5 - 31), 21);
    m_team.numLabel->setGeometry(centre + 16, 50, int(screenW * 0.5 - 31), 21);
    m_team.managerLabel->setGeometry(16, 50 + 21 + 13, 32, 21);
    m_team.infoView->setGeometry(16 + 32 + 7, 84, std::max(0, centre - 5 - (16 + 32 + 7)), 21);
    m_team.memberLabel->setGeometry(centre + 16, 84, 32, 21);
    m_team.memberView->move(centre + 16 + 32 + 7, 84 - 0);
    m_team.memberView->resize(m_team.memberView->width(), 22);
    const int levelTop = 84 + 21 + 26;
    // Placed from the right: join, then detail, then the level text in what is left. On a 355 wide
    // card that gives x 270, x 194 and a width of 168.
    m_team.joinBtn->setGeometry(cw - 16 - 69, levelTop + 17 / 2 - 14, 69, 28);
    m_team.detailBtn->setGeometry(m_team.joinBtn->x() - 7 - 69, levelTop + 17 / 2 - 14, 69, 28);
    m_team.levelLabel->setGeometry(16, levelTop, std::max(0, m_team.detailBtn->x() - 10 - 16), 17);
}
