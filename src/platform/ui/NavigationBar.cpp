/*
 * Lays out and paints a navigation bar for one navigation item at a time. showItem stores the item
 * and listens for its changes; both lead to refresh, which hides the previous widgets, adopts and
 * shows those of the item, and ends in layoutSubviews. Layout moves two cursors inward from the
 * left and right edges and gives the title the room left around the centre.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/Screen.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Palette.h"

namespace platform {

namespace {
// Copied into each bar when it is constructed, so a change reaches only bars made later.
double g_defaultEdgeSpacing = 16.0;
constexpr double kItemSpacing = 8.0;

// Takes the widget's own size if it was explicitly resized and is not empty, otherwise its size
// hint, at least 1 by 1. The height is capped at 44 so that items fit the content row.
QSize widgetSize(QWidget *w)
{
    QSize s = w->size();
    if (s.isEmpty() || !w->testAttribute(Qt::WA_Resized))
        s = w->sizeHint().expandedTo(QSize(1, 1));
    return s.boundedTo(QSize(10000, NavigationBar::kContentHeight));
}
} // namespace

void NavigationBar::setDefaultItemEdgeSpacing(double s)
{
    g_defaultEdgeSpacing = s;
}

int NavigationBar::barHeight()
{
    return int(Screen::statusBarHeight()) + kContentHeight;
}

NavigationBar::NavigationBar(QWidget *parent) : View(parent), m_edgeSpacing(g_defaultEdgeSpacing)
{
    setObjectName(QStringLiteral("navigationBar"));
    setBackgroundColor(palette::background);
    m_titleLabel = new Label(this);
    m_titleLabel->setObjectName(QStringLiteral("navigationBarTitle"));
    m_titleLabel->setFont(Font::boldSystemFont(17));
    m_titleLabel->setTextAlignment(Qt::AlignCenter);
    m_backButton = new Button(this);
    m_backButton->setObjectName(QStringLiteral("navigationBackButton"));
    m_backButton->setImageNamed(QStringLiteral("icon_nav_back"));
    m_backButton->setContentHorizontalAlignment(Qt::AlignLeft);
    m_backButton->resize(44, kContentHeight);
    m_backButton->hide();
    m_backButton->setClickedHandler([this] {
        if (m_back)
            m_back();
    });
    m_hairline = new View(this);
    m_hairline->setObjectName(QStringLiteral("navigationBarHairline"));
    m_hairline->setBackgroundColor(palette::hairline);
}

void NavigationBar::setTintColor(const QColor &c)
{
    m_tintColor = c;
    refresh();
}

void NavigationBar::setTitleColor(const QColor &c)
{
    m_titleLabel->setTextColor(c);
}
QColor NavigationBar::titleColor() const
{
    return m_titleLabel->textColor();
}
void NavigationBar::setTitleFont(const QFont &f)
{
    m_titleLabel->setFont(f);
    // The title's width is measured from its text, so a new font needs a new layout.
    setNeedsLayout();
}
QFont NavigationBar::titleFont() const
{
    return m_titleLabel->font();
}

void NavigationBar::setBackgroundImage(const QPixmap &p)
{
    m_backgroundImage = p;
    update();
}

void NavigationBar::setHairlineColor(const QColor &c)
{
    m_hairline->setBackgroundColor(c);
}
QColor NavigationBar::hairlineColor() const
{
    return m_hairline->backgroundColor();
}
void NavigationBar::setHairlineHidden(bool hidden)
{
    m_hairline->setHidden(hidden);
}
bool NavigationBar::isHairlineHidden() const
{
    return m_hairline->isHidden();
}

void NavigationBar::setItemEdgeSpacing(double s)
{
    m_edgeSpacing = s;
    setNeedsLayout();
}

void NavigationBar::showItem(NavigationItem *item, bool showBack)
{
    // Connections change only when the item does; connecting again for the same item would make
    // refresh run twice per change.
    if (m_item && m_item != item)
        disconnect(m_item, nullptr, this, nullptr);
    if (item && m_item != item)
        connect(item, &NavigationItem::changed, this, &NavigationBar::refresh);
    m_item = item;
    m_showBack = showBack;
    refresh();
}

void NavigationBar::refresh()
{
    // The entries are guarded pointers, so a view destroyed since it was shown reads as null and
    // is skipped.
    for (const auto &w : std::as_const(m_shown))
        if (w)
            w->hide();
    m_shown.clear();
    m_titleLabel->setText(m_item ? m_item->title() : QString());
    m_titleLabel->setTextColor(m_titleLabel->textColor());
    const bool hasLeft = m_item && !m_item->leftBarButtonItems().isEmpty();
    m_backButton->setVisible(m_showBack && !hasLeft && m_item && !m_item->hidesBackButton());
    if (m_item) {
        QList<BarButtonItem *> all = m_item->leftBarButtonItems() + m_item->rightBarButtonItems();
        for (BarButtonItem *bi : all) {
            QWidget *w = bi ? bi->barView() : nullptr;
            if (!w)
                continue;
            // Tints only titled buttons named "barButtonItem"; other bar views keep their own
            // colours.
            if (auto *b = qobject_cast<Button *>(w);
                b && b->objectName() == QLatin1String("barButtonItem") && !bi->title().isEmpty())
                b->setTitleColor(m_tintColor);
            // Qt hides a widget when its parent changes, so show() has to come after this.
            if (w->parentWidget() != this)
                w->setParent(this);
            w->show();
            m_shown.append(w);
        }
        if (QWidget *tv = m_item->titleView()) {
            if (tv->parentWidget() != this)
                tv->setParent(this);
            tv->show();
            m_shown.append(tv);
        }
        m_titleLabel->setVisible(!m_item->titleView());
    }
    layoutSubviews();
}

void NavigationBar::layoutSubviews()
{
    // The content row is anchored to the bottom: in a bar 64 high it starts at 20, below the
    // status-bar room.
    const int top = height() - kContentHeight;
    m_hairline->setGeometry(0, height() - 1, width(), 1);
    m_hairline->raise();
    double left = m_edgeSpacing;
    double right = width() - m_edgeSpacing;
    if (m_backButton->isVisible()) {
        // With an edge spacing of 16 the button starts at x 8 and, being 44 wide, ends at 52,
        // which puts the cursor at 60. QRect::right() is x + width - 1, hence the + 1.
        m_backButton->setGeometry(int(left) - 8 < 0 ? 0 : int(left) - 8, top, m_backButton->width(),
                                  kContentHeight);
        left = m_backButton->geometry().right() + 1 + kItemSpacing;
    }
    if (m_item) {
        for (BarButtonItem *bi : m_item->leftBarButtonItems()) {
            if (!bi)
                continue;
            if (bi->isFixedSpace()) {
                left += bi->width();
                continue;
            }
            QWidget *w = bi->barView();
            const QSize s = widgetSize(w);
            w->setGeometry(int(left), top + (kContentHeight - s.height()) / 2, s.width(), s.height());
            left += s.width() + kItemSpacing;
        }
        // Right items run from the edge inward, so the first in the list is the outermost. At
        // width 390 and spacing 16 an item 30 wide sits at 344, and the next one ends at 336.
        for (BarButtonItem *bi : m_item->rightBarButtonItems()) {
            if (!bi)
                continue;
            if (bi->isFixedSpace()) {
                right -= bi->width();
                continue;
            }
            QWidget *w = bi->barView();
            const QSize s = widgetSize(w);
            right -= s.width();
            w->setGeometry(int(right), top + (kContentHeight - s.height()) / 2, s.width(), s.height());
            right -= kItemSpacing;
        }
    }
    // The title is centred on the bar and kept clear of the items.
    const double room = std::max(0.0, std::min(width() / 2.0 - left, right - width() / 2.0) * 2);
    // Doubling the narrower side keeps the title centred: at width 390 with left at 60 and right
    // at 374, room is 2 * min(135, 179) = 270. A crowded bar gives 0 rather than a negative width.
    if (m_item && m_item->titleView()) {
        QWidget *tv = m_item->titleView();
        QSize s = widgetSize(tv);
        s.setWidth(std::min(s.width(), int(room)));
        tv->setGeometry((width() - s.width()) / 2, top + (kContentHeight - s.height()) / 2, s.width(),
                        s.height());
    } else {
        const int w = std::min(int(room), m_titleLabel->sizeThatFits(QSize()).width());
        m_titleLabel->setGeometry((width() - w) / 2, top, w, kContentHeight);
    }
}

void NavigationBar::paintEvent(QPaintEvent *e)
{
    View::paintEvent(e);
    // Stretched over the whole bar, status-bar room included, after View's own painting and
    // beneath the child widgets.
    if (!m_backgroundImage.isNull()) {
        QPainter p(this);
        p.drawPixmap(rect(), m_backgroundImage);
    }
}

} // namespace platform
