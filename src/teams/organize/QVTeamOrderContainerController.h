#pragma once

#include "ui/list/OrderPager.h"

// The team order pager, page "组队" of the orders tab: "全部", "待付款", "未开始", "进行中",
// "待评价" with count badges, one team order list page per tab (made when first shown, then kept).
class QVTeamOrderContainerController : public OrderPager {
    Q_OBJECT
public:
    explicit QVTeamOrderContainerController(QObject *parent = nullptr);

    // The "state" a tab lists: 0, 6, 1, 2, 3; any other index lists all.
    static uint stateForIndex(int index);

    qint64 defalutSelectIndex() const { return m_defalutSelectIndex; }
    void setDefalutSelectIndex(qint64 v) { m_defalutSelectIndex = v; }

protected:
    OrderListPage *makePage(int index) override;
};
