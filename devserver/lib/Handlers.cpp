#include "devserver/lib/Handlers.h"

namespace devserver {

void installAllHandlers(DevServer &server)
{
    installBasicHandlers(server);
    installAccountHandlers(server);
    installVenueHandlers(server);
    installBookingHandlers(server);
    installTeamHandlers(server);
    installTeamJoinHandlers(server);
    installCourtOrderHandlers(server);
    installPayHandlers(server);
    installOrderDetailHandlers(server);
    installCourtOrderListHandlers(server);
    installTeamBuildHandlers(server);
    // After the court order lists: its "vm.member.team.exitJoin" answers for leaders first.
    installTeamManageHandlers(server);
    // After the joining and court order lists: takes over their orderDetail.
    installTeamOrderHandlers(server);
}

} // namespace devserver
