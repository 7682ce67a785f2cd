/*
 * Builds and places the parts of an order card with fixed offsets from the card's top. The static
 * height functions add up the same constants as the layout functions, so a row's height can be
 * worked out without a cell, and the two must change together. Buttons are linked to their places
 * by object name: addButtons writes the action code into it and layoutButtons looks it up. The
 * countdown timer calls the subclass's countTime, and tick turns a deadline into the status text
 * or ends the countdown.
 */
#include "ui/list/OrderCardCell.h"

#include "platform/Screen.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/list/QVOrderCard.h"

#include <algorithm>
#include <limits>

namespace {
constexpr double kBtnSpacing = 7, kEndNoButtons = 18, kBtnBottom = 16;
constexpr double kCodeHeight = 24, kCodePad = 12, kStatusGap = 8, kStatusHeight = 16, kTagTextPad = 7;
} // namespace

OrderCardBase::OrderCardBase(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    m_bgView = QVOrderCard::setUpCard(this);
    const QVOrderCard::SitePill pill = QVOrderCard::makeSitePill(contentView());
    m_siteContainerView = pill.container;
    m_siteLabel = pill.label;
    m_dateLabel = QVOrderCard::makeDateLabel(contentView());
    m_addressLabel = QVOrderCard::makeAddressLabel(contentView());
    const QVOrderCard::CodesBox codes = QVOrderCard::makeCodesBox(contentView());
    m_numberContainerView = codes.container;
    m_numberLabel = codes.label;
}

// With a court pill the date starts at 9 + 18 + 26 + 8 = 61, without one at 9 + 18 = 27. hasPlace
// should match whether showSite got a name, since that decides if the pill is visible.
double OrderCardBase::dateTop(bool hasPlace)
{
    return kCardTop + (hasPlace ? kTagTop + kTagHeight + 8 : kTagTop);
}

double OrderCardBase::addressBottom(bool hasPlace)
{
    return dateTop(hasPlace) + kDateHeight + kAddressGap + kAddressHeight;
}

// buttonGap counts only when there are buttons. For a bottom of 101, the height is 119 without
// buttons, and 101 + 10 + 26 + 16 = 153 with buttons and a gap of 10.
double OrderCardBase::cardHeight(double bottom, bool hasButtons, double buttonGap)
{
    return hasButtons ? bottom + buttonGap + kBtnHeight + kBtnBottom : bottom + kEndNoButtons;
}

void OrderCardBase::showSite(const QString &placeName, bool gray)
{
    m_siteContainerView->setHidden(placeName.isEmpty());
    m_siteContainerView->setImageNamed(gray ? QStringLiteral("icon_common_num_bg_gray")
                                            : QStringLiteral("icon_common_num_bg"));
    m_siteLabel->setText(placeName);
    m_siteLabel->setFont(QVOrderCard::brandFont(16));
    m_siteLabel->setTextColor(gray ? Theme::textLightGrayColor() : QColor(Qt::white));
}

void OrderCardBase::showCodes(bool shown, const QString &codes, bool gray, const QColor &grayBox)
{
    m_numberContainerView->setHidden(!shown);
    // Both colours are set on every call, so a reused row cannot keep the gray of its previous
    // order.
    m_numberContainerView->setBackgroundColor(gray ? grayBox
                                                   : RZAdd::colorWithHexString(QStringLiteral("#E6FFF2")));
    m_numberLabel->setText(codes);
    m_numberLabel->setTextColor(gray ? Theme::textLightGrayColor() : Theme::textGreenColor());
}

double OrderCardBase::codeTop()
{
    // The box is 2 points lower in height than the pill, so it starts 1 point below the pill's
    // top, at 28.
    return kCardTop + kTagTop + (kTagHeight - kCodeHeight) / 2;
}

void OrderCardBase::layoutCard()
{
    const double w = contentView()->width(), h = contentView()->height();
    // The clamp keeps the height from going negative while the content view is still shorter than
    // the top gap.
    m_bgView->setFrame(0, kCardTop, w, std::max(0.0, h - kCardTop));

    const double tagTop = kCardTop + kTagTop;
    const double siteW = m_siteLabel->sizeThatFits(QSize(int(w), int(kTagHeight))).width() + 2 * kTagTextPad;
    m_siteContainerView->setFrame(kPad, tagTop, siteW, kTagHeight);
    m_siteLabel->setFrame(kTagTextPad, 0, siteW - 2 * kTagTextPad, kTagHeight);

    // Long codes stop at half the screen width, padding included, which leaves room for the court
    // pill on the left.
    const double codeW =
        std::min(platform::Screen::width() / 2,
                 m_numberLabel->sizeThatFits(QSize(int(w), int(kCodeHeight))).width() + 2 * kCodePad);
    m_numberContainerView->setFrame(w - kPad - codeW, codeTop(), codeW, kCodeHeight);
    m_numberLabel->setFrame(kCodePad, 0, std::max(0.0, codeW - 2 * kCodePad), kCodeHeight);
}

