/*
 * Holds a skill level's id and name as plain strings with no checks; both start empty, and
 * jsonMapper reaches the private fields to fill them.
 */
#pragma once

#include "core/util/QVJsonMapper.h"

#include <QString>
#include <memory>

// One skill level a team may ask for.
class QVMemberLevelItem {
public:
    static const QVJsonMapper<QVMemberLevelItem> &jsonMapper();

    QString levelId() const { return m_levelId; }
    void setLevelId(const QString &v) { m_levelId = v; }
    QString levelName() const { return m_levelName; }
    void setLevelName(const QString &v) { m_levelName = v; }

private:
    QString m_levelId;
    QString m_levelName;
};
