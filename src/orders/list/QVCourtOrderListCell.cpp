#include "orders/list/QVCourtOrderListCell.h"

#include "platform/Clock.h"
#include "platform/Screen.h"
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
constexpr double kCardTop = 9, kPad = 15, kChipTop = 18, kChipHeight = 26;
constexpr double kDateHeight = 20, kAddressGap = 4, kAddressHeight = 16;
constexpr double kBtnGap = 14, kBtnWidth = 69, kBtnHeight = 26, kBtnBottom = 16, kEndNoButtons = 18;
constexpr double kCodeHeight = 24, kStatusGap = 8, kStatusHeight = 16, kBtnSpacing = 7;
constexpr qint64 kComplaintWindow = 86400;

double dateTop(const QVCourtOrderListCell::OrderPtr &o)
{
    return kCardTop + (o && !o->placeName().isEmpty() ? kChipTop + kChipHeight + 8 : kChipTop);
}

struct ButtonLook {
    const char *title;
    void (QVCourtOrderListCell::*action)();
};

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

bool QVCourtOrderListCell::complaintWindowOpen(const QVCourtOrderListItem &item, qint64 now)
{
    return now - item.endTime().toLongLong() < kComplaintWindow;
}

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
    default:
        set(13, Look::Green, CodesBox::Hidden, Status::Hidden, {}, {});
        break;
    }
    return d;
}

QVCourtOrderListCell::QVCourtOrderListCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    m_bgView = QVOrderCard::setUpCard(this);

    const QVOrderCard::SitePill pill = QVOrderCard::makeSitePill(contentView());
    m_siteContainerView = pill.container;
    auto *site = pill.label;
    platform::AttributedString first;
    first.append(QStringLiteral("19"), {brandFont(16), QColor(Qt::white)});
    first.append(QStringLiteral("号场地"), {platform::Font::systemFont(16), QColor(Qt::white)});
    site->setAttributedText(first);
    m_siteLabel = site;

    auto *date = QVOrderCard::makeDateLabel(contentView());
    m_dateLabel = date;

    m_addressLabel = QVOrderCard::makeAddressLabel(contentView());

    const QVOrderCard::CodesBox codes = QVOrderCard::makeCodesBox(contentView());
    m_numberContainerView = codes.container;
    auto *number = codes.label;
    m_numberLabel = number;

    m_statusLabel = QVOrderCard::makeStatusLabel(contentView());
}

QVCourtOrderListCell::~QVCourtOrderListCell() = default;

platform::Button *QVCourtOrderListCell::factoryBtnWithTitle(const QString &title,
                                                            void (QVCourtOrderListCell::*action)())
{
    return QVOrderCard::makeActionButton(contentView(), title, [this, action] { (this->*action)(); });
}

QList<platform::Button *> QVCourtOrderListCell::actionButtons() const
{
    return QVOrderCard::actionButtons(contentView());
}

void QVCourtOrderListCell::configList(const OrderPtr &item)
{
    m_orderItem = item;
    // The previous order's buttons and countdown go.
    QVOrderCard::removeActionButtons(contentView());
    m_countdownTimer.reset();
    if (!item) {
        m_decision = Decision{};
        return;
    }
    const qint64 now = nowWhole();
    m_decision = decide(*item, now);
    const bool gray = m_decision.look == Look::Gray;

    m_siteContainerView->setHidden(item->placeName().isEmpty());
    m_siteContainerView->setImageNamed(gray ? QStringLiteral("icon_common_num_bg_gray")
                                            : QStringLiteral("icon_common_num_bg"));
    m_siteLabel->setText(item->placeName());
    m_siteLabel->setFont(brandFont(16));
    m_siteLabel->setTextColor(gray ? Theme::textLightGrayColor() : QColor(Qt::white));

    const QColor dateColor = gray ? Theme::textLightGrayColor() : Theme::textBlackColor();
    platform::AttributedString date;
    if (item->orderType() == 2) {
        date.appendImage(platform::Image::named(QStringLiteral("icon_court_list_transfer")), QSizeF(15, 15),
                         -2);
        date.append(QStringLiteral(" "), {platform::Font::boldSystemFont(15), dateColor});
    }
    date.append(item->displayTiem(), {platform::Font::boldSystemFont(15), dateColor});
    m_dateLabel->setAttributedText(date);
    m_addressLabel->setText(QStringLiteral("%1 | %2").arg(item->ballName(), item->stadiumName()));

    const bool codes = m_decision.codes != CodesBox::Hidden && !item->courtCodes().isEmpty();
    m_numberContainerView->setHidden(!codes);
    m_numberContainerView->setBackgroundColor(RZAdd::colorWithHexString(
        m_decision.codes == CodesBox::Gray ? QStringLiteral("#EAEAEA") : QStringLiteral("#E6FFF2")));
    m_numberLabel->setText(item->courtCodes());
    m_numberLabel->setTextColor(m_decision.codes == CodesBox::Gray ? Theme::textLightGrayColor()
                                                                   : Theme::textGreenColor());

    m_statusLabel->setHidden(m_decision.status == Status::Hidden);
    m_statusLabel->setText(item->orderStateName());
    switch (m_decision.status) {
    case Status::Orange:
        m_statusLabel->setTextColor(Theme::textOrangeColor());
        break;
    case Status::Green:
        m_statusLabel->setTextColor(Theme::textGreenColor());
        break;
    case Status::Countdown:
        m_statusLabel->setTextColor(RZAdd::colorWithHexString(QStringLiteral("#FF5B02")));
        m_statusLabel->setText(QString());
        break;
    default:
        m_statusLabel->setTextColor(Theme::textLightGrayColor());
        break;
    }

    for (int code : m_decision.left + m_decision.right) {
        const ButtonLook look = lookFor(code);
        auto *btn = factoryBtnWithTitle(QString::fromUtf8(look.title), look.action);
        btn->setObjectName(QStringLiteral("operateBtn_%1").arg(code));
        if (code == Pay) {
            btn->setTitleColor(Theme::textGreenColor());
            btn->setBorderColor(Theme::textGreenColor());
        }
    }

    if (m_decision.status == Status::Countdown && item->payEndTime().toLongLong() > now) {
        m_countdownTimer = QVSafeTimer::qv_scheduledTimerWithTimeInterval(
            1.0, this, &QVCourtOrderListCell::countTime, QVariant(), true, QStringLiteral("common"));
        countTime();
    }
    setNeedsLayout();
}

