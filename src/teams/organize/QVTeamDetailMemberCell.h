/*
 * Declares a table row that is configured from a shared team item and lays out its own children.
 * configList supplies the content and requests a layout, which layoutSubviews carries out.
 */
#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "ui/team/QVTeamMemberView.h"

#include <QPointer>
#include <memory>

class QVTeamDetailItem;

// The "人数：" row: places taken of the limit and every member's avatar; the page opens
// the member list on a tap.
class QVTeamDetailMemberCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit QVTeamDetailMemberCell(const QString &reuseIdentifier = QStringLiteral("QVTeamDetailMemberCell"),
                                    QWidget *parent = nullptr);

    void configList(const std::shared_ptr<QVTeamDetailItem> &item);
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *infoLabel() const { return m_infoLabel; }
    QVTeamMemberView *memberView() const { return m_memberView; }
    platform::ImageView *indicatorView() const { return m_indicatorView; }

    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    // The widgets are created with the content view as parent; these are only guarded references,
    // which turn null if a widget is destroyed first.
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_infoLabel;
    QPointer<QVTeamMemberView> m_memberView;
    QPointer<platform::ImageView> m_indicatorView;
};
