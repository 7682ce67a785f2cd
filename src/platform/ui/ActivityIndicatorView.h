/*
 * Declares the spinner widget, whose look is a style, a colour and a step that the timer moves on
 * while it runs.
 */
#pragma once

#include "platform/ui/Palette.h"
#include "platform/ui/View.h"

namespace platform {

class Timer;

// A spinner of twelve spokes, turned by platform::Timer while animating.
class ActivityIndicatorView : public View {
    Q_OBJECT
public:
    enum class Style { Medium, Large };
    explicit ActivityIndicatorView(Style style = Style::Medium, QWidget *parent = nullptr);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool on);
    void setColor(const QColor &c)
    {
        m_color = c;
        update();
    }
    QColor color() const { return m_color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    Style m_style;
    // Null until the first start, then a child of the view and kept across stops.
    Timer *m_timer = nullptr;
    // The spoke drawn faintest, 0 to 11; it stays where it was after a stop.
    int m_step = 0;
    bool m_hidesWhenStopped = true;
    QColor m_color = palette::textMuted;
};

} // namespace platform
