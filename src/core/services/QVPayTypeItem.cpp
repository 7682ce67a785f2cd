/*
 * Maps the server's payment kinds from JSON and moves the single selection mark between the rows
 * of a sheet.
 */
#include "core/services/QVPayTypeItem.h"

const QVJsonMapper<QVPayTypeItem> &QVPayTypeItem::jsonMapper()
{
    static const auto m = QVJsonMapper<QVPayTypeItem>()
                              .field("payType", &QVPayTypeItem::m_payType, {"pay_type"})
                              .field("payName", &QVPayTypeItem::m_payName, {"name"})
                              .field("payIconUrl", &QVPayTypeItem::m_payIconUrl, {"ico"})
                              .field("appId", &QVPayTypeItem::m_appId, {"appid"})
                              .field("isOpen", &QVPayTypeItem::m_isOpen, {"on"});
    return m;
}

bool QVPayTypeItem::chooseRow(const std::vector<std::shared_ptr<QVPayTypeItem>> &list, int row,
                              std::shared_ptr<QVPayTypeItem> &current)
{
    if (row < 0 || row >= int(list.size()))
        return false;
    const auto item = list[size_t(row)];
    // The same object, not equal contents.
    if (item == current)
        return false;
    // Just the old `current` is unmarked, so it must be the marked row on entry.
    if (current)
        current->setIsSelected(false);
    // A null entry clears the choice and still returns true.
    current = item;
    if (item)
        item->setIsSelected(true);
    return true;
}
