#pragma once

#include "core/util/QVJsonMapper.h"

#include <QString>
#include <memory>
#include <vector>

// One node of the city-code table: a province, a city or an area, with the server's id.
class QVCityCodeItem {
public:
    static const QVJsonMapper<QVCityCodeItem> &jsonMapper();

    bool selected() const { return m_selected; }
    void setSelected(bool on) { m_selected = on; }
    QString name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }
    QString code() const { return m_code; }
    void setCode(const QString &v) { m_code = v; }
    QString mId() const { return m_mId; }
    void setMId(const QString &v) { m_mId = v; }
    // A province's cities, a city's areas; a municipality's areas directly.
    const std::vector<std::shared_ptr<QVCityCodeItem>> &subList() const { return m_subList; }
    void setSubList(std::vector<std::shared_ptr<QVCityCodeItem>> list) { m_subList = std::move(list); }

    // A new item with the same fields and a new children list holding the same children.
    std::shared_ptr<QVCityCodeItem> copy() const;

private:
    bool m_selected = false;
    QString m_name;
    QString m_code;
    QString m_mId;
    std::vector<std::shared_ptr<QVCityCodeItem>> m_subList;
};
