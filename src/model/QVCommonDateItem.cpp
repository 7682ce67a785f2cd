/*
 * Builds the all-days chip as a new, already selected object on each call.
 */
#include "model/QVCommonDateItem.h"

std::shared_ptr<QVCommonDateItem> QVCommonDateItem::factoryAllDataItem()
{
    auto item = std::make_shared<QVCommonDateItem>();
    item->setIsAll(true);
    item->setReqKey(QString(""));
    item->setSelected(true);
    return item;
}
