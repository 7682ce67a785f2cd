#pragma once

#include <QString>

// One label of the time column: a boundary time between rows, marked when a chosen slot
// starts, covers or ends there.
class QVCourtTimeItem {
public:
    QString title() const { return m_title; }
    void setTitle(const QString &v) { m_title = v; }
    bool selected() const { return m_selected; }
    void setSelected(bool v) { m_selected = v; }

private:
    QString m_title;
    bool m_selected = false;
};
