/*
 * Builds the team card once, fills it from an order, and measures and places its rows with one
 * routine. The constructor creates the labels, views and separator lines; configList writes the
 * texts and asks for a new layout; place walks the rows from the top and returns the height.
 * fittingHeight and layoutSubviews share that walk, so for one width the measured height and the
 * drawn rows agree. Taps on the phone and the member strip leave through callbacks, which may be
 * unset.
 */
#include "teams/organize/QVTeamOrderDetailInfoCell.h"

#include "core/util/QVCalculateHelper.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"
#include "ui/list/QVOrderDetailPage.h"
#include "ui/team/QVInfoDisplayHelper.h"

namespace {
constexpr double kPad = 15, kRow = 19, kGap = 20;
// Half a point on the phone; one pixel is the least a widget can be here.
constexpr double kLine = 1;
// The amount's brand font is taller than the 19-point row it is centred on.
constexpr double kPriceHeight = 24;
// The chip is taller than the row it is centred on: it starts (19 - 32) / 2 = 6.5 above the row's
// top and reaches into the 20-point gaps on both sides.
constexpr double kChipLeft = 59, kChipRight = 10, kChipHeight = 32;
constexpr double kAvatar = 32, kAvatarOverlap = 10;
// Has to match the number of line() calls in place, one below each row but the description. A
// larger count would leave views that are never placed, a smaller one rows without a separator.
constexpr int kLineCount = 7;

platform::AttributedString::Attributes titleStyle()
{
    return {platform::Font::systemFont(15), Theme::textDarkGrayColor()};
}

// Title and value form one text, so the value starts right after the title and the title needs no
// label or measured width of its own.
platform::AttributedString titled(const QString &title, const QString &value, const QColor &valueColor)
{
    platform::AttributedString s;
    s.append(title, titleStyle());
    s.append(value, {platform::Font::systemFont(15), valueColor});
    return s;
}
} // namespace

QVTeamOrderDetailInfoCell::QVTeamOrderDetailInfoCell(QWidget *parent)
    : platform::TableViewCell(kReuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setSeparatorHidden(true);
    QVOrderDetailPage::showAsBlock(this);
    platform::View *content = contentView();

    auto label = [content](const QString &name) {
        auto *l = new platform::Label(content);
        l->setObjectName(name);
        return l;
    };
    m_nameLabel = label(QStringLiteral("nameLabel"));
    m_nameLabel->setFont(platform::Font::boldSystemFont(17));
    m_nameLabel->setTextColor(Theme::textBlackColor());
    // Zero lifts the line limit: place asks for the wrapped height at the inner width and moves
    // the rows below down by it.
    m_nameLabel->setNumberOfLines(0);
    m_priceInfoLabel = label(QStringLiteral("priceInfoLabel"));

    auto *tag = new platform::View(content);
    tag->setObjectName(QStringLiteral("freeTagContainerView"));
    QColor orange = RZAdd::colorWithHexString(QStringLiteral("#FF5A00"));
    orange.setAlphaF(0.1);
    tag->setBackgroundColor(orange);
    tag->setCornerRadius(7);
    tag->setClipsToBounds(true);
    tag->setBorderColor(Qt::transparent);
    m_freeTagContainerView = tag;
    m_freeTagLabel = new platform::Label(tag);
    m_freeTagLabel->setObjectName(QStringLiteral("freeTagLabel"));
    m_freeTagLabel->setFont(platform::Font::systemFont(10));
    m_freeTagLabel->setTextColor(Theme::textOrangeColor());
    m_freeTagLabel->setTextAlignment(Qt::AlignCenter);

    m_dateLabel = label(QStringLiteral("dateLabel"));
    m_addressLabel = label(QStringLiteral("addressLabel"));
    m_leaderTitleLabel = label(QStringLiteral("leaderTitleLabel"));
    m_leaderTitleLabel->setText(QStringLiteral("队长："));
    m_leaderTitleLabel->setFont(platform::Font::systemFont(15));
    m_leaderTitleLabel->setTextColor(Theme::textDarkGrayColor());
    m_infoView = new QVTeamManagerView(content);
    m_infoView->setObjectName(QStringLiteral("infoView"));
    // The number passed in is ignored, because the owner finds the leader's phone itself. The
    // callback is tested at the tap, as it is assigned after construction.
    m_infoView->clickPhoneBlock = [this](const QString &) {
        if (clickLeaderViewBlock)
            clickLeaderViewBlock();
    };
    m_numberLabel = label(QStringLiteral("numberLabel"));
    m_indicatorView = new platform::ImageView(QStringLiteral("icon_common_blue_indicator"), content);
    m_indicatorView->setObjectName(QStringLiteral("indicatorView"));
    m_memberView = new QVTeamMemberView(kAvatar, 7, kAvatarOverlap, content);
    m_memberView->setObjectName(QStringLiteral("memberView"));
    new platform::TapGestureRecognizer(m_memberView,
                                       [this](platform::GestureRecognizer *) { tapMemberView(); });
    m_levelLabel = label(QStringLiteral("levelLabel"));
    m_descTitleLabel = label(QStringLiteral("descTitleLabel"));
    m_descTitleLabel->setText(QStringLiteral("活动描述："));
    m_descTitleLabel->setFont(platform::Font::systemFont(15));
    m_descTitleLabel->setTextColor(Theme::textDarkGrayColor());
    m_descInfoLabel = label(QStringLiteral("descInfoLabel"));
    m_descInfoLabel->setNumberOfLines(0);
    // Created in the order place uses them: line_0 lies under the name and line_6 above the
    // description title.
    for (int i = 0; i < kLineCount; ++i) {
        auto *line = new platform::View(content);
        line->setObjectName(QStringLiteral("line_%1").arg(i));
        line->setBackgroundColor(Theme::tableViewSeparatorColor());
        m_lines << line;
    }
}

