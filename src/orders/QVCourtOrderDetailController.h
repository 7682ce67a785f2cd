#pragma once

#include "model/QVCourtOrderListItem.h"
#include "ui/list/OrderDetailScreen.h"

#include <memory>

// One court order: its courts with the entry codes, the order information and the venue,
// loaded with one request and reloaded by pulling down.
class QVCourtOrderDetailController : public OrderDetailScreen {
    Q_OBJECT
public:
    static inline const QString kMethod = QStringLiteral("vm.place.getUserOrderInfo");

    explicit QVCourtOrderDetailController(QObject *parent = nullptr);

    std::shared_ptr<QVCourtOrderListItem> orderItem() const { return m_orderItem; }

protected:
    bool takeOrder(const QJsonValue &data) override;
    void registerInfoCell(platform::TableView *table) override;
    void configCourtCell(QVCourtOrderDetailCourtCell *cell) override;
    platform::TableViewCell *infoCell(platform::TableView *tableView) override;
    uint stadiumTeamType() const override;
    void openRoute() override;
    void openPicture(const QString &url, int index) override;
    void openStadium() override;

private:
    std::shared_ptr<QVCourtOrderListItem> m_orderItem;
};
