#pragma once

#include "platform/ui/Palette.h"
#include "platform/ui/View.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QStringList>

namespace platform {

class Button;
class Label;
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
    // The shared container is being dragged between two tabs (ratio 0..1 towards right).
    virtual void categoryViewDidScroll(CategoryTitleView *categoryView, int leftIndex, int rightIndex,
                                       double ratio)
    {
        Q_UNUSED(categoryView);
        Q_UNUSED(leftIndex);
        Q_UNUSED(rightIndex);
        Q_UNUSED(ratio);
    }
};

// The line under the selected title.
struct CategoryIndicatorLine {
    QColor color = palette::green;
    double width = 20;
    double height = 3;
    double cornerRadius = 1.5;
    double verticalMargin = 0; // distance of the line's bottom from the bar's bottom
    // A rounded background behind the selected title instead of a line: as wide as the
    // title plus widthIncrement, centred vertically; cornerRadius < 0 means half its height.
    bool background = false;
    double widthIncrement = 0;
};

// A red dot beside a title.
struct CategoryDotStyle {
    QSizeF size{8, 8};
    QColor color = palette::badge;
    QPointF offset{0, 0}; // from the title's top right corner
};

// A number badge beside a title (hidden for 0).
struct CategoryBadgeStyle {
    QFont font;
    QColor textColor = palette::onAccent;
    QColor backgroundColor = palette::badge;
    double height = 14;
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

    // Dots, one flag per title.
    void setDotStates(const QList<bool> &states);
    QList<bool> dotStates() const { return m_dots; }
    void setDotStyle(const CategoryDotStyle &style) { m_dotStyle = style; }
    View *dotView(int index) const;
    // Number badges, one count per title.
    void setCounts(const QList<int> &counts);
    QList<int> counts() const { return m_counts; }
    void setBadgeStyle(const CategoryBadgeStyle &style) { m_badgeStyle = style; }
    Label *badgeLabel(int index) const;
    void setCellSpacing(double spacing);
    void setTitleLabelVerticalOffset(double offset);
    // Redraws titles, dots and badges; reloadData also makes the list container lay out
    // its pages again (kept pages stay).
    void reloadData();
    void reloadDataWithoutListContainer();
    int reloadCount() const { return m_reloads; }
    // The title colour a tab shows now (blended while the pages move).
    QColor titleColorAt(int index) const;

    void layoutSubviews() override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void select(int index, bool fromContainer);
    void restyle();
    void containerScrolled(double position);
    void layoutMarks();

    QStringList m_titles;
    QList<Button *> m_buttons;
    View *m_items;
    QFont m_font, m_selectedFont;
    QColor m_color = palette::text, m_selectedColor = palette::text;
    bool m_gradient = false, m_zoom = false, m_average = false;
    QList<CategoryIndicatorLine> m_indicators;
    double m_topRadius = 0;
    CategoryViewDelegate *m_delegate = nullptr;
    QPointer<PagerListContainerView> m_container;
    int m_selected = 0;
    QList<bool> m_dots;
    QList<int> m_counts;
    QList<View *> m_dotViews;
    QList<Label *> m_badges;
    CategoryDotStyle m_dotStyle;
    CategoryBadgeStyle m_badgeStyle;
    double m_spacing = 20;
    double m_titleOffset = 0;
    int m_reloads = 0;
};

} // namespace platform
