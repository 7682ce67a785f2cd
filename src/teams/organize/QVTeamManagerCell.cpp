/*
 * Draws one managed team as a card and reports taps on its member strip. configList stores the
 * team, works out its status look once, and colours the labels from that look before it asks for a
 * layout. layoutSubviews then places the parts from top to bottom, each line's y being derived
 * from the one above. The status depends on the clock but is read only in configList, so a card on
 * screen changes its word when it is configured again, not as time passes.
 */
#include "teams/organize/QVTeamManagerCell.h"

#include "platform/Screen.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "teams/organize/QVTeamManageStatus.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"
#include "ui/team/QVInfoDisplayHelper.h"
#include "ui/team/QVTeamMemberView.h"

namespace {
// Gives the custom font when it is available and otherwise the system font of the same size, so
// callers need no check.
QFont brand(double size)
{
    return CustomFont::kvRegularOfSize(size).value_or(platform::Font::systemFont(size));
}
QColor hex(const char *text)
{
    return RZAdd::colorWithHexString(QString::fromLatin1(text));
}
platform::Label *makeLabel(QWidget *parent, const QString &name, const QFont &font)
{
    auto *l = new platform::Label(parent);
    l->setObjectName(name);
    l->setFont(font);
    return l;
}
} // namespace

QVTeamManagerCell::QVTeamManagerCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setSeparatorHidden(true);
    setBackgroundColor(Theme::commonBackgroundColor());
    contentView()->setBackgroundColor(Theme::commonBackgroundColor());

    auto *card = new platform::View(contentView());
    card->setObjectName(QStringLiteral("cardView"));
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(10);
    card->setClipsToBounds(true);
    // The cell's other parts are children of this card, so their frames are relative to it and not
    // to the content view.
    m_cardView = card;

    m_sourceLabel = makeLabel(card, QStringLiteral("sourceLabel"), platform::Font::systemFont(13));
    m_sourceLabel->setTextAlignment(Qt::AlignCenter);
    m_sourceLabel->setCornerRadius(11);
    m_sourceLabel->setClipsToBounds(true);
    m_stadiumNameLabel = makeLabel(card, QStringLiteral("stadiumNameLabel"), platform::Font::systemFont(13));
    m_statusLabel = makeLabel(card, QStringLiteral("statusLabel"), platform::Font::systemFont(13));
    m_statusLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *line = new platform::View(card);
    line->setObjectName(QStringLiteral("lineView"));
    line->setBackgroundColor(Theme::tableViewSeparatorColor());
    m_lineView = line;

    auto *pill = new platform::View(card);
    pill->setObjectName(QStringLiteral("timeContainerView"));
    pill->setCornerRadius(10);
    pill->setClipsToBounds(true);
    m_timeContainerView = pill;
    // This label is a child of the pill, so its frame in layoutSubviews starts at the pill's own
    // corner.
    m_timeLabel = makeLabel(pill, QStringLiteral("timeLabel"), brand(13));
    m_timeLabel->setTextColor(Qt::white);
    m_titleLabel = makeLabel(card, QStringLiteral("titleLabel"), platform::Font::boldSystemFont(16));
    m_priceLabel = makeLabel(card, QStringLiteral("priceLabel"), platform::Font::systemFont(13));
    m_numLabel = makeLabel(card, QStringLiteral("numLabel"), platform::Font::systemFont(13));
    m_levelLabel = makeLabel(card, QStringLiteral("levelLabel"), platform::Font::systemFont(13));
    m_memberLabel = makeLabel(card, QStringLiteral("memberLabel"), platform::Font::systemFont(13));

    auto *members = new QVTeamMemberView(card);
    members->setObjectName(QStringLiteral("memberView"));
    m_memberView = members;
    // The strip handles its own tap and passes on the stored team; capturing this works because
    // the strip belongs to the cell's widget tree.
    new platform::TapGestureRecognizer(members,
                                       [this](platform::GestureRecognizer *) { clickMemeberView(); });
}

