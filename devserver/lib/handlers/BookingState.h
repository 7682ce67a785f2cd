#pragma once

#include "devserver/lib/DevServer.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace devserver {

// Court booking's state on the local server: one-row parts taken by orders, which the
// grid then shows as sold and the order check refuses.
struct BookingState {
    QSet<QString> bookedParts;
};

// One whole slot of a checked choice.
struct ChosenSlot {
    QString gymId, ballId;
    QDate day;
    int court = 0, hour = 0, rows = 1;
    QString price;     // yuan, "0.00"
    QStringList parts; // its one-row part ids
};

// A choice of part ids checked as vm.place.verifyOrder checks it: an error reply, or the
// slots (by court, then hour) with the venue's fixture record.
struct CourtChoice {
    std::optional<Reply> error;
    QList<ChosenSlot> picked;
    QJsonObject gym;
};
CourtChoice checkCourtChoice(DevServer &server, const QString &ptIds);

} // namespace devserver
