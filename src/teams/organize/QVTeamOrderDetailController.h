#pragma once

#include "core/link/RequestScope.h"
#include "model/QVMapStadiumItem.h"
#include "model/QVTeamOrderListItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <memory>

// "组队详情": one team order of the user read from the server: the court with its entry
// codes, the team card and the venue. It changes nothing on the server.
class QVTeamOrderDetailController : public platform::ViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kMethod = QStringLiteral("vm.member.team.orderDetail");

    explicit QVTeamOrderDetailController(QObject *parent = nullptr);

    QString orderId() const { return m_orderId; }
    void setOrderId(const QString &v) { m_orderId = v; }
    std::shared_ptr<QVTeamOrderListItem> orderItem() const { return m_orderItem; }
    std::shared_ptr<QVMapStadiumItem> stadiumItem() const { return m_stadiumItem; }
    platform::TableView *listTableView() const { return m_listTableView; }

    void viewDidLoad() override;
    void reqForDetailInfo();
    void reqForDetail() { reqForDetailInfo(); }
    void createUI();

    std::optional<int> numberOfSections(platform::TableView *) override { return 3; }
    int numberOfRowsInSection(platform::TableView *, int) override { return 1; }
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &ip) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *, int) override { return 0.0; }
    std::optional<double> heightForFooterInSection(platform::TableView *, int section) override;
    QWidget *viewForFooterInSection(platform::TableView *, int section) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &ip) override;

private:
    void showFailure(const QString &msg);
    void openPicture(const QString &url);
    uint teamType() const;

    QString m_orderId;
    std::shared_ptr<QVTeamOrderListItem> m_orderItem;
    std::shared_ptr<QVMapStadiumItem> m_stadiumItem;
    QPointer<platform::TableView> m_listTableView;
    RequestScope m_requests;
};
