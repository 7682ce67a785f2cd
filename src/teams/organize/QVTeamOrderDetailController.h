#pragma once

#include "model/QVTeamOrderListItem.h"
#include "ui/list/OrderDetailScreen.h"

#include <memory>

// "组队详情": one team order of the user read from the server: the court with its entry
// codes, the team card and the venue. It changes nothing on the server.
class QVTeamOrderDetailController : public OrderDetailScreen {
    Q_OBJECT
public:
    static inline const QString kMethod = QStringLiteral("vm.member.team.orderDetail");

    explicit QVTeamOrderDetailController(QObject *parent = nullptr);

    std::shared_ptr<QVTeamOrderListItem> orderItem() const { return m_orderItem; }
    void reqForDetail() { reqForDetailInfo(); }

protected:
    bool takeOrder(const QJsonValue &data) override;
    void registerInfoCell(platform::TableView *table) override;
    void configCourtCell(QVCourtOrderDetailCourtCell *cell) override;
    platform::TableViewCell *infoCell(platform::TableView *tableView) override;
    uint stadiumTeamType() const override;
    void openRoute() override;
    void openPicture(const QString &url, int index) override;
    bool opensStadium() const override;
    void openStadium() override;

private:
    std::shared_ptr<QVTeamOrderListItem> m_orderItem;
};
