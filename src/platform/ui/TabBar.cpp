/*
 * Turns a list of tab items into a row of buttons and keeps them in step with the items. setItems
 * builds one entry per item and connects the item's changed signal to refresh, which copies the
 * item's state into the entry's widgets and ends in layoutSubviews to place them. A tap goes only
 * to the handler in m_tap; the bar's selection moves when the owner calls setSelectedIndex.
 */
#include "platform/ui/TabBar.h"

#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Palette.h"
#include "platform/ui/TabBarItem.h"

#include <QMouseEvent>
#include <algorithm>

namespace platform {

// A tab's button: reports a tap (press and release inside).
class TabBarButtonView : public View {
public:
    TabBarButtonView(TabBar *bar, int index) : View(bar), m_bar(bar), m_index(index) {}

protected:
    // Accepting the press makes Qt send the matching release here, even if the pointer has left
    // the button by then, which is why the release tests the rectangle.
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_bar->m_tap)
            m_bar->m_tap(m_index);
    }

private:
    TabBar *m_bar;
    int m_index;
};

int TabBar::barHeight()
{
    return kContentHeight + int(Screen::safeAreaInsets().bottom());
}

TabBar::TabBar(QWidget *parent) : View(parent)
{
    setObjectName(QStringLiteral("tabBar"));
    setBackgroundColor(palette::background);
    m_normalFont = Font::systemFont(10);
    m_selectedFont = Font::systemFont(10);
    m_shadow = new View(this);
    m_shadow->setObjectName(QStringLiteral("tabBarShadow"));
    m_shadow->setBackgroundColor(palette::barShadow);
}

void TabBar::setItems(const QList<TabBarItem *> &items)
{
    // Old items are disconnected first: an item that is also in the new list would otherwise be
    // connected twice and refresh the bar twice per change. Deleting the button also deletes the
    // image, title, badge and dot, which are its children.
    for (Entry &e : m_entries) {
        if (e.item) {
            disconnect(e.item, nullptr, this, nullptr);
            e.item->setView(nullptr);
        }
        delete e.button;
    }
    m_entries.clear();
    for (int i = 0; i < items.size(); ++i) {
        Entry e;
        e.item = items[i];
        e.button = new TabBarButtonView(this, i);
        e.button->setObjectName(QStringLiteral("tabBarButton%1").arg(i));
        e.image = new ImageView(e.button);
        e.image->setObjectName(QStringLiteral("tabBarItemImage"));
        e.image->setContentMode(ContentMode::ScaleAspectFit);
        e.title = new Label(e.button);
        e.title->setObjectName(QStringLiteral("tabBarItemTitle"));
        e.title->setTextAlignment(Qt::AlignCenter);
        e.badge = new Label(e.button);
        e.badge->setObjectName(QStringLiteral("tabBarItemBadge"));
        e.badge->setFont(Font::systemFont(12));
        e.badge->setTextColor(palette::onAccent);
        e.badge->setTextAlignment(Qt::AlignCenter);
        e.badge->hide();
        e.dot = new View(e.button);
        e.dot->setObjectName(QStringLiteral("tabBarItemDot"));
        e.dot->resize(8, 8);
        e.dot->setCornerRadius(4);
        e.dot->hide();
        e.button->show();
        // A null item still gets an entry and its share of the width, so button indices match the
        // positions in the list passed in.
        if (e.item) {
            e.item->setView(e.button);
            connect(e.item, &TabBarItem::changed, this, &TabBar::refresh);
        }
        m_entries.append(e);
    }
    // With 3 items left, a selection of 4 falls back to 0; with none left it becomes -1.
    if (m_selected >= m_entries.size())
        m_selected = m_entries.isEmpty() ? -1 : 0;
    refresh();
}

QList<TabBarItem *> TabBar::items() const
{
    QList<TabBarItem *> out;
    for (const Entry &e : m_entries)
        out.append(e.item);
    return out;
}

void TabBar::setSelectedIndex(int i)
{
    // Stored unchecked: an index that matches no entry simply leaves each tab drawn as unselected.
    m_selected = i;
    refresh();
}

View *TabBar::buttonAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries[index].button : nullptr;
}

void TabBar::setTitleColor(const QColor &normal, const QColor &selected)
{
    m_normalColor = normal;
    m_selectedColor = selected;
    refresh();
}

