#pragma once

#include "core/link/RequestScope.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "teams/organize/QVTeamOrderListItem.h"

#include <QPointer>
#include <memory>

// The team order detail: for now the order's team, time and head count under "组队详情".
class QVTeamOrderDetailController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVTeamOrderDetailController(QObject *parent = nullptr);

    QString orderId() const { return m_orderId; }
    void setOrderId(const QString &v) { m_orderId = v; }
    std::shared_ptr<QVTeamOrderListItem> orderItem() const { return m_orderItem; }
    platform::Label *infoLabel() const { return m_infoLabel; }

    void viewDidLoad() override;
    void reqForDetail();

private:
    QString m_orderId;
    std::shared_ptr<QVTeamOrderListItem> m_orderItem;
    QPointer<platform::Label> m_infoLabel;
    RequestScope m_requests;
};
