#include "teams/organize/QVTeamOrderListCell.h"

#include "platform/Clock.h"
#include "platform/Screen.h"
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
constexpr double kCardTop = 9, kPad = 15, kTagTop = 18, kTagHeight = 26, kTagTextPad = 7;
constexpr double kDateGap = 8, kDateHeight = 20, kAddressGap = 4, kAddressHeight = 16;
constexpr double kRowGap = 12, kRowHeight = 17, kChipLeft = 50, kChipHeight = 22;
constexpr double kBtnGap = 18, kBtnWidth = 69, kBtnHeight = 26, kBtnBottom = 16, kEndNoButtons = 18;
constexpr double kCodeHeight = 24, kCodePad = 12, kStatusGap = 8, kStatusHeight = 16;
constexpr double kSupplyHeight = 14, kSupplyGap = 3, kSupplyPad = 4;
// "投诉" stays while the end lies at most this many seconds back.
constexpr qint64 kComplaintWindow = 86399;

double dateTop(const QVTeamOrderListCell::OrderPtr &o)
{
    return kCardTop + (o && !o->placeName().isEmpty() ? kTagTop + kTagHeight + kDateGap : kTagTop);
}

struct ButtonLook {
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
    default:
        return {"开场码", &QVTeamOrderListCell::clickQrCodeBtn};
    }
}
} // namespace

QVTeamOrderListCell::Decision QVTeamOrderListCell::decide(const QVTeamOrderListItem &o, qint64 now)
{
    Decision d;
    const bool codes = !o.courtCode().isEmpty();
    switch (o.status()) {
    case QVTeamOrderListItem::NotStarted:
        d.code = codes ? CodeTag::Green : CodeTag::Hidden;
        d.left = {Exist};
        if (o.imLeader())
            d.right = {QrCode};
        break;
    case QVTeamOrderListItem::OnGoing:
        d.gray = true;
        d.code = codes ? CodeTag::Gray : CodeTag::Hidden;
        d.statusName = true;
        if (now - o.endTime().toLongLong() <= kComplaintWindow)
            d.right = {Evaluate};
        break;
    case QVTeamOrderListItem::Unpaid:
        // A deadline already gone when filled: the state text, no countdown.
        d.countdown = o.applyEndTime().toLongLong() > now;
        d.statusName = !d.countdown;
        d.left = {Cancel};
        d.right = {Pay};
        break;
    default:
        d.gray = true;
        d.statusName = true;
        break;
    }
    return d;
}

QVTeamOrderListCell::QVTeamOrderListCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    m_bgView = QVOrderCard::setUpCard(this);

    const QVOrderCard::SitePill pill = QVOrderCard::makeSitePill(contentView());
    m_siteContainerView = pill.container;
    auto *site = pill.label;
    site->setFont(brandFont(16));
    site->setTextAlignment(Qt::AlignCenter);
    m_siteLabel = site;

    auto *date = QVOrderCard::makeDateLabel(contentView());
    m_dateLabel = date;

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
    supplyLabel->setMinimumScaleFactor(0.6);
    m_freeTagLabel = supplyLabel;

    m_addressLabel = QVOrderCard::makeAddressLabel(contentView());

    const QVOrderCard::CodesBox codes = QVOrderCard::makeCodesBox(contentView());
    m_numberContainerView = codes.container;
    auto *number = codes.label;
    number->setTextAlignment(Qt::AlignCenter);
    m_numberLabel = number;

    m_statusLabel = QVOrderCard::makeStatusLabel(contentView());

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

QVTeamOrderListCell::~QVTeamOrderListCell() = default;

platform::Button *QVTeamOrderListCell::factoryBtnWithTitle(const QString &title,
                                                           void (QVTeamOrderListCell::*action)())
{
    return QVOrderCard::makeActionButton(contentView(), title, [this, action] { (this->*action)(); });
}

QList<platform::Button *> QVTeamOrderListCell::actionButtons() const
{
    return QVOrderCard::actionButtons(contentView());
}

