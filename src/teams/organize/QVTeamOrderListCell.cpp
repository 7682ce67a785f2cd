/*
 * Draws a team order as a card whose state-dependent parts come from one function, decide.
 * configList runs it for the order's status and the current second, keeps the Decision, and fills
 * labels, buttons and countdown from it; layoutSubviews later places the buttons by that same
 * Decision. heightForOrder runs decide without a cell, so the row steps it adds up must stay equal
 * to those of the layout. A button tap goes through its click method to report, with the action
 * code.
 */
#include "teams/organize/QVTeamOrderListCell.h"

#include "platform/ui/Font.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"
#include "ui/list/QVOrderCard.h"
#include "ui/team/QVInfoDisplayHelper.h"

#include <cmath>

using QVOrderCard::brandFont;
using QVOrderCard::nowWhole;

namespace {
// heightForOrder and layoutSubviews both build on these, so a row added to one must be added to
// the other.
constexpr double kRowGap = 12, kRowHeight = 17, kChipLeft = 50, kChipHeight = 22, kBtnGap = 18;
constexpr double kSupplyHeight = 14, kSupplyGap = 3, kSupplyPad = 4;
// "投诉" stays while the end lies at most this many seconds back.
constexpr qint64 kComplaintWindow = 86399;

// Tells whether the card has a court line. A null order counts as having none, and height and
// layout both ask here so that they start from the same top.
bool hasPlace(const QVTeamOrderListCell::OrderPtr &o)
{
    return o && !o->placeName().isEmpty();
}

struct ButtonLook {
    // UTF-8 bytes, which buttonFor has to convert with fromUtf8.
    const char *title;
    void (QVTeamOrderListCell::*action)();
};

ButtonLook lookFor(int code)
{
    switch (code) {
    case QVTeamOrderListCell::Pay:
        return {"继续支付", &QVTeamOrderListCell::clickPayBtn};
    case QVTeamOrderListCell::Cancel:
        return {"取消组队", &QVTeamOrderListCell::clickCancelBtn};
    case QVTeamOrderListCell::Exist:
        return {"退出组队", &QVTeamOrderListCell::clickExistBtn};
    case QVTeamOrderListCell::Evaluate:
        return {"投诉", &QVTeamOrderListCell::clickEvaluateBtn};
    // QrCode lands here, as would a code that has no case of its own.
    default:
        return {"开场码", &QVTeamOrderListCell::clickQrCodeBtn};
    }
}
} // namespace

// Uses nothing but its arguments: the time is passed in, so the same order and moment give the
// same card. Fields left untouched keep the defaults of Decision: not grey, no code tag, no
// buttons.
QVTeamOrderListCell::Decision QVTeamOrderListCell::decide(const QVTeamOrderListItem &o, qint64 now)
{
    Decision d;
    const bool codes = !o.courtCode().isEmpty();
    switch (o.status()) {
    case QVTeamOrderListItem::NotStarted:
        d.code = codes ? CodeTag::Green : CodeTag::Hidden;
        // Leaving is offered to each member, the leader included; the entry code button is added
        // for the leader alone.
        d.left = {Exist};
        if (o.imLeader())
            d.right = {QrCode};
        break;
    case QVTeamOrderListItem::OnGoing:
        d.gray = true;
        d.code = codes ? CodeTag::Gray : CodeTag::Hidden;
        d.statusName = true;
        // The limit itself still counts: for an end at 100000 the button shows at 186399 and is
        // gone at 186400. An end still ahead gives a negative difference and shows it too. An
        // empty or unreadable end time reads as 0, so the button stays away.
        if (now - o.endTime().toLongLong() <= kComplaintWindow)
            d.right = {Evaluate};
        break;
    case QVTeamOrderListItem::Unpaid:
        // A deadline already gone when filled: the state text, no countdown.
        d.countdown = o.applyEndTime().toLongLong() > now;
        // Countdown and state text exclude each other, since they share one label. A deadline
        // equal to now already counts as gone. Cancel and Pay are offered in both cases.
        d.statusName = !d.countdown;
        d.left = {Cancel};
        d.right = {Pay};
        break;
    // Any other status is a grey card with the server's state text and no buttons, which also
    // makes it shorter.
    default:
        d.gray = true;
        d.statusName = true;
        break;
    }
    return d;
}

QVTeamOrderListCell::QVTeamOrderListCell(const QString &reuseIdentifier, QWidget *parent)
    : OrderCardCellOf(reuseIdentifier, parent)
{
    m_siteLabel->setFont(brandFont(16));
    m_siteLabel->setTextAlignment(Qt::AlignCenter);
    m_numberLabel->setTextAlignment(Qt::AlignCenter);
    makeSupplyTag();
    makeRows();
}

QVTeamOrderListCell::~QVTeamOrderListCell() = default;

