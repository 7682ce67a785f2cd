#pragma once

#include "core/util/QVJsonMapper.h"

#include <QString>
#include <memory>

// One sport of the home data's "ball" list.
class QVBaseBallItem {
public:
    QString ballId;
    QString ballName;
    QString icon;
    QString iconPlaceholder;
    QString ballPrice;
    qint32 placeNumber = 0;
    bool selected = false; // each screen's own choice, not mapped

    // The six mapped fields; selected starts NO.
    std::shared_ptr<QVBaseBallItem> copy() const;
    static const QVJsonMapper<QVBaseBallItem> &jsonMapper();
};
