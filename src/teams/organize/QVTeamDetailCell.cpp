/*
 * Fills a title-and-fact row from a team, with the cell type choosing the wording and colours. The
 * fact is an attributed string, built by the price helper for the fee and by run() for the others.
 * Height and layout both take the text width from infoWidth, which depends on the title, so the
 * title must be set before the row is measured.
 */
#include "teams/organize/QVTeamDetailCell.h"

#include "core/util/QVDateHelper.h"
#include "model/QVMapStadiumItem.h"
#include "model/QVTeamDetailItem.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"
#include "ui/team/QVInfoDisplayHelper.h"

namespace {
constexpr double kPad = 19;

// Builds a one-style text at size 15; spaced adds line spacing of 5 for facts that may wrap.
platform::AttributedString run(const QString &text, const QColor &color, bool spaced)
{
    platform::AttributedString s;
    s.append(text, {platform::Font::systemFont(15), color});
    if (spaced)
        s.setLineSpacing(5);
    return s;
}
} // namespace

QVTeamDetailCell::QVTeamDetailCell(const QString &reuseIdentifier, QWidget *parent)
    : TeamDetailRow(QString(), reuseIdentifier, parent)
{
}

void QVTeamDetailCell::configList(const std::shared_ptr<QVTeamDetailItem> &item,
                                  const std::shared_ptr<QVMapStadiumItem> &stadiumItem, uint cellType)
{
    // Without a team the row keeps whatever it showed before.
    if (!item)
        return;
    const QColor black = Theme::textBlackColor(), gray = Theme::textLightGrayColor();
    switch (cellType) {
    case 0: {
        m_titleLabel->setText(QStringLiteral("费用："));
        const QFont f15 = platform::Font::systemFont(15);
        m_infoLabel->setAttributedText(QVInfoDisplayHelper::priceDisplayWithGender(
            item->genderType(), item->priceBoy(), item->priceGirl(), black, Theme::textOrangeColor(), f15,
            CustomFont::kvRegularOfSize(17).value_or(platform::Font::systemFont(17)), false, gray,
            QVInfoDisplayHelper::supplyNoteText(item->supplies(), item->ballName()), Theme::textOrangeColor(),
            f15));
        break;
    }
    case 1:
        m_titleLabel->setText(QStringLiteral("时间："));
        m_infoLabel->setAttributedText(run(item->displayFullTime(), black, true));
        break;
    case 2: {
        m_titleLabel->setText(QStringLiteral("地点："));
        const QString venue = stadiumItem ? stadiumItem->stadiumName() : QString();
        // The place name is added in brackets only when there is one: "Venue-Ball" or
        // "Venue-Ball(Place)". The multi-argument arg() replaces all markers in one pass, so a
        // "%1" inside a name stays as text.
        const QString text =
            item->placeName().isEmpty()
                ? QStringLiteral("%1-%2").arg(venue, item->ballName())
                : QStringLiteral("%1-%2(%3)").arg(venue, item->ballName(), item->placeName());
        m_infoLabel->setAttributedText(run(text, black, true));
        break;
    }
    case 4:
        m_titleLabel->setText(QStringLiteral("段位："));
        // An empty level name means no level is required; otherwise the name is shown as a
        // minimum.
        m_infoLabel->setAttributedText(run(item->levelName().isEmpty()
                                               ? QStringLiteral("无段位要求")
                                               : QStringLiteral("%1以上").arg(item->levelName()),
                                           gray, true));
        break;
    case 5:
        m_titleLabel->setText(QStringLiteral("退订规则："));
        m_infoLabel->setAttributedText(
            run(item->isRefundEnable() ? item->refundCfgText() : QStringLiteral("不可退"), gray, true));
        break;
    case 6:
        m_titleLabel->setText(QStringLiteral("报名截止："));
        m_infoLabel->setAttributedText(
            run(QVDateHelper::dateWithTimestamp(QString::number(item->deadline()), 0), gray, false));
        break;
    default:
        // Other types change nothing, so the layout request below is skipped as well.
        return;
    }
    setNeedsLayout();
}

double QVTeamDetailCell::infoWidth(double width) const
{
    // The left margin is 15 and the gap after the title 8. At width 375 with a title 45 wide, the
    // fact starts at 68 and gets 375 - 68 - 15 = 292.
    const double left = 15 + m_titleLabel->sizeHint().width() + 8;
    return std::max(0.0, width - left - 15);
}

double QVTeamDetailCell::fittingHeight(double width)
{
    // The fact counts as at least 19 high, so the shortest row is 19 + 19 + 19 = 57.
    const double infoH =
        std::max(19, m_infoLabel->sizeThatFits(QSize(int(infoWidth(width)), QWIDGETSIZE_MAX)).height());
    return kPad + infoH + kPad;
}

void QVTeamDetailCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width(), h = contentView()->height();
    const double titleW = m_titleLabel->sizeHint().width();
    const double titleH = m_titleLabel->sizeHint().height();
    // The title is centred on the whole row, while the fact starts at the top padding and takes
    // the height left between the paddings.
    m_titleLabel->setFrame(15, (h - titleH) / 2, titleW, titleH);
    // Uses infoWidth as fittingHeight does, so the text wraps here as it was measured, provided
    // the content view has the width that was passed there.
    m_infoLabel->setFrame(15 + titleW + 8, kPad, infoWidth(w), std::max(19.0, h - 2 * kPad));
}