void QVTeamOrderListCell::makeSupplyTag()
{
    auto *supply = new platform::View(contentView());
    supply->setObjectName(QStringLiteral("freeTagContainerView"));
    QColor orange = RZAdd::colorWithHexString(QStringLiteral("#FF5A00"));
    orange.setAlphaF(0.1);
    supply->setBackgroundColor(orange);
    supply->setCornerRadius(7);
    supply->setClipsToBounds(true);
    m_freeTagContainerView = supply;
    auto *supplyLabel = new platform::Label(supply);
    supplyLabel->setObjectName(QStringLiteral("freeTagLabel"));
    supplyLabel->setFont(platform::Font::systemFont(10));
    supplyLabel->setTextColor(Theme::textOrangeColor());
    supplyLabel->setTextAlignment(Qt::AlignCenter);
    // A tag squeezed by the state text beside the date line is drawn smaller before it is cut.
    supplyLabel->setAdjustsFontSizeToFitWidth(true);
    // The 10-point text may shrink to 6 points.
    supplyLabel->setMinimumScaleFactor(0.6);
    m_freeTagLabel = supplyLabel;
}

void QVTeamOrderListCell::makeRows()
{
    auto makeTitle = [this](const QString &name, const QString &text) {
        auto *l = new platform::Label(contentView());
        l->setObjectName(name);
        l->setText(text);
        l->setFont(platform::Font::systemFont(12));
        l->setTextColor(Theme::textLightGrayColor());
        return l;
    };
    m_managerLabel = makeTitle(QStringLiteral("managerLabel"), QStringLiteral("领队"));
    m_memberLabel = makeTitle(QStringLiteral("memberLabel"), QStringLiteral("报名"));

    auto *chip = new QVTeamManagerView(contentView());
    chip->setObjectName(QStringLiteral("infoView"));
    m_infoView = chip;

    auto *count = new platform::Label(contentView());
    count->setObjectName(QStringLiteral("memberInfoLabel"));
    count->setFont(platform::Font::systemFont(13));
    count->setTextColor(Theme::textBlackColor());
    m_memberInfoLabel = count;
}

platform::Button *QVTeamOrderListCell::factoryBtnWithTitle(const QString &title,
                                                           void (QVTeamOrderListCell::*action)())
{
    // The member pointer is called on this very cell, so a tap reports the order the cell holds at
    // that moment.
    return QVOrderCard::makeActionButton(contentView(), title, [this, action] { (this->*action)(); });
}

platform::Button *QVTeamOrderListCell::buttonFor(int code)
{
    const ButtonLook look = lookFor(code);
    return factoryBtnWithTitle(QString::fromUtf8(look.title), look.action);
}

void QVTeamOrderListCell::configList(const OrderPtr &item)
{
    // Kept because countTime and layoutSubviews need the order after this call. Clearing comes
    // before the null test, so a null order also wipes what a reused cell showed.
    m_orderItem = item;
    clearCard();
    if (!item) {
        // Without the reset the layout would still go by the button lists of the order before.
        m_decision = Decision{};
        return;
    }
    // The clock is read once, so colours, code tag, status and buttons agree on the same moment.
    m_decision = decide(*item, nowWhole());
    const bool gray = m_decision.gray;
    const QColor textColor = gray ? Theme::textLightGrayColor() : Theme::textBlackColor();
    showSite(item->placeName(), gray);

    m_dateLabel->setText(item->displayTime());
    m_dateLabel->setTextColor(textColor);

    const QString supply = QVInfoDisplayHelper::supplyTagText(item->supplies(), item->ballName());
    // A hidden tag takes no width in layoutDateLine.
    m_freeTagContainerView->setHidden(supply.isEmpty());
    m_freeTagLabel->setText(supply);

    m_addressLabel->setText(QStringLiteral("%1 | %2").arg(item->ballName(), item->stadiumName()));
    m_memberInfoLabel->setText(item->memberInfoText());
    m_memberInfoLabel->setTextColor(textColor);

    QColor grey = RZAdd::colorWithHexString(QStringLiteral("#808080"));
    grey.setAlphaF(0.5);
    showCodes(m_decision.code != CodeTag::Hidden, item->courtCode(), m_decision.code == CodeTag::Gray, grey);
    showStatus(*item);
    m_infoView->configInfo(item->leaderItem(), true, gray);
    // Left codes come before right ones: an unpaid order gives Cancel, then Pay. layoutSubviews
    // passes the two lists separately to place the buttons.
    addButtons(m_decision.left + m_decision.right, Pay);
    if (m_decision.countdown)
        startCountdown();
    setNeedsLayout();
}

