/*
 * Shows a team order as a card that its owner fills through configList and measures through
 * fittingHeight. The cell opens no page itself: taps go to the two callbacks, and what they lead
 * to is the owner's choice.
 */
#pragma once

#include "model/QVTeamOrderListItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "ui/team/QVTeamManagerView.h"
#include "ui/team/QVTeamMemberView.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

// The team card of a team order's detail: name, what the user paid for whom, time,
// place, leader, head count with the member strip, level and description.
class QVTeamOrderDetailInfoCell : public platform::TableViewCell {
    Q_OBJECT
public:
    // Serves both for registering and for dequeuing, and the constructor hands it to the base
    // class.
    static inline const QString kReuseIdentifier = QStringLiteral("QVTeamOrderDetailInfoCell");

    explicit QVTeamOrderDetailInfoCell(QWidget *parent = nullptr);

    // Accepts null, which shows an empty card. The order is not kept, so a changed order needs
    // another call.
    void configList(const std::shared_ptr<QVTeamOrderListItem> &item);
    void tapMemberView();
    // "¥" and the amount as short as it reads: 30, 12.5, 12.35.
    static QString priceText(const QString &payAmount);

    // Set by the owner when it fills the cell; a tap does nothing while the callback is empty.
    std::function<void()> clickMemberViewBlock;
    std::function<void()> clickLeaderViewBlock;

    platform::Label *nameLabel() const { return m_nameLabel; }
    platform::Label *priceInfoLabel() const { return m_priceInfoLabel; }
    platform::View *freeTagContainerView() const { return m_freeTagContainerView; }
    platform::Label *freeTagLabel() const { return m_freeTagLabel; }
    platform::Label *dateLabel() const { return m_dateLabel; }
    platform::Label *addressLabel() const { return m_addressLabel; }
    QVTeamManagerView *infoView() const { return m_infoView; }
    platform::Label *numberLabel() const { return m_numberLabel; }
    QVTeamMemberView *memberView() const { return m_memberView; }
    platform::Label *levelLabel() const { return m_levelLabel; }
    platform::Label *descInfoLabel() const { return m_descInfoLabel; }

    // Depends on the texts now in the labels, so configList has to run before it for the same
    // order.
    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    // Places every row for a width; answers the height the card needs.
    double place(double width, bool apply);
    // The widgets belong to their Qt parents; a QPointer only watches its widget and turns null
    // when that is destroyed.
    QPointer<platform::Label> m_nameLabel;
    QPointer<platform::Label> m_priceInfoLabel;
    QPointer<platform::View> m_freeTagContainerView;
    QPointer<platform::Label> m_freeTagLabel;
    QPointer<platform::Label> m_dateLabel;
    QPointer<platform::Label> m_addressLabel;
    QPointer<platform::Label> m_leaderTitleLabel;
    QPointer<QVTeamManagerView> m_infoView;
    QPointer<platform::Label> m_numberLabel;
    QPointer<platform::ImageView> m_indicatorView;
    QPointer<QVTeamMemberView> m_memberView;
    QPointer<platform::Label> m_levelLabel;
    QPointer<platform::Label> m_descTitleLabel;
    QPointer<platform::Label> m_descInfoLabel;
    // Separators from top to bottom, in the order place takes them.
    QList<QPointer<platform::View>> m_lines;
};
