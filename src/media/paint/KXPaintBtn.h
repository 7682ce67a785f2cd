#pragma once

#include "platform/ui/Button.h"

#include <QColor>

// A choice of the paint editor's colour and size panel: a colour or a width.
class KXPaintBtn : public platform::Button {
    Q_OBJECT
public:
    explicit KXPaintBtn(QWidget *parent = nullptr);

    QColor brustColor() const { return m_brustColor; }
    void setBrustColor(const QColor &c) { m_brustColor = c; }
    double brustWidth() const { return m_brustWidth; }
    void setBrustWidth(double w) { m_brustWidth = w; }

private:
    QColor m_brustColor;
    double m_brustWidth = 0;
};
