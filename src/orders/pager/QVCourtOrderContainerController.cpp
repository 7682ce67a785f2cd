/*
 * Creates one court order list per tab. The tab index becomes the list type unchanged, so tab
 * order must follow those types: tab 1 lists unpaid orders.
 */
#include "orders/pager/QVCourtOrderContainerController.h"

#include "orders/list/QVCourtOrderListController.h"

QVCourtOrderContainerController::QVCourtOrderContainerController(QObject *parent)
    : OrderPager({QStringLiteral("courtOrderContainerView"), QStringLiteral("courtCategoryView"), false},
                 parent)
{
}

OrderListPage *QVCourtOrderContainerController::makePage(int index)
{
    auto *page = new QVCourtOrderListController;
    page->setListType(uint(index));
    return page;
}
