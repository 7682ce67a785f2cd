/*
 * Shows a court order as three stacked lines of text. The constructor builds three labels of the
 * same style, configList fills them from an order, and layoutSubviews stacks them with the same
 * constants that fittingHeight adds up, so a changed gap moves the lines and the reported height
 * together.
 */
#include "teams/organize/QVTeamBuildOrderInfoCell.h"

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"

namespace {
constexpr double kLeft = 15, kDateTop = 27, kDateHeight = 18, kAddressGap = 13, kAddressHeight = 19;
constexpr double kPriceGap = 16, kPriceHeight = 19, kBottom = 17;
} // namespace

QVTeamBuildOrderInfoCell::QVTeamBuildOrderInfoCell(QWidget *parent)
    : platform::TableViewCell(kReuseIdentifier, parent)
{
    setObjectName(kReuseIdentifier);
    setSelectionStyle(SelectionStyle::None);
    auto make = [this](const char *name) {
        auto *l = new platform::Label(contentView());
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(platform::Font::systemFont(15));
        l->setTextColor(Theme::textDarkGrayColor());
        return l;
    };
    m_dateLabel = make("dateLabel");
    m_addressLabel = make("addressLabel");
    m_priceLabel = make("priceLabel");
}

void QVTeamBuildOrderInfoCell::configList(const std::shared_ptr<QVCourtOrderListItem> &order)
{
    // A null order leaves the texts of the previous order in place.
    if (!order)
        return;
    m_dateLabel->setText(QStringLiteral("时间：%1").arg(order->displayTiem()));
    // The names go in through one arg call with several arguments, which replaces the markers in a
    // single pass, so a "%1" inside a stadium name stays plain text. Without a place name the
    // brackets are dropped as well.
    m_addressLabel->setText(order->placeName().isEmpty()
                                ? QStringLiteral("地点：%1-%2").arg(order->stadiumName(), order->ballName())
                                : QStringLiteral("地点：%1-%2(%3)")
                                      .arg(order->stadiumName(), order->ballName(), order->placeName()));
    platform::AttributedString price;
    platform::AttributedString::Attributes plain;
    plain.font = platform::Font::systemFont(15);
    plain.color = Theme::textDarkGrayColor();
    platform::AttributedString::Attributes amount = plain;
    // Only the amount uses the custom font; the system font of the same size steps in when that
    // one is not available.
    amount.font = CustomFont::kvRegularOfSize(15).value_or(platform::Font::systemFont(15));
    price.append(QStringLiteral("场地费："), plain);
    price.append(QStringLiteral("¥%1").arg(order->payAmount()), amount);
    m_priceLabel->setAttributedText(price);
}

double QVTeamBuildOrderInfoCell::fittingHeight(double)
{
    // 27 + 18 + 13 + 19 + 16 + 19 + 17 = 129, whatever the width, because each line has a fixed
    // height.
    return kDateTop + kDateHeight + kAddressGap + kAddressHeight + kPriceGap + kPriceHeight + kBottom;
}

void QVTeamBuildOrderInfoCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    m_dateLabel->setGeometry(int(kLeft), int(kDateTop), int(w - 2 * kLeft), int(kDateHeight));
    const double addressTop = kDateTop + kDateHeight + kAddressGap;
    m_addressLabel->setGeometry(int(kLeft), int(addressTop), int(w - 2 * kLeft), int(kAddressHeight));
    m_priceLabel->setGeometry(int(kLeft), int(addressTop + kAddressHeight + kPriceGap), int(w - 2 * kLeft),
                              int(kPriceHeight));
}
