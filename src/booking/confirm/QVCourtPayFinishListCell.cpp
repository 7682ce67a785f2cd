/*
 * Fills a reusable order card and works out its size. configList stores the order, drops the
 * earlier buttons and builds new ones only when there are entry codes; a tap then passes the
 * stored order to the callback the owner has set. heightForOrder needs no cell and starts from the
 * same court-name test and button gap as layoutSubviews, so the two have to change together.
 */
#include "booking/confirm/QVCourtPayFinishListCell.h"

#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/list/QVOrderCard.h"

namespace {
constexpr double kBtnGap = 14;

bool hasCourtNames(const QVCourtPayFinishListCell::OrderPtr &o)
{
    return o && !o->placeName().isEmpty();
}

// True implies a non-null order, which lets configList read courtCodes and orderType without
// another check.
bool hasCodes(const QVCourtPayFinishListCell::OrderPtr &o)
{
    return o && !o->courtCodes().isEmpty();
}
} // namespace

QVCourtPayFinishListCell::QVCourtPayFinishListCell(const QString &reuseIdentifier, QWidget *parent)
    : OrderCardBase(reuseIdentifier, parent)
{
    m_siteLabel->setFont(QVOrderCard::brandFont(16));
    m_siteLabel->setTextColor(Qt::white);
    m_dateLabel->setTextColor(Theme::textBlackColor());
    m_numberContainerView->setBackgroundColor(RZAdd::colorWithHexString(QStringLiteral("#E6FFF2")));
    m_numberLabel->setTextColor(Theme::textGreenColor());
}

platform::Button *QVCourtPayFinishListCell::factoryBtnWithTitle(const QString &title,
                                                                void (QVCourtPayFinishListCell::*action)())
{
    return QVOrderCard::makeActionButton(contentView(), title, [this, action] { (this->*action)(); });
}

void QVCourtPayFinishListCell::configList(const OrderPtr &item)
{
    // Kept for the taps and for layoutSubviews, which run after this call has returned.
    m_orderItem = item;
    // Buttons of the order shown before go.
    QVOrderCard::removeActionButtons(contentView());

    showSite(item ? item->placeName() : QString(), false);
    m_dateLabel->setText(item ? item->displayTiem() : QString());
    m_addressLabel->setText(QStringLiteral("%1 | %2").arg(item ? item->ballName() : QString(),
                                                          item ? item->stadiumName() : QString()));
    const bool codes = hasCodes(item);
    showCodes(codes, codes ? item->courtCodes() : QString(), false, QColor());
    if (codes) {
        auto *team =
            factoryBtnWithTitle(QStringLiteral("发起组队"), &QVCourtPayFinishListCell::clickTeamBuildBtn);
        team->setObjectName(QStringLiteral("teamBuildBtn"));
        m_teamBuildBtn = team;
        auto *share = factoryBtnWithTitle(QStringLiteral("转让"), &QVCourtPayFinishListCell::clickShareBtn);
        share->setObjectName(QStringLiteral("shareBtn"));
        // For order type 2 the transfer button is still made, just hidden.
        share->setHidden(item->orderType() == 2);
        m_shareBtn = share;
    }
    // Button positions come from layoutSubviews, so a reused cell needs a new pass once its
    // buttons change.
    setNeedsLayout();
}

double QVCourtPayFinishListCell::heightForOrder(const OrderPtr &item)
{
    return cardHeight(addressBottom(hasCourtNames(item)), hasCodes(item), kBtnGap);
}

void QVCourtPayFinishListCell::clickTeamBuildBtn()
{
    // A tap with no callback set does nothing.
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
    layoutCard();
    const double btnY = layoutLines(hasCourtNames(m_orderItem)) + kBtnGap;
    const double w = contentView()->width();
    // Checked for null because an order without codes gets no buttons.
    if (m_teamBuildBtn)
        m_teamBuildBtn->setFrame(kPad, btnY, kBtnWidth, kBtnHeight);
    if (m_shareBtn)
        m_shareBtn->setFrame(w - kPad - kBtnWidth, btnY, kBtnWidth, kBtnHeight);
}

void QVCourtPayFinishListCell::prepareForReuse()
{
    platform::TableViewCell::prepareForReuse();
    // A reused cell must not call back on behalf of its former row, so the owner sets both
    // callbacks again after dequeuing.
    clickBuildTeamBtnBlock = {};
    clickShareBtnBlock = {};
}
