/*
 * Shows one gallery picture that fills its page; the constructor sets up the image view and
 * setSubviewsWithSuperViewBounds resizes it later.
 */
#include "venues/detail/QVStadiumDetailTopCell.h"

#include "ui/UIColorTheme.h"

QVStadiumDetailTopCell::QVStadiumDetailTopCell(QWidget *parent) : platform::PagedFlowViewCell(parent)
{
    setObjectName(QStringLiteral("QVStadiumDetailTopCell"));
    m_iconView = new platform::ImageView(this);
    m_iconView->setObjectName(QStringLiteral("iconView"));
    m_iconView->setBackgroundColor(Theme::commonBackgroundColor());
    // Aspect fill scales a picture until it covers the page, so what sticks out has to be clipped,
    // as do the rounded corners.
    m_iconView->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_iconView->setCornerRadius(6);
    m_iconView->setClipsToBounds(true);
    m_iconView->setUserInteractionEnabled(true);
    m_iconView->setGeometry(rect());
}

void QVStadiumDetailTopCell::setSubviewsWithSuperViewBounds(const QRect &bounds)
{
    // The page's own picture and cover stay as they are; only our picture follows.
    if (mainImageView()->geometry() == bounds)
        return;
    m_iconView->setGeometry(bounds);
}
