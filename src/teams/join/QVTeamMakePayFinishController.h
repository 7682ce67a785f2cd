#pragma once

#include "core/link/RequestScope.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <memory>

#include "ui/QVGradientButton.h"
class QVMapStadiumItem;
class QVTeamOrderListItem;

// After a paid sign-up: "支付成功" on the green band, the team order's card (tap: its
// detail) and "返回首页".
class QVTeamMakePayFinishController : public platform::ViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit QVTeamMakePayFinishController(QObject *parent = nullptr);

    QString orderId() const { return m_orderId; }
    void setOrderId(const QString &v) { m_orderId = v; }
    std::shared_ptr<QVTeamOrderListItem> orderItem() const { return m_orderItem; }
    std::shared_ptr<QVMapStadiumItem> stadiumItem() const { return m_stadiumItem; }
    platform::TableView *listTableView() const { return m_listTableView; }
    QVGradientButton *payBtn() const { return m_payBtn; }
    platform::Label *titleLabel() const { return m_titleLabel; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void navGoBack();
    void reqForDetail();
    void createUI();
    void clickPayBtn();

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

    QString m_orderId;
    std::shared_ptr<QVTeamOrderListItem> m_orderItem;
    std::shared_ptr<QVMapStadiumItem> m_stadiumItem;
    QPointer<platform::NavigationController> m_nav;
    QPointer<platform::View> m_bandView;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::TableView> m_listTableView;
    QPointer<QVGradientButton> m_payBtn;
    RequestScope m_requests;
};
