/*
 * Parses a sport from its JSON object and duplicates it for another list; both work on the same
 * six fields, and only the selection mark is left out.
 */
#include "model/QVBaseBallItem.h"

const QVJsonMapper<QVBaseBallItem> &QVBaseBallItem::jsonMapper()
{
    static const auto m =
        QVJsonMapper<QVBaseBallItem>()
            .field("ballId", &QVBaseBallItem::m_ballId, {"ball_id"})
            .field("ballName", &QVBaseBallItem::m_ballName, {"ball_name"})
            .field("icon", &QVBaseBallItem::m_icon, {"icon"})
            .field("iconPlaceholder", &QVBaseBallItem::m_iconPlaceholder, {"icon_placeholder"})
            .field("ballPrice", &QVBaseBallItem::m_ballPrice, {"place_price"})
            .field("placeNumber", &QVBaseBallItem::m_placeNumber, {"place_num"});
    return m;
}

bool QVBaseBallItem::isBadminton() const
{
    return m_ballId == QLatin1String("1");
}

std::shared_ptr<QVBaseBallItem> QVBaseBallItem::copy() const
{
    auto c = std::make_shared<QVBaseBallItem>(*this);
    // The copy constructor brings the mark along with the fields, so it is cleared afterwards, on
    // the new object only.
    c->m_selected = false;
    return c;
}
