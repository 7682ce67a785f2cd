#pragma once

#include "sdk/MapTypes.h"

#include <QString>
#include <functional>
#include <memory>

namespace platform {
class ViewController;
}
class QVBaseBallItem;
class QVMapStadiumItem;

// Entry screens a feature opens in a feature that sits above it: made by the makers the
// app wires before main, so the opener neither includes nor links the screen's feature.
// Each call answers a new screen the caller pushes (or presents) and then owns. Main
// thread only.
namespace Screens {

using StadiumChosen = std::function<void(const std::shared_ptr<QVMapStadiumItem> &)>;

// A venue's detail page.
platform::ViewController *venueDetail(const QString &stadiumId);
// The route to a place on the map.
platform::ViewController *venueRoute(const QString &title, const QString &address,
                                     LocationCoordinate2D destination);
// The route to a venue (an empty page without one).
platform::ViewController *venueRoute(const std::shared_ptr<QVMapStadiumItem> &venue);
// The venue search; with onChosen set, a tapped venue is handed back instead of opened.
platform::ViewController *venueSearch(const std::shared_ptr<QVBaseBallItem> &ball, const QString &areaId = {},
                                      StadiumChosen onChosen = {});
// All the user's orders, on the tab at selectIndex.
platform::ViewController *allOrders(int selectIndex);
// The complaint form for an order (or a team) of the given kind.
platform::ViewController *complaint(const QString &orderId, uint complainType);

struct Makers {
    std::function<platform::ViewController *(const QString &)> venueDetail;
    std::function<platform::ViewController *(const QString &, const QString &, LocationCoordinate2D)>
        venueRoute;
    std::function<platform::ViewController *(const std::shared_ptr<QVMapStadiumItem> &)> stadiumRoute;
    std::function<platform::ViewController *(const std::shared_ptr<QVBaseBallItem> &, const QString &,
                                             StadiumChosen)>
        venueSearch;
    std::function<platform::ViewController *(int)> allOrders;
    std::function<platform::ViewController *(const QString &, uint)> complaint;
};
// Replaces every maker; one left empty stops the program when that screen is asked for.
void wire(Makers makers);

} // namespace Screens
