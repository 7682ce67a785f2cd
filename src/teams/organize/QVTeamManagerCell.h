/*
 * Declares a reusable card cell that keeps the team it shows, so that a tap on the member strip
 * can hand that team to its owner. The owner sets the callback and calls configList for each row.
 * Row height is constant, which lets a list size its rows without building a cell.
 */
#pragma once

#include "model/QVTeamDetailItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "ui/team/QVTeamMemberView.h"

#include <QPointer>
#include <functional>
#include <memory>

// A team the user manages, as a white card: source, sport and venue, status, clock times,
// name, fee, head count, level and the members' avatars; cancelled and ended teams greyed.
class QVTeamManagerCell : public platform::TableViewCell {
    Q_OBJECT
public:
    // The 162-high card plus the gap of 10 below it; the line offsets in layoutSubviews are fixed,
    // so a change there has to be matched here.
    static constexpr double kRowHeight = 172;

    explicit QVTeamManagerCell(const QString &reuseIdentifier = QStringLiteral("QVTeamManagerCell"),
                               QWidget *parent = nullptr);

    void configList(const std::shared_ptr<QVTeamDetailItem> &item);
    std::shared_ptr<QVTeamDetailItem> detailItem() const { return m_detailItem; }
    // May be left empty, in which case a tap does nothing. The team passed can be null, so
    // receivers must check it.
    std::function<void(const std::shared_ptr<QVTeamDetailItem> &)> clickMemberViewBlock;
    void clickMemeberView();

    // The status word and whether the card is greyed, for a status at the current time.
    struct StatusLook {
        QString text;
        bool green = false;
        bool greyed = false;
    };
    // Needs no cell, but its result depends on the current time as well as on the item.
    static StatusLook statusLook(const QVTeamDetailItem &item);
    bool isGreyed() const { return m_greyed; }

    platform::View *cardView() const { return m_cardView; }
    platform::Label *sourceLabel() const { return m_sourceLabel; }
    platform::Label *stadiumNameLabel() const { return m_stadiumNameLabel; }
    platform::Label *statusLabel() const { return m_statusLabel; }
    platform::View *timeContainerView() const { return m_timeContainerView; }
    platform::Label *timeLabel() const { return m_timeLabel; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *priceLabel() const { return m_priceLabel; }
    platform::Label *numLabel() const { return m_numLabel; }
    platform::Label *levelLabel() const { return m_levelLabel; }
    platform::Label *memberLabel() const { return m_memberLabel; }
    QVTeamMemberView *memberView() const { return m_memberView; }

    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    // Shared ownership keeps the team alive for the tap callback even if the list drops it.
    std::shared_ptr<QVTeamDetailItem> m_detailItem;
    // Taken from the last non-null team configured; a null item leaves it unchanged.
    bool m_greyed = false;
    QPointer<platform::View> m_cardView;
    QPointer<platform::Label> m_sourceLabel, m_stadiumNameLabel, m_statusLabel;
    QPointer<platform::View> m_timeContainerView;
    QPointer<platform::Label> m_timeLabel, m_titleLabel, m_priceLabel, m_numLabel, m_levelLabel,
        m_memberLabel;
    QPointer<platform::View> m_lineView;
    QPointer<QVTeamMemberView> m_memberView;
};
