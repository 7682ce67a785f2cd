#pragma once

#include <QString>

// One court header, marked when a slot of the court is chosen.
class QVCourtPlaceItem {
public:
    QString title() const { return m_title; }
    void setTitle(const QString &v) { m_title = v; }
    bool selected() const { return m_selected; }
    void setSelected(bool v) { m_selected = v; }

private:
    QString m_title;
    bool m_selected = false;
};
