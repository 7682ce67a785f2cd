/*
 * Declares a list row that accepts several item types through one config method each, so the lists
 * of different filter kinds can share a single cell class.
 */
#pragma once

#include "model/QVMapMenuDataItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

// A row of the filter menu's lists: one line of text with a check mark when chosen.
class QVFilterTitleCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit QVFilterTitleCell(const QString &reuseIdentifier = QStringLiteral("QVFilterTitleCell"),
                               QWidget *parent = nullptr);

    // Call one of these each time the row is handed out; the row keeps no reference to the item,
    // so a later change of its selected flag shows after the next call.
    void configAreaList(const std::shared_ptr<QVMapMenuListItem> &item);
    void configRegion(const std::shared_ptr<QVMapRegionItem> &item);
    void configSubway(const std::shared_ptr<QVMapSubwayItem> &item);
    void configNearby(const std::shared_ptr<QVMapNearbyItem> &item);
    void configSortType(const std::shared_ptr<QVMapMenuSortEntry> &item);
    void configBallType(const std::shared_ptr<QVMapMenuBallEntry> &item);

    platform::ImageView *statusView() const { return m_statusView; }
    platform::Label *titleLabel() const { return m_titleLabel; }

    void layoutSubviews() override;

private:
    // Common end of the config methods; a new item type needs just its text and chosen flag.
    void show(const QString &text, bool chosen);

    QPointer<platform::ImageView> m_statusView;
    QPointer<platform::Label> m_titleLabel;
};
