#pragma once

// The screens a route dictionary may name by class name: the ones a user reaches in the
// app whose plain initialiser gives a whole screen. Screens that need an id or a record
// handed in (a venue's detail, an order's confirmation) are left out and answer "no
// such page". Registering again replaces the makers.
void registerAppRoutePages();
