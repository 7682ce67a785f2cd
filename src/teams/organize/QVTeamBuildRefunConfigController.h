/*
 * Declares the sheet's controller, which is also the data source and delegate of its own table.
 * The caller sets the choice, the rules and the commit block before the view loads, because
 * configData reads the first two just once, from viewDidLoad. From then on m_dataList is the
 * working state, and the row count, list height and confirm button are derived from it.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "teams/organize/QVTeamBuildRefunConfigItem.h"
#include "ui/QVGradientButton.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

// The refund-rule sheet over the team form: "报名后不可退" / "报名后可退" and, for the latter,
// the rules. It edits copies of the rules handed in, so "取消" leaves the form's own as they
// were; "确认" hands the copies back once the sheet is gone.
class QVTeamBuildRefunConfigController : public platform::ViewController,
                                         public platform::TableViewDataSource,
                                         public platform::TableViewDelegate {
    Q_OBJECT
public:
    using RulePtr = std::shared_ptr<QVTeamBuildRefunConfigItem>;
    using Rules = QVRefunConfigList;
    // The cell has a constant of the same value; both must match the cell's layout, or the list
    // height would no longer fit whole rows.
    static constexpr double kRowHeight = 103;

    explicit QVTeamBuildRefunConfigController(QObject *parent = nullptr);

    bool enableRefund() const { return m_enableRefund; }
    // Only stores the flag. Once the view is loaded the marks and the list don't follow it;
    // showChoice is what updates them. The same member tracks the user's clicks, so enableRefund
    // returns the latest choice even after a cancel.
    void setEnableRefund(bool v) { m_enableRefund = v; }
    Rules preConfigList() const { return m_preConfigList; }
    void setPreConfigList(const Rules &v) { m_preConfigList = v; }
    using CommitConfigBlock = std::function<void(bool enable, const Rules &rules)>;
    // Called after the dismissal and only on confirm, with the choice and the full rule list,
    // which is passed even when refunds are off.
    CommitConfigBlock commitConfigBlock;
    void setCommitConfigBlock(CommitConfigBlock block) { commitConfigBlock = std::move(block); }

    // The working copies, not the rules passed in; empty until the view has loaded.
    const Rules &dataList() const { return m_dataList; }
    platform::ImageView *disableStatusView() const { return m_disableStatusView; }
    platform::ImageView *enableStatusView() const { return m_enableStatusView; }
    platform::TableView *listTableView() const { return m_listTableView; }
    QVGradientButton *commitBtn() const { return m_commitBtn; }
    platform::Button *addBtn() const { return m_addBtn; }
    platform::View *panelView() const { return m_panel; }

    // Always a sheet over the presenter, whatever the presenter asks for.
    platform::ModalPresentationStyle modalPresentationStyle() const override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void createUI();
    void configData();
    void clickDisableRefundBtn();
    void clickEnableRefundBtn();
    void clickAddBtn();
    void addNewConfig();
    // Takes the rule object itself, as held in dataList; an equal copy is not found.
    void deleteConfig(const RulePtr &rule);
    void updateListHeight();
    // Has to run after each change to the choice, the list or a rule's text, since the button
    // state is not computed elsewhere.
    void configCommitStatus();
    void clickCancelBtn();
    void clickApplyBtn();

    // The list height and scrolling for this many rules.
    static double listHeightFor(size_t rules);

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRow(platform::TableView *tableView,
                                       const platform::IndexPath &indexPath) override;

private:
    void showChoice(bool enable);
    void focusLastRule();
    void endEditing();
    void layoutPanel();
    bool m_enableRefund = false;
    // The caller's rules, read but not changed here; m_dataList gets its own copies.
    Rules m_preConfigList;
    Rules m_dataList;
    // Two rows of 103, the same as listHeightFor gives for up to two rules, so a layout before the
    // first update already has a usable height.
    double m_listHeight = 206;
    // Set by the first confirm and kept, which makes later confirms do nothing.
    bool m_committed = false;
    QPointer<platform::View> m_panel;
    QPointer<platform::ImageView> m_disableStatusView;
    QPointer<platform::ImageView> m_enableStatusView;
    QPointer<platform::Button> m_disableBtn, m_enableBtn, m_cancelBtn;
    QPointer<platform::View> m_choiceLine;
    // Turns null when the table is destroyed, which focusLastRule checks before using it.
    QPointer<platform::TableView> m_listTableView;
    QPointer<QVGradientButton> m_commitBtn;
    QPointer<platform::Button> m_addBtn;
};
