#pragma once

#include "teams/organize/TeamDetailRow.h"

#include <QPointer>
#include <memory>

class QVTeamDetailItem;
class QVMapStadiumItem;

// A one-fact row of the organiser's team detail: fee (0), time (1), place (2), level (4),
// refund rule (5) or sign-up deadline (6), a title on the left and the fact beside it.
class QVTeamDetailCell : public TeamDetailRow {
    Q_OBJECT
public:
    explicit QVTeamDetailCell(const QString &reuseIdentifier = QStringLiteral("QVTeamDetailCell"),
                              QWidget *parent = nullptr);

    void configList(const std::shared_ptr<QVTeamDetailItem> &item,
                    const std::shared_ptr<QVMapStadiumItem> &stadiumItem, uint cellType);

    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    double infoWidth(double width) const;
};
