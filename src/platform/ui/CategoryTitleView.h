#pragma once

#include "platform/ui/View.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QStringList>

namespace platform {

class Button;
class CategoryTitleView;
class PagerListContainerView;

class CategoryViewDelegate {
public:
    virtual ~CategoryViewDelegate() = default;
    // A tab became the selected one, by a tap or by paging the shared list container.
    virtual void didSelectedItemAtIndex(CategoryTitleView *categoryView, int index)
    {
        Q_UNUSED(categoryView);
        Q_UNUSED(index);
    }
};

// The line under the selected title.
struct CategoryIndicatorLine {
    QColor color = QColor(0x07, 0xC1, 0x60);
    double width = 20;
    double height = 3;
    double cornerRadius = 1.5;
    double verticalMargin = 0; // distance of the line's bottom from the bar's bottom
};

// A bar of tab titles with an indicator line. Sharing a list container makes the bar
// and the pages move together: a tap pages the container, paging selects the tab.
class CategoryTitleView : public View {
    Q_OBJECT
public:
    explicit CategoryTitleView(QWidget *parent = nullptr);

    void setTitles(const QStringList &titles);
    QStringList titles() const { return m_titles; }
    void setTitleFont(const QFont &f);
    void setTitleSelectedFont(const QFont &f);
    void setTitleColor(const QColor &c);
    void setTitleSelectedColor(const QColor &c);
    QFont titleFont() const { return m_font; }
    QFont titleSelectedFont() const { return m_selectedFont; }
    QColor titleColor() const { return m_color; }
    QColor titleSelectedColor() const { return m_selectedColor; }
    void setTitleColorGradientEnabled(bool on) { m_gradient = on; }
    bool isTitleColorGradientEnabled() const { return m_gradient; }
    void setTitleLabelZoomEnabled(bool on) { m_zoom = on; }
    bool isTitleLabelZoomEnabled() const { return m_zoom; }
    // Items spread evenly over the width instead of packed from the left.
    void setAverageCellSpacingEnabled(bool on);
    bool isAverageCellSpacingEnabled() const { return m_average; }
    void setIndicators(const QList<CategoryIndicatorLine> &indicators);
    QList<CategoryIndicatorLine> indicators() const { return m_indicators; }

    // The area that holds the items (give it a background, or round its corners).
    View *itemsView() const { return m_items; }
    // Rounds only the items area's top corners.
    void setItemsTopCornerRadius(double r);

    void setDelegate(CategoryViewDelegate *d) { m_delegate = d; }
    void setListContainer(PagerListContainerView *container);
    PagerListContainerView *listContainer() const { return m_container; }

    int selectedIndex() const { return m_selected; }
    void selectItemAtIndex(int index);
    Button *titleButton(int index) const;
    QRectF indicatorFrame(int index = 0) const;

    void layoutSubviews() override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void select(int index, bool fromContainer);
    void restyle();

    QStringList m_titles;
    QList<Button *> m_buttons;
    View *m_items;
    QFont m_font, m_selectedFont;
    QColor m_color = Qt::black, m_selectedColor = Qt::black;
    bool m_gradient = false, m_zoom = false, m_average = false;
    QList<CategoryIndicatorLine> m_indicators;
    double m_topRadius = 0;
    CategoryViewDelegate *m_delegate = nullptr;
    QPointer<PagerListContainerView> m_container;
    int m_selected = 0;
};

} // namespace platform
