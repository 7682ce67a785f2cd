#include "devserver/lib/Handlers.h"

namespace devserver {

void installAllHandlers(DevServer &server)
{
    installBasicHandlers(server);
    installVenueHandlers(server);
    installBookingHandlers(server);
    installTeamHandlers(server);
    installAccountHandlers(server);
}

} // namespace devserver
