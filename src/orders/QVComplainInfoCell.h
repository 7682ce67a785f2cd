/*
 * Declares a table cell with no setters for its text: the constructor supplies it, and the table
 * needs just the reuse identifier and fittingHeight.
 */
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

// The fixed notice under the complaint's pictures.
class QVComplainInfoCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVComplainInfoCell");
    explicit QVComplainInfoCell(QWidget *parent = nullptr);
    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_label;
};
