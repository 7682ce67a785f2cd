/*
 * Writes three captioned lines of an order into a single label and sizes the card around them.
 * configList has to run before the height is asked for, since infoHeight measures the label's
 * current text. fittingHeight and layoutSubviews share that measurement, so the height reported
 * for a width agrees with the label laid out at it.
 */
#include "ui/list/QVCourtOrderDetailInfoCell.h"

#include "core/util/QVDateHelper.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"
#include "ui/list/QVOrderDetailPage.h"

namespace {
constexpr double kSide = 15;
constexpr double kTitleTop = 22;
constexpr double kTitleHeight = 21;
constexpr double kInfoGap = 19;
constexpr double kInfoMinHeight = 19;
constexpr double kBottom = 22;
} // namespace

QVCourtOrderDetailInfoCell::QVCourtOrderDetailInfoCell(QWidget *parent)
    : platform::TableViewCell(kReuseIdentifier, parent)
{
    setObjectName(kReuseIdentifier);
    setSelectionStyle(SelectionStyle::None);
    m_titleLabel = new platform::Label(QStringLiteral("订单信息"), contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Font::boldSystemFont(17));
    m_titleLabel->setTextColor(Theme::textBlackColor());
    m_infoLabel = new platform::Label(contentView());
    m_infoLabel->setObjectName(QStringLiteral("infoLabel"));
    m_infoLabel->setNumberOfLines(0);
    m_infoLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void QVCourtOrderDetailInfoCell::configList(const std::shared_ptr<QVCourtOrderListItem> &item)
{
    QVOrderDetailPage::showAsBlock(this);
    QVCourtOrderListItem empty;
    // A null item falls back to the default-built order, so the captions stay and only the values
    // are those of an empty order.
    const QVCourtOrderListItem &o = item ? *item : empty;
    const platform::AttributedString::Attributes caption{platform::Font::systemFont(15),
                                                         Theme::textDarkGrayColor()};
    const platform::AttributedString::Attributes value{
        CustomFont::kvRegularOfSize(15).value_or(platform::Font::systemFont(15)), Theme::textBlackColor()};
    platform::AttributedString text;
    text.append(QStringLiteral("订单编号"), caption)
        .append(QStringLiteral("  "), caption)
        .append(o.orderNumber(), value);
    text.append(QStringLiteral("\n"), caption);
    text.append(QStringLiteral("订单时间"), caption)
        .append(QStringLiteral("  "), caption)
        .append(QVDateHelper::dateWithTimestamp(QString::number(o.ctime()), 8), value);
    text.append(QStringLiteral("\n"), caption);
    text.append(QStringLiteral("订单金额"), caption)
        .append(QStringLiteral("  "), caption)
        .append(QStringLiteral("\uFFE5%1").arg(o.payAmount()), value);
    text.setLineSpacing(18);
    m_infoLabel->setAttributedText(text);
    layoutSubviews();
}

double QVCourtOrderDetailInfoCell::infoHeight(double width) const
{
    // At width 375 the text gets 345. The lower bound keeps a width under 30 from turning
    // negative.
    const int w = int(std::max(0.0, width - 2 * kSide));
    // The height of 10000 leaves the text room to wrap, and a result below 19 is raised to 19.
    return std::max(kInfoMinHeight, double(m_infoLabel->sizeThatFits(QSize(w, 10000)).height()));
}

double QVCourtOrderDetailInfoCell::fittingHeight(double width)
{
    // The fixed parts add up to 22 + 21 + 19 + 22 = 84, so a text 90 high makes a card of 174, and
    // the smallest card is 103.
    return kTitleTop + kTitleHeight + kInfoGap + infoHeight(width) + kBottom;
}

void QVCourtOrderDetailInfoCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    m_titleLabel->setGeometry(int(kSide), int(kTitleTop), int(w - 2 * kSide), int(kTitleHeight));
    m_infoLabel->setGeometry(int(kSide), int(kTitleTop + kTitleHeight + kInfoGap), int(w - 2 * kSide),
                             int(infoHeight(w)));
}
