/*
 * Shows a team's head count as "current/limit" beside a strip of its members in a row of constant
 * height. The constructor builds the child widgets under the content view, configList fills the
 * count and the strip, and layoutSubviews places everything from the content view's size. The
 * height does not depend on the team, so fittingHeight gives the same answer before and after
 * configList.
 */
#include "teams/organize/QVTeamDetailMemberCell.h"

#include "model/QVTeamDetailItem.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"
#include "ui/team/QVTeamMemberView.h"

QVTeamDetailMemberCell::QVTeamDetailMemberCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    auto *title = new platform::Label(QStringLiteral("人数："), contentView());
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFont(platform::Font::systemFont(16));
    title->setTextColor(Theme::textBlackColor());
    m_titleLabel = title;
    auto *info = new platform::Label(contentView());
    info->setObjectName(QStringLiteral("infoLabel"));
    info->setFont(platform::Font::systemFont(16));
    info->setTextColor(Theme::textDarkGrayColor());
    m_infoLabel = info;
    auto *members = new QVTeamMemberView(34, 5, 10, contentView());
    members->setObjectName(QStringLiteral("memberView"));
    // The row's tap belongs to the page.
    members->setAttribute(Qt::WA_TransparentForMouseEvents);
    members->setClipsToBounds(true);
    m_memberView = members;
    auto *indicator = new platform::ImageView(QStringLiteral("icon_common_gray_indicator"), contentView());
    indicator->setObjectName(QStringLiteral("indicatorView"));
    m_indicatorView = indicator;
}

void QVTeamDetailMemberCell::configList(const std::shared_ptr<QVTeamDetailItem> &item)
{
    // A null team leaves the previous count and avatars in place, which matters when a cell is
    // reused.
    if (!item)
        return;
    m_infoLabel->setText(QStringLiteral("%1/%2").arg(item->currentNumber()).arg(item->maxNumber()));
    m_memberView->reloadView(item->membersList());
    setNeedsLayout();
}

double QVTeamDetailMemberCell::fittingHeight(double)
{
    // Top margin, text line and bottom margin make 58, which centres the 34-high strip at y = 12.
    return 20 + 18 + 20;
}

void QVTeamDetailMemberCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width(), h = contentView()->height();
    m_titleLabel->setFrame(15, 20, m_titleLabel->sizeHint().width(), 18);
    // The count starts at a fixed x whatever the title's width, and its 57 points end 4 short of
    // the strip at 120.
    m_infoLabel->setFrame(59, 20, std::max(0.0, 120 - 59 - 4.0), 18);
    m_indicatorView->setFrame(w - 15 - 6, (h - 10) / 2, 6, 10);
    // The strip stops 9 before the indicator: at w = 375 right is 345, so the strip is 225 wide.
    const double right = w - 15 - 6 - 9;
    m_memberView->setFrame(120, (h - 34) / 2, std::max(0.0, right - 120), 34);
}
