#pragma once

#include "model/QVMapMenuDataItem.h"

#include <QString>

// One sort option of the venue list's filter menu; its type is the value sent as "sort".
class QVSearchSortItem : public QVMapMenuSortEntry {
public:
    QVSearchSortItem() = default;
    QVSearchSortItem(unsigned long type, const QString &title) : m_sortType(type), m_sortTitle(title) {}

    unsigned long sortType() const { return m_sortType; }
    void setSortType(unsigned long t) { m_sortType = t; }
    QString sortTitle() const override { return m_sortTitle; }
    void setSortTitle(const QString &t) { m_sortTitle = t; }
    bool selected() const override { return m_selected; }
    void setSelected(bool on) override { m_selected = on; }

private:
    unsigned long m_sortType = 0;
    QString m_sortTitle;
    bool m_selected = false;
};
