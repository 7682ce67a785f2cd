#pragma once

#include <QtGlobal>

// States of a booking slot; any value but these three is sold or unavailable.
enum QVCourtSlotState : uint {
    QVCourtSlotStateBookable = 2,
    QVCourtSlotStateTransfer = 3, // offered for transfer, chosen and booked like a free slot
    QVCourtSlotStateTeam = 4,     // a pick-up team is open on it
};
