#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"
#include "teams/organize/TeamBuildRow.h"

#include <QPointer>

// A picked value of the team form (start, duration, venue, sport, level, deadline, refund):
// title, value or prompt, arrow. The value turns light grey on the rows the form ignores.
class QVTeamBuildInfoCell : public TeamBuildRow {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVTeamBuildInfoCell");
    explicit QVTeamBuildInfoCell(QWidget *parent = nullptr);

    platform::Label *contentLabel() const { return m_contentLabel; }
    double contentLeft() const { return m_contentLeft; }

    // Kinds 0, 1, 2, 4, 6, 9, 11; any other kind changes nothing.
    void configCell(uint kind, const QString &content, bool isEditTeam, bool canChangeRefund,
                    uint teamBuildType);

    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_contentLabel;
    platform::ImageView *m_arrow = nullptr;
    double m_contentLeft = 60;
};