QString QVTeamOrderDetailInfoCell::priceText(const QString &payAmount)
{
    // toFloat gives 0 for empty or non-numeric text, so such an amount is formatted as zero
    // instead of failing.
    return QStringLiteral("\u00A5%1").arg(QVCalculateHelper::formatFloat(payAmount.toFloat()));
}

void QVTeamOrderDetailInfoCell::configList(const std::shared_ptr<QVTeamOrderListItem> &item)
{
    // A null order or a missing team is replaced by an empty object, so the texts below are still
    // rewritten and a reused cell does not keep those of the order before. o may refer to this
    // local, so it must not be kept beyond the call.
    const QVTeamOrderListItem empty;
    const QVTeamOrderListItem &o = item ? *item : empty;
    const auto team = o.teamInfoItem() ? o.teamInfoItem() : std::make_shared<QVTeamDetailItem>();

    m_nameLabel->setText(team->teamName());

    // Three runs in one label: the grey title, the amount in the brand font and the member text.
    // If the brand font cannot be had, the system font of the same size stands in.
    platform::AttributedString price;
    price.append(QStringLiteral("付费："), titleStyle());
    price.append(
        priceText(o.payAmount()),
        {CustomFont::kvRegularOfSize(17).value_or(platform::Font::systemFont(17)), Theme::textOrangeColor()});
    price.append(o.detailMemberInfoText(), {platform::Font::systemFont(15), Theme::textBlackColor()});
    m_priceInfoLabel->setAttributedText(price);

    // The order's own supply, not the team's.
    const QString supply = QVInfoDisplayHelper::supplyTagText(o.supplies(), o.ballName());
    // Hiding the container hides the label inside it too.
    m_freeTagContainerView->setHidden(supply.isEmpty());
    m_freeTagLabel->setText(supply);

    m_dateLabel->setAttributedText(
        titled(QStringLiteral("时间："), team->displayFullTime(), Theme::textBlackColor()));
    m_addressLabel->setAttributedText(
        titled(QStringLiteral("地点："), QStringLiteral("%1-%2").arg(team->stadiumName(), team->ballName()),
               Theme::textBlackColor()));
    m_infoView->configInfo(team->leaderItem(), true, false);
    // Current and maximum head count, such as "3/8".
    m_numberLabel->setAttributedText(titled(
        QStringLiteral("人数："), QStringLiteral("%1/%2").arg(team->currentNumber()).arg(team->maxNumber()),
        Theme::textBlackColor()));
    m_memberView->reloadView(team->membersList());
    m_levelLabel->setAttributedText(
        titled(QStringLiteral("要求："), team->levelName(), Theme::textOrangeColor()));
    platform::AttributedString desc(team->describe(),
                                    {platform::Font::systemFont(15), Theme::textBlackColor()});
    desc.setLineSpacing(5);
    m_descInfoLabel->setAttributedText(desc);
    // New texts change the wrapped heights and the strip's width, so the frames must be worked out
    // again.
    setNeedsLayout();
}

