/*
 * Builds the title shared by the rows of the team form and sizes it to its text; a subclass calls
 * layoutTitle() again after the text changes.
 */
#include "teams/organize/TeamBuildRow.h"

#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"

#include <QFontMetricsF>
#include <cmath>

TeamBuildRow::TeamBuildRow(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    setObjectName(reuseIdentifier);
    setSelectionStyle(SelectionStyle::None);
    m_titleLabel = new platform::Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Font::systemFont(15));
    m_titleLabel->setTextColor(Theme::textBlackColor());
}

void TeamBuildRow::layoutTitle()
{
    // Rounded up because the geometry takes whole pixels: a text 72.3 wide gets 73, where cutting
    // to 72 could clip its last letter.
    const double width =
        std::ceil(QFontMetricsF(m_titleLabel->font()).horizontalAdvance(m_titleLabel->text()));
    m_titleLabel->setGeometry(int(kTitleLeft), int(kTitleTop), int(width), int(kTitleHeight));
}
