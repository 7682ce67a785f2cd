/*
 * Draws one member of the strip as a bordered avatar filling the whole cell. The strip sets the
 * radius and the member each time it hands out a cell, and layoutSubviews keeps the avatar at the
 * cell's size.
 */
#include "ui/team/QVTeamMemberViewCell.h"

#include "model/QVTeamMemberItem.h"
#include "platform/ui/ImageView.h"
#include "ui/UIColorTheme.h"

#include <QUrl>

QVTeamMemberViewCell::QVTeamMemberViewCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::CollectionViewCell(reuseIdentifier, parent)
{
    auto *avatar = new platform::ImageView(contentView());
    avatar->setObjectName(QStringLiteral("avatarView"));
    avatar->setClipsToBounds(true);
    avatar->setBorderWidth(1);
    // The white ring sets an avatar apart from the neighbour it overlaps.
    avatar->setBorderColor(Qt::white);
    avatar->setCornerRadius(m_mCornerRadius);
    avatar->setBackgroundColor(Theme::textDarkGrayColor());
    m_avatarView = avatar;
}

void QVTeamMemberViewCell::setMCornerRadius(double r)
{
    m_mCornerRadius = r;
    if (m_avatarView)
        m_avatarView->setCornerRadius(r);
}

void QVTeamMemberViewCell::configList(const std::shared_ptr<QVTeamMemberItem> &item)
{
    // A null entry takes the same path with an empty URL rather than returning early, so a reused
    // cell is not left with its former member.
    if (m_avatarView)
        m_avatarView->setImageWithURL(QUrl(item ? item->headUrl() : QString()),
                                      QStringLiteral("icon_common_user_avatar"));
}

void QVTeamMemberViewCell::layoutSubviews()
{
    // The base class lays out first, as the avatar then copies contentView's rect.
    platform::CollectionViewCell::layoutSubviews();
    if (m_avatarView)
        m_avatarView->setGeometry(contentView()->rect());
}
