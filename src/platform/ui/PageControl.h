/*
 * Declares a dot indicator whose state is a page count and a zero-based current index. Changes of
 * count, page or colour ask for a repaint, and the wanted size follows from the count alone.
 */
#pragma once

#include "platform/ui/Palette.h"
#include "platform/ui/View.h"

#include <functional>

namespace platform {

// A row of page dots; a tap on either side of the current dot moves one page.
class PageControl : public View {
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);
    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int n);
    int currentPage() const { return m_current; }
    void setCurrentPage(int p);
    bool hidesForSinglePage() const { return m_hidesForSingle; }
    void setHidesForSinglePage(bool on);
    void setPageIndicatorTintColor(const QColor &c)
    {
        m_tint = c;
        update();
    }
    void setCurrentPageIndicatorTintColor(const QColor &c)
    {
        m_currentTint = c;
        update();
    }
    // Called after a tap has moved the page, with the new index; may be left empty.
    std::function<void(int)> valueChanged;
    QSize sizeThatFits(const QSize &room) const override;
    // sizeThatFits() ignores the room it is given, so an empty size serves.
    QSize sizeHint() const override { return sizeThatFits(QSize()); }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void updateHidden();
    int m_pages = 0;
    // Stays within 0..m_pages - 1, or at 0 without pages.
    int m_current = 0;
    bool m_hidesForSingle = false;
    QColor m_tint = palette::pageDot;
    QColor m_currentTint = palette::onAccent;
};

} // namespace platform
