/*
 * Shows one fixed, wrapping text in a table cell and reports the height that the text needs at a
 * given width.
 */
#include "orders/QVComplainInfoCell.h"

#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"

namespace {
constexpr double kTop = 15;
constexpr double kSide = 16;
constexpr double kBottom = 10;
} // namespace

QVComplainInfoCell::QVComplainInfoCell(QWidget *parent) : platform::TableViewCell(kReuseIdentifier, parent)
{
    setObjectName(kReuseIdentifier);
    setSelectionStyle(SelectionStyle::None);
    m_label = new platform::Label(
        QStringLiteral("我们会有专业人员核实确实存在相关问题，会给予领队相应的处理"), contentView());
    m_label->setObjectName(QStringLiteral("infoLabel"));
    m_label->setNumberOfLines(0);
    m_label->setFont(platform::Font::systemFont(15));
    m_label->setTextColor(Theme::textBlackColor());
}

// Has to use the same margins as layoutSubviews, or the text would be cut or leave a gap. At width
// 375 the text gets 343; if it measures 60 high, the cell is 15 + 60 + 10 = 85.
double QVComplainInfoCell::fittingHeight(double width)
{
    return kTop + m_label->sizeThatFits(QSize(int(width - 2 * kSide), 10000)).height() + kBottom;
}

void QVComplainInfoCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = int(contentView()->width() - 2 * kSide);
    m_label->setGeometry(int(kSide), int(kTop), w, m_label->sizeThatFits(QSize(w, 10000)).height());
}
