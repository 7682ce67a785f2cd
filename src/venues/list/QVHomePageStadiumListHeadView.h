/*
 * Shows one venue at a time and hands it back through callbacks when the user acts on the card.
 * reloadHeadView() takes the venue, and m_stadiumItem is the one copy of the pointer that both
 * stadiumItem() and the tag row's tagStadium() read, so card and tags answer for the same venue.
 */
#pragma once

#include "platform/ui/View.h"
#include "ui/TextFlowLayoutView.h"
#include "ui/list/StadiumServiceTags.h"

#include <QPointer>
#include <functional>
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/QVGradientButton.h"
class QVMapStadiumItem;

// The selected venue's card over the map: picture, name, hours and area, distance,
// facility tags, price and "约场地". 121 high, whatever its tags.
class QVHomePageStadiumListHeadView : public platform::View, public StadiumServiceTags {
    Q_OBJECT
public:
    static constexpr double kHeight = 121;

    explicit QVHomePageStadiumListHeadView(QWidget *parent = nullptr);

    void reloadHeadView(const std::shared_ptr<QVMapStadiumItem> &item, const QString &ballTypeKey);

    // Both callbacks start empty and take the venue as their argument, so the owner need not keep
    // track of which one is shown.
    std::function<void(const std::shared_ptr<QVMapStadiumItem> &)> clickStadiumInfoView;
    std::function<void(const std::shared_ptr<QVMapStadiumItem> &)> clickReserveCourtBtn;

    std::shared_ptr<QVMapStadiumItem> stadiumItem() const { return m_stadiumItem; }
    platform::ImageView *iconView() const { return m_iconView; }
    platform::Label *nameLabel() const { return m_nameLabel; }
    platform::Label *infoLabel() const { return m_infoLabel; }
    platform::Label *distanceLabel() const { return m_distanceLabel; }
    platform::Label *priceLabel() const { return m_priceLabel; }
    TextFlowLayoutView *tagView() const { return m_tagView; }
    QVGradientButton *teamMakeBtn() const { return m_teamMakeBtn; }

    // Tag row answers.

    void layoutSubviews() override;

protected:
    // StadiumServiceTags asks for its venue through this override; the pointer can be null while
    // no venue has been set.
    std::shared_ptr<QVMapStadiumItem> tagStadium() const override { return m_stadiumItem; }

private:
    void commonInit();
    void clickStadiumHeadView();
    void clickTeamBtn();

    std::shared_ptr<QVMapStadiumItem> m_stadiumItem;
    // Guarded pointers: they read null once Qt has deleted the widget, so the accessors above can
    // return null.
    QPointer<platform::ImageView> m_iconView;
    QPointer<platform::Label> m_nameLabel, m_infoLabel, m_distanceLabel, m_priceLabel;
    QPointer<TextFlowLayoutView> m_tagView;
    QPointer<QVGradientButton> m_teamMakeBtn;
};
