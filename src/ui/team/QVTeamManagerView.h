#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <functional>
#include <memory>

class QVTeamMemberItem;

// The leader chip: a small round avatar and the leader's name, optionally with the phone
// in brackets; a tap on the name (behind the login gate) may lead to a call.
class QVTeamManagerView : public platform::View {
    Q_OBJECT
public:
    explicit QVTeamManagerView(QWidget *parent = nullptr);

    // Plain chip; the phone tap is on. No member: no avatar and "无".
    void configInfo(const std::shared_ptr<QVTeamMemberItem> &item);
    // Chip with the phone in brackets, in the normal or the grey look; a grey chip ignores
    // taps once the gate has passed.
    void configInfo(const std::shared_ptr<QVTeamMemberItem> &item, bool enablePhone, bool isDark);

    std::function<void(const QString &phone)> clickPhoneBlock;

    platform::ImageView *avatarView() const { return m_avatarView; }
    platform::Label *nameLabel() const { return m_nameLabel; }
    std::shared_ptr<QVTeamMemberItem> memberItem() const { return m_memberItem; }
    bool enablePhoneGes() const { return m_enablePhoneGes; }
    // The name label's tap.
    void clickName();

    void layoutSubviews() override;

private:
    void showMember(const std::shared_ptr<QVTeamMemberItem> &item);
    QPointer<platform::ImageView> m_avatarView;
    QPointer<platform::Label> m_nameLabel;
    std::shared_ptr<QVTeamMemberItem> m_memberItem;
    bool m_enablePhoneGes = false;
    double m_avatarWidth = 22;
};
