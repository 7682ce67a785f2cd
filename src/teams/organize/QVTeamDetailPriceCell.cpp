/*
 * Shows an amount of money on the title's line and a remark of variable length beneath it.
 * configList has to run before fittingHeight, because the height is measured from the remark the
 * label already holds. fittingHeight and layoutSubviews share the same top, bottom and side
 * margins, so the height that is asked for leaves the remark exactly the room it was measured in.
 */
#include "teams/organize/QVTeamDetailPriceCell.h"

#include "core/util/Foundation.h"
#include "core/util/QVCalculateHelper.h"
#include "model/QVTeamDetailItem.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"

namespace {
// The remark starts at 41: a top margin of 17, the 18-high title and a gap of 6.
constexpr double kInfoTop = 17 + 18 + 6, kBottom = 18;
}

QVTeamDetailPriceCell::QVTeamDetailPriceCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    auto *title = new platform::Label(QStringLiteral("组队队费收入"), contentView());
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFont(platform::Font::systemFont(15));
    title->setTextColor(Theme::textBlackColor());
    m_titleLabel = title;
    auto *info = new platform::Label(contentView());
    info->setObjectName(QStringLiteral("infoLabel"));
    info->setFont(platform::Font::systemFont(12));
    // The remark may take several lines, and fittingHeight depends on that to get its full height.
    info->setNumberOfLines(0);
    m_infoLabel = info;
    auto *price = new platform::Label(contentView());
    price->setObjectName(QStringLiteral("priceLabel"));
    price->setFont(CustomFont::kvRegularOfSize(15).value_or(platform::Font::systemFont(15)));
    price->setTextColor(Theme::textBlackColor());
    price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_priceLabel = price;
}

void QVTeamDetailPriceCell::configList(const std::shared_ptr<QVTeamDetailItem> &item)
{
    if (!item)
        return;
    m_priceLabel->setText(QStringLiteral("¥%1").arg(
        QVCalculateHelper::formatFloat(Foundation::floatValue(item->settlementAmount()))));
    m_infoLabel->setText(item->settlementRemark());
    // The colour is set on each call, so a reused cell does not keep the orange of an earlier
    // team.
    m_infoLabel->setTextColor(item->settlementState() == 2 ? Theme::textOrangeColor()
                                                           : Theme::textLightGrayColor());
    setNeedsLayout();
}

double QVTeamDetailPriceCell::fittingHeight(double width)
{
    // The 30 is the left and right margin of 15 each, matching the label's width in
    // layoutSubviews; a width below 30 gives no room rather than a negative one.
    const int room = int(std::max(0.0, width - 30));
    const int infoH =
        m_infoLabel->text().isEmpty() ? 0 : m_infoLabel->sizeThatFits(QSize(room, QWIDGETSIZE_MAX)).height();
    // An empty remark still reserves 16, so the row is at least 41 + 16 + 18 = 75 high; a remark
    // 45 high makes it 104.
    return kInfoTop + std::max(16, infoH) + kBottom;
}

void QVTeamDetailPriceCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width(), h = contentView()->height();
    m_titleLabel->setFrame(15, 17, m_titleLabel->sizeHint().width(), 18);
    const double priceW = m_priceLabel->sizeHint().width();
    // The price is right-aligned by its own width, and y = 16 with height 20 shares the title's
    // centre line at 26.
    m_priceLabel->setFrame(w - 15 - priceW, 17 + 9 - 10, priceW, 20);
    // The remark wraps within the row rather than running past its edge.
    m_infoLabel->setFrame(15, kInfoTop, std::max(0.0, w - 30), std::max(16.0, h - kInfoTop - kBottom));
}
