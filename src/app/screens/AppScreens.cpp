/*
 * Supplies the Screens table with functions that build pages from the venue, home and order
 * modules, so callers of the table need not include those page classes. Each maker creates its
 * page without a parent, fills in what the caller passed and returns it, leaving ownership to the
 * caller. The table is filled during static initialisation, before any window exists.
 */
#include "home/QVHomePageSearchController.h"
#include "orders/QVAllOrderContainerController.h"
#include "orders/QVComplainController.h"
#include "ui/shell/Screens.h"
#include "venues/detail/QVStadiumDetailController.h"
#include "venues/route/QVMapNavigateController.h"

namespace {

platform::ViewController *makeVenueDetail(const QString &stadiumId)
{
    auto *detail = new QVStadiumDetailController;
    detail->setStadiumId(stadiumId);
    return detail;
}

platform::ViewController *makeVenueRoute(const QString &title, const QString &address,
                                         LocationCoordinate2D destination)
{
    auto *route = new QVMapNavigateController;
    route->setMapTitle(title);
    route->setAddress(address);
    route->setDestinationCoordinate(destination);
    return route;
}

platform::ViewController *makeVenueSearch(const std::shared_ptr<QVBaseBallItem> &ball, const QString &areaId,
                                          Screens::StadiumChosen onChosen)
{
    auto *search = new QVHomePageSearchController;
    search->setCurrentBallItem(ball);
    search->setCurrentAreaId(areaId);
    // The callback arrived by value, so it can be moved on to the page without another copy.
    search->setSelectStadiumBlock(std::move(onChosen));
    return search;
}

platform::ViewController *makeAllOrders(int selectIndex)
{
    auto *orders = new QVAllOrderContainerController;
    orders->setDefalutSelectIndex(selectIndex);
    return orders;
}

platform::ViewController *makeComplaint(const QString &orderId, uint complainType)
{
    auto *complain = new QVComplainController;
    complain->setOrderId(orderId);
    complain->setComplainType(complainType);
    return complain;
}

// Wired before main: the app and every test program link this file whole, so a screen
// built on its own (as tests do) opens the same pages as inside the app.
const bool kScreensWired = [] {
    // Designated initialisers must follow the order in which the struct declares its fields. The
    // route to a stadium needs no maker here because the page's own static function is wired
    // directly.
    Screens::wire({.venueDetail = makeVenueDetail,
                   .venueRoute = makeVenueRoute,
                   .stadiumRoute = QVMapNavigateController::toStadium,
                   .venueSearch = makeVenueSearch,
                   .allOrders = makeAllOrders,
                   .complaint = makeComplaint});
    // The value carries no information; it gives the constant an initialiser whose side effect is
    // the wiring. Static initialisation order between source files is unspecified, so no other
    // file's static initialiser may rely on the table.
    return true;
}();

} // namespace
