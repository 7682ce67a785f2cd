#pragma once

#include "ui/list/OrderPager.h"

// The court order pager: "全部", "待付款", "未开始", "进行中", "待评价" with count badges,
// one court order list page per tab (made when first shown, then kept).
class QVCourtOrderContainerController : public OrderPager {
    Q_OBJECT
public:
    explicit QVCourtOrderContainerController(QObject *parent = nullptr);

    int defalutSelectIndex() const { return int(m_defalutSelectIndex); }
    void setDefalutSelectIndex(int v) { m_defalutSelectIndex = v; }

protected:
    OrderListPage *makePage(int index) override;
};
