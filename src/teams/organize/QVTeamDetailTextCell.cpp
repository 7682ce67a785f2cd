/*
 * Puts a description of free length under a fixed title. configList styles the text and stores it
 * in the label inherited from TeamDetailRow, and fittingHeight then measures that label, so the
 * order of the two calls matters.
 */
#include "teams/organize/QVTeamDetailTextCell.h"

#include "model/QVTeamDetailItem.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"

namespace {
constexpr double kInfoTop = 20 + 18 + 12, kBottom = 16;
}

QVTeamDetailTextCell::QVTeamDetailTextCell(const QString &reuseIdentifier, QWidget *parent)
    : TeamDetailRow(QStringLiteral("活动描述："), reuseIdentifier, parent)
{
}

void QVTeamDetailTextCell::configList(const std::shared_ptr<QVTeamDetailItem> &item)
{
    if (!item)
        return;
    platform::AttributedString text;
    text.append(item->describe(), {platform::Font::systemFont(14), Theme::textBlackColor()});
    text.setLineSpacing(5);
    m_infoLabel->setAttributedText(text);
    setNeedsLayout();
}

double QVTeamDetailTextCell::fittingHeight(double width)
{
    const int room = int(std::max(0.0, width - 30));
    // A description shorter than one line still gets 19, so the row is never below 50 + 19 + 16 =
    // 85.
    return kInfoTop + std::max(19, m_infoLabel->sizeThatFits(QSize(room, QWIDGETSIZE_MAX)).height()) +
           kBottom;
}

void QVTeamDetailTextCell::layoutSubviews()
{
    // Calls the table cell's layout directly, past TeamDetailRow, and then sets both label frames
    // here.
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width(), h = contentView()->height();
    m_titleLabel->setFrame(15, 20, std::max(0.0, w - 30), 18);
    m_infoLabel->setFrame(15, kInfoTop, std::max(0.0, w - 30), std::max(19.0, h - kInfoTop - kBottom));
}
