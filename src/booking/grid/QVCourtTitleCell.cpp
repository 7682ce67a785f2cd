/*
 * Shows one court name, centred horizontally over the whole cell. The label is made once, and
 * configTitle sets its text and colour anew for each item.
 */
#include "booking/grid/QVCourtTitleCell.h"

#include "booking/model/QVCourtPlaceItem.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"

QVCourtTitleCell::QVCourtTitleCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::CollectionViewCell(reuseIdentifier, parent)
{
    auto *label = new platform::Label(contentView());
    label->setObjectName(QStringLiteral("titleLabel"));
    label->setFont(platform::Font::mediumSystemFont(12));
    label->setTextAlignment(Qt::AlignHCenter);
    label->setTextColor(Theme::textDarkGrayColor());
    m_titleLabel = label;
}

void QVCourtTitleCell::configTitle(const std::shared_ptr<QVCourtPlaceItem> &item)
{
    // A null item clears the text, so a reused cell does not keep the name of another court.
    m_titleLabel->setText(item ? item->title() : QString());
    // The grey branch is needed as well: without it a cell once green would stay green for the
    // next court.
    m_titleLabel->setTextColor(item && item->selected() ? Theme::textGreenColor()
                                                        : Theme::textDarkGrayColor());
}

void QVCourtTitleCell::layoutSubviews()
{
    platform::CollectionViewCell::layoutSubviews();
    m_titleLabel->setGeometry(contentView()->rect());
}
