#pragma once

#include "platform/ui/Palette.h"
#include "platform/ui/View.h"

#include <QFont>
#include <QPointer>
#include <functional>

namespace platform {

class TabBarItem;
class ImageView;
class Label;

// The bar of the tab frame: one button per item (image over title), badge pills and
// red dots; 49 points plus the bottom safe area.
class TabBar : public View {
    Q_OBJECT
public:
    explicit TabBar(QWidget *parent = nullptr);

    static int barHeight();
    static constexpr int kContentHeight = 49;

    void setItems(const QList<TabBarItem *> &items);
    QList<TabBarItem *> items() const;
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int i);
    // The button of the item at index (named "tabBarButton<i>").
    View *buttonAt(int index) const;

    void setTitleColor(const QColor &normal, const QColor &selected);
    void setTitleFont(const QFont &normal, const QFont &selected);
    // Added to every item's own title offset.
    void setTitlePositionAdjustment(const QPointF &offset);
    void setShadowColor(const QColor &c);
    void setTranslucent(bool on) { m_translucent = on; }
    bool isTranslucent() const { return m_translucent; }

    // A tap on an item; the owner decides whether it is selected.
    void setTapHandler(std::function<void(int)> fn) { m_tap = std::move(fn); }

    void layoutSubviews() override;

private:
    friend class TabBarButtonView;
    void refresh();
    void layoutButton(int index);
    struct Entry {
        QPointer<TabBarItem> item;
        View *button = nullptr;
        ImageView *image = nullptr;
        Label *title = nullptr;
        Label *badge = nullptr;
        View *dot = nullptr;
    };
    QList<Entry> m_entries;
    int m_selected = -1;
    QColor m_normalColor = palette::textMuted;
    QColor m_selectedColor = palette::text;
    QFont m_normalFont, m_selectedFont;
    QPointF m_titleAdjustment;
    View *m_shadow = nullptr;
    bool m_translucent = false;
    std::function<void(int)> m_tap;
};

} // namespace platform
