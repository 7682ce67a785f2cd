/*
 * Draws one payment kind as a row: icon on the left, name beside it, mark on the right. The
 * constructor makes the three child views once, configList fills them from an item, and
 * layoutSubviews places them for the current size. Each configList call sets every part that
 * varies, so a row can be filled again for another item.
 */
#include "ui/pay/QVTeamMakeJoinPayCell.h"

#include "core/services/QVPayTypeItem.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"

#include <QUrl>

namespace {
const QString kSelected = QStringLiteral("icon_common_status_selected");
const QString kNormal = QStringLiteral("icon_common_status_normal");
} // namespace

QVTeamMakeJoinPayCell::QVTeamMakeJoinPayCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setSeparatorHidden(true);
    auto *icon = new platform::ImageView(QStringLiteral("icon_common_pay_vip"), contentView());
    icon->setObjectName(QStringLiteral("typeIconView"));
    m_typeIconView = icon;
    auto *name = new platform::Label(contentView());
    name->setObjectName(QStringLiteral("nameLabel"));
    name->setFont(platform::Font::systemFont(15));
    name->setTextColor(Theme::textBlackColor());
    name->setText(QStringLiteral("会员卡"));
    m_nameLabel = name;
    auto *status = new platform::ImageView(kNormal, contentView());
    status->setObjectName(QStringLiteral("statusView"));
    m_statusView = status;
}

void QVTeamMakeJoinPayCell::configList(const std::shared_ptr<QVPayTypeItem> &item)
{
    const QString url = item ? item->payIconUrl() : QString();
    // The plain square (the view's own colour) shows until the icon arrives, and when
    // there is none.
    m_typeIconView->setBackgroundColor(Theme::commonBackgroundColor());
    // Clearing the picture keeps a refilled row from showing the icon of its former kind.
    if (url.isEmpty())
        m_typeIconView->setImage(QPixmap());
    else
        m_typeIconView->setImageWithURL(QUrl(url));
    m_nameLabel->setText(item ? item->payName() : QString());
    m_statusView->setImageNamed(item && item->isSelected() ? kSelected : kNormal);
}

void QVTeamMakeJoinPayCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width(), h = contentView()->height();
    m_typeIconView->setFrame(15, (h - 20) / 2, 20, 20);
    m_statusView->setFrame(w - 15 - 22, (h - 22) / 2, 22, 22);
    const double nameX = 15 + 20 + 8;
    // The name gets the space between icon and mark: at width 375 it starts at 43 and is 375 - 15
    // - 22 - 8 - 43 = 287 wide. Below width 88 that sum is negative, hence the floor of 0.
    m_nameLabel->setFrame(nameX, (h - 21) / 2, std::max(0.0, w - 15 - 22 - 8 - nameX), 21);
}
