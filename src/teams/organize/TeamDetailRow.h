#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

// A row of the organiser's team detail: a grey 15-point title and the fact it names, as
// many lines as the fact needs.
class TeamDetailRow : public platform::TableViewCell {
    Q_OBJECT
public:
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *infoLabel() const { return m_infoLabel; }

protected:
    TeamDetailRow(const QString &title, const QString &reuseIdentifier, QWidget *parent);

    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_infoLabel;
};
