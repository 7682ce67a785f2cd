/*
 * Declares the screen that turns an order id into a loaded order card, filling in the hooks of
 * PayFinishScreen for the request, the button and the table.
 */
#pragma once

#include "ui/pay/PayFinishScreen.h"

#include <QPointer>
#include <memory>

class QVMapStadiumItem;
class QVTeamOrderListItem;

// After a paid sign-up: "支付成功" on the green band, the team order's card (tap: its
// detail) and "返回首页".
class QVTeamMakePayFinishController : public PayFinishScreen {
    Q_OBJECT
public:
    explicit QVTeamMakePayFinishController(QObject *parent = nullptr);

    QString orderId() const { return m_orderId; }
    // Stores the id without sending anything; reqForDetail reads it.
    void setOrderId(const QString &v) { m_orderId = v; }
    std::shared_ptr<QVTeamOrderListItem> orderItem() const { return m_orderItem; }
    std::shared_ptr<QVMapStadiumItem> stadiumItem() const { return m_stadiumItem; }
    platform::Label *titleLabel() const { return m_titleLabel; }

    void reqForDetail() override;
    // Does nothing once the table exists, so it can be called after each load.
    void createUI();
    void clickPayBtn() override;

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRow(platform::TableView *tableView,
                                       const platform::IndexPath &indexPath) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

private:
    QString m_orderId;
    // Null until a load succeeds, which is what makes the table report no rows; afterwards it is
    // at least an empty order.
    std::shared_ptr<QVTeamOrderListItem> m_orderItem;
    // Comes from the same answer as the order and may stay null; the card then leaves the venue
    // name blank.
    std::shared_ptr<QVMapStadiumItem> m_stadiumItem;
    QPointer<platform::Label> m_titleLabel;
};
