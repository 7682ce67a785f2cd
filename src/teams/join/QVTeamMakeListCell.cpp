#include "teams/join/QVTeamMakeListCell.h"

#include "core/services/QVLocationManager.h"
#include "model/QVTeamDetailItem.h"
#include "platform/Screen.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"
#include "ui/team/QVInfoDisplayHelper.h"
#include "ui/team/QVTeamCardText.h"

#include <QFontMetrics>

using QVTeamCardText::caption;
using QVTeamCardText::regular;

namespace {

// Vertical chain of the card, in points.
constexpr double kVenueTop = 15, kVenueHeight = 16, kLineGap = 14, kBadgeGap = 17, kBadgeHeight = 20;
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

    auto label = [this](const QString &name, QWidget *parent) {
        auto *l = new platform::Label(parent ? parent : m_cardView.data());
        l->setObjectName(name);
        return l;
    };
    m_stadiumNameLabel = label(QStringLiteral("stadiumNameLabel"), nullptr);
    m_stadiumNameLabel->setFont(platform::Font::systemFont(13));
    m_stadiumNameLabel->setTextColor(Theme::textBlackColor());
    m_distanceLabel = label(QStringLiteral("distanceLabel"), nullptr);
    m_distanceLabel->setFont(platform::Font::systemFont(13));
    m_distanceLabel->setTextColor(Theme::textLightGrayColor());
    m_distanceLabel->setTextAlignment(Qt::AlignRight);

    m_lineView = new platform::View(m_cardView);
    m_lineView->setObjectName(QStringLiteral("lineView"));
    m_lineView->setBackgroundColor(Theme::tableViewSeparatorColor());

    m_timeBadge = new platform::View(m_cardView);
    m_timeBadge->setObjectName(QStringLiteral("timeBadge"));
    m_timeBadge->setBackgroundColor(Theme::buttonNormalBackgroundColor());
    m_timeBadge->setCornerRadius(10);
    m_timeBadge->setClipsToBounds(true);
    m_timeLabel = label(QStringLiteral("timeLabel"), m_timeBadge);
    m_timeLabel->setFont(regular(13));
    m_timeLabel->setTextColor(Qt::white);

    m_titleLabel = label(QStringLiteral("titleLabel"), nullptr);
    m_titleLabel->setFont(platform::Font::boldSystemFont(16));
    m_titleLabel->setTextColor(Theme::textBlackColor());
    m_priceLabel = label(QStringLiteral("priceLabel"), nullptr);
    m_priceLabel->setAdjustsFontSizeToFitWidth(true);
    m_numLabel = label(QStringLiteral("numLabel"), nullptr);
    m_managerLabel = label(QStringLiteral("managerLabel"), nullptr);
    m_memberLabel = label(QStringLiteral("memberLabel"), nullptr);
    m_levelLabel = label(QStringLiteral("levelLabel"), nullptr);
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
}

void QVTeamMakeListCell::configList(const std::shared_ptr<QVTeamDetailItem> &item)
{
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
    m_timeLabel->setText(item->displayOpenTime());
    m_titleLabel->setText(item->teamName());
    m_priceLabel->setAttributedText(QVInfoDisplayHelper::priceDisplayWithGender(
        item->genderType(), item->priceBoy(), item->priceGirl(), Theme::textBlackColor(),
        Theme::textOrangeColor(), platform::Font::systemFont(13), regular(16), true,
        Theme::textLightGrayColor()));
    m_numLabel->setAttributedText(QVTeamCardText::signedUp(item->currentNumber(), item->maxNumber()));
    m_managerLabel->setAttributedText(caption(QStringLiteral("领队")));
    m_infoView->configInfo(item->leaderItem());
    m_memberLabel->setAttributedText(caption(QStringLiteral("队员")));
    m_memberView->reloadView(item->displayMembersList());
    if (!item->levelName().isEmpty()) {
        m_levelLabel->setText(QStringLiteral("段位：%1及以上").arg(item->levelName()));
        m_levelLabel->setTextColor(Theme::textOrangeColor());
    } else {
        m_levelLabel->setText(QStringLiteral("段位：无要求"));
        m_levelLabel->setTextColor(Theme::textLightGrayColor());
    }
    layoutSubviews();
}

double QVTeamMakeListCell::fittingHeight(double)
{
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
    const double timeW = QFontMetrics(m_timeLabel->font()).horizontalAdvance(m_timeLabel->text()) + 2;
    m_timeBadge->setFrame(16, badgeTop, timeW + 10, kBadgeHeight);
    m_timeLabel->setFrame(5, 0, timeW, kBadgeHeight);
    const double titleLeft = 16 + timeW + 10 + 6;
    m_titleLabel->setFrame(titleLeft, badgeTop, std::max(0.0, cw - 16 - titleLeft), kBadgeHeight);

    const double priceTop = badgeTop + kBadgeHeight + kPriceGap;
    m_priceLabel->setFrame(16, priceTop, screenW * 0.5 - 31, kRowHeight);
    m_numLabel->setFrame(centre + 16, priceTop, screenW * 0.5 - 31, kRowHeight);

    const double managerTop = priceTop + kRowHeight + kManagerGap;
    m_managerLabel->setFrame(16, managerTop, 32, kRowHeight);
    const double chipLeft = 16 + 32 + 7;
    m_infoView->setFrame(chipLeft, managerTop, std::max(0.0, centre - 5 - chipLeft), kRowHeight);
    m_memberLabel->setFrame(centre + 16, managerTop, 32, kRowHeight);
    const double stripLeft = centre + 16 + 32 + 7;
    m_memberView->setFrame(stripLeft, managerTop + (kRowHeight - 22) / 2,
                           std::min(m_memberView->contentWidth(), std::max(0.0, cw - 10 - stripLeft)), 22);

    const double levelTop = managerTop + kRowHeight + kLevelGap;
    const double buttonTop = levelTop + kLevelHeight / 2 - 14;
    m_joinBtn->setFrame(cw - 16 - 69, buttonTop, 69, 28);
    m_detailBtn->setFrame(cw - 16 - 69 - 7 - 69, buttonTop, 69, 28);
    m_levelLabel->setFrame(16, levelTop, std::max(0.0, cw - 16 - 69 - 7 - 69 - 10 - 16), kLevelHeight);
    Q_UNUSED(kLevelBottom);
}