// Has to stay in step with dateTop and addressBottom, or the content would no longer fit the
// computed row height.
double OrderCardBase::layoutLines(bool hasPlace)
{
    const double w = contentView()->width();
    const double top = dateTop(hasPlace);
    m_dateLabel->setFrame(kPad, top, std::max(0.0, w - 2 * kPad), kDateHeight);
    const double addressTop = top + kDateHeight + kAddressGap;
    m_addressLabel->setFrame(kPad, addressTop, std::max(0.0, w - 2 * kPad), kAddressHeight);
    return addressTop + kAddressHeight;
}

OrderCardCell::OrderCardCell(const QString &reuseIdentifier, QWidget *parent)
    : OrderCardBase(reuseIdentifier, parent)
{
    m_statusLabel = QVOrderCard::makeStatusLabel(contentView());
}

OrderCardCell::~OrderCardCell() = default;

QList<platform::Button *> OrderCardCell::actionButtons() const
{
    return QVOrderCard::actionButtons(contentView());
}

void OrderCardCell::clearCard()
{
    QVOrderCard::removeActionButtons(contentView());
    m_countdownTimer.reset();
}

// buttonFor must return a button, as the result is used unchecked, and it must be a direct child
// of the content view for layoutButtons to find it. Call clearCard first, or the previous order's
// buttons remain.
void OrderCardCell::addButtons(const QList<int> &codes, int payCode)
{
    for (int code : codes) {
        platform::Button *btn = buttonFor(code);
        btn->setObjectName(QStringLiteral("operateBtn_%1").arg(code));
        if (code == payCode) {
            btn->setTitleColor(Theme::textGreenColor());
            btn->setBorderColor(Theme::textGreenColor());
        }
    }
}

void OrderCardCell::startCountdown()
{
    // The timer is stored before the first countTime call. If the deadline has already passed,
    // tick can then stop this timer; the other way round it would start after the end and keep
    // running. The direct call also shows the time at once instead of a second later.
    m_countdownTimer = QVSafeTimer::qv_scheduledTimerWithTimeInterval(
        1.0, this, &OrderCardCell::countTime, QVariant(), true, QStringLiteral("common"));
    countTime();
}

void OrderCardCell::tick(qint64 deadline, const QString &stateName)
{
    const qint64 remaining = deadline - QVOrderCard::nowWhole();
    // With a deadline of 100, the time 99 still shows one second and 100 ends the countdown. The
    // timer is stopped and the line hidden before the block runs, so the block can set the row up
    // again without having its changes undone here.
    if (remaining < 1) {
        m_countdownTimer.reset();
        m_statusLabel->setHidden(true);
        if (timeCountDoneBlock)
            timeCountDoneBlock();
        return;
    }
    // A deadline decades away is the longest countdown the text can show, not a wrap-around.
    m_statusLabel->setText(stateName + QVOrderCard::countdownText(
                                           std::min<qint64>(remaining, std::numeric_limits<qint32>::max())));
    // The status line is right-aligned by its text width, so a new text needs a new layout.
    setNeedsLayout();
}

void OrderCardCell::layoutTop()
{
    layoutCard();
    const double w = contentView()->width();
    // Two extra points give the measured text some slack, and the cap keeps the line within the
    // side padding.
    const double statusW =
        std::min(w - 2 * kPad, m_statusLabel->sizeThatFits(QSize(int(w), 16)).width() + 2.0);
    m_statusLabel->setFrame(w - kPad - statusW, codeTop() + kCodeHeight + kStatusGap, statusW, kStatusHeight);
}

void OrderCardCell::layoutButtons(double y, const QList<int> &left, const QList<int> &right)
{
    const QList<platform::Button *> buttons =
        contentView()->findChildren<platform::Button *>(Qt::FindDirectChildrenOnly);
    auto byCode = [&buttons](int code) -> platform::Button * {
        for (platform::Button *b : buttons)
            if (b->objectName() == QStringLiteral("operateBtn_%1").arg(code))
                return b;
        return nullptr;
    };
    double x = kPad;
    // A code without a button is skipped and leaves no gap. Left buttons start at 15, 91 and so
    // on, a step of 69 + 7.
    for (int code : left)
        if (auto *b = byCode(code)) {
            b->setFrame(x, y, kBtnWidth, kBtnHeight);
            x += kBtnWidth + kBtnSpacing;
        }
    x = contentView()->width() - kPad;
    // Walked backwards, so the last code sits at the right edge and the list still reads left to
    // right. At a width of 375 the last button starts at 291 and the one before it at 215.
    for (auto it = right.crbegin(); it != right.crend(); ++it)
        if (auto *b = byCode(*it)) {
            x -= kBtnWidth;
            b->setFrame(x, y, kBtnWidth, kBtnHeight);
            x -= kBtnSpacing;
        }
}

void OrderCardCell::prepareForReuse()
{
    platform::TableViewCell::prepareForReuse();
    // A row waiting for reuse must not go on ticking for its old order. The buttons stay until
    // clearCard.
    m_countdownTimer.reset();
}
