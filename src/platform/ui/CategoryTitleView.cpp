/*
 * Shows a row of title buttons with one selected, lines that mark it, and a dot and count badge by
 * each title, in step with a paged container. Taps and the container's page changes both end in
 * select(), which stores the index, restyles the titles and tells the delegate, while scrolling
 * goes to containerScrolled(), which blends colours and reports progress. Marks and lines are
 * placed from the button geometry, so layoutSubviews() sets the buttons first.
 */
#include "platform/ui/CategoryTitleView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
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
            const QRectF f = m_bar->indicatorFrame(i);
            const double r = line.cornerRadius < 0 ? f.height() / 2 : line.cornerRadius;
            p.drawRoundedRect(f, r, r);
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

// Replaces the buttons, dots and badges, so pointers taken earlier from titleButton(), dotView()
// or badgeLabel() are no longer valid. Dot states and counts are kept and apply to the new titles
// by index.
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
    // Selection 4 becomes 2 when three titles remain, and 0 when none do; the inner max keeps the
    // clamp's range valid for an empty list. The delegate is not told.
    m_selected = std::clamp(m_selected, 0, std::max(0, int(titles.size()) - 1));
    qDeleteAll(m_dotViews);
    m_dotViews.clear();
    qDeleteAll(m_badges);
    m_badges.clear();
    for (int i = 0; i < titles.size(); ++i) {
        auto *dot = new View(m_items);
        dot->setObjectName(QStringLiteral("categoryDot_%1").arg(i));
        dot->setHidden(true);
        m_dotViews.append(dot);
        auto *badge = new Label(m_items);
        badge->setObjectName(QStringLiteral("categoryBadge_%1").arg(i));
        badge->setTextAlignment(Qt::AlignCenter);
        badge->setHidden(true);
        m_badges.append(badge);
    }
    restyle();
    layoutSubviews();
}

// Shows at the next layoutMarks(), for example through a reload; an index past the end of the list
// has no dot.
void CategoryTitleView::setDotStates(const QList<bool> &states)
{
    m_dots = states;
}

View *CategoryTitleView::dotView(int index) const
{
    return index >= 0 && index < m_dotViews.size() ? m_dotViews.at(index) : nullptr;
}

void CategoryTitleView::setCounts(const QList<int> &counts)
{
    m_counts = counts;
}

Label *CategoryTitleView::badgeLabel(int index) const
{
    return index >= 0 && index < m_badges.size() ? m_badges.at(index) : nullptr;
}

void CategoryTitleView::setCellSpacing(double spacing)
{
    m_spacing = spacing;
    layoutSubviews();
}

void CategoryTitleView::setTitleLabelVerticalOffset(double offset)
{
    m_titleOffset = offset;
    layoutSubviews();
}

void CategoryTitleView::reloadDataWithoutListContainer()
{
    ++m_reloads;
    restyle();
    layoutSubviews();
}

void CategoryTitleView::reloadData()
{
    reloadDataWithoutListContainer();
    // If selectPage() reports back through pageChanged, select() finds the index unchanged and
    // leaves the delegate alone.
    if (m_container) {
        m_container->layoutSubviews();
        m_container->selectPage(m_selected, false);
    }
}

QColor CategoryTitleView::titleColorAt(int index) const
{
    const Button *b = titleButton(index);
    return b ? b->titleColor() : QColor();
}

// Position 1.25 gives left 1, right 2 and ratio 0.25. Whole positions and those beyond either end
// return before blending or telling the delegate.
void CategoryTitleView::containerScrolled(double position)
{
    const int n = int(m_buttons.size());
    if (n < 2)
        return;
    const int left = std::clamp(int(std::floor(position)), 0, n - 1);
    const int right = std::min(left + 1, n - 1);
    const double ratio = std::clamp(position - left, 0.0, 1.0);
    if (ratio <= 0 || left == right)
        return;
    if (m_gradient) {
        auto blend = [](const QColor &a, const QColor &b, double t) {
            return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                                    float(a.greenF() + (b.greenF() - a.greenF()) * t),
                                    float(a.blueF() + (b.blueF() - a.blueF()) * t),
                                    float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
        };
        // At ratio 0.25 the left title has gone a quarter of the way to the plain colour, the
        // right one a quarter towards the selected colour.
        m_buttons[left]->setTitleColor(blend(m_selectedColor, m_color, ratio));
        m_buttons[right]->setTitleColor(blend(m_color, m_selectedColor, ratio));
    }
    if (m_delegate)
        m_delegate->categoryViewDidScroll(this, left, right, ratio);
}

