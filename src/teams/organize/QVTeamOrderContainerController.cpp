/*
 * Gives each tab of the team order pager its list page: the tab index picks the "state" value the
 * page lists, so index 1 asks for 6 and index 4 for 3.
 */
#include "teams/organize/QVTeamOrderContainerController.h"

#include "teams/organize/QVTeamOrderListController.h"

uint QVTeamOrderContainerController::stateForIndex(int index)
{
    static const uint states[] = {0, 6, 1, 2, 3};
    return index >= 1 && index <= 4 ? states[index] : 0;
}

QVTeamOrderContainerController::QVTeamOrderContainerController(QObject *parent)
    : OrderPager({QStringLiteral("teamOrderContainerView"), QStringLiteral("categoryView"), true}, parent)
{
}

OrderListPage *QVTeamOrderContainerController::makePage(int index)
{
    auto *page = new QVTeamOrderListController;
    page->setListType(stateForIndex(index));
    return page;
}
