#pragma once

#include "platform/ui/ViewController.h"

// The court order detail page. For now it keeps the order id it is opened with and shows
// its title; the order's own blocks come with the detail page itself.
class QVCourtOrderDetailController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVCourtOrderDetailController(QObject *parent = nullptr);

    QString orderId() const { return m_orderId; }
    void setOrderId(const QString &v) { m_orderId = v; }

    void viewDidLoad() override;

private:
    QString m_orderId;
};
