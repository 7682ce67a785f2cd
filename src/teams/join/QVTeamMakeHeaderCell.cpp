/*
 * Builds one chip as a label inside a rounded container and repaints it for the item it is given.
 * The constructor creates both views, configCell sets colours and text, and layoutSubviews
 * stretches the two over the cell.
 */
#include "teams/join/QVTeamMakeHeaderCell.h"

#include "model/QVBaseBallItem.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"

QVTeamMakeHeaderCell::QVTeamMakeHeaderCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::CollectionViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("QVTeamMakeHeaderCell"));
    m_contaienrView = new platform::View(contentView());
    m_contaienrView->setObjectName(QStringLiteral("contaienrView"));
    m_contaienrView->setCornerRadius(14);
    m_contaienrView->setBorderColor(Qt::transparent);
    m_contaienrView->setClipsToBounds(true);
    m_titleLabel = new platform::Label(m_contaienrView);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Font::systemFont(12));
    m_titleLabel->setTextAlignment(Qt::AlignCenter);
}

void QVTeamMakeHeaderCell::configCell(const std::shared_ptr<QVBaseBallItem> &item)
{
    // A null item gives an unselected chip with empty text. Either state sets both colours and the
    // text, so a reused cell keeps nothing of its last item.
    const bool on = item && item->selected();
    m_contaienrView->setBackgroundColor(on ? Theme::buttonNormalBackgroundColor() : QColor(Qt::white));
    m_titleLabel->setTextColor(on ? QColor(Qt::white) : Theme::textBlackColor());
    m_titleLabel->setText(item ? item->ballName() : QString());
}

void QVTeamMakeHeaderCell::layoutSubviews()
{
    platform::CollectionViewCell::layoutSubviews();
    m_contaienrView->setFrame(QRect(QPoint(0, 0), contentView()->size()));
    m_titleLabel->setFrame(QRect(QPoint(0, 0), contentView()->size()));
}
