/*
 * Builds and fills a header card for one venue, with picture, name, hours, distance, tags, price
 * and a button. The child views are created once during construction and then reused: each reload
 * stores the venue and rewrites their contents, while layout places them from fixed offsets and
 * the current width. Taps on the card and on the button go out through two separate callbacks,
 * both carrying the venue stored by the latest reload.
 */
#include "venues/list/QVHomePageStadiumListHeadView.h"

#include "core/services/QVLocationManager.h"
#include "core/util/QVCalculateHelper.h"
#include "model/QVMapStadiumItem.h"
#include "model/QVMapStadiumServiceItem.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/QVGradientButton.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"

#include <QMouseEvent>

QVHomePageStadiumListHeadView::QVHomePageStadiumListHeadView(QWidget *parent) : platform::View(parent)
{
    commonInit();
}

// Must run only once per view, from the constructor: a second call would create another full set
// of children over the first and another tap recognizer.
void QVHomePageStadiumListHeadView::commonInit()
{
    setObjectName(QStringLiteral("stadiumListHeadView"));
    setBackgroundColor(Theme::commonBackgroundColor());
    // Fixes the height only; the width stays as it is, and layoutSubviews derives the horizontal
    // positions from it.
    resize(width(), int(kHeight));

    m_iconView = new platform::ImageView(QStringLiteral("icon_common_stadium_avatar"), this);
    m_iconView->setObjectName(QStringLiteral("iconView"));
    m_iconView->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_iconView->setClipsToBounds(true);
    m_iconView->setCornerRadius(6);
    m_iconView->setBackgroundColor(Theme::commonBackgroundColor());
    // With interaction off, a press on the picture is left to the card's own tap recognizer. The
    // labels are treated the same way below.
    m_iconView->setUserInteractionEnabled(false);

    m_nameLabel = new platform::Label(this);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setFont(platform::Font::boldSystemFont(16));
    m_nameLabel->setTextColor(Theme::textBlackColor());
    m_infoLabel = new platform::Label(this);
    m_infoLabel->setObjectName(QStringLiteral("infoLabel"));
    m_distanceLabel = new platform::Label(this);
    m_distanceLabel->setObjectName(QStringLiteral("distanceLabel"));
    m_distanceLabel->setFont(platform::Font::systemFont(11));
    m_distanceLabel->setTextColor(Theme::textLightGrayColor());
    m_distanceLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_priceLabel = new platform::Label(this);
    m_priceLabel->setObjectName(QStringLiteral("priceLabel"));
    for (platform::Label *l :
         {m_nameLabel.data(), m_infoLabel.data(), m_distanceLabel.data(), m_priceLabel.data()})
        l->setUserInteractionEnabled(false);

    m_tagView = new TextFlowLayoutView(QRectF(), this);
    m_tagView->setObjectName(QStringLiteral("tagView"));
    m_tagView->setExtraWidth(2);
    m_tagView->setSingleSelectMode(false);
    m_tagView->setAllowShank(false);
    // Both roles are set to this view before the reloadData call at the end of this method, since
    // that call needs a data source to ask for tags.
    m_tagView->setDelegate(this);
    m_tagView->setDataSource(this);

    m_teamMakeBtn = new QVGradientButton(this);
    m_teamMakeBtn->setObjectName(QStringLiteral("teamMakeBtn"));
    m_teamMakeBtn->setTitle(QStringLiteral("约场地"));
    m_teamMakeBtn->setTitleFont(platform::Font::systemFont(12));
    // Capturing this is sound because the button is created as a child of this view and so does
    // not outlive it.
    m_teamMakeBtn->setClickedHandler([this] { clickTeamBtn(); });

    new platform::TapGestureRecognizer(this,
                                       [this](platform::GestureRecognizer *) { clickStadiumHeadView(); });
    m_tagView->reloadData();
    layoutSubviews();
}

