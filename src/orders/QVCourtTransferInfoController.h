#pragma once

#include "orders/QVCourtOrderListItem.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

// The slot transfer sheet. For now it keeps what its opener hands in and shows the order
// with a close button; offering the transfer comes with the transfer sheet itself, which
// then runs sendFriendsBlock or sendPlatformBlock with the amount once it has gone.
class QVCourtTransferInfoController : public platform::ViewController {
    Q_OBJECT
public:
    // price: shown in the amount field when above 0; isTransfer: a new transfer (true) or a
    // price change (false). The sheet sets its own presentation style.
    static QVCourtTransferInfoController *
    initWithPrice(const QString &price, const std::shared_ptr<QVCourtOrderListItem> &orderItem,
                  bool isTransfer);

    QString price() const { return m_price; }
    std::shared_ptr<QVCourtOrderListItem> orderItem() const { return m_orderItem; }
    bool isTransfer() const { return m_isTransfer; }

    std::function<void(const QString &amount)> sendFriendsBlock;
    std::function<void(const QString &amount)> sendPlatformBlock;

    void viewDidLoad() override;

private:
    QVCourtTransferInfoController() = default;
    QString m_price;
    std::shared_ptr<QVCourtOrderListItem> m_orderItem;
    bool m_isTransfer = true;
};
