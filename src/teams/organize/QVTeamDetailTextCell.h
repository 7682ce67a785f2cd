#pragma once

#include "teams/organize/TeamDetailRow.h"

#include <memory>

class QVTeamDetailItem;

// The "活动描述：" row: the activity's description under its title, as many lines as it needs.
class QVTeamDetailTextCell : public TeamDetailRow {
    Q_OBJECT
public:
    explicit QVTeamDetailTextCell(const QString &reuseIdentifier = QStringLiteral("QVTeamDetailTextCell"),
                                  QWidget *parent = nullptr);

    void configList(const std::shared_ptr<QVTeamDetailItem> &item);

    double fittingHeight(double width) override;
    void layoutSubviews() override;
};
