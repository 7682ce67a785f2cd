#pragma once

#include "core/util/QVJsonMapper.h"

#include <QString>

// One skill level of the level list.
class QVMemberLevelItem {
public:
    QString levelId;
    QString levelName;

    static const QVJsonMapper<QVMemberLevelItem> &jsonMapper();
};
