#pragma once

#include "model/QVMapStadiumItem.h"
#include "sdk/MapView.h"
#include "ui/list/DecimalText.h"

#include <memory>

// A venue's marker: its position read from the venue's coordinate texts as floats.
class QVStadiumAnnotation : public MapAnnotation {
public:
    std::shared_ptr<QVMapStadiumItem> stadiumItem() const { return m_stadiumItem; }
    void setStadiumItem(const std::shared_ptr<QVMapStadiumItem> &item)
    {
        m_stadiumItem = item;
        // Single precision, as the venue coordinates have always been read.
        m_coordinate = {double(item ? decimalToFloat(item->latitude()) : 0.f),
                        double(item ? decimalToFloat(item->longitude()) : 0.f)};
        m_title = item ? item->stadiumName() : QString();
    }
    LocationCoordinate2D coordinate() const override { return m_coordinate; }
    QString title() const override { return m_title; }
    QString subtitle() const { return m_subtitle; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool on) { m_selected = on; }

private:
    std::shared_ptr<QVMapStadiumItem> m_stadiumItem;
    LocationCoordinate2D m_coordinate;
    QString m_title, m_subtitle;
    bool m_selected = false;
};
