#include "platform/ui/CategoryTitleView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/PagerView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {

// The items area paints the indicator over its background.
class CategoryItemsView : public View {
public:
    explicit CategoryItemsView(CategoryTitleView *bar) : View(bar), m_bar(bar) {}

protected:
    void paintEvent(QPaintEvent *e) override
    {
        View::paintEvent(e);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < m_bar->indicators().size(); ++i) {
            const auto &line = m_bar->indicators().at(i);
            p.setPen(Qt::NoPen);
            p.setBrush(line.color);
            p.drawRoundedRect(m_bar->indicatorFrame(i), line.cornerRadius, line.cornerRadius);
        }
    }

private:
    CategoryTitleView *m_bar;
};

} // namespace

CategoryTitleView::CategoryTitleView(QWidget *parent) : View(parent)
{
    setObjectName(QStringLiteral("categoryView"));
    m_items = new CategoryItemsView(this);
    m_items->setObjectName(QStringLiteral("categoryItemsView"));
    m_font = Font::systemFont(15);
    m_selectedFont = m_font;
}

void CategoryTitleView::setTitles(const QStringList &titles)
{
    m_titles = titles;
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < titles.size(); ++i) {
        auto *b = new Button(m_items);
        b->setObjectName(QStringLiteral("categoryTitle_%1").arg(i));
        b->setTitle(titles.at(i));
        b->setAdjustsImageWhenHighlighted(false);
        b->setClickedHandler([this, i] { select(i, false); });
        b->show();
        m_buttons.append(b);
    }
    m_selected = std::clamp(m_selected, 0, std::max(0, int(titles.size()) - 1));
    restyle();
    layoutSubviews();
}

void CategoryTitleView::setTitleFont(const QFont &f)
{
    m_font = f;
    restyle();
}
void CategoryTitleView::setTitleSelectedFont(const QFont &f)
{
    m_selectedFont = f;
    restyle();
}
void CategoryTitleView::setTitleColor(const QColor &c)
{
    m_color = c;
    restyle();
}
void CategoryTitleView::setTitleSelectedColor(const QColor &c)
{
    m_selectedColor = c;
    restyle();
}
void CategoryTitleView::setAverageCellSpacingEnabled(bool on)
{
    m_average = on;
    layoutSubviews();
}
void CategoryTitleView::setIndicators(const QList<CategoryIndicatorLine> &indicators)
{
    m_indicators = indicators;
    m_items->update();
}

void CategoryTitleView::setItemsTopCornerRadius(double r)
{
    m_topRadius = r;
    layoutSubviews();
}

void CategoryTitleView::setListContainer(PagerListContainerView *container)
{
    m_container = container;
    if (!container)
        return;
    QPointer<CategoryTitleView> self(this);
    container->pageChanged = [self, old = container->pageChanged](int index) {
        if (old)
            old(index);
        if (self)
            self->select(index, true);
    };
}

Button *CategoryTitleView::titleButton(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void CategoryTitleView::selectItemAtIndex(int index)
{
    select(index, false);
}

void CategoryTitleView::select(int index, bool fromContainer)
{
    if (index < 0 || index >= m_titles.size())
        return;
    const bool changed = index != m_selected;
    m_selected = index;
    restyle();
    m_items->update();
    if (!fromContainer && m_container)
        m_container->selectPage(index, false);
    if (m_delegate && (changed || !fromContainer))
        m_delegate->didSelectedItemAtIndex(this, index);
}

void CategoryTitleView::restyle()
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        const bool sel = i == m_selected;
        m_buttons[i]->setTitleFont(sel ? m_selectedFont : m_font);
        m_buttons[i]->setTitleColor(sel ? m_selectedColor : m_color);
        m_buttons[i]->setTitleColor(sel ? m_selectedColor : m_color, ControlState::Highlighted);
    }
}

QRectF CategoryTitleView::indicatorFrame(int index) const
{
    if (index < 0 || index >= m_indicators.size() || m_buttons.isEmpty())
        return {};
    const auto &line = m_indicators.at(index);
    const QRect item = m_buttons.at(m_selected)->geometry();
    return QRectF(item.center().x() + 0.5 - line.width / 2,
                  m_items->height() - line.verticalMargin - line.height, line.width, line.height);
}

void CategoryTitleView::layoutSubviews()
{
    m_items->setGeometry(rect());
    if (m_topRadius > 0 && !rect().isEmpty()) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        const QRectF r(rect());
        path.addRoundedRect(r, m_topRadius, m_topRadius);
        path.addRect(QRectF(0, r.height() / 2, r.width(), r.height() / 2));
        m_items->setMask(QRegion(path.simplified().toFillPolygon().toPolygon()));
    }
    const int n = int(m_buttons.size());
    if (n == 0)
        return;
    if (m_average) {
        const double w = double(width()) / n;
        for (int i = 0; i < n; ++i)
            m_buttons[i]->setGeometry(int(i * w), 0, int(w), height());
    } else {
        double x = 0;
        for (int i = 0; i < n; ++i) {
            const double w = QFontMetricsF(m_selectedFont).horizontalAdvance(m_titles.at(i)) + 20;
            m_buttons[i]->setGeometry(int(x), 0, int(w), height());
            x += w;
        }
    }
    m_items->update();
}

void CategoryTitleView::paintEvent(QPaintEvent *e)
{
    View::paintEvent(e);
}

} // namespace platform