void TabBar::setTitleFont(const QFont &normal, const QFont &selected)
{
    m_normalFont = normal;
    m_selectedFont = selected;
    refresh();
}

void TabBar::setTitlePositionAdjustment(const QPointF &offset)
{
    m_titleAdjustment = offset;
    layoutSubviews();
}

void TabBar::setShadowColor(const QColor &c)
{
    m_shadow->setBackgroundColor(c);
}

void TabBar::refresh()
{
    for (int i = 0; i < m_entries.size(); ++i) {
        Entry &e = m_entries[i];
        // The item can be destroyed by its owner while the entry remains; the button then keeps
        // its last look.
        if (!e.item)
            continue;
        const bool sel = i == m_selected;
        // An item without a selected image shows its normal one in both states.
        QPixmap pm = sel && !e.item->selectedImage().isNull() ? e.item->selectedImage() : e.item->image();
        e.image->setImage(pm);
        e.title->setText(e.item->title());
        e.title->setFont(sel ? m_selectedFont : m_normalFont);
        e.title->setTextColor(sel ? m_selectedColor : m_normalColor);
        const QString badge = e.item->badgeValue();
        e.badge->setText(badge);
        e.badge->setBackgroundColor(e.item->badgeColor());
        // A badge text takes precedence over the dot. Visibility is settled before layoutSubviews
        // runs, because layoutButton sizes the badge only when it is visible.
        e.badge->setVisible(!badge.isEmpty());
        e.dot->setBackgroundColor(e.item->badgeColor());
        e.dot->setVisible(e.item->isDotShown() && badge.isEmpty());
    }
    layoutSubviews();
}

void TabBar::layoutButton(int i)
{
    Entry &e = m_entries[i];
    const int count = int(m_entries.size());
    const int w = count ? width() / count : width();
    // The last button takes the pixels lost in the division: at width 320 with 3 tabs, two are 106
    // wide and the last, starting at 212, is 108.
    e.button->setGeometry(i * w, 0, i == count - 1 ? width() - i * w : w, kContentHeight);
    const int bw = e.button->width();
    const QMarginsF in = e.item ? e.item->imageInsets() : QMarginsF();
    QSizeF is = Image::pointSize(e.image->image());
    // An icon without a size is laid out as 25 x 25, and larger ones are capped at 30 per side. A
    // height of 25 gives a top of 3; a height of 30 gives 0.5, raised to 1.
    if (is.isEmpty())
        is = QSizeF(25, 25);
    is = is.boundedTo(QSizeF(30, 30));
    // The icon in the bar's upper 25 points, the title's line at the bottom edge.
    QRectF ir(QPointF((bw - is.width()) / 2, std::max(1.0, 3 + (25 - is.height()) / 2)), is);
    // Opposite insets shift the icon without resizing it: top 5 and bottom -5 move it down by 5.
    ir.adjust(in.left(), in.top(), -in.right(), -in.bottom());
    e.image->setFrame(ir);
    const QPointF off = (e.item ? e.item->titlePositionAdjustment() : QPointF()) + m_titleAdjustment;
    // A 12 point line puts the title at 49 - 1 - 12 = 36. An offset of -10 would make that 26, but
    // an icon ending at 28 holds it at 28.
    const int th = QFontMetrics(e.title->font()).height();
    // An offset moves the title, yet never up into its icon.
    const double titleTop = std::max(kContentHeight - 1 - th + off.y(), ir.bottom());
    e.title->setFrame(QRectF(off.x(), titleTop, bw, th));
    if (e.badge->isVisible()) {
        const QSize s = e.badge->sizeThatFits(QSize());
        const int bh = 18;
        // Never narrower than high, so a single digit sits in a circle and longer text widens it
        // to a pill.
        const int bwidth = std::max(bh, s.width() + 10);
        e.badge->setCornerRadius(bh / 2.0);
        e.badge->setGeometry(int(ir.center().x() + 6), 2, bwidth, bh);
        e.badge->raise();
    }
    e.dot->move(int(ir.right() - 2), int(ir.top()) - 2);
    e.dot->raise();
}

void TabBar::layoutSubviews()
{
    m_shadow->setGeometry(0, 0, width(), 1);
    // Buttons made by setItems are stacked above the older shadow line, so it is brought back to
    // the front.
    m_shadow->raise();
    for (int i = 0; i < m_entries.size(); ++i)
        layoutButton(i);
}

} // namespace platform