void QVTeamOrderListCell::configList(const OrderPtr &item)
{
    m_orderItem = item;
    QVOrderCard::removeActionButtons(contentView());
    m_countdownTimer.reset();
    if (!item) {
        m_decision = Decision{};
        return;
    }
    const qint64 now = nowWhole();
    m_decision = decide(*item, now);
    const bool gray = m_decision.gray;
    const QColor textColor = gray ? Theme::textLightGrayColor() : Theme::textBlackColor();

    m_siteContainerView->setHidden(item->placeName().isEmpty());
    m_siteContainerView->setImageNamed(gray ? QStringLiteral("icon_common_num_bg_gray")
                                            : QStringLiteral("icon_common_num_bg"));
    m_siteLabel->setText(item->placeName());
    m_siteLabel->setTextColor(gray ? Theme::textLightGrayColor() : QColor(Qt::white));

    m_dateLabel->setText(item->displayTime());
    m_dateLabel->setTextColor(textColor);

    const QString supply = QVInfoDisplayHelper::supplyTagText(item->supplies(), item->ballName());
    m_freeTagContainerView->setHidden(supply.isEmpty());
    m_freeTagLabel->setText(supply);

    m_addressLabel->setText(QStringLiteral("%1 | %2").arg(item->ballName(), item->stadiumName()));
    m_memberInfoLabel->setText(item->memberInfoText());
    m_memberInfoLabel->setTextColor(textColor);

    m_numberContainerView->setHidden(m_decision.code == CodeTag::Hidden);
    if (m_decision.code == CodeTag::Gray) {
        QColor grey = RZAdd::colorWithHexString(QStringLiteral("#808080"));
        grey.setAlphaF(0.5);
        m_numberContainerView->setBackgroundColor(grey);
    } else {
        m_numberContainerView->setBackgroundColor(RZAdd::colorWithHexString(QStringLiteral("#E6FFF2")));
    }
    m_numberLabel->setText(item->courtCode());
    m_numberLabel->setTextColor(m_decision.code == CodeTag::Gray ? Theme::textLightGrayColor()
                                                                 : Theme::textGreenColor());

    m_statusLabel->setHidden(!m_decision.countdown && !m_decision.statusName);
    m_statusLabel->setText(m_decision.statusName ? item->statusName() : QString());
    m_statusLabel->setTextColor(m_decision.countdown ? RZAdd::colorWithHexString(QStringLiteral("#FF5B02"))
                                                     : Theme::textLightGrayColor());

    m_infoView->configInfo(item->leaderItem(), true, gray);

    for (int code : m_decision.left + m_decision.right) {
        const ButtonLook look = lookFor(code);
        auto *btn = factoryBtnWithTitle(QString::fromUtf8(look.title), look.action);
        btn->setObjectName(QStringLiteral("operateBtn_%1").arg(code));
        if (code == Pay) {
            btn->setTitleColor(Theme::textGreenColor());
            btn->setBorderColor(Theme::textGreenColor());
        }
    }

    if (m_decision.countdown) {
        m_countdownTimer = QVSafeTimer::qv_scheduledTimerWithTimeInterval(
            1.0, this, &QVTeamOrderListCell::countTime, QVariant(), true, QStringLiteral("common"));
        countTime();
    }
    setNeedsLayout();
}

void QVTeamOrderListCell::countTime()
{
    if (!m_orderItem || !m_countdownTimer)
        return;
    const qint64 remaining = m_orderItem->applyEndTime().toLongLong() - nowWhole();
    if (remaining < 1) {
        m_countdownTimer.reset();
        m_statusLabel->setHidden(true);
        if (timeCountDoneBlock)
            timeCountDoneBlock();
        return;
    }
    m_statusLabel->setText(m_orderItem->statusName() + countDisplayTime(qint32(std::min<qint64>(
                                                           remaining, std::numeric_limits<qint32>::max()))));
    setNeedsLayout();
}

QString QVTeamOrderListCell::countDisplayTime(qint32 s)
{
    return QVOrderCard::countdownText(s);
}

double QVTeamOrderListCell::heightForOrder(const OrderPtr &item)
{
    const double memberBottom =
        dateTop(item) + kDateHeight + kAddressGap + kAddressHeight + 2 * (kRowGap + kRowHeight);
    const Decision d = item ? decide(*item, nowWhole()) : Decision{};
    if (d.left.isEmpty() && d.right.isEmpty())
        return memberBottom + kEndNoButtons;
    return memberBottom + kBtnGap + kBtnHeight + kBtnBottom;
}

void QVTeamOrderListCell::report(int code)
{
    if (clickOperateBtnBlock)
        clickOperateBtnBlock(m_orderItem, code);
}

void QVTeamOrderListCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width(), h = contentView()->height();
    m_bgView->setFrame(0, kCardTop, w, std::max(0.0, h - kCardTop));

    const double tagTop = kCardTop + kTagTop;
    const double siteW = m_siteLabel->sizeThatFits(QSize(int(w), int(kTagHeight))).width() + 2 * kTagTextPad;
    m_siteContainerView->setFrame(kPad, tagTop, siteW, kTagHeight);
    m_siteLabel->setFrame(kTagTextPad, 0, siteW - 2 * kTagTextPad, kTagHeight);

    const double codeW =
        std::min(platform::Screen::width() / 2,
                 m_numberLabel->sizeThatFits(QSize(int(w), int(kCodeHeight))).width() + 2 * kCodePad);
    const double codeTop = tagTop + (kTagHeight - kCodeHeight) / 2;
    m_numberContainerView->setFrame(w - kPad - codeW, codeTop, codeW, kCodeHeight);
    m_numberLabel->setFrame(kCodePad, 0, std::max(0.0, codeW - 2 * kCodePad), kCodeHeight);
    const double statusW =
        std::min(w - 2 * kPad, m_statusLabel->sizeThatFits(QSize(int(w), 16)).width() + 2.0);
    m_statusLabel->setFrame(w - kPad - statusW, codeTop + kCodeHeight + kStatusGap, statusW, kStatusHeight);

    const double top = dateTop(m_orderItem);
    // The state text beside the date line (unpaid countdown, finished states) bounds it: the
    // date keeps its width and the supply tag takes what is left.
    double right = w - kPad;
    const QRectF status(m_statusLabel->geometry());
    if (!m_statusLabel->isHidden() && status.top() < top + kDateHeight && status.bottom() > top)
        right = status.left() - kSupplyGap;
    const double room = std::max(0.0, right - kPad);
    const double dateW =
        std::min(m_dateLabel->sizeThatFits(QSize(int(w), int(kDateHeight))).width() + 1.0, room);
    const double supplyW =
        m_freeTagContainerView->isHidden()
            ? 0
            : std::min(m_freeTagLabel->sizeThatFits(QSize(int(w), int(kSupplyHeight))).width() +
                           2 * kSupplyPad + 2,
                       std::max(0.0, room - dateW - kSupplyGap));
    m_dateLabel->setFrame(kPad, top, dateW, kDateHeight);
    m_freeTagContainerView->setFrame(kPad + dateW + kSupplyGap, top + (kDateHeight - kSupplyHeight) / 2,
                                     supplyW, kSupplyHeight);
    m_freeTagLabel->setFrame(kSupplyPad, 0, std::max(0.0, supplyW - 2 * kSupplyPad), kSupplyHeight);

    const double addressTop = top + kDateHeight + kAddressGap;
    m_addressLabel->setFrame(kPad, addressTop, std::max(0.0, w - 2 * kPad), kAddressHeight);
    const double managerTop = addressTop + kAddressHeight + kRowGap;
    m_managerLabel->setFrame(kPad, managerTop, kChipLeft - kPad, kRowHeight);
    m_infoView->setFrame(kChipLeft, managerTop + (kRowHeight - kChipHeight) / 2,
                         std::max(0.0, w - kChipLeft - kPad), kChipHeight);
    const double memberTop = managerTop + kRowHeight + kRowGap;
    m_memberLabel->setFrame(kPad, memberTop, kChipLeft - kPad, kRowHeight);
    m_memberInfoLabel->setFrame(kChipLeft, memberTop, std::max(0.0, w - kChipLeft - kPad), kRowHeight);

    // Buttons: the right one's bottom 16 above the card's; a left one beside it.
    const double btnY = memberTop + kRowHeight + kBtnGap;
    for (platform::Button *b : contentView()->findChildren<platform::Button *>(Qt::FindDirectChildrenOnly)) {
        const int code = b->objectName().section('_', 1).toInt();
        const bool right = m_decision.right.contains(code);
        b->setFrame(right ? w - kPad - kBtnWidth : kPad, btnY, kBtnWidth, kBtnHeight);
    }
}

void QVTeamOrderListCell::prepareForReuse()
{
    platform::TableViewCell::prepareForReuse();
    m_countdownTimer.reset();
}