// Places the dot and badge by the title's text, which is centred in its button, not by the
// button's edge. With an item from x 0, 100 wide, and a 40 wide title, the centre is 49 and the
// right text edge 69.
void CategoryTitleView::layoutMarks()
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QRect item = m_buttons.at(i)->geometry();
        const double titleW =
            QFontMetricsF(i == m_selected ? m_selectedFont : m_font).horizontalAdvance(m_titles.at(i));
        const double titleRight = item.center().x() + titleW / 2;
        const double titleTop = item.center().y() + m_titleOffset - QFontMetricsF(m_font).height() / 2;
        View *dot = m_dotViews.value(i);
        if (dot) {
            const bool on = m_dots.value(i, false);
            dot->setHidden(!on);
            dot->setBackgroundColor(m_dotStyle.color);
            dot->setCornerRadius(m_dotStyle.size.height() / 2);
            dot->setFrame(titleRight + m_dotStyle.offset.x(),
                          titleTop + m_dotStyle.offset.y() - m_dotStyle.size.height() / 2,
                          m_dotStyle.size.width(), m_dotStyle.size.height());
            dot->raise();
        }
        Label *badge = m_badges.value(i);
        if (badge) {
            const int count = m_counts.value(i, 0);
            badge->setHidden(count <= 0);
            badge->setText(QString::number(count));
            badge->setFont(m_badgeStyle.font);
            badge->setTextColor(m_badgeStyle.textColor);
            badge->setBackgroundColor(m_badgeStyle.backgroundColor);
            const double h = m_badgeStyle.height;
            // At least as wide as high, so a short number sits in a circle: height 16 with text 7
            // wide gives 16, text 20 wide gives 28.
            const double w =
                std::max(h, QFontMetricsF(m_badgeStyle.font).horizontalAdvance(badge->text()) + 8);
            badge->setCornerRadius(h / 2);
            badge->setClipsToBounds(true);
            badge->setFrame(titleRight - 2, titleTop - h / 2, w, h);
            badge->raise();
        }
    }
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

// Wraps the container's callbacks and calls the earlier ones first, so other listeners keep
// working. The guarded pointer lets the container outlive this view. Call it once per container,
// as each call adds another wrapper.
void CategoryTitleView::setListContainer(PagerListContainerView *container)
{
    m_container = container;
    if (!container)
        return;
    QPointer<CategoryTitleView> self(this);
    container->pageChanged = [self, old = container->pageChanged](int index) {
        if (old)
            old(index);
        // True stops select() from sending the page back to the container that reported it.
        if (self)
            self->select(index, true);
    };
    container->scrolled = [self, old = container->scrolled](double position) {
        if (old)
            old(position);
        if (self)
            self->containerScrolled(position);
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

// The index is stored before selectPage(), so a callback from the container inside that call sees
// no change and the delegate hears of a tap once. Tapping the selected title again still notifies;
// the container reporting the same page does not.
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
        // Set explicitly, because Button dims a pressed title that has no Highlighted colour.
        m_buttons[i]->setTitleColor(sel ? m_selectedColor : m_color, ControlState::Highlighted);
    }
}

QRectF CategoryTitleView::indicatorFrame(int index) const
{
    if (index < 0 || index >= m_indicators.size() || m_buttons.isEmpty())
        return {};
    const auto &line = m_indicators.at(index);
    const QRect item = m_buttons.at(m_selected)->geometry();
    if (line.background) {
        const double w =
            QFontMetricsF(m_selectedFont).horizontalAdvance(m_titles.at(m_selected)) + line.widthIncrement;
        // center() names a pixel, and 0.5 moves to its middle. A 40 wide title with an increment
        // of 20 gives a bar 60 wide, centred on the title.
        return QRectF(item.center().x() + 0.5 - w / 2,
                      item.center().y() + 0.5 + m_titleOffset - line.height / 2, w, line.height);
    }
    return QRectF(item.center().x() + 0.5 - line.width / 2,
                  m_items->height() - line.verticalMargin - line.height, line.width, line.height);
}

void CategoryTitleView::layoutSubviews()
{
    m_items->setGeometry(rect());
    if (m_topRadius > 0 && !rect().isEmpty()) {
        QPainterPath path;
        // The lower rectangle fills in the bottom corners so only the top ones stay round; winding
        // fill counts the overlap as inside, where the default odd-even rule would make it a hole.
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
        // Starts come from i * w, so rounding does not add up: 100 points for 3 items start at 0,
        // 33 and 66.
        const double w = double(width()) / n;
        for (int i = 0; i < n; ++i)
            m_buttons[i]->setGeometry(int(i * w), 0, int(w), height());
    } else {
        double x = 0;
        for (int i = 0; i < n; ++i) {
            // Measured with the selected font even for plain titles, so cells keep their width
            // when the selection moves.
            const double w = QFontMetricsF(m_selectedFont).horizontalAdvance(m_titles.at(i)) + m_spacing;
            m_buttons[i]->setGeometry(int(x), 0, int(w), height());
            x += w;
        }
    }
    // Button moves a title by half the inset difference, so an offset of 3 needs a top inset of 6.
    if (m_titleOffset != 0)
        for (Button *b : m_buttons)
            b->setTitleEdgeInsets(QMarginsF(0, 2 * m_titleOffset, 0, 0));
    layoutMarks();
    m_items->update();
}

void CategoryTitleView::paintEvent(QPaintEvent *e)
{
    View::paintEvent(e);
}

} // namespace platform
