/*
 * Lays out a titled description that starts short and can be opened to its full length. Setting
 * the text and opening it both end in a new layout, and the row height and the frames come from
 * the same measured text height. Opening also tells the page, because only the table can give the
 * row more room.
 */
#include "teams/join/QVTeamMakeDetailTextCell.h"

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"

namespace {
// The text starts at 20 + 18 + 12 = 50 from the top.
constexpr double kTitleTop = 20, kTitleHeight = 18, kContentGap = 12, kSide = 15;
constexpr double kButtonHeight = 30, kButtonBottom = 17, kExpandedBottom = 15;
} // namespace

QVTeamMakeDetailTextCell::QVTeamMakeDetailTextCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("QVTeamMakeDetailTextCell"));
    setSelectionStyle(SelectionStyle::None);
    setSeparatorHidden(true);
    setBackgroundColor(Qt::white);
    contentView()->setBackgroundColor(Qt::white);
    m_titleLabel = new platform::Label(QStringLiteral("活动描述："), contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Font::systemFont(15));
    m_titleLabel->setTextColor(Theme::textDarkGrayColor());
    m_contentLabel = new platform::Label(contentView());
    m_contentLabel->setObjectName(QStringLiteral("contentLabel"));
    m_contentLabel->setFont(platform::Font::systemFont(14));
    m_contentLabel->setTextColor(Theme::textBlackColor());
    m_contentLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_expandBtn = new platform::Button(contentView());
    m_expandBtn->setObjectName(QStringLiteral("expandBtn"));
    m_expandBtn->setTitle(QStringLiteral("查看"));
    m_expandBtn->setTitleColor(RZAdd::colorWithHexString(QStringLiteral("#5B6A91")));
    m_expandBtn->setTitleFont(platform::Font::systemFont(14));
    m_expandBtn->setClickedHandler([this] { clickExpandBtn(); });
}

// The line spacing is part of the measured height, so it is set before the text reaches the label.
// m_expanded is not touched, so new text in an opened row is shown open.
void QVTeamMakeDetailTextCell::configText(const QString &text)
{
    // Server text: shown as it is, never read as markup.
    platform::AttributedString s(text, {platform::Font::systemFont(14), Theme::textBlackColor()});
    s.setLineSpacing(4);
    m_contentLabel->setAttributedText(s);
    layoutSubviews();
}

void QVTeamMakeDetailTextCell::clickExpandBtn()
{
    m_expanded = true;
    m_expandBtn->setHidden(true);
    // 0 lifts the limit on lines. It has to be set before the layout and the callback, as both
    // lead to the text being measured again.
    m_contentLabel->setNumberOfLines(0);
    layoutSubviews();
    if (clickExpandBlock)
        clickExpandBlock();
}

// The width loses 15 on each side, so 375 leaves 345. The text never counts as lower than 20,
// which keeps an empty description from collapsing the row.
double QVTeamMakeDetailTextCell::contentHeight(double width) const
{
    const double w = std::max(0.0, width - 2 * kSide);
    return std::max(20, m_contentLabel->sizeThatFits(QSize(int(w), 0)).height());
}

double QVTeamMakeDetailTextCell::fittingHeight(double width)
{
    // With 20 of text, top is 70: the closed row is 70 + 2 + 30 + 17 = 119 high and the opened one
    // 85.
    const double top = kTitleTop + kTitleHeight + kContentGap + contentHeight(width);
    return m_expanded ? top + kExpandedBottom : top + 2 + kButtonHeight + kButtonBottom;
}

void QVTeamMakeDetailTextCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    m_titleLabel->setFrame(kSide, kTitleTop, std::max(0.0, w - 2 * kSide), kTitleHeight);
    const double contentTop = kTitleTop + kTitleHeight + kContentGap;
    const double h = contentHeight(w);
    m_contentLabel->setFrame(kSide, contentTop, std::max(0.0, w - 2 * kSide), h);
    // The 2 between text and button is also counted in fittingHeight, so change both together.
    // With 20 of text the button starts at 72.
    m_expandBtn->setFrame(9, contentTop + h + 2, 40, kButtonHeight);
}
