#pragma once

#include "model/QVMapMenuDataItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

// A subway station row: its name, red and bold when chosen, and a status icon at the right
// (none for "不限").
class QVFilterStationCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit QVFilterStationCell(const QString &reuseIdentifier = QStringLiteral("QVFilterStationCell"),
                                 QWidget *parent = nullptr);

    void configStation(const std::shared_ptr<QVMapSubwayStationItem> &item);

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::ImageView *statusView() const { return m_statusView; }

    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::ImageView> m_statusView;
};
