/*
 * Shows one venue as a card in a reusable table row. The constructor builds the views once,
 * configList fills them from an item, and layoutSubviews places them by fixed offsets from the
 * card's edges. The tag view asks the cell itself for its content, which comes from the stored
 * item, so that item must be in place before the tags reload. The same stored item goes to the
 * reserve callback.
 */
#include "ui/list/QVStadiumListCell.h"

#include "core/services/QVLocationManager.h"
#include "core/util/QVCalculateHelper.h"
#include "model/QVBaseBallItem.h"
#include "model/QVMapStadiumItem.h"
#include "model/QVMapStadiumServiceItem.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/QVGradientButton.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"
#include "ui/list/DecimalText.h"
#include "ui/team/QVTeamCardText.h"

#include <array>

QVStadiumListCell::QVStadiumListCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("QVStadiumListCell"));
    setSelectionStyle(SelectionStyle::None);
    setSeparatorHidden(true);
    setBackgroundColor(Theme::commonBackgroundColor());
    contentView()->setBackgroundColor(Theme::commonBackgroundColor());

    m_cardView = QVTeamCardText::makeCardView(contentView());
    m_iconView = new platform::ImageView(QStringLiteral("icon_common_stadium_avatar"), m_cardView);
    m_iconView->setObjectName(QStringLiteral("iconView"));
    m_iconView->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_iconView->setClipsToBounds(true);
    m_iconView->setCornerRadius(6);

    auto label = [this](const QString &name, double size, const QColor &color) {
        auto *l = new platform::Label(m_cardView);
        l->setObjectName(name);
        l->setFont(platform::Font::systemFont(size));
        l->setTextColor(color);
        return l;
    };
    m_nameLabel = label(QStringLiteral("nameLabel"), 16, Theme::textBlackColor());
    // Replaces the regular font the helper has just set.
    m_nameLabel->setFont(platform::Font::boldSystemFont(16));
    m_areaLabel = label(QStringLiteral("areaLabel"), 11, Theme::textDarkGrayColor());
    m_distanceLabel = label(QStringLiteral("distanceLabel"), 11, Theme::textLightGrayColor());
    m_distanceLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_ballLabel = label(QStringLiteral("ballLabel"), 11, Theme::textGreenColor());
    m_priceLabel = label(QStringLiteral("priceLabel"), 11, Theme::textOrangeColor());
    m_teamLabel = label(QStringLiteral("teamLabel"), 11, Theme::textLightGrayColor());

    // Starts with an empty frame; layoutSubviews gives it the real one once the card's width is
    // known.
    m_tagView = new TextFlowLayoutView(QRectF(), m_cardView);
    m_tagView->setObjectName(QStringLiteral("tagView"));
    m_tagView->setExtraWidth(2);
    m_tagView->setSingleSelectMode(false);
    m_tagView->setAllowShank(false);
    m_tagView->setClipsToBounds(true); // one row of tags; more would run into the price
    m_tagView->setDelegate(this);
    m_tagView->setDataSource(this);

    m_reserveBtn = new QVGradientButton(m_cardView);
    m_reserveBtn->setObjectName(QStringLiteral("reserveBtn"));
    m_reserveBtn->setTitle(QStringLiteral("约场地"));
    m_reserveBtn->setTitleFont(platform::Font::systemFont(12));
    // Reads m_item when clicked, not when built, so a reused row reports the venue it shows now.
    m_reserveBtn->setClickedHandler([this] {
        if (m_clickReserveCourtBtn)
            m_clickReserveCourtBtn(m_item);
    });
}

