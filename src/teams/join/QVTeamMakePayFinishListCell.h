/*
 * Declares a card that keeps no order or venue: configList copies what it needs into the subviews,
 * and the flag for the badge is the one value held back for later layouts.
 */
#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <memory>

// Forward declarations are enough because this header just passes these types by shared pointer.
class QVTeamOrderListItem;
class QVMapStadiumItem;
#include "ui/team/QVTeamManagerView.h"

// The join-finished card: court badge, time with the supplies tag, sport and venue, the
// leader chip and the head count, on a white rounded card.
class QVTeamMakePayFinishListCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit QVTeamMakePayFinishListCell(
        const QString &reuseIdentifier = QStringLiteral("QVTeamMakePayFinishListCell"),
        QWidget *parent = nullptr);

    // Either argument may be null. A changed order is not noticed by itself, so this has to be
    // called again to show it.
    void configList(const std::shared_ptr<QVTeamOrderListItem> &orderItem,
                    const std::shared_ptr<QVMapStadiumItem> &stadiumItem);
    // 171 with the court badge, 136 without.
    static double heightForOrder(const std::shared_ptr<QVTeamOrderListItem> &orderItem);

    platform::View *cardView() const { return m_cardView; }
    platform::ImageView *siteContainerView() const { return m_siteContainerView; }
    platform::Label *siteLabel() const { return m_siteLabel; }
    platform::Label *dateLabel() const { return m_dateLabel; }
    platform::View *freeTagContainerView() const { return m_freeTagContainerView; }
    platform::Label *freeTagLabel() const { return m_freeTagLabel; }
    platform::Label *addressLabel() const { return m_addressLabel; }
    platform::Label *leaderLabel() const { return m_leaderLabel; }
    QVTeamManagerView *infoView() const { return m_infoView; }
    platform::Label *countLabel() const { return m_countLabel; }

    void layoutSubviews() override;

private:
    // Set by configList and read by layoutSubviews; when false, the date line moves up into the
    // badge's place, from 49 to 14.
    bool m_hasSite = false;
    // The views belong to their parents in the view tree; these guarded pointers become null if a
    // view is destroyed.
    QPointer<platform::View> m_cardView;
    QPointer<platform::ImageView> m_siteContainerView;
    QPointer<platform::Label> m_siteLabel;
    QPointer<platform::Label> m_dateLabel;
    QPointer<platform::View> m_freeTagContainerView;
    QPointer<platform::Label> m_freeTagLabel;
    QPointer<platform::Label> m_addressLabel;
    QPointer<platform::Label> m_leaderLabel;
    QPointer<QVTeamManagerView> m_infoView;
    QPointer<platform::Label> m_countLabel;
};
