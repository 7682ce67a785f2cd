/*
 * Turns a court order and a moment in time into a card. decide maps the order's state, transfer,
 * team and type to a Decision, which configList stores and uses to fill the labels and create the
 * buttons. layoutSubviews places those buttons from the stored Decision, so configList has to run
 * before a layout can show an order. heightForOrder decides afresh without a cell and must measure
 * by the same rules as the layout. A tap runs the button's click method, which reports its action
 * code.
 */
#include "orders/list/QVCourtOrderListCell.h"

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"
#include "ui/list/QVOrderCard.h"

#include <cmath>

using QVOrderCard::brandFont;
using QVOrderCard::nowWhole;

namespace {
// Used by both heightForOrder and layoutSubviews; a different gap in one of them would make the
// row height disagree with where the buttons sit.
constexpr double kBtnGap = 14;
// One day in seconds, the unit of endTime and now.
constexpr qint64 kComplaintWindow = 86400;

// False for a null order too, so the height and the layout can ask before an order is set.
bool hasPlace(const QVCourtOrderListCell::OrderPtr &o)
{
    return o && !o->placeName().isEmpty();
}

struct ButtonLook {
    const char *title;
    void (QVCourtOrderListCell::*action)();
};

// Pairs an action code with its button title and click method. Evaluate has no case of its own: it
// takes the default, as would a new code added to the enum but not here.
ButtonLook lookFor(int code)
{
    switch (code) {
    case QVCourtOrderListCell::CancelTransfer:
        return {"取消转让", &QVCourtOrderListCell::clickCancelTransferBtn};
    case QVCourtOrderListCell::ChangePrice:
        return {"修改金额", &QVCourtOrderListCell::clickChangePriceBtn};
    case QVCourtOrderListCell::CancelTeam:
        return {"取消组队", &QVCourtOrderListCell::clickCancelTeamBtn};
    case QVCourtOrderListCell::EditTeam:
        return {"编辑信息", &QVCourtOrderListCell::clickEditTeamBtn};
    case QVCourtOrderListCell::TeamBuild:
        return {"发起组队", &QVCourtOrderListCell::clickTeamBuildBtn};
    case QVCourtOrderListCell::Transfer:
        return {"转让", &QVCourtOrderListCell::clickTransferBtn};
    case QVCourtOrderListCell::Refund:
        return {"退场", &QVCourtOrderListCell::clickRefundBtn};
    case QVCourtOrderListCell::CancelOrder:
        return {"取消订单", &QVCourtOrderListCell::clickCancelOrderBtn};
    case QVCourtOrderListCell::Pay:
        return {"继续支付", &QVCourtOrderListCell::clickPayBtn};
    default:
        return {"投诉", &QVCourtOrderListCell::clickEvaluateBtn};
    }
}
} // namespace

// Open until a full day after the end, and also before the end, when the difference is negative.
// With endTime 1000000, a now of 1086399 is open and 1086400 is closed. An endTime that isn't a
// number reads as 0, which closes the window for present-day times.
bool QVCourtOrderListCell::complaintWindowOpen(const QVCourtOrderListItem &item, qint64 now)
{
    return now - item.endTime().toLongLong() < kComplaintWindow;
}

// Depends on nothing but the order and now, so the same input gives the same card. row numbers the
// case that was chosen, 1 to 13.
QVCourtOrderListCell::Decision QVCourtOrderListCell::decide(const QVCourtOrderListItem &o, qint64 now)
{
    Decision d;
    const bool transfer = o.isTransfer() == 2;
    const int ts = o.transferState();
    const bool closed = ts == 3 || ts == 5 || ts == 6;
    auto set = [&d](int row, Look look, CodesBox codes, Status status, QList<int> left, QList<int> right) {
        d.row = row;
        d.look = look;
        d.codes = codes;
        d.status = status;
        d.left = std::move(left);
        d.right = std::move(right);
    };
    switch (o.orderstate()) {
    case 1:
        set(1, Look::Green, CodesBox::Hidden, Status::Countdown, {CancelOrder}, {Pay});
        break;
    case 2:
        set(2, Look::Green, CodesBox::Hidden, Status::Orange, {}, {});
        break;
    // The first match wins: a transfer hides the team and type cases, and a team hides the type
    // cases. An order with isTransfer 2, transferState 1 and isTeam 2 therefore gets row 5 with
    // the transfer buttons, not row 6.
    case 3:
        if (transfer && closed)
            set(3, Look::Gray, CodesBox::Hidden, Status::Gray, {}, {});
        else if (transfer && ts == 4)
            set(4, Look::Gray, CodesBox::Gray, Status::Gray, {},
                o.isEvaluate() == 2 && complaintWindowOpen(o, now) ? QList<int>{Evaluate} : QList<int>{});
        else if (transfer)
            set(5, Look::Green, CodesBox::Hidden, Status::Gray, {CancelTransfer}, {ChangePrice});
        else if (o.isTeam() == 2)
            set(6, Look::Green, CodesBox::Green, Status::Hidden, {CancelTeam}, {EditTeam});
        else if (o.orderType() == 1)
            set(7, Look::Green, CodesBox::Green, Status::Green, {TeamBuild}, {Refund, Transfer});
        else if (o.orderType() == 2)
            set(8, Look::Green, CodesBox::Green, Status::Green, {TeamBuild}, {});
        else
            set(9, Look::Green, CodesBox::Green, Status::Green, {TeamBuild}, {Transfer});
        break;
    // Orders that aren't transfers and those with transferState 4 share row 10 and may offer the
    // complaint. A transfer in another state, such as 3, gets row 11 and no buttons.
    case 4:
        if (!transfer || ts == 4)
            set(10, Look::Gray, CodesBox::Gray, Status::Gray, {},
                o.isEvaluate() == 1 && complaintWindowOpen(o, now) ? QList<int>{Evaluate} : QList<int>{});
        else
            set(11, Look::Gray, CodesBox::Gray, Status::Gray, {}, {});
        break;
    case 5:
    case 6:
        set(12, Look::Gray, CodesBox::Hidden, Status::Gray, {}, {});
        break;
    // A state not listed above still yields a card, with no codes, status or buttons.
    default:
        set(13, Look::Green, CodesBox::Hidden, Status::Hidden, {}, {});
        break;
    }
    return d;
}

