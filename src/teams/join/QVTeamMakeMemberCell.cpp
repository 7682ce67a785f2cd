/*
 * Builds and fills one table row for a team member. The constructor creates the subviews once;
 * configList then overwrites their contents each time the row is given another member, and
 * layoutSubviews places them by fixed offsets. The member is held weakly, so the list that
 * supplied it decides how long it lives. A tap on the call button goes through clickCallBtn to
 * whatever handler the row's user has set, and the decision to dial is made there.
 */
#include "teams/join/QVTeamMakeMemberCell.h"

#include "model/QVTeamMemberItem.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"

#include <QUrl>

QVTeamMakeMemberCell::QVTeamMakeMemberCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setSeparatorInsetLeft(65);
    auto *avatar = new platform::ImageView(contentView());
    avatar->setObjectName(QStringLiteral("avatarView"));
    avatar->setBackgroundColor(Theme::commonBackgroundColor());
    avatar->setContentMode(platform::ContentMode::ScaleAspectFill);
    avatar->setClipsToBounds(true);
    avatar->setCornerRadius(20);
    m_avatarView = avatar;
    auto *sex = new platform::ImageView(QStringLiteral("icon_common_sex_round_boy"), contentView());
    sex->setObjectName(QStringLiteral("sexView"));
    m_sexView = sex;
    auto *name = new platform::Label(contentView());
    name->setObjectName(QStringLiteral("nameLabel"));
    name->setFont(platform::Font::systemFont(16));
    name->setTextColor(Theme::textBlackColor());
    m_nameLabel = name;
    auto *info = new platform::Label(contentView());
    info->setObjectName(QStringLiteral("infoLabel"));
    info->setFont(platform::Font::systemFont(12));
    info->setTextColor(Theme::textDarkGrayColor());
    m_infoLabel = info;
    auto *call = new platform::Button(contentView());
    call->setObjectName(QStringLiteral("callBtn"));
    call->setImageNamed(QStringLiteral("icon_stadium_detail_call"));
    call->setClickedHandler([this] { clickCallBtn(); });
    m_callBtn = call;
}

QString QVTeamMakeMemberCell::infoText(const QVTeamMemberItem &item)
{
    // Zero boys and zero girls takes the second branch and reads "报名:男0人"; 2 boys and 1 girl gives
    // "报名:男2人 女1人".
    QString counts;
    if (item.numberBoy() >= 1 && item.numberGirl() >= 1)
        counts = QStringLiteral("报名:男%1人 女%2人").arg(item.numberBoy()).arg(item.numberGirl());
    else if (item.numberGirl() < 1)
        counts = QStringLiteral("报名:男%1人").arg(item.numberBoy());
    else
        counts = QStringLiteral("报名:女%1人").arg(item.numberGirl());
    // Both texts go in through one arg call, so a percent mark inside the level name is not taken
    // for a placeholder.
    return item.levelName().isEmpty() ? counts : QStringLiteral("%1 | %2").arg(item.levelName(), counts);
}

void QVTeamMakeMemberCell::configList(const std::shared_ptr<QVTeamMemberItem> &item, bool isLeader)
{
    // This is a weak reference: once the list drops the member, item() gives null and a tap passes
    // null to the handler.
    m_item = item;
    const QString head = item ? item->headUrl() : QString();
    if (head.isEmpty())
        m_avatarView->setImageNamed(QStringLiteral("icon_common_user_avatar"));
    else
        m_avatarView->setImageWithURL(QUrl(head), QStringLiteral("icon_common_user_avatar"));
    // Gender 2 picks the girl mark; any other value, or no item, gives the boy mark. Setting it on
    // both paths clears what a reused row showed before.
    m_sexView->setImageNamed(item && item->gender() == 2 ? QStringLiteral("icon_common_sex_round_girl")
                                                         : QStringLiteral("icon_common_sex_round_boy"));
    m_nameLabel->setText(item ? item->nickname() : QString());
    m_infoLabel->setText(item ? infoText(*item) : QString());
    // A leader may call the members; anyone else only the leader.
    m_callBtn->setHidden(!item || item->isLeader() == isLeader);
}

void QVTeamMakeMemberCell::clickCallBtn()
{
    if (clickCallBtnBlock)
        clickCallBtnBlock(m_item.lock());
}

void QVTeamMakeMemberCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width(), h = contentView()->height();
    m_avatarView->setFrame(15, 14, 40, 40);
    // The mark's right and bottom edges meet the avatar's: 39 + 16 = 55 across and 38 + 16 = 54
    // down.
    m_sexView->setFrame(15 + 40 - 16, 14 + 40 - 16, 16, 16);
    const double textLeft = 15 + 40 + 8;
    m_nameLabel->setFrame(textLeft, 14, std::max(0.0, w - textLeft - 15), 19);
    m_infoLabel->setFrame(textLeft, 14 + 19 + 6, std::max(0.0, w - textLeft - 15), 16);
    m_callBtn->setFrame(w - 8 - 40, (h - 40) / 2, 40, 40);
}
