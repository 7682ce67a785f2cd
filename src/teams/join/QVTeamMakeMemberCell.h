#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <functional>
#include <memory>

class QVTeamMemberItem;

// One member of a team: avatar with the sex mark, nickname, level and signed-up counts,
// and a call button where the viewer may ask to call.
class QVTeamMakeMemberCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit QVTeamMakeMemberCell(const QString &reuseIdentifier = QStringLiteral("QVTeamMakeMemberCell"),
                                  QWidget *parent = nullptr);

    void configList(const std::shared_ptr<QVTeamMemberItem> &item, bool isLeader);
    void clickCallBtn();
    std::shared_ptr<QVTeamMemberItem> item() const { return m_item.lock(); }
    std::function<void(const std::shared_ptr<QVTeamMemberItem> &)> clickCallBtnBlock;

    // "初级 | 报名:男2人 女1人" and the like.
    static QString infoText(const QVTeamMemberItem &item);

    platform::ImageView *avatarView() const { return m_avatarView; }
    platform::ImageView *sexView() const { return m_sexView; }
    platform::Label *nameLabel() const { return m_nameLabel; }
    platform::Label *infoLabel() const { return m_infoLabel; }
    platform::Button *callBtn() const { return m_callBtn; }

    static constexpr double kRowHeight = 68;
    void layoutSubviews() override;

private:
    std::weak_ptr<QVTeamMemberItem> m_item;
    QPointer<platform::ImageView> m_avatarView;
    QPointer<platform::ImageView> m_sexView;
    QPointer<platform::Label> m_nameLabel;
    QPointer<platform::Label> m_infoLabel;
    QPointer<platform::Button> m_callBtn;
};
