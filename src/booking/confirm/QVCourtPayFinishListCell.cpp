#include "booking/confirm/QVCourtPayFinishListCell.h"

#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"
#include "ui/list/QVOrderCard.h"

using QVOrderCard::brandFont;

namespace {
constexpr double kCardTop = 9, kPad = 15, kPillTop = 18, kPillHeight = 26;
constexpr double kDateHeight = 20, kAddressGap = 4, kAddressHeight = 16;
constexpr double kBtnGap = 14, kBtnWidth = 69, kBtnHeight = 26, kBtnBottom = 16, kEndNoButtons = 18;
constexpr double kCodeHeight = 24;

bool hasCourtNames(const QVCourtPayFinishListCell::OrderPtr &o)
{
    return o && !o->placeName().isEmpty();
}

bool hasCodes(const QVCourtPayFinishListCell::OrderPtr &o)
{
    return o && !o->courtCodes().isEmpty();
}

double dateTop(const QVCourtPayFinishListCell::OrderPtr &o)
{
    return kCardTop + (hasCourtNames(o) ? kPillTop + kPillHeight + 8 : kPillTop);
}
} // namespace

QVCourtPayFinishListCell::QVCourtPayFinishListCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    m_bgView = QVOrderCard::setUpCard(this);

    const QVOrderCard::SitePill pill = QVOrderCard::makeSitePill(contentView());
    m_siteContainerView = pill.container;
    auto *site = pill.label;
    site->setFont(brandFont(16));
    site->setTextColor(Qt::white);
    m_siteLabel = site;

    auto *date = QVOrderCard::makeDateLabel(contentView());
    date->setTextColor(Theme::textBlackColor());
    m_dateLabel = date;

    m_addressLabel = QVOrderCard::makeAddressLabel(contentView());

    const QVOrderCard::CodesBox codes = QVOrderCard::makeCodesBox(contentView());
    codes.container->setBackgroundColor(RZAdd::colorWithHexString(QStringLiteral("#E6FFF2")));
    m_numberContainerView = codes.container;
    auto *number = codes.label;
    number->setTextColor(Theme::textGreenColor());
    m_numberLabel = number;
}

platform::Button *QVCourtPayFinishListCell::factoryBtnWithTitle(const QString &title,
                                                                void (QVCourtPayFinishListCell::*action)())
{
    return QVOrderCard::makeActionButton(contentView(), title, [this, action] { (this->*action)(); });
}

void QVCourtPayFinishListCell::configList(const OrderPtr &item)
{
    m_orderItem = item;
    // Buttons of the order shown before go.
    QVOrderCard::removeActionButtons(contentView());

    m_siteContainerView->setHidden(!hasCourtNames(item));
    m_siteLabel->setText(item ? item->placeName() : QString());
    m_dateLabel->setText(item ? item->displayTiem() : QString());
    m_addressLabel->setText(QStringLiteral("%1 | %2").arg(item ? item->ballName() : QString(),
                                                          item ? item->stadiumName() : QString()));
    const bool codes = hasCodes(item);
    m_numberContainerView->setHidden(!codes);
    m_numberLabel->setText(codes ? item->courtCodes() : QString());
    if (codes) {
        auto *team =
            factoryBtnWithTitle(QStringLiteral("发起组队"), &QVCourtPayFinishListCell::clickTeamBuildBtn);
        team->setObjectName(QStringLiteral("teamBuildBtn"));
        m_teamBuildBtn = team;
        auto *share = factoryBtnWithTitle(QStringLiteral("转让"), &QVCourtPayFinishListCell::clickShareBtn);
        share->setObjectName(QStringLiteral("shareBtn"));
        share->setHidden(item->orderType() == 2);
        m_shareBtn = share;
    }
    setNeedsLayout();
}

double QVCourtPayFinishListCell::heightForOrder(const OrderPtr &item)
{
    const double addressBottom = dateTop(item) + kDateHeight + kAddressGap + kAddressHeight;
    if (!hasCodes(item))
        return addressBottom + kEndNoButtons;
    return addressBottom + kBtnGap + kBtnHeight + kBtnBottom;
}

void QVCourtPayFinishListCell::clickTeamBuildBtn()
{
    if (clickBuildTeamBtnBlock)
        clickBuildTeamBtnBlock(m_orderItem);
}

void QVCourtPayFinishListCell::clickShareBtn()
{
    if (clickShareBtnBlock)
        clickShareBtnBlock(m_orderItem);
}

void QVCourtPayFinishListCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width(), h = contentView()->height();
    m_bgView->setFrame(0, kCardTop, w, std::max(0.0, h - kCardTop));
    const double siteW = m_siteLabel->sizeThatFits(QSize(int(w), int(kPillHeight))).width() + 14;
    m_siteContainerView->setFrame(kPad, kCardTop + kPillTop, siteW, kPillHeight);
    m_siteLabel->setFrame(7, 0, siteW - 14, kPillHeight);
    const double top = dateTop(m_orderItem);
    m_dateLabel->setFrame(kPad, top, std::max(0.0, w - 2 * kPad), kDateHeight);
    const double addressTop = top + kDateHeight + kAddressGap;
    m_addressLabel->setFrame(kPad, addressTop, std::max(0.0, w - 2 * kPad), kAddressHeight);
    const double numberW =
        std::min(platform::Screen::width() / 2,
                 m_numberLabel->sizeThatFits(QSize(int(w), int(kCodeHeight))).width() + 24.0);
    m_numberContainerView->setFrame(w - kPad - numberW, kCardTop + kPillTop + (kPillHeight - kCodeHeight) / 2,
                                    numberW, kCodeHeight);
    m_numberLabel->setFrame(12, 0, std::max(0.0, numberW - 24), kCodeHeight);
    const double btnY = addressTop + kAddressHeight + kBtnGap;
    if (m_teamBuildBtn)
        m_teamBuildBtn->setFrame(kPad, btnY, kBtnWidth, kBtnHeight);
    if (m_shareBtn)
        m_shareBtn->setFrame(w - kPad - kBtnWidth, btnY, kBtnWidth, kBtnHeight);
}

void QVCourtPayFinishListCell::prepareForReuse()
{
    platform::TableViewCell::prepareForReuse();
    clickBuildTeamBtnBlock = {};
    clickShareBtnBlock = {};
}
