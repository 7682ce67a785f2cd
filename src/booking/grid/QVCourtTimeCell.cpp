/*
 * Shows one boundary time, right-aligned over the whole cell. The label is made once, and
 * configTitle sets its text and colour anew for each item.
 */
#include "booking/grid/QVCourtTimeCell.h"

#include "booking/model/QVCourtTimeItem.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"

QVCourtTimeCell::QVCourtTimeCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::CollectionViewCell(reuseIdentifier, parent)
{
    auto *label = new platform::Label(contentView());
    label->setObjectName(QStringLiteral("titleLabel"));
    label->setFont(platform::Font::mediumSystemFont(12));
    label->setTextAlignment(Qt::AlignRight);
    label->setTextColor(Theme::textDarkGrayColor());
    m_titleLabel = label;
}

void QVCourtTimeCell::configTitle(const std::shared_ptr<QVCourtTimeItem> &item)
{
    // The dash is part of the label: "08:00" shows as "08:00-", and a null item leaves just "-".
    m_titleLabel->setText(QStringLiteral("%1-").arg(item ? item->title() : QString()));
    // Both colours are set explicitly, so a reused cell does not stay green for an unselected
    // time.
    m_titleLabel->setTextColor(item && item->selected() ? Theme::textGreenColor()
                                                        : Theme::textDarkGrayColor());
}

void QVCourtTimeCell::layoutSubviews()
{
    platform::CollectionViewCell::layoutSubviews();
    m_titleLabel->setGeometry(contentView()->rect());
}