// Everything is measured from the 93-point picture and the right edge. At a width of 375, left is
// 116 and the name is 247 wide. The price spans 116 to 307, exactly where the 56-point button
// starts, so changing the button's width means changing both lines. The button's bottom edge, 83 +
// 26 = 109, matches the picture's, 16 + 93.
void QVHomePageStadiumListHeadView::layoutSubviews()
{
    const int w = width();
    m_iconView->setGeometry(12, 16, 93, 93);
    const int left = 12 + 93 + 11;
    m_nameLabel->setGeometry(left, 15, w - 12 - left, 19);
    m_infoLabel->setGeometry(left, 15 + 19 + 6, w - 50 - left, 15);
    m_distanceLabel->setGeometry(w - 12 - 80, 15 + 19 + 6, 80, 15);
    const QRect tags(left, 15 + 19 + 6 + 15 + 8, w - 12 - left, 14);
    // Setup runs only when the rectangle has changed, so repeated layout passes at the same width
    // leave the tag view alone.
    if (m_tagView->geometry() != tags)
        m_tagView->setupUIWithFrame(tags);
    // Room for the 21-point amount: 22 points cut its glyphs.
    m_priceLabel->setGeometry(left, 16 + 93 + 3 - 26, w - 12 - 56 - left, 26);
    m_teamMakeBtn->setGeometry(w - 12 - 56, 16 + 93 - 26, 56, 26);
}

// A null item is allowed and resets the card: the name and hours become empty, the distance is
// hidden and the price is formatted from 0. Each use of item below therefore needs its own null
// check.
void QVHomePageStadiumListHeadView::reloadHeadView(const std::shared_ptr<QVMapStadiumItem> &item,
                                                   const QString &ballTypeKey)
{
    // Stored before the tags are reloaded, because this view is their data source and any answer
    // taken from m_stadiumItem would otherwise describe the previous venue.
    m_stadiumItem = item;
    m_tagView->reloadData();
    m_iconView->setImageWithURL(QUrl(item ? item->stadiumIconUrl() : QString()),
                                QStringLiteral("icon_common_stadium_avatar"));
    m_nameLabel->setText(item ? item->stadiumName() : QString());

    const QFont small = platform::Font::systemFont(11);
    platform::AttributedString info(item ? item->businessTimeStr() : QString(),
                                    {small, Theme::textGreenColor()});
    // The separator is added together with the area, so a venue without one shows just its hours:
    // "09:00-22:00 | North" becomes "09:00-22:00", with no trailing bar.
    if (item && !item->area().isEmpty())
        info.append(QStringLiteral(" | %1").arg(item->area()), {small, Theme::textDarkGrayColor()});
    m_infoLabel->setAttributedText(info);

    // Both branches set the hidden state, because the label is reused and would otherwise keep the
    // state left by the previous venue.
    if (QVLocationManager::shared().enableDistance() && item) {
        m_distanceLabel->setHidden(false);
        const qint64 metres = QVLocationManager::calculateDistanceFromMyLocationWithLatitude(
            item->latitude().toFloat(), item->longitude().toFloat());
        m_distanceLabel->setText(QVLocationManager::calculateDistanceDisplay(metres));
    } else {
        m_distanceLabel->setHidden(true);
    }

    // The price depends on the sport key as well as the venue. Text that toFloat cannot parse
    // gives 0, so it shows the same amount as a null item.
    const QString price =
        QVCalculateHelper::formatFloat(item ? item->ballPriceForBallId(ballTypeKey).toFloat() : 0.f);
    // Three runs make up one label: the sign at 13 points, the amount at 21 and the suffix at 11.
    // If the custom font is unavailable, value_or supplies the system font at the same size, so
    // the fixed label height still suits it.
    platform::AttributedString priceText(
        QStringLiteral("¥"),
        {CustomFont::kvRegularOfSize(13).value_or(platform::Font::systemFont(13)), Theme::textOrangeColor()});
    priceText.append(price, {CustomFont::kvRegularOfSize(21).value_or(platform::Font::systemFont(21)),
                             Theme::textOrangeColor()});
    priceText.append(QStringLiteral("起"), {platform::Font::systemFont(11), Theme::textOrangeColor()});
    m_priceLabel->setAttributedText(priceText);
}

void QVHomePageStadiumListHeadView::clickStadiumHeadView()
{
    // The callback is optional, and a tap does nothing while it is unset. A handler has to accept
    // a null venue, since reloadHeadView may have stored one.
    if (clickStadiumInfoView)
        clickStadiumInfoView(m_stadiumItem);
}

void QVHomePageStadiumListHeadView::clickTeamBtn()
{
    if (clickReserveCourtBtn)
        clickReserveCourtBtn(m_stadiumItem);
}
