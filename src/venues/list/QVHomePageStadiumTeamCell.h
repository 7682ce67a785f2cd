#pragma once

#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <functional>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/QVGradientButton.h"
#include "ui/team/QVTeamManagerView.h"
#include "ui/team/QVTeamMemberView.h"
class QVTeamDetailItem;

// One open team under the venue card: time, name, fee, head count, leader, members,
// level rule, "详情" and "立即加入". 182 high.
class QVHomePageStadiumTeamCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 182;
    static inline const QString kReuseIdentifier = QStringLiteral("QVHomePageStadiumTeamCell");

    explicit QVHomePageStadiumTeamCell(const QString &reuseIdentifier = kReuseIdentifier,
                                       QWidget *parent = nullptr);

    void configList(const std::shared_ptr<QVTeamDetailItem> &item);
    std::shared_ptr<QVTeamDetailItem> item() const { return m_item; }

    std::function<void(const std::shared_ptr<QVTeamDetailItem> &)> clickDetailBtnBlock;
    std::function<void(const std::shared_ptr<QVTeamDetailItem> &)> clickJoinBtnBlock;

    platform::Label *timeLabel() const { return m_timeLabel; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *priceLabel() const { return m_priceLabel; }
    platform::Label *numLabel() const { return m_numLabel; }
    platform::Label *levelLabel() const { return m_levelLabel; }
    QVTeamManagerView *infoView() const { return m_infoView; }
    QVTeamMemberView *memberView() const { return m_memberView; }
    platform::Button *detailBtn() const { return m_detailBtn; }
    QVGradientButton *joinBtn() const { return m_joinBtn; }

    void layoutSubviews() override;

private:
    void commonInit();

    std::shared_ptr<QVTeamDetailItem> m_item;
    QPointer<platform::View> m_cardView, m_timeBadge;
    QPointer<platform::Label> m_timeLabel, m_titleLabel, m_priceLabel, m_numLabel, m_managerLabel,
        m_memberLabel, m_levelLabel;
    QPointer<QVTeamManagerView> m_infoView;
    QPointer<QVTeamMemberView> m_memberView;
    QPointer<platform::Button> m_detailBtn;
    QPointer<QVGradientButton> m_joinBtn;
};
