/*
 * Adds a separator image to the base chip and hides it for the last chip, while the base class
 * still draws the item and places the rest.
 */
#include "ui/QVCourtDateHomeStyleCell.h"

#include "platform/ui/ImageView.h"

QVCourtDateHomeStyleCell::QVCourtDateHomeStyleCell(QWidget *parent)
    : QVCourtDateCollectionCell(QStringLiteral("QVCourtDateHomeStyleCell"), parent)
{
    m_seperateView = new platform::ImageView(QStringLiteral("icon_commom_seperate_line"), this);
    m_seperateView->setObjectName(QStringLiteral("seperateView"));
}

void QVCourtDateHomeStyleCell::configCell(const QVCommonDateItemPtr &item, bool isLast)
{
    if (!item)
        return;
    m_seperateView->setHidden(isLast);
    drawItem(item);
}

void QVCourtDateHomeStyleCell::layoutSubviews()
{
    QVCourtDateCollectionCell::layoutSubviews();
    // The base layout raises the indicator, so the separator is raised after it; in a 55-high cell
    // its computed top is 11.5.
    if (m_seperateView) {
        m_seperateView->setFrame(width() - 1, (height() - 32) / 2.0, 1, 32);
        m_seperateView->raise();
    }
}