void QVTeamOrderDetailInfoCell::tapMemberView()
{
    if (clickMemberViewBlock)
        clickMemberViewBlock();
}

double QVTeamOrderDetailInfoCell::fittingHeight(double width)
{
    // With apply false the walk only adds up heights and moves no view, so it can run for a width
    // the cell does not have yet.
    return place(width, false);
}

void QVTeamOrderDetailInfoCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    place(contentView()->width(), true);
}

// y is the top of the current row and grows by row height and gap. With the least name height of
// 20 and the least description height of 19 the card comes to 509 points; each extra line of
// either text adds to that. A row added here needs its own step of y, or the ones below will
// overlap it.
double QVTeamOrderDetailInfoCell::place(double w, bool apply)
{
    const double inner = std::max(0.0, w - 2 * kPad);
    // Positions and sizes are cut to whole pixels, so a top of 93.5 becomes 93. Negative sizes
    // become 0, which matters for a card narrower than its paddings.
    auto set = [apply](QWidget *v, double x, double y, double width, double height) {
        if (apply && v)
            v->setGeometry(int(x), int(y), int(std::max(0.0, width)), int(std::max(0.0, height)));
    };
    int lineIndex = 0;
    // Takes the next separator at each call, so the order of calls decides which line goes where.
    // Lines start at the left padding and run to the right edge.
    auto line = [&](double y) {
        if (lineIndex < m_lines.size())
            set(m_lines[lineIndex++], kPad, y, w - kPad, kLine);
    };
    double y = 20;
    // An empty name still takes 20 points, so the rows below keep their distance.
    const double nameH = std::max(20, m_nameLabel->sizeThatFits(QSize(int(inner), 0)).height());
    set(m_nameLabel, kPad, y, inner, nameH);
    y += nameH + 23;
    line(y);
    y += 19;
    // The tag is its text plus 10: 4 points on each side and 2 spare for the label. At width 320 a
    // text of 40 gives a tag of 50 starting at 255, and the price may use 232 points from 15,
    // ending 8 before the tag. A hidden tag keeps its measured width here.
    const double tagW = m_freeTagLabel->sizeThatFits(QSize(int(w), 14)).width() + 10;
    set(m_priceInfoLabel, kPad, y - (kPriceHeight - kRow) / 2, inner - tagW - 8, kPriceHeight);
    set(m_freeTagContainerView, w - kPad - tagW, y + (kRow - 14) / 2, tagW, 14);
    set(m_freeTagLabel, 4, 0, tagW - 8, 14);
    y += kRow + 19;
    line(y);
    y += kGap;
    set(m_dateLabel, kPad, y, inner, kRow);
    y += kRow + kGap;
    line(y);
    y += kGap;
    set(m_addressLabel, kPad, y, inner, kRow);
    y += kRow + kGap;
    line(y);
    y += kGap;
    set(m_leaderTitleLabel, kPad, y, m_leaderTitleLabel->sizeThatFits(QSize(int(w), int(kRow))).width() + 1,
        kRow);
    set(m_infoView, kChipLeft, y + (kRow - kChipHeight) / 2, w - kChipLeft - kChipRight, kChipHeight);
    y += kRow + kGap;
    line(y);
    // At width 320 the indicator starts at 298 and the member strip ends at 290, 8 points before
    // it. The strip is 32 high and, like the leader chip, reaches 6.5 above the row.
    y += kGap;
    set(m_numberLabel, kPad, y, inner, kRow);
    set(m_indicatorView, w - kPad - 7, y + (kRow - 12) / 2, 7, 12);
    // The strip grows to the left from the indicator.
    const double stripW = m_memberView->contentWidth();
    set(m_memberView, w - kPad - 7 - 8 - stripW, y + (kRow - kAvatar) / 2, stripW, kAvatar);
    y += kRow + kGap;
    line(y);
    y += kGap;
    set(m_levelLabel, kPad, y, inner, kRow);
    y += kRow + kGap;
    line(y);
    y += kGap;
    set(m_descTitleLabel, kPad, y, inner, 18);
    y += 18 + 13;
    // Wrapped height at the inner width, at least one row of 19 when there is no description.
    const double descH = std::max(19, m_descInfoLabel->sizeThatFits(QSize(int(inner), 0)).height());
    set(m_descInfoLabel, kPad, y, inner, descH);
    return y + descH + 24;
}