// Maps the status number to a word and colours, letting the clock refine 1, 3 and 4. A full team
// (3) reads "报名已满" until its start time has passed, then "进行中" in green until its end time. Status
// 2 and the default ignore the clock.
QVTeamManagerCell::StatusLook QVTeamManagerCell::statusLook(const QVTeamDetailItem &item)
{
    const auto underWay = [&item] { return QVTeamManageStatus::isUnderWay(item); };
    switch (item.status()) {
    case 1:
        return {underWay() ? QStringLiteral("进行中") : QStringLiteral("未开始"), true, false};
    case 2:
        return {QStringLiteral("已取消"), false, true};
    case 3:
        return underWay() ? StatusLook{QStringLiteral("进行中"), true, false}
                          : StatusLook{QStringLiteral("报名已满"), false, false};
    case 4:
        return underWay() ? StatusLook{QStringLiteral("进行中"), true, false}
                          : StatusLook{QStringLiteral("报名已结束"), false, false};
    // Any status outside 1 to 4, zero included, counts as ended and greys the card.
    default:
        return {QStringLiteral("活动已结束"), false, true};
    }
}

void QVTeamManagerCell::configList(const std::shared_ptr<QVTeamDetailItem> &item)
{
    // Stored before the null check, so a null item clears detailItem() while the labels keep their
    // old text; the tap callback then receives null.
    m_detailItem = item;
    if (!item)
        return;
    const StatusLook look = statusLook(*item);
    m_greyed = look.greyed;
    const QColor gray = Theme::textLightGrayColor(), black = Theme::textBlackColor();

    m_sourceLabel->setText(QVTeamManageStatus::sourceWord(item->teamType()));
    if (m_greyed) {
        m_sourceLabel->setTextColor(gray);
        m_sourceLabel->setBackgroundColor(hex("#F8F8F8"));
    } else {
        QColor tint = hex("#FF5A00");
        m_sourceLabel->setTextColor(tint);
        // The alpha is lowered only after the text colour is set, so the text stays opaque over a
        // 10% tint of the same colour.
        tint.setAlphaF(0.1);
        m_sourceLabel->setBackgroundColor(tint);
    }
    m_stadiumNameLabel->setText(QStringLiteral("%1 | %2").arg(item->ballName(), item->stadiumName()));
    m_stadiumNameLabel->setTextColor(m_greyed ? gray : black);
    m_statusLabel->setText(look.text);
    m_statusLabel->setTextColor(look.green ? Theme::textGreenColor() : gray);

    m_timeContainerView->setBackgroundColor(m_greyed ? hex("#A7A7A7") : Theme::buttonNormalBackgroundColor());
    m_timeLabel->setText(item->displayOpenTime());
    m_titleLabel->setText(item->teamName());
    m_titleLabel->setTextColor(m_greyed ? gray : black);

    // Greying has to be passed in here because the colours are part of the attributed text; the
    // same holds for the head count and the member caption below.
    m_priceLabel->setAttributedText(QVInfoDisplayHelper::priceDisplayWithGender(
        item->genderType(), item->priceBoy(), item->priceGirl(), m_greyed ? gray : black,
        m_greyed ? gray : Theme::textOrangeColor(), platform::Font::systemFont(13), brand(16), true, gray));

    platform::AttributedString num;
    num.append(QStringLiteral("已报名"), {platform::Font::systemFont(13), gray});
    num.append(QStringLiteral(" "), {brand(13), m_greyed ? gray : black});
    num.append(QStringLiteral("%1/%2").arg(item->currentNumber()).arg(item->maxNumber()),
               {brand(16), m_greyed ? gray : black});
    m_numLabel->setAttributedText(num);

    const bool hasLevel = !item->levelName().isEmpty();
    m_levelLabel->setText(hasLevel ? QStringLiteral("段位：%1以上").arg(item->levelName())
                                   : QStringLiteral("段位：无段位要求"));
    // Orange needs both a required level and a card that is not greyed; "无段位要求" is always grey.
    m_levelLabel->setTextColor(hasLevel && !m_greyed ? Theme::textOrangeColor() : gray);

    platform::AttributedString caption;
    caption.append(QStringLiteral("队员"), {platform::Font::systemFont(13), gray});
    caption.append(QStringLiteral(" "), {brand(13), m_greyed ? gray : black});
    m_memberLabel->setAttributedText(caption);

    // The strip is refilled before the layout request because layoutSubviews reads its
    // contentWidth().
    m_memberView->reloadView(item->membersList());
    setNeedsLayout();
}

