/*
 * A cell bound to one shared rule, with two callbacks for its owner. The owner sets the callbacks
 * and calls configList each time the cell is given a row, since a reused cell still holds the rule
 * and callbacks of its last use.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "teams/organize/QVTeamBuildRefunConfigItem.h"
#include "ui/QVTextField.h"

#include <QPointer>
#include <functional>
#include <memory>

// One refund rule in the editor: "活动前" n "小时(含)以上退出组队，收取" / "报名费" p "%违约费；",
// typed straight into the rule it shows.
class QVTeamBuildRefunConfigCell : public platform::TableViewCell, public QVTextFieldDelegate {
    Q_OBJECT
public:
    // Equals what fittingHeight adds up to, for code that needs the height without a cell.
    static constexpr double kRowHeight = 103;

    explicit QVTeamBuildRefunConfigCell(
        const QString &reuseIdentifier = QStringLiteral("QVTeamBuildRefunConfigCell"),
        QWidget *parent = nullptr);

    void configList(const std::shared_ptr<QVTeamBuildRefunConfigItem> &item);
    std::shared_ptr<QVTeamBuildRefunConfigItem> configItem() const { return m_configItem; }
    QVTextField *hourTextField() const { return m_hourTextField; }
    QVTextField *persentTextField() const { return m_persentTextField; }
    platform::ImageView *lineView() const { return m_lineView; }
    platform::Button *deleteBtn() const { return m_deleteBtn; }

    // Gets the rule bound at the time of the click, which is null if none is bound.
    std::function<void(const std::shared_ptr<QVTeamBuildRefunConfigItem> &)> clickDeleteBtnBlock;
    // Carries no values: by the time it runs, the bound rule already holds the new text.
    std::function<void()> textDidChangedBlock;

    void qv_textFieldTextChange(QVTextField *field) override;
    void clickDeleteBtn();
    // Puts the focus in the hour field, the first of the two.
    void beginFirstResponder();

    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    void commonInit();
    QVTextField *makeField(const QString &name, QWidget *box);
    // Shared with the owner's list, so writing to it changes the owner's data at once.
    std::shared_ptr<QVTeamBuildRefunConfigItem> m_configItem;
    QPointer<QVTextField> m_hourTextField;
    QPointer<QVTextField> m_persentTextField;
    QPointer<platform::ImageView> m_lineView;
    QPointer<platform::Button> m_deleteBtn;
    QPointer<platform::View> m_hourBox, m_persentBox;
    QPointer<platform::Label> m_beforeLabel, m_hourTailLabel, m_feeLabel, m_persentTailLabel;
};
