/*
 * Declares a reusable table row for one team, which keeps the team and its card parts together.
 * Its owner sets the two callbacks and calls configList() for each team shown; the accessors pass
 * on the widgets held in m_team.
 */
#pragma once

#include "platform/ui/TableViewCell.h"
#include "ui/team/TeamCardParts.h"

#include <QPointer>
#include <functional>
#include <memory>

class QVTeamDetailItem;

// One open team under the venue card: time, name, fee, head count, leader, members,
// level rule, "详情" and "立即加入". 182 high.
class QVHomePageStadiumTeamCell : public platform::TableViewCell {
    Q_OBJECT
public:
    // Includes the 10 that layoutSubviews() leaves free under the card, so the card itself is 172
    // high.
    static constexpr double kHeight = 182;
    static inline const QString kReuseIdentifier = QStringLiteral("QVHomePageStadiumTeamCell");

    explicit QVHomePageStadiumTeamCell(const QString &reuseIdentifier = kReuseIdentifier,
                                       QWidget *parent = nullptr);

    void configList(const std::shared_ptr<QVTeamDetailItem> &item);
    std::shared_ptr<QVTeamDetailItem> item() const { return m_item; }

    // The owner sets these two after construction; both take the team, so one handler can serve
    // many rows.
    std::function<void(const std::shared_ptr<QVTeamDetailItem> &)> clickDetailBtnBlock;
    std::function<void(const std::shared_ptr<QVTeamDetailItem> &)> clickJoinBtnBlock;

    platform::Label *timeLabel() const { return m_team.timeLabel; }
    platform::Label *titleLabel() const { return m_team.titleLabel; }
    platform::Label *priceLabel() const { return m_team.priceLabel; }
    platform::Label *numLabel() const { return m_team.numLabel; }
    platform::Label *levelLabel() const { return m_team.levelLabel; }
    QVTeamManagerView *infoView() const { return m_team.infoView; }
    QVTeamMemberView *memberView() const { return m_team.memberView; }
    platform::Button *detailBtn() const { return m_team.detailBtn; }
    QVGradientButton *joinBtn() const { return m_team.joinBtn; }

    void layoutSubviews() override;

private:
    void commonInit();

    // Shared with the caller, which keeps the team alive while the row holds it; null until
    // configList() has been given one.
    std::shared_ptr<QVTeamDetailItem> m_item;
    QPointer<platform::View> m_cardView;
    TeamCardParts m_team;
};
