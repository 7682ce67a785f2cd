#pragma once

#include "platform/ui/TableViewCell.h"
#include "ui/team/TeamCardParts.h"

#include <QPointer>
#include <functional>
#include <memory>

class QVTeamDetailItem;

// One open team as a white card: sport and venue with the distance, the time badge and
// the name, fee, sign-ups, leader, members, level rule, "详情" and "立即加入". It shows the
// same for every state of the team; what a button does is the host's.
class QVTeamMakeListCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVTeamMakeListCell");
    // The card and the 10 below it.
    static constexpr double kHeight = 229;

    explicit QVTeamMakeListCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);

    void configList(const std::shared_ptr<QVTeamDetailItem> &item);
    std::shared_ptr<QVTeamDetailItem> item() const { return m_item; }

    std::function<void(const std::shared_ptr<QVTeamDetailItem> &)> clickDetailBtnBlock;
    std::function<void(const std::shared_ptr<QVTeamDetailItem> &)> clickJoinBtnBlock;

    platform::View *cardView() const { return m_cardView; }
    platform::Label *stadiumNameLabel() const { return m_stadiumNameLabel; }
    platform::Label *distanceLabel() const { return m_distanceLabel; }
    platform::Label *timeLabel() const { return m_team.timeLabel; }
    platform::Label *titleLabel() const { return m_team.titleLabel; }
    platform::Label *priceLabel() const { return m_team.priceLabel; }
    platform::Label *numLabel() const { return m_team.numLabel; }
    platform::Label *managerLabel() const { return m_team.managerLabel; }
    QVTeamManagerView *infoView() const { return m_team.infoView; }
    platform::Label *memberLabel() const { return m_team.memberLabel; }
    QVTeamMemberView *memberView() const { return m_team.memberView; }
    platform::Label *levelLabel() const { return m_team.levelLabel; }
    platform::Button *detailBtn() const { return m_team.detailBtn; }
    QVGradientButton *joinBtn() const { return m_team.joinBtn; }

    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    void commonInit();

    std::shared_ptr<QVTeamDetailItem> m_item;
    QPointer<platform::View> m_cardView, m_lineView;
    QPointer<platform::Label> m_stadiumNameLabel, m_distanceLabel;
    TeamCardParts m_team;
};
