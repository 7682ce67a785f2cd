#pragma once

namespace devserver {

class DevServer;

// Each feature's server methods live in a file of their own under handlers/, installed
// here once when the server is made.
void installBasicHandlers(DevServer &server);
void installAccountHandlers(DevServer &server);
void installVenueHandlers(DevServer &server);
void installBookingHandlers(DevServer &server);
void installTeamHandlers(DevServer &server);
void installTeamJoinHandlers(DevServer &server);
void installCourtOrderHandlers(DevServer &server);
void installPayHandlers(DevServer &server);
void installOrderDetailHandlers(DevServer &server);
void installCourtOrderListHandlers(DevServer &server);
void installTeamBuildHandlers(DevServer &server);
void installTeamManageHandlers(DevServer &server);
void installTeamOrderHandlers(DevServer &server);

void installAllHandlers(DevServer &server);

// Writes the seed into a new store, in one transaction: state names, sports, venues, the
// fixture user, the court orders (devserver/fixtures), the teams and team orders.
void seedStore(DevServer &server);

} // namespace devserver
