#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <memory>

class QVTeamDetailItem;

// The "活动描述：" row: the activity's description under its title, as many lines as it needs.
class QVTeamDetailTextCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit QVTeamDetailTextCell(const QString &reuseIdentifier = QStringLiteral("QVTeamDetailTextCell"),
                                  QWidget *parent = nullptr);

    void configList(const std::shared_ptr<QVTeamDetailItem> &item);
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *infoLabel() const { return m_infoLabel; }

    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_infoLabel;
};
