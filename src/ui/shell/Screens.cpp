/*
 * Keeps one table of screen-making functions and forwards each request to its entry. A request
 * picks its entry, ends the program with the screen's name if that entry is empty, and otherwise
 * calls it with the caller's arguments. So wire has to run before the first request.
 */
#include "ui/shell/Screens.h"

#include <QtGlobal>

namespace Screens {
namespace {

Makers &makers()
{
    // Built on first use, so a static initialiser in another source file can call wire before main
    // without meeting an unconstructed table.
    static Makers wired;
    return wired;
}

// A program that links a feature without the app's wiring is built wrong: say which
// screen rather than fail on an empty call.
template <class Maker> const Maker &wiredOrStop(const Maker &make, const char *name)
{
    if (!make)
        qFatal("No maker wired for the %s screen", name);
    return make;
}

} // namespace

platform::ViewController *venueDetail(const QString &stadiumId)
{
    return wiredOrStop(makers().venueDetail, "venueDetail")(stadiumId);
}

platform::ViewController *venueRoute(const QString &title, const QString &address,
                                     LocationCoordinate2D destination)
{
    return wiredOrStop(makers().venueRoute, "venueRoute")(title, address, destination);
}

platform::ViewController *venueRoute(const std::shared_ptr<QVMapStadiumItem> &venue)
{
    // This overload has an entry of its own, stadiumRoute; wiring venueRoute does not serve it.
    return wiredOrStop(makers().stadiumRoute, "stadiumRoute")(venue);
}

platform::ViewController *venueSearch(const std::shared_ptr<QVBaseBallItem> &ball, const QString &areaId,
                                      StadiumChosen onChosen)
{
    return wiredOrStop(makers().venueSearch, "venueSearch")(ball, areaId, std::move(onChosen));
}

platform::ViewController *allOrders(int selectIndex)
{
    return wiredOrStop(makers().allOrders, "allOrders")(selectIndex);
}

platform::ViewController *complaint(const QString &orderId, uint complainType)
{
    return wiredOrStop(makers().complaint, "complaint")(orderId, complainType);
}

void wire(Makers wired)
{
    makers() = std::move(wired);
}

} // namespace Screens