void QVCourtOrderListCell::countTime()
{
    if (!m_orderItem)
        return;
    const qint64 remaining = m_orderItem->payEndTime().toLongLong() - nowWhole();
    if (remaining < 1) {
        m_countdownTimer.reset();
        m_statusLabel->setHidden(true);
        if (timeCountDoneBlock)
            timeCountDoneBlock();
        return;
    }
    m_statusLabel->setText(m_orderItem->orderStateName() + countDisplayTime(int(remaining)));
    setNeedsLayout();
}

QString QVCourtOrderListCell::countDisplayTime(int s)
{
    return QVOrderCard::countdownText(s);
}

double QVCourtOrderListCell::heightForOrder(const OrderPtr &item)
{
    const double addressBottom = dateTop(item) + kDateHeight + kAddressGap + kAddressHeight;
    const Decision d = item ? decide(*item, nowWhole()) : Decision{};
    if (d.left.isEmpty() && d.right.isEmpty())
        return addressBottom + kEndNoButtons;
    return addressBottom + kBtnGap + kBtnHeight + kBtnBottom;
}

void QVCourtOrderListCell::report(int code)
{
    if (clickOperateBtnBlock)
        clickOperateBtnBlock(m_orderItem, code);
}

void QVCourtOrderListCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width(), h = contentView()->height();
    m_bgView->setFrame(0, kCardTop, w, std::max(0.0, h - kCardTop));
    const double siteW = m_siteLabel->sizeThatFits(QSize(int(w), int(kChipHeight))).width() + 14;
    m_siteContainerView->setFrame(kPad, kCardTop + kChipTop, siteW, kChipHeight);
    m_siteLabel->setFrame(7, 0, siteW - 14, kChipHeight);
    const double top = dateTop(m_orderItem);
    m_dateLabel->setFrame(kPad, top, std::max(0.0, w - 2 * kPad), kDateHeight);
    const double addressTop = top + kDateHeight + kAddressGap;
    m_addressLabel->setFrame(kPad, addressTop, std::max(0.0, w - 2 * kPad), kAddressHeight);
    const double numberW =
        std::min(platform::Screen::width() / 2,
                 m_numberLabel->sizeThatFits(QSize(int(w), int(kCodeHeight))).width() + 24.0);
    const double codesTop = kCardTop + kChipTop + (kChipHeight - kCodeHeight) / 2;
    m_numberContainerView->setFrame(w - kPad - numberW, codesTop, numberW, kCodeHeight);
    m_numberLabel->setFrame(12, 0, std::max(0.0, numberW - 24), kCodeHeight);
    const double statusW =
        std::min(w - 2 * kPad, m_statusLabel->sizeThatFits(QSize(int(w), 16)).width() + 2.0);
    m_statusLabel->setFrame(w - kPad - statusW, codesTop + kCodeHeight + kStatusGap, statusW, kStatusHeight);

    const double btnY = addressTop + kAddressHeight + kBtnGap;
    const QList<platform::Button *> buttons =
        contentView()->findChildren<platform::Button *>(Qt::FindDirectChildrenOnly);
    auto byCode = [&buttons](int code) -> platform::Button * {
        for (platform::Button *b : buttons)
            if (b->objectName() == QStringLiteral("operateBtn_%1").arg(code))
                return b;
        return nullptr;
    };
    double x = kPad;
    for (int code : m_decision.left)
        if (auto *b = byCode(code)) {
            b->setFrame(x, btnY, kBtnWidth, kBtnHeight);
            x += kBtnWidth + kBtnSpacing;
        }
    x = w - kPad;
    for (auto it = m_decision.right.crbegin(); it != m_decision.right.crend(); ++it)
        if (auto *b = byCode(*it)) {
            x -= kBtnWidth;
            b->setFrame(x, btnY, kBtnWidth, kBtnHeight);
            x -= kBtnSpacing;
        }
}

void QVCourtOrderListCell::prepareForReuse()
{
    platform::TableViewCell::prepareForReuse();
    m_countdownTimer.reset();
}
