/*
 * Holds a facility category's id, label and facilities, filled through jsonMapper() or by setters,
 * as for a venue's parking entry, which gets a name only.
 */
#pragma once

#include "core/util/QVJsonMapper.h"
#include "model/QVMapStadiumServiceSubItem.h"

#include <QString>
#include <memory>
#include <vector>

// One facility category with its facilities.
class QVMapStadiumServiceItem {
public:
    static const QVJsonMapper<QVMapStadiumServiceItem> &jsonMapper();

    QString categoryId() const { return m_categoryId; }
    void setCategoryId(const QString &v) { m_categoryId = v; }
    QString name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }
    // Copies the vector, not the facilities: a change made through a returned pointer shows here
    // too.
    std::vector<std::shared_ptr<QVMapStadiumServiceSubItem>> subList() const { return m_subList; }
    void setSubList(const std::vector<std::shared_ptr<QVMapStadiumServiceSubItem>> &v) { m_subList = v; }

private:
    QString m_categoryId;
    QString m_name;
    std::vector<std::shared_ptr<QVMapStadiumServiceSubItem>> m_subList;
};
