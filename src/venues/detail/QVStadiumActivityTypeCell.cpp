/*
 * Draws one tile with a 30 by 30 icon above a centred name. The constructor makes both views once,
 * configList fills them each time the tile is given a sport, and layoutSubviews places them from
 * the current width.
 */
#include "venues/detail/QVStadiumActivityTypeCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "ui/UIColorTheme.h"

namespace {
const QString kIconPlaceholder = QStringLiteral("icon_common_plain_placeholder");
}

QVStadiumActivityTypeCell::QVStadiumActivityTypeCell(QWidget *parent)
    : platform::CollectionViewCell(kReuseIdentifier, parent)
{
    setObjectName(QStringLiteral("QVStadiumActivityTypeCell"));
    m_iconView = new platform::ImageView(contentView());
    m_iconView->setObjectName(QStringLiteral("iconView"));
    m_nameLabel = new platform::Label(contentView());
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setFont(platform::Font::systemFont(12));
    m_nameLabel->setTextColor(Theme::textBlackColor());
    m_nameLabel->setTextAlignment(Qt::AlignCenter);
}

void QVStadiumActivityTypeCell::configList(const std::shared_ptr<QVBaseBallItem> &item)
{
    // A plain grey square until the icon arrives (or when there is none).
    m_iconView->setImage(platform::Image::withColor(Theme::commonBackgroundColor(), QSizeF(30, 30)));
    // Runs after the grey square is set, so a tile without an item or icon shows no picture left
    // from an earlier sport.
    if (item && !item->icon().isEmpty())
        m_iconView->setImageWithURL(QUrl(item->icon()), kIconPlaceholder);
    m_nameLabel->setText(item ? item->ballName() : QString());
}

void QVStadiumActivityTypeCell::layoutSubviews()
{
    platform::CollectionViewCell::layoutSubviews();
    // On a 75 wide tile the icon starts at x = 22, as (75 - 30) / 2 drops the half.
    m_iconView->setGeometry((contentView()->width() - 30) / 2, 18, 30, 30);
    m_nameLabel->setGeometry(0, 18 + 30 + 3, contentView()->width(), 15);
}
