/*
 * Declares one table row that serves both lists of the place picker. The caller picks the list by
 * the configList() overload it calls, and passes the selection in each time because the row does
 * not keep it.
 */
#pragma once

#include "platform/ui/TableViewCell.h"
#include "sdk/PlaceSearch.h"

#include <QPointer>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// A row of the place picker: a nearby place or a keyword tip, with the selected mark.
class QVLocationSearchCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVLocationSearchCell");
    explicit QVLocationSearchCell(const QString &reuseIdentifier = kReuseIdentifier,
                                  QWidget *parent = nullptr);

    void configList(const PlacePOI &poi, bool isSelected);
    void configList(const PlaceTip &tip, const QString &searchKey, bool isSelected);

    platform::Label *nameLabel() const { return m_nameLabel; }
    platform::Label *subNameLabel() const { return m_subNameLabel; }
    platform::ImageView *statusView() const { return m_statusView; }
    double labelRightInset() const { return m_rightInset; }

    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_nameLabel, m_subNameLabel;
    QPointer<platform::ImageView> m_statusView;
    // Space kept free to the right of both labels; the tip overload of configList() lowers it to
    // 16.
    double m_rightInset = 60;
};
