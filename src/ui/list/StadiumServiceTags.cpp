/*
 * Feeds a TextFlowLayoutView from the services of whatever stadium tagStadium() returns. The
 * stadium is asked for again on every call, so a subclass can switch it without resetting anything
 * here. The row count and the tag titles come from the same list, while the sizes are fixed.
 * Finished configurations sit in one static cache that all instances share.
 */
#include "ui/list/StadiumServiceTags.h"

#include "model/QVMapStadiumItem.h"
#include "model/QVMapStadiumServiceItem.h"

#include <QHash>
#include <utility>

int StadiumServiceTags::flowLayoutViewNumberOfRows(TextFlowLayoutView *)
{
    const auto item = tagStadium();
    return item ? int(item->stadiumServiceList().size()) : 0;
}

QVariantMap StadiumServiceTags::buttonConfigForRowAtIndex(TextFlowLayoutView *, int index)
{
    const auto item = tagStadium();
    const auto list =
        item ? item->stadiumServiceList() : std::vector<std::shared_ptr<QVMapStadiumServiceItem>>{};
    // A negative index, one past the end, a null entry or no stadium gives an empty title rather
    // than an access outside the list.
    const QString title = index >= 0 && size_t(index) < list.size() && list[size_t(index)]
                              ? list[size_t(index)]->name()
                              : QString();
    const QString accent = tagAccent(index);
    // Card after card shows the same few services: each tag's configuration is made once
    // and shared, so the tag view finds it unchanged at a glance.
    static QHash<std::pair<QString, QString>, QVariantMap> made;
    // Title and accent are the only values that vary in the map below. Anything else made variable
    // must join this key, or tags would get each other's configuration.
    const std::pair<QString, QString> key(title, accent);
    auto it = made.constFind(key);
    if (it == made.constEnd()) {
        // Checked before inserting, so the cache holds at most 501 entries and then starts again
        // from empty.
        if (made.size() > 500)
            made.clear();
        it = made.insert(key, {{"title", title},
                               {"fontSize", "10"},
                               {"itemColor", "#FFFFFF"},
                               {"titleColor", accent.isEmpty() ? QStringLiteral("#5D77A5") : accent},
                               {"itemSelectColor", "#FFFFFF"},
                               {"titleSelectColor", "#FF7800"},
                               {"itemBorderColor", accent.isEmpty() ? QStringLiteral("#C8D2E1") : accent},
                               {"selectItemBorderColor", "#FF7800"},
                               {"itemBorderWidth", "0.5"},
                               {"itemRadius", "2"}});
    }
    return *it;
}

double StadiumServiceTags::itemHeightFoxIndex(TextFlowLayoutView *, int)
{
    return 14;
}

std::optional<double> StadiumServiceTags::minimumLineSpacingFoxIndex(TextFlowLayoutView *, int)
{
    return 4;
}

std::optional<double> StadiumServiceTags::minimumInteritemSpacingFoxIndex(TextFlowLayoutView *, int)
{
    return 4;
}
