#pragma once

#include "core/util/QVJsonMapper.h"
#include "model/QVMapMenuDataItem.h"

#include <QString>
#include <memory>

// One sport: its id and name, and at a venue its court price and court count.
class QVBaseBallItem : public QVMapMenuBallEntry {
public:
    static const QVJsonMapper<QVBaseBallItem> &jsonMapper();

    QString ballId() const { return m_ballId; }
    void setBallId(const QString &v) { m_ballId = v; }
    QString ballName() const override { return m_ballName; }
    void setBallName(const QString &v) { m_ballName = v; }
    QString icon() const { return m_icon; }
    void setIcon(const QString &v) { m_icon = v; }
    QString iconPlaceholder() const { return m_iconPlaceholder; }
    void setIconPlaceholder(const QString &v) { m_iconPlaceholder = v; }
    QString ballPrice() const { return m_ballPrice; }
    void setBallPrice(const QString &v) { m_ballPrice = v; }
    qint32 placeNumber() const { return m_placeNumber; }
    void setPlaceNumber(qint32 v) { m_placeNumber = v; }
    bool selected() const override { return m_selected; }
    void setSelected(bool v) override { m_selected = v; }

    // "1" exactly.
    bool isBadminton() const;
    // The six mapped fields copied, `selected` off: each screen keeps its own marks.
    std::shared_ptr<QVBaseBallItem> copy() const;

private:
    QString m_ballId;
    QString m_ballName;
    QString m_icon;
    QString m_iconPlaceholder;
    QString m_ballPrice;
    qint32 m_placeNumber = 0;
    bool m_selected = false;
};
