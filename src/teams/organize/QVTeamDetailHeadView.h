#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <memory>

class QVTeamDetailItem;

// The header of the organiser's team detail: a badge "source-state" over the team's name;
// as high as the name needs at the table's width.
class QVTeamDetailHeadView : public platform::View {
    Q_OBJECT
public:
    explicit QVTeamDetailHeadView(QWidget *parent = nullptr);

    void reloadHeadView(const std::shared_ptr<QVTeamDetailItem> &item);
    // The badge text and picture for a team at the current time.
    static QString badgeText(const QVTeamDetailItem &item);
    static QString badgeImage(const QVTeamDetailItem &item);

    platform::ImageView *siteContainerView() const { return m_siteContainerView; }
    platform::Label *siteLabel() const { return m_siteLabel; }
    platform::Label *titleLabel() const { return m_titleLabel; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    void layoutSubviews() override;

private:
    void commonInit();
    QPointer<platform::ImageView> m_siteContainerView;
    QPointer<platform::Label> m_siteLabel;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::View> m_lineView;
};
