/*
 * Declares a row whose height follows the remark's length, so it is measured after configList and
 * again when the width or the remark changes.
 */
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <memory>

class QVTeamDetailItem;

// "组队队费收入": the organiser's fee income with the server's settlement note, orange once
// settled (state 2).
class QVTeamDetailPriceCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit QVTeamDetailPriceCell(const QString &reuseIdentifier = QStringLiteral("QVTeamDetailPriceCell"),
                                   QWidget *parent = nullptr);

    void configList(const std::shared_ptr<QVTeamDetailItem> &item);
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *infoLabel() const { return m_infoLabel; }
    platform::Label *priceLabel() const { return m_priceLabel; }

    // Takes the full row width and subtracts the side margins itself, so callers must not deduct
    // them first.
    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_infoLabel;
    QPointer<platform::Label> m_priceLabel;
};
