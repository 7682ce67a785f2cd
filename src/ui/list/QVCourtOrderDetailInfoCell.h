/*
 * Declares a card that grows with its text: what configList writes decides the height that
 * fittingHeight returns.
 */
#pragma once

#include "model/QVCourtOrderListItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <memory>

// The order information card: number, creation time and amount.
class QVCourtOrderDetailInfoCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVCourtOrderDetailInfoCell");

    explicit QVCourtOrderDetailInfoCell(QWidget *parent = nullptr);
    void configList(const std::shared_ptr<QVCourtOrderListItem> &item);

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *infoLabel() const { return m_infoLabel; }
    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    double infoHeight(double width) const;

    // QPointer turns null when its label is destroyed; the labels belong to the content view, not
    // to these members.
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_infoLabel;
};
