#pragma once

#include "core/link/RequestScope.h"
#include "model/QVCourtOrderListItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "ui/QVGradientButton.h"

#include <QPointer>
#include <memory>
#include <vector>

// The outcome of a court payment: the server's state on a green band and one card per
// order it produced, each leading to its detail, a new team or a transfer.
class QVCourtPayFinishController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit QVCourtPayFinishController(QObject *parent = nullptr);

    QString payId() const { return m_payId; }
    void setPayId(const QString &v) { m_payId = v; }
    std::vector<std::shared_ptr<QVCourtOrderListItem>> dataList() const { return m_dataList; }
    qint32 payState() const { return m_payState; }
    QString payResultTitle() const { return m_payResultTitle; }
    platform::Label *remindLabel() const { return m_remindLabel; }
    QVGradientButton *payBtn() const { return m_payBtn; }
    platform::TableView *listTableView() const { return m_listTableView; }
    // The result icon shown ("icon_commom_status_finish" when paid).
    QString resultIconName() const { return m_resultIconName; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    int preferredStatusBarStyle() const override { return 1; } // light content

    void reqForDetail();
    void createUI();
    void clickPayBtn();
    void navGoBack();

    // Table.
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
    void configBar(bool green);
    void layoutPage();
    void buildTeamFrom(const std::shared_ptr<QVCourtOrderListItem> &order);
    void transfer(const std::shared_ptr<QVCourtOrderListItem> &order);

    QString m_payId;
    std::vector<std::shared_ptr<QVCourtOrderListItem>> m_dataList;
    qint32 m_payState = 0;
    QString m_payResultTitle;
    QString m_resultIconName;
    QPointer<platform::View> m_bandView;
    QPointer<platform::Label> m_remindLabel;
    QPointer<QVGradientButton> m_payBtn;
    QPointer<platform::TableView> m_listTableView;
    RequestScope m_requests;
};
