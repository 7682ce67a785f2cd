#pragma once

#include <QtGlobal>

// The booking grid's geometry and selection limit; the page, its chart and every cell
// share one.
class QVCourtSelectConfig {
public:
    qint32 maxSelectCount() const { return m_maxSelectCount; }
    void setMaxSelectCount(qint32 v) { m_maxSelectCount = v; }
    double itemWidth() const { return m_itemWidth; }
    void setItemWidth(double v) { m_itemWidth = v; }
    double itemHeight() const { return m_itemHeight; }
    void setItemHeight(double v) { m_itemHeight = v; }
    double itemMargin() const { return m_itemMargin; }
    void setItemMargin(double v) { m_itemMargin = v; }
    double itemSpace() const { return m_itemSpace; }
    void setItemSpace(double v) { m_itemSpace = v; }
    double headHeight() const { return m_headHeight; }
    void setHeadHeight(double v) { m_headHeight = v; }
    double leftWidth() const { return m_leftWidth; }
    void setLeftWidth(double v) { m_leftWidth = v; }
    double bottomSpace() const { return m_bottomSpace; }
    void setBottomSpace(double v) { m_bottomSpace = v; }
    double font() const { return m_font; }
    void setFont(double v) { m_font = v; }

    // Cell size back to 59 × 27; the font keeps its size until the page sets one.
    void setSizeToDefault()
    {
        m_itemWidth = kDefaultItemWidth;
        m_itemHeight = kDefaultItemHeight;
    }

    // A slot covering `rows` time rows lines up with the single rows beside it.
    double heightForRows(int rows) const { return rows * m_itemHeight + (rows - 1) * m_itemMargin; }

    static constexpr double kDefaultItemWidth = 59;
    static constexpr double kDefaultItemHeight = 27;

private:
    qint32 m_maxSelectCount = 4;
    double m_itemWidth = kDefaultItemWidth;
    double m_itemHeight = kDefaultItemHeight;
    double m_itemMargin = 1;
    double m_itemSpace = 1;
    double m_headHeight = 25;
    double m_leftWidth = 54;
    double m_bottomSpace = 42;
    double m_font = 10;
};
