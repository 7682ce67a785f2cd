/*
 * Holds one facility as three strings that stay null until mapped or set.
 */
#pragma once

#include "core/util/QVJsonMapper.h"

#include <QString>
#include <memory>
#include <vector>

// One facility of a category.
class QVMapStadiumServiceSubItem {
public:
    // A member function because the table takes pointers to private members, which outside code
    // cannot name.
    static const QVJsonMapper<QVMapStadiumServiceSubItem> &jsonMapper();

    QString configId() const { return m_configId; }
    void setConfigId(const QString &v) { m_configId = v; }
    QString categoryId() const { return m_categoryId; }
    void setCategoryId(const QString &v) { m_categoryId = v; }
    QString name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }

private:
    QString m_configId;
    QString m_categoryId;
    QString m_name;
};
