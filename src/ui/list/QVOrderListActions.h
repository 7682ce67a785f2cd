#pragma once

#include "core/link/RequestScope.h"
#include "core/util/Params.h"

#include <QSet>
#include <QString>
#include <functional>

namespace platform {
class ViewController;
}

// What the order list pages do for a card in the same way. The requests go through the
// page's own scope, so no reply reaches a closed page.
namespace QVOrderListActions {

// Loading over the page, the request, then a toast: the error, or success and done().
// inFlight is the page's set of actions waiting for their reply: the same action (method
// and parameters) asked again before its reply, e.g. a confirm pressed twice, sends nothing.
void send(RequestScope &requests, platform::ViewController *page, QSet<QString> &inFlight,
          const QString &loading, const QString &method, const Params &params, const QString &success,
          std::function<void()> done);

// Loads the pay channels that are open (the first one chosen) and presents the
// continue-pay sheet; finished runs once the order is paid.
void continuePay(RequestScope &requests, platform::ViewController *page, uint orderType,
                 const QString &payAmount, const QString &orderId, std::function<void()> finished);

} // namespace QVOrderListActions