// Sets each text again on every call, also for a null item, so a reused row keeps nothing of the
// venue it showed before.
void QVStadiumListCell::configList(const std::shared_ptr<QVMapStadiumItem> &item, const QString &ballTypeKey)
{
    // Stored first: reloadData below reads the tags and their accent through this member.
    m_item = item;
    m_iconView->setImageWithURL(QUrl(item ? item->stadiumIconUrl() : QString()),
                                QStringLiteral("icon_common_stadium_avatar"));
    m_nameLabel->setText(item ? item->stadiumName() : QString());
    m_areaLabel->setText(item ? item->area() : QString());
    if (item && QVLocationManager::shared().enableDistance()) {
        m_distanceLabel->setHidden(false);
        m_distanceLabel->setText(QVLocationManager::calculateDistanceDisplay(
            QVLocationManager::calculateDistanceFromMyLocationWithLatitude(
                decimalToFloat(item->latitude()), decimalToFloat(item->longitude()))));
    } else {
        // The label must be hidden again here, since an earlier use of the row may have shown it.
        m_distanceLabel->setHidden(true);
    }
    QStringList balls;
    if (item) {
        // Null entries are skipped before joining, so no separator stands beside an empty name.
        for (const auto &b : item->ballList())
            if (b)
                balls << b->ballName();
    }
    m_ballLabel->setText(balls.join(QStringLiteral(" · ")));
    m_tagView->reloadData();
    // Without a sport (a search across sports) the row shows where the venue's prices start.
    const QString priceText = !item                   ? QString()
                              : ballTypeKey.isEmpty() ? item->lowestBallPrice()
                                                      : item->ballPriceForBallId(ballTypeKey);
    // The price arrives as decimal text and goes through a number, so that formatFloat decides how
    // it is written.
    const QString price = QVCalculateHelper::formatFloat(decimalToFloat(priceText));
    // The price's styles are the same on every row: made once, and kept for the process's
    // life so no font outlives the application object's teardown.
    using Attributes = platform::AttributedString::Attributes;
    // Each custom font falls back to the system font of the same size when it can't be had.
    static const auto *styles = new std::array<Attributes, 3>{
        Attributes{CustomFont::kvRegularOfSize(13).value_or(platform::Font::systemFont(13)),
                   Theme::textOrangeColor()},
        Attributes{CustomFont::kvRegularOfSize(20).value_or(platform::Font::systemFont(20)),
                   Theme::textOrangeColor()},
        Attributes{platform::Font::systemFont(11), Theme::textOrangeColor()}};
    platform::AttributedString p(QStringLiteral("¥"), (*styles)[0]);
    p.append(price, (*styles)[1]);
    p.append(QStringLiteral("起"), (*styles)[2]);
    m_priceLabel->setAttributedText(p);
    // Three teams read "3个组队"; a count of zero leaves the label empty.
    m_teamLabel->setText(item && item->teamCount() > 0 ? QStringLiteral("%1个组队").arg(item->teamCount())
                                                       : QString());
    layoutSubviews();
}

void QVStadiumListCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // The card starts 10 below the row's top and reaches its bottom, which leaves a gap between
    // rows. A content height of 132 gives a card 122 high, just the 98-point picture with 12 above
    // and below.
    m_cardView->setGeometry(10, 10, contentView()->width() - 20, contentView()->height() - 10);
    const int w = m_cardView->width();
    m_iconView->setGeometry(12, 12, 98, 98);
    // The text column starts at 121: margin, picture width and gap.
    const int left = 12 + 98 + 11;
    m_nameLabel->setGeometry(left, 12, w - 12 - left, 20);
    // Ends where the 70-point distance label begins, so a long area name can't run under it.
    m_areaLabel->setGeometry(left, 36, w - 12 - 70 - left, 15);
    m_distanceLabel->setGeometry(w - 12 - 70, 36, 70, 15);
    m_ballLabel->setGeometry(left, 54, w - 12 - left, 15);
    const QRect tags(left, 72, w - 12 - left, 14);
    // configList lays the row out each time, so the tag view is set up anew only when its frame
    // has changed.
    if (m_tagView->geometry() != tags)
        m_tagView->setupUIWithFrame(tags);
    // The bottom line is measured from the right edge. With a content width of 375 the card is 355
    // wide: the price runs from 121 to 219, the team label from 219 to 275 and the button from 287
    // to 343, 12 short of the edge. A change to one width has to be carried into the others.
    m_priceLabel->setGeometry(left, 88, w - 12 - 64 - left - 60, 24);
    m_teamLabel->setGeometry(w - 12 - 64 - 60, 92, 56, 15);
    m_reserveBtn->setGeometry(w - 12 - 56, 86, 56, 26);
}

QString QVStadiumListCell::tagAccent(int index) const
{
    // Only the first tag can get a colour, and only when parkingFree is exactly 1; other tags, or
    // a row without an item, get an empty string.
    return index == 0 && m_item && m_item->parkingFree() == 1 ? QStringLiteral("#FF9F1F") : QString();
}
