#pragma once

#include "core/link/RequestScope.h"
#include "model/QVCourtOrderListItem.h"
#include "model/QVMapStadiumItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <memory>

// One court order: its courts with the entry codes, the order information and the venue,
// loaded with one request and reloaded by pulling down.
class QVCourtOrderDetailController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kMethod = QStringLiteral("vm.place.getUserOrderInfo");

    explicit QVCourtOrderDetailController(QObject *parent = nullptr);

    QString orderId() const { return m_orderId; }
    void setOrderId(const QString &v) { m_orderId = v; }
    std::shared_ptr<QVCourtOrderListItem> orderItem() const { return m_orderItem; }
    std::shared_ptr<QVMapStadiumItem> stadiumItem() const { return m_stadiumItem; }
    platform::TableView *listTableView() const { return m_listTableView; }

    void viewDidLoad() override;
    void reqForDetailInfo();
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
    void openPicture(int index);

    QString m_orderId;
    std::shared_ptr<QVCourtOrderListItem> m_orderItem;
    std::shared_ptr<QVMapStadiumItem> m_stadiumItem;
    QPointer<platform::TableView> m_listTableView;
    RequestScope m_requests;
};
