#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <memory>

class QVPayTypeItem;

// One payment kind as a table row: its icon, its name and the radio mark. The row only
// shows; the page owning the list decides which kind is selected and reloads.
class QVTeamMakeJoinPayCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit QVTeamMakeJoinPayCell(const QString &reuseIdentifier = QStringLiteral("QVTeamMakeJoinPayCell"),
                                   QWidget *parent = nullptr);

    void configList(const std::shared_ptr<QVPayTypeItem> &item);

    platform::ImageView *typeIconView() const { return m_typeIconView; }
    platform::Label *nameLabel() const { return m_nameLabel; }
    platform::ImageView *statusView() const { return m_statusView; }

    // Icon 15 from the top and bottom: the row's own height.
    static constexpr double kRowHeight = 50;
    void layoutSubviews() override;

private:
    QPointer<platform::ImageView> m_typeIconView;
    QPointer<platform::Label> m_nameLabel;
    QPointer<platform::ImageView> m_statusView;
};
