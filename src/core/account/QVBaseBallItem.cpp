/*
 * Copies a sport for screens that keep their own selection, and builds the one shared table from
 * JSON keys to its fields.
 */
#include "core/account/QVBaseBallItem.h"

std::shared_ptr<QVBaseBallItem> QVBaseBallItem::copy() const
{
    auto c = std::make_shared<QVBaseBallItem>(*this);
    // The copy constructor carries the flag over too, so without this reset a copy of a chosen
    // sport would start chosen.
    c->selected = false;
    return c;
}

const QVJsonMapper<QVBaseBallItem> &QVBaseBallItem::jsonMapper()
{
    using B = QVBaseBallItem;
    static const auto m = QVJsonMapper<B>()
                              .field("ballId", &B::ballId, {"ball_id"})
                              .field("ballName", &B::ballName, {"ball_name"})
                              .field("icon", &B::icon, {"icon"})
                              .field("iconPlaceholder", &B::iconPlaceholder, {"icon_placeholder"})
                              .field("ballPrice", &B::ballPrice, {"place_price"})
                              .field("placeNumber", &B::placeNumber, {"place_num"});
    return m;
}