void QVTeamOrderListCell::showStatus(const QVTeamOrderListItem &item)
{
    // With neither flag set, as for an order not yet started, the label is hidden. For a countdown
    // it is shown empty in orange, and the text is left to the ticks.
    m_statusLabel->setHidden(!m_decision.countdown && !m_decision.statusName);
    m_statusLabel->setText(m_decision.statusName ? item.statusName() : QString());
    m_statusLabel->setTextColor(m_decision.countdown ? RZAdd::colorWithHexString(QStringLiteral("#FF5B02"))
                                                     : Theme::textLightGrayColor());
}

void QVTeamOrderListCell::countTime()
{
    // Does nothing without an order or a running countdown. The state name goes along with the
    // deadline for tick to use.
    if (m_orderItem && m_countdownTimer)
        tick(m_orderItem->applyEndTime().toLongLong(), m_orderItem->statusName());
}

QString QVTeamOrderListCell::countDisplayTime(qint32 s)
{
    return QVOrderCard::countdownText(s);
}

double QVTeamOrderListCell::heightForOrder(const OrderPtr &item)
{
    // Adds the leader and head count rows below the address: 2 * (12 + 17) = 58 points, the same
    // steps layoutSubviews takes from the address bottom.
    const double memberBottom = addressBottom(hasPlace(item)) + 2 * (kRowGap + kRowHeight);
    const Decision d = item ? decide(*item, nowWhole()) : Decision{};
    // Button space is counted if either side has a button. A null order is measured as a card
    // without court line or buttons.
    return cardHeight(memberBottom, !d.left.isEmpty() || !d.right.isEmpty(), kBtnGap);
}

void QVTeamOrderListCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // Has to run before layoutDateLine, which reads the status label's geometry to see how far the
    // date line may reach.
    layoutTop();
    const double w = contentView()->width();
    const double top = dateTop(hasPlace(m_orderItem));
    layoutDateLine(top);

    const double addressTop = top + kDateHeight + kAddressGap;
    m_addressLabel->setFrame(kPad, addressTop, std::max(0.0, w - 2 * kPad), kAddressHeight);
    const double managerTop = addressTop + kAddressHeight + kRowGap;
    m_managerLabel->setFrame(kPad, managerTop, kChipLeft - kPad, kRowHeight);
    // The 22-point chip is centred on a 17-point row, so it starts 2.5 above the row's top.
    m_infoView->setFrame(kChipLeft, managerTop + (kRowHeight - kChipHeight) / 2,
                         std::max(0.0, w - kChipLeft - kPad), kChipHeight);
    const double memberTop = managerTop + kRowHeight + kRowGap;
    m_memberLabel->setFrame(kPad, memberTop, kChipLeft - kPad, kRowHeight);
    m_memberInfoLabel->setFrame(kChipLeft, memberTop, std::max(0.0, w - kChipLeft - kPad), kRowHeight);

    // Buttons: the right one's bottom 16 above the card's; a left one beside it.
    layoutButtons(memberTop + kRowHeight + kBtnGap, m_decision.left, m_decision.right);
}

void QVTeamOrderListCell::layoutDateLine(double top)
{
    const double w = contentView()->width();
    // The state text beside the date line (unpaid countdown, finished states) bounds it: the
    // date keeps its width and the supply tag takes what is left.
    double right = w - kPad;
    const QRectF status(m_statusLabel->geometry());
    // The status label limits the line only if it is visible and overlaps it vertically; one that
    // ends exactly at the line's top does not count.
    if (!m_statusLabel->isHidden() && status.top() < top + kDateHeight && status.bottom() > top)
        right = status.left() - kSupplyGap;
    const double room = std::max(0.0, right - kPad);
    // One point more than measured, but never more than the room: a long date is cut before it
    // runs into the status text.
    const double dateW =
        std::min(m_dateLabel->sizeThatFits(QSize(int(w), int(kDateHeight))).width() + 1.0, room);
    // The tag gets its text plus 10 points or whatever the date leaves, whichever is less. With a
    // room of 200 and a date measured at 120, the date takes 121 and 76 remain after the gap; a
    // text of 80 would want 90, so the tag is 76 wide and its label 68.
    const double supplyW =
        m_freeTagContainerView->isHidden()
            ? 0
            : std::min(m_freeTagLabel->sizeThatFits(QSize(int(w), int(kSupplyHeight))).width() +
                           2 * kSupplyPad + 2,
                       std::max(0.0, room - dateW - kSupplyGap));
    m_dateLabel->setFrame(kPad, top, dateW, kDateHeight);
    m_freeTagContainerView->setFrame(kPad + dateW + kSupplyGap, top + (kDateHeight - kSupplyHeight) / 2,
                                     supplyW, kSupplyHeight);
    // The label is a child of the tag, so its frame counts from the tag's left edge.
    m_freeTagLabel->setFrame(kSupplyPad, 0, std::max(0.0, supplyW - 2 * kSupplyPad), kSupplyHeight);
}
