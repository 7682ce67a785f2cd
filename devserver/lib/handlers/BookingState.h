#pragma once

#include <QSet>
#include <QString>

namespace devserver {

// Court booking's state on the local server: one-row parts taken by orders, which the
// grid then shows as sold and the order check refuses.
struct BookingState {
    QSet<QString> bookedParts;
};

} // namespace devserver
