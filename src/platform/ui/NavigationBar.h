#pragma once

#include "platform/ui/NavigationItem.h"
#include "platform/ui/Palette.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <functional>

namespace platform {

class Button;
class Label;
class NavigationItem;

// The bar of a navigation stack: status-bar room on top, then 44 points holding the
// left items (or the back button), the title (or title view) and the right items;
// a hairline along the bottom.
class NavigationBar : public View {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget *parent = nullptr);

    static constexpr int kContentHeight = 44;
    // Status-bar room plus the 44-point content.
    static int barHeight();

    void setBarTintColor(const QColor &c) { setBackgroundColor(c); }
    QColor barTintColor() const { return backgroundColor(); }
    // Colour of text items and of the default back button's title.
    void setTintColor(const QColor &c);
    QColor tintColor() const { return m_tintColor; }
    void setTitleColor(const QColor &c);
    QColor titleColor() const;
    void setTitleFont(const QFont &f);
    QFont titleFont() const;
    void setBackgroundImage(const QPixmap &p);
    void setTranslucent(bool on) { m_translucent = on; }
    bool isTranslucent() const { return m_translucent; }

    // The line under the bar.
    void setHairlineColor(const QColor &c);
    QColor hairlineColor() const;
    void setHairlineHidden(bool hidden);
    bool isHairlineHidden() const;
    View *hairline() const { return m_hairline; }

    // Gap between the screen edge and the outermost items; between items.
    void setItemEdgeSpacing(double s);
    double itemEdgeSpacing() const { return m_edgeSpacing; }
    static void setDefaultItemEdgeSpacing(double s);

    // Shows this item; the back button when asked and the item has no left items.
    void showItem(NavigationItem *item, bool showBack);
    NavigationItem *item() const { return m_item; }
    Button *backButton() const { return m_backButton; }
    Label *titleLabel() const { return m_titleLabel; }
    void setBackHandler(std::function<void()> fn) { m_back = std::move(fn); }

    void layoutSubviews() override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void refresh();
    QPointer<NavigationItem> m_item;
    bool m_showBack = false;
    Label *m_titleLabel = nullptr;
    Button *m_backButton = nullptr;
    View *m_hairline = nullptr;
    QColor m_tintColor = palette::text;
    QPixmap m_backgroundImage;
    bool m_translucent = false;
    double m_edgeSpacing;
    std::function<void()> m_back;
    QList<QPointer<QWidget>> m_shown;
};

} // namespace platform
