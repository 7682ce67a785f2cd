/*
 * A table cell that configList fills and layoutSubviews places; the order is read once and not
 * kept, so a changed order needs another configList call.
 */
#pragma once

#include "model/QVCourtOrderListItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

#include <QPointer>
#include <memory>

// The booked court a team is launched from: time, venue with sport and courts, court fee.
class QVTeamBuildOrderInfoCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVTeamBuildOrderInfoCell");
    explicit QVTeamBuildOrderInfoCell(QWidget *parent = nullptr);

    platform::Label *dateLabel() const { return m_dateLabel; }
    platform::Label *addressLabel() const { return m_addressLabel; }
    platform::Label *priceLabel() const { return m_priceLabel; }

    void configList(const std::shared_ptr<QVCourtOrderListItem> &order);

    // The width is ignored, since the three lines don't grow with their text.
    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    // The labels are children of the content view and die with it; these guarded pointers then
    // turn null.
    QPointer<platform::Label> m_dateLabel;
    QPointer<platform::Label> m_addressLabel;
    QPointer<platform::Label> m_priceLabel;
};
