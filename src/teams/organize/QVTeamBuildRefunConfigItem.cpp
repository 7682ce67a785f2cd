/*
 * Converts refund rules to and from one comma-separated string, skipping null entries when writing
 * and rules below 1 per cent when reading.
 */
#include "teams/organize/QVTeamBuildRefunConfigItem.h"

#include "core/util/Foundation.h"

#include <QStringList>

QString QVTeamBuildRefunConfigItem::wireText(const QVRefunConfigList &rules)
{
    QStringList parts;
    for (const auto &r : rules)
        if (r)
            parts << QStringLiteral("%1_%2")
                         .arg(Foundation::intValue(r->hour()))
                         .arg(Foundation::intValue(r->persent()));
    return parts.join(QLatin1Char(','));
}

QVRefunConfigList QVTeamBuildRefunConfigItem::listFromWireText(const QString &text)
{
    QVRefunConfigList out;
    for (const QString &piece : text.split(QLatin1Char(','))) {
        const QStringList p = piece.split(QLatin1Char('_'));
        // split returns at least one piece, so first() and last() exist even for empty text. A
        // piece without an underscore, such as "50", gives 50 as both hour and per cent.
        const int hour = Foundation::intValue(p.first());
        const int persent = Foundation::intValue(p.last());
        if (persent < 1)
            continue;
        auto item = std::make_shared<QVTeamBuildRefunConfigItem>();
        item->setHour(QString::number(hour));
        item->setPersent(QString::number(persent));
        out.push_back(item);
    }
    return out;
}