void QVTeamManagerCell::clickMemeberView()
{
    if (clickMemberViewBlock)
        clickMemberViewBlock(m_detailItem);
}

double QVTeamManagerCell::fittingHeight(double)
{
    return kRowHeight;
}

void QVTeamManagerCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width(), h = contentView()->height();
    // The card leaves 10 free at the left, right and bottom; with no top margin, that bottom gap
    // is what separates neighbouring cards.
    m_cardView->setFrame(10, 0, std::max(0.0, w - 20), std::max(0.0, h - 10));
    const double cw = m_cardView->width();
    // Column width for the two lower lines, taken from the screen and not the card. With a cell as
    // wide as a 375 screen it is 156.5, so the left column ends at 172.5, 5 before the card's
    // centre at 177.5.
    const double half = platform::Screen::width() / 2 - 31; // W
    const double centre = cw / 2;

    m_sourceLabel->setFrame(14, 12, 65, 22);
    const double pillMid = 12 + 11;
    const double venueLeft = 14 + 65 + 7;
    // The venue stops 90 before the card's right edge, which keeps that space for the status; on a
    // 355-wide card it gets 355 - 90 - 86 = 179.
    m_stadiumNameLabel->setFrame(venueLeft, pillMid - 8, std::max(0.0, cw - 90 - venueLeft), 16);
    const double statusW = m_statusLabel->sizeHint().width();
    m_statusLabel->setFrame(cw - 14 - statusW, pillMid - 8, statusW, 16);
    const double lineY = 12 + 22 + 13;
    m_lineView->setFrame(16, lineY, std::max(0.0, cw - 32), 0.5);

    const double timeY = lineY + 17;
    const double timeW = m_timeLabel->sizeHint().width();
    m_timeContainerView->setFrame(16, timeY, timeW + 10, 20);
    m_timeLabel->setFrame(5, 0, timeW, 20);
    const double titleLeft = 16 + timeW + 10 + 6;
    // The title takes its natural width up to the space left beside the pill. With a 100-wide time
    // on a 355-wide card it starts at 132 and may be 207 wide.
    const double titleW =
        std::min(double(m_titleLabel->sizeHint().width()), std::max(0.0, cw - 16 - titleLeft));
    m_titleLabel->setFrame(titleLeft, timeY + 10 - 11, titleW, 22);

    const double feeY = timeY + 20 + 15;
    m_priceLabel->setFrame(16, feeY, half, 21);
    m_numLabel->setFrame(centre + 16, feeY, half, 21);
    // The offsets add up to 47 for the line, 64 for the time, 99 for the fee and 133 here, so this
    // line ends at 154 inside the 162-high card.
    const double levelY = feeY + 21 + 13;
    m_levelLabel->setFrame(16, levelY, half, 21);
    m_memberLabel->setFrame(centre + 16, levelY, 32, 21);
    const double stripLeft = centre + 16 + 32 + 7;
    // A short team gets a strip no wider than its avatars, so the empty space beside them does not
    // take the strip's tap; a long one is cut 10 before the card's edge.
    const double stripW = std::min(m_memberView->contentWidth(), std::max(0.0, cw - 10 - stripLeft));
    m_memberView->setFrame(stripLeft, levelY + 10.5 - 11, stripW, 22);
}
