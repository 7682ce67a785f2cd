#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"

#include <QPointer>
#include <memory>

class QVTeamMemberItem;

// One round avatar of the member strip.
class QVTeamMemberViewCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    explicit QVTeamMemberViewCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    platform::ImageView *avatarView() const { return m_avatarView; }
    double mCornerRadius() const { return m_mCornerRadius; }
    void setMCornerRadius(double r);
    // The member's avatar, or the placeholder avatar (also for the "more" entry).
    void configList(const std::shared_ptr<QVTeamMemberItem> &item);
    void layoutSubviews() override;

private:
    QPointer<platform::ImageView> m_avatarView;
    double m_mCornerRadius = 11;
};
