/*
 * Declares a page that is its own table's data source and delegate. Its state arrives in steps:
 * the id is set by the caller, the team and stadium come with the reply, and the views are created
 * after that. Until the first successful load the items and view pointers are null and the row
 * list is empty, so callers of the accessors must allow for that.
 */
#pragma once

#include "core/link/RequestScope.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "teams/organize/QVTeamDetailHeadView.h"
#include "ui/QVGradientButton.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class QVTeamDetailItem;
class QVMapStadiumItem;

// "活动详情": a team the user manages, loaded by its id: a header with the state badge and
// the name, eight fact rows and the fee income, and "取消组队" / "编辑" where the team's state,
// source and head count allow them.
class QVTeamDetailController : public platform::ViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kDetailMethod = QStringLiteral("vm.member.team.myDetail");
    static inline const QString kExitMethod = QStringLiteral("vm.member.team.exitJoin");

    explicit QVTeamDetailController(QObject *parent = nullptr);

    QString teamId() const { return m_teamId; }
    // Only stores the id; it does not load again, so a change after viewDidLoad needs a call to
    // reqForDetailInfo.
    void setTeamId(const QString &v) { m_teamId = v; }
    std::shared_ptr<QVTeamDetailItem> detailItem() const { return m_detailItem; }
    std::shared_ptr<QVMapStadiumItem> stadiumItem() const { return m_stadiumItem; }
    QList<QStringList> dataList() const { return m_dataList; }
    platform::TableView *listTableView() const { return m_listTableView; }
    QVTeamDetailHeadView *tableHeadView() const { return m_tableHeadView; }
    QVGradientButton *cancelBtn() const { return m_cancelBtn; }
    QVGradientButton *editBtn() const { return m_editBtn; }

    // Which buttons a team shows: {cancel, edit}.
    struct Buttons {
        // Both default to false, so an empty Buttons{} means that neither is shown.
        bool cancel = false;
        bool edit = false;
    };
    // Depends on nothing but the team passed in, so it can be called without a page.
    static Buttons buttonsFor(const QVTeamDetailItem &team);

    void viewDidLoad() override;
    void reqForDetailInfo();
    // Creates new buttons and a new table on each call, so it is called only while there is no
    // table.
    void createUI();
    // Needs a non-null team and the views from createUI.
    void configListInfo();
    void clickCancelBtn();
    void clickEditBtn();

    std::optional<int> numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRow(platform::TableView *tableView,
                                       const platform::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *tableView, int section) override;
    std::optional<double> heightForFooterInSection(platform::TableView *tableView, int section) override;
    QWidget *viewForFooterInSection(platform::TableView *tableView, int section) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

private:
    // Returns early while there is no table; otherwise it reads the buttons' hidden state.
    void layoutBottom();
    QString m_teamId;
    std::shared_ptr<QVTeamDetailItem> m_detailItem;
    std::shared_ptr<QVMapStadiumItem> m_stadiumItem;
    QList<QStringList> m_dataList;
    // Also serves as the mark that the views exist. QPointer turns null by itself when Qt deletes
    // the widget.
    QPointer<platform::TableView> m_listTableView;
    QPointer<QVTeamDetailHeadView> m_tableHeadView;
    QPointer<QVGradientButton> m_cancelBtn;
    QPointer<QVGradientButton> m_editBtn;
    // Declared last and therefore destroyed first, before the items and pointers that the load
    // callback writes to.
    RequestScope m_requests;
};
