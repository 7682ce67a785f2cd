/*
 * Shows one picture, loaded from its address, across the whole tile with rounded corners.
 */
#include "ui/list/QVCourtOrderDetailPicItemCell.h"

#include "ui/UIColorTheme.h"

#include <QUrl>

QVCourtOrderDetailPicItemCell::QVCourtOrderDetailPicItemCell(QWidget *parent)
    : platform::CollectionViewCell(kReuseIdentifier, parent)
{
    setObjectName(kReuseIdentifier);
    m_iconView = new platform::ImageView(contentView());
    m_iconView->setObjectName(QStringLiteral("iconView"));
    m_iconView->setContentMode(platform::ContentMode::ScaleAspectFill);
    // Aspect fill can scale a picture past the frame on one axis, and clipping cuts off that
    // surplus.
    m_iconView->setClipsToBounds(true);
    m_iconView->setCornerRadius(6);
    m_iconView->setBorderWidth(0.5);
    m_iconView->setBorderColor(Qt::transparent);
    // The solid grey stays until the picture arrives, and when it never does.
    m_iconView->setBackgroundColor(Theme::commonBackgroundColor());
}

void QVCourtOrderDetailPicItemCell::configCell(const QString &url)
{
    m_iconView->setImageWithURL(QUrl(url));
}

void QVCourtOrderDetailPicItemCell::layoutSubviews()
{
    platform::CollectionViewCell::layoutSubviews();
    // rect() starts at 0, 0, which is what a child of the content view needs; geometry() would add
    // the view's own offset.
    m_iconView->setGeometry(contentView()->rect());
}
