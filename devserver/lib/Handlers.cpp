#include "devserver/lib/Handlers.h"

namespace devserver {

void installAllHandlers(DevServer &server)
{
    installBasicHandlers(server);
    installAccountHandlers(server);
    installVenueHandlers(server);
    installBookingHandlers(server);
    installTeamHandlers(server);
    installCourtOrderHandlers(server);
    installPayHandlers(server);
    installCourtOrderListHandlers(server);
}

} // namespace devserver
