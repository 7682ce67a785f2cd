/*
 * Declares the switch, whose logical state and drawn state are separate fields so that it can
 * slide after the value has already changed.
 */
#pragma once

#include "platform/ui/Palette.h"
#include "platform/ui/View.h"

#include <functional>

namespace platform {

// An on/off switch (51 x 31); a tap flips it and reports the new value.
class Switch : public View {
    Q_OBJECT
public:
    explicit Switch(QWidget *parent = nullptr);
    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    void setOnTintColor(const QColor &c)
    {
        m_onTint = c;
        update();
    }
    void setThumbTintColor(const QColor &c)
    {
        m_thumb = c;
        update();
    }
    // Called after a tap has flipped the switch, not by setOn; it may be left empty.
    std::function<void(bool)> valueChanged;
    QSize sizeHint() const override { return QSize(51, 31); }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    bool m_on = false;
    // Lags behind m_on during an animation, so isOn must not be derived from it.
    double m_position = 0; // 0 off .. 1 on
    QColor m_onTint = palette::switchOn;
    QColor m_thumb = palette::onAccent;
};

} // namespace platform
