/*
 * Creates the two labels of a detail row, with the title fixed at construction and the info label
 * left empty and unplaced for subclasses to fill and lay out.
 */
#include "teams/organize/TeamDetailRow.h"

#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"

TeamDetailRow::TeamDetailRow(const QString &title, const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    auto *label = new platform::Label(title, contentView());
    label->setObjectName(QStringLiteral("titleLabel"));
    label->setFont(platform::Font::systemFont(15));
    label->setTextColor(Theme::textDarkGrayColor());
    m_titleLabel = label;
    auto *info = new platform::Label(contentView());
    info->setObjectName(QStringLiteral("infoLabel"));
    // Zero lifts the limit on lines.
    info->setNumberOfLines(0);
    m_infoLabel = info;
}