QVCourtOrderListCell::QVCourtOrderListCell(const QString &reuseIdentifier, QWidget *parent)
    : OrderCardCellOf(reuseIdentifier, parent)
{
    platform::AttributedString first;
    first.append(QStringLiteral("19"), {brandFont(16), QColor(Qt::white)});
    first.append(QStringLiteral("号场地"), {platform::Font::systemFont(16), QColor(Qt::white)});
    m_siteLabel->setAttributedText(first);
}

QVCourtOrderListCell::~QVCourtOrderListCell() = default;

platform::Button *QVCourtOrderListCell::factoryBtnWithTitle(const QString &title,
                                                            void (QVCourtOrderListCell::*action)())
{
    return QVOrderCard::makeActionButton(contentView(), title, [this, action] { (this->*action)(); });
}

platform::Button *QVCourtOrderListCell::buttonFor(int code)
{
    const ButtonLook look = lookFor(code);
    return factoryBtnWithTitle(QString::fromUtf8(look.title), look.action);
}

// The order is stored and the card cleared before the null check, so a reused cell given null
// keeps neither the old order nor its Decision, and layoutSubviews finds no buttons to place.
void QVCourtOrderListCell::configList(const OrderPtr &item)
{
    m_orderItem = item;
    clearCard();
    if (!item) {
        m_decision = Decision{};
        return;
    }
    // Read once, so the Decision and the countdown check below judge the same second.
    const qint64 now = nowWhole();
    m_decision = decide(*item, now);
    const bool gray = m_decision.look == Look::Gray;
    showSite(item->placeName(), gray);
    showDate(*item, gray);
    m_addressLabel->setText(QStringLiteral("%1 | %2").arg(item->ballName(), item->stadiumName()));
    // The Decision only permits the codes box; an order without codes gets none even in a row that
    // allows it.
    showCodes(m_decision.codes != CodesBox::Hidden && !item->courtCodes().isEmpty(), item->courtCodes(),
              m_decision.codes == CodesBox::Gray, RZAdd::colorWithHexString(QStringLiteral("#EAEAEA")));
    showStatus(*item);
    // Made in the order left then right, the same two lists that layoutSubviews later hands to
    // layoutButtons.
    addButtons(m_decision.left + m_decision.right, Pay);
    // A payment deadline equal to now counts as passed and starts no countdown.
    if (m_decision.status == Status::Countdown && item->payEndTime().toLongLong() > now)
        startCountdown();
    setNeedsLayout();
}

void QVCourtOrderListCell::showDate(QVCourtOrderListItem &item, bool gray)
{
    const QColor dateColor = gray ? Theme::textLightGrayColor() : Theme::textBlackColor();
    platform::AttributedString date;
    if (item.orderType() == 2) {
        date.appendImage(platform::Image::named(QStringLiteral("icon_court_list_transfer")), QSizeF(15, 15),
                         -2);
        date.append(QStringLiteral(" "), {platform::Font::boldSystemFont(15), dateColor});
    }
    date.append(item.displayTiem(), {platform::Font::boldSystemFont(15), dateColor});
    m_dateLabel->setAttributedText(date);
}

void QVCourtOrderListCell::showStatus(const QVCourtOrderListItem &item)
{
    m_statusLabel->setHidden(m_decision.status == Status::Hidden);
    m_statusLabel->setText(item.orderStateName());
    switch (m_decision.status) {
    case Status::Orange:
        m_statusLabel->setTextColor(Theme::textOrangeColor());
        break;
    case Status::Green:
        m_statusLabel->setTextColor(Theme::textGreenColor());
        break;
    case Status::Countdown:
        m_statusLabel->setTextColor(RZAdd::colorWithHexString(QStringLiteral("#FF5B02")));
        // Clears the server's wording set above; in this status the text comes from the countdown
        // instead.
        m_statusLabel->setText(QString());
        break;
    // Takes Gray as well as Hidden, where the colour doesn't matter because the label isn't shown.
    default:
        m_statusLabel->setTextColor(Theme::textLightGrayColor());
        break;
    }
}

// Passes the deadline and the server's wording on to tick, read from the stored order on each
// call; without an order it does nothing.
void QVCourtOrderListCell::countTime()
{
    if (m_orderItem)
        tick(m_orderItem->payEndTime().toLongLong(), m_orderItem->orderStateName());
}

QString QVCourtOrderListCell::countDisplayTime(int s)
{
    return QVOrderCard::countdownText(s);
}

// Static, so a row can be measured before its cell exists. It has to use the same decide, hasPlace
// and gap as the layout; a null order is measured without place line or buttons.
double QVCourtOrderListCell::heightForOrder(const OrderPtr &item)
{
    const Decision d = item ? decide(*item, nowWhole()) : Decision{};
    return cardHeight(addressBottom(hasPlace(item)), !d.left.isEmpty() || !d.right.isEmpty(), kBtnGap);
}

// Works from top to bottom: layoutLines returns where the text ends, and the buttons start kBtnGap
// below that.
void QVCourtOrderListCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    layoutTop();
    layoutButtons(layoutLines(hasPlace(m_orderItem)) + kBtnGap, m_decision.left, m_decision.right);
}
