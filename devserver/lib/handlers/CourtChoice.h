#pragma once

#include "devserver/lib/DevServer.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace devserver {

// One whole slot of a checked choice.
struct ChosenSlot {
    QString gymId, ballId;
    QDate day;
    int court = 0, hour = 0, rows = 1;
    QString price;     // yuan, "0.00"
    QStringList parts; // its one-row part ids
};

// A choice of part ids checked as vm.place.verifyOrder checks it: an error reply, or the
// slots (by court, then hour) with the venue's record.
struct CourtChoice {
    std::optional<Reply> error;
    QList<ChosenSlot> picked;
    QJsonObject gym;
};
// Parts held by the user's own live orders (`mine`) count as free: a retried order.
CourtChoice checkCourtChoice(DevServer &server, const QString &ptIds, const QSet<QString> &mine = {});

} // namespace devserver
