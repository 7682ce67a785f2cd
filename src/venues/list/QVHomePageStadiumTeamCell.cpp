#include "venues/list/QVHomePageStadiumTeamCell.h"

#include "model/QVTeamDetailItem.h"
#include "platform/Screen.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/QVGradientButton.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"
#include "ui/team/QVInfoDisplayHelper.h"
#include "ui/team/QVTeamCardText.h"
#include "ui/team/QVTeamManagerView.h"
#include "ui/team/QVTeamMemberView.h"

#include <QFontMetrics>

using QVTeamCardText::caption;
using QVTeamCardText::regular;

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

    m_timeBadge = new platform::View(m_cardView);
    m_timeBadge->setObjectName(QStringLiteral("timeBadge"));
    m_timeBadge->setBackgroundColor(Theme::buttonNormalBackgroundColor());
    m_timeBadge->setCornerRadius(10);
    m_timeBadge->setClipsToBounds(true);
    m_timeLabel = new platform::Label(m_timeBadge);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_timeLabel->setFont(regular(13));
    m_timeLabel->setTextColor(Qt::white);

    auto label = [this](const QString &name) {
        auto *l = new platform::Label(m_cardView);
        l->setObjectName(name);
        return l;
    };
    m_titleLabel = label(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Font::boldSystemFont(16));
    m_titleLabel->setTextColor(Theme::textBlackColor());
    m_priceLabel = label(QStringLiteral("priceLabel"));
    m_numLabel = label(QStringLiteral("numLabel"));
    m_managerLabel = label(QStringLiteral("managerLabel"));
    m_memberLabel = label(QStringLiteral("memberLabel"));
    m_levelLabel = label(QStringLiteral("levelLabel"));
    m_levelLabel->setFont(platform::Font::systemFont(13));

    m_infoView = new QVTeamManagerView(m_cardView);
    m_infoView->setObjectName(QStringLiteral("infoView"));
    m_memberView = new QVTeamMemberView(m_cardView);
    m_memberView->setObjectName(QStringLiteral("memberView"));

    m_detailBtn = new platform::Button(m_cardView);
    m_detailBtn->setObjectName(QStringLiteral("detailBtn"));
    m_detailBtn->setTitle(QStringLiteral("详情"));
    m_detailBtn->setTitleColor(Theme::buttonNormalBackgroundColor());
    m_detailBtn->setTitleColor(Theme::buttonHighlightedBackgroundColor(),
                               platform::ControlState::Highlighted);
    m_detailBtn->setBackgroundColor(Theme::commonBackgroundColor());
    m_detailBtn->setCornerRadius(14);
    m_detailBtn->setClipsToBounds(true);
    m_detailBtn->setTitleFont(platform::Font::systemFont(12));
    m_detailBtn->setClickedHandler([this] {
        if (clickDetailBtnBlock)
            clickDetailBtnBlock(m_item);
    });
    m_joinBtn = new QVGradientButton(m_cardView);
    m_joinBtn->setObjectName(QStringLiteral("joinBtn"));
    m_joinBtn->setTitle(QStringLiteral("立即加入"));
    m_joinBtn->setTitleFont(platform::Font::systemFont(12));
    m_joinBtn->setClickedHandler([this] {
        if (clickJoinBtnBlock)
            clickJoinBtnBlock(m_item);
    });
    m_managerLabel->setAttributedText(caption(QStringLiteral("领队")));
    m_memberLabel->setAttributedText(caption(QStringLiteral("队员")));
}

void QVHomePageStadiumTeamCell::configList(const std::shared_ptr<QVTeamDetailItem> &item)
{
    m_item = item;
    if (!item)
        return;
    m_timeLabel->setText(item->displayOpenTime());
    m_titleLabel->setText(item->teamName());
    m_priceLabel->setAttributedText(QVInfoDisplayHelper::priceDisplayWithGender(
        item->genderType(), item->priceBoy(), item->priceGirl(), Theme::textLightGrayColor(),
        Theme::textOrangeColor(), platform::Font::systemFont(13), regular(16), true,
        Theme::textLightGrayColor()));
    m_numLabel->setAttributedText(QVTeamCardText::signedUp(item->currentNumber(), item->maxNumber()));
    m_managerLabel->setAttributedText(caption(QStringLiteral("领队")));
    m_infoView->configInfo(item->leaderItem());
    m_memberLabel->setAttributedText(caption(QStringLiteral("队员")));
    const auto members = item->displayMembersList();
    m_memberView->setHidden(members.empty());
    if (!members.empty())
        m_memberView->reloadView(members);
    if (!item->levelName().isEmpty()) {
        m_levelLabel->setText(QStringLiteral("段位：%1及以上").arg(item->levelName()));
        m_levelLabel->setTextColor(Theme::textOrangeColor());
    } else {
        m_levelLabel->setText(QStringLiteral("段位：无要求"));
        m_levelLabel->setTextColor(Theme::textLightGrayColor());
    }
    layoutSubviews();
}

void QVHomePageStadiumTeamCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    m_cardView->setGeometry(10, 0, w - 20, contentView()->height() - 10);
    const int cw = m_cardView->width();
    const int centre = cw / 2;
    const double screenW = platform::Screen::width();
    // The badge widens with its text rather than cutting it.
    const int timeW = QFontMetrics(m_timeLabel->font()).horizontalAdvance(m_timeLabel->text()) + 2;
    m_timeBadge->setGeometry(16, 15, timeW + 10, 20);
    m_timeLabel->setGeometry(5, 0, timeW, 20);
    const int titleLeft = m_timeBadge->geometry().right() + 1 + 6;
    m_titleLabel->setGeometry(titleLeft, 15, std::max(0, cw - 16 - titleLeft), 20);
    m_priceLabel->setGeometry(16, 15 + 20 + 15, int(screenW * 0.5 - 31), 21);
    m_numLabel->setGeometry(centre + 16, 50, int(screenW * 0.5 - 31), 21);
    m_managerLabel->setGeometry(16, 50 + 21 + 13, 32, 21);
    m_infoView->setGeometry(16 + 32 + 7, 84, std::max(0, centre - 5 - (16 + 32 + 7)), 21);
    m_memberLabel->setGeometry(centre + 16, 84, 32, 21);
    m_memberView->move(centre + 16 + 32 + 7, 84 - 0);
    m_memberView->resize(m_memberView->width(), 22);
    const int levelTop = 84 + 21 + 26;
    m_joinBtn->setGeometry(cw - 16 - 69, levelTop + 17 / 2 - 14, 69, 28);
    m_detailBtn->setGeometry(m_joinBtn->x() - 7 - 69, levelTop + 17 / 2 - 14, 69, 28);
    m_levelLabel->setGeometry(16, levelTop, std::max(0, m_detailBtn->x() - 10 - 16), 17);
}
