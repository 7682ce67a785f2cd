#include "devserver/lib/Handlers.h"

namespace devserver {

void installAllHandlers(DevServer &server)
{
    installBasicHandlers(server);
<<<<<<< HEAD
    installVenueHandlers(server);
    installBookingHandlers(server);
    installTeamHandlers(server);
    installAccountHandlers(server);
=======
    installAccountHandlers(server);
    installVenueHandlers(server);
    installBookingHandlers(server);
    installTeamHandlers(server);
>>>>>>> account
}

} // namespace devserver
