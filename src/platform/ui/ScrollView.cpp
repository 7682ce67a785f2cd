/*
 * Shows a window onto a larger content view by moving that view against a single offset. Drags,
 * wheel steps, animation steps, layout and new sizes or insets all end in applyOffset, which
 * places the content, refresh header and footer, reports the change and then checks whether to
 * load more. A press records the start, a move becomes a drag or is handed to an enclosing scroll
 * view, and a release is either a tap or the settling of the drag. Refreshing borrows top inset
 * for its header until endRefreshing, and flags keep the refresh and load-more handlers from
 * running twice at once.
 */
#include "platform/ui/ScrollView.h"

#include "platform/Numbers.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Palette.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace platform {

namespace {
// A move of (3, 4) is exactly 5 long and starts a drag; (3, 3) is about 4.2 and still counts as a
// tap.
constexpr double kDragThreshold = 5;
constexpr double kScrollSeconds = 0.25;

// The one centred muted line of the refresh header and the load-more footer.
Label *statusLine(View *strip, const QString &name)
{
    auto *label = new Label(strip);
    label->setObjectName(name);
    label->setFont(Font::systemFont(13));
    label->setTextColor(palette::textMuted);
    label->setTextAlignment(Qt::AlignCenter);
    strip->setLayoutHandler([label](View *s) { label->setGeometry(s->rect()); });
    return label;
}
} // namespace

ScrollView::ScrollView(QWidget *parent) : View(parent)
{
    m_content = new View(this);
    m_content->setObjectName(QStringLiteral("scrollContent"));
    setClipsToBounds(true);
}

// The offset is kept as it is, not clamped to the new range; the wheel or the end of a drag brings
// it back inside.
void ScrollView::setContentSize(const QSizeF &s)
{
    m_contentSize = s;
    applyOffset();
}

void ScrollView::setContentInset(const QMarginsF &m)
{
    m_inset = m;
    applyOffset();
}

QPointF ScrollView::minimumContentOffset() const
{
    // Insets widen the range below zero: a top inset of 54 lets the content rest 54 below the
    // view's top, at offset -54.
    return QPointF(-m_inset.left(), -m_inset.top());
}

QPointF ScrollView::maximumContentOffset() const
{
    // The outer max keeps the upper limit from falling below the lower one, which std::clamp
    // requires. Content 300 high in a view of 500 without insets gives 0, so it does not scroll.
    const double maxX = std::max(-m_inset.left(), m_contentSize.width() + m_inset.right() - width());
    const double maxY = std::max(-m_inset.top(), m_contentSize.height() + m_inset.bottom() - height());
    return QPointF(maxX, maxY);
}

bool ScrollView::scrollsHorizontally() const
{
    // The half unit absorbs rounding: content 320.4 wide in a view of 320 is not treated as
    // sideways scrolling.
    return m_contentSize.width() + m_inset.left() + m_inset.right() > width() + 0.5;
}

QPointF ScrollView::clamped(const QPointF &p) const
{
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    return QPointF(std::clamp(p.x(), lo.x(), hi.x()), std::clamp(p.y(), lo.y(), hi.y()));
}

// Takes the offset unclamped, so callers that must stay in range clamp it first. Without animation
// an equal offset returns early and reports nothing.
void ScrollView::setContentOffset(const QPointF &p, bool animated)
{
    if (!Animator::willAnimate(animated, kScrollSeconds)) {
        if (m_offset == p)
            return;
        m_offset = p;
        applyOffset();
        return;
    }
    const QPointF from = m_offset;
    // Guards the steps against the view being destroyed while the animation runs.
    QPointer<ScrollView> self(this);
    Animator::animate(kScrollSeconds, this, [self, from, p](double t) {
        if (!self)
            return;
        self->m_offset = from + (p - from) * t;
        self->applyOffset();
    });
}

void ScrollView::applyOffset()
{
    const int w = std::max(width(), widgetPixels(std::ceil(m_contentSize.width())));
    const int footer = m_footer ? int(kFooterHeight) : 0;
    // The footer is a child of the content and sits below contentSize, so the content view must be
    // taller by its height or the footer would be cut off: 1000 becomes 1044.
    const int h = std::max(height(), widgetPixels(std::ceil(m_contentSize.height()) + footer));
    syncContentFill();
    m_content->setGeometry(widgetPixels(-m_offset.x()), widgetPixels(-m_offset.y()), w, h);
    // The header sits just above the content: out of sight at offset 0, fully in view at -54.
    if (m_refreshHeader)
        m_refreshHeader->setGeometry(0, widgetPixels(-m_offset.y() - kRefreshHeight), width(),
                                     int(kRefreshHeight));
    if (m_footer) {
        const bool show = !m_footerHidden && m_contentSize.height() > 0;
        m_footer->setVisible(show);
        m_footer->setGeometry(0, widgetPixels(m_contentSize.height()), width(), int(kFooterHeight));
    }
    // Subclasses place their items first, so the delegate and the handler see a view already up to
    // date.
    contentOffsetChanged();
    if (m_scrollDelegate)
        m_scrollDelegate->scrollViewDidScroll(this);
    if (m_didScroll)
        m_didScroll(this);
    // During a drag mouseMoveEvent refreshes the text itself, after this call.
    if (!m_dragging && m_refresh && !m_refreshing)
        updateRefreshTexts();
    checkLoadMore();
    update();
}

void ScrollView::layoutSubviews()
{
    applyOffset();
}

int ScrollView::currentPage() const
{
    // Rounding changes the page halfway: at width 400, offset 190 is page 0 and 210 is page 1.
    if (scrollsHorizontally())
        return width() > 0 ? int(std::round(m_offset.x() / width())) : 0;
    return height() > 0 ? int(std::round(m_offset.y() / height())) : 0;
}

void ScrollView::setCurrentPage(int page, bool animated)
{
    if (scrollsHorizontally())
        setContentOffset(clamped(QPointF(page * width(), m_offset.y())), animated);
    else
        setContentOffset(clamped(QPointF(m_offset.x(), page * height())), animated);
}

bool ScrollView::allowsBackSwipe() const
{
    return !scrollsHorizontally() || !m_scrollEnabled;
}

// ---- dragging

bool ScrollView::canMoveAlong(const QPointF &d) const
{
    if (!m_scrollEnabled || !scrollsHorizontally())
        return false;
    // Compares the reachable offset with the present one. At offset 0 a drag to the right by 30
    // clamps back to 0, so the view cannot follow; a drag to the left can.
    return clamped(QPointF(m_offset.x() - d.x(), m_offset.y())).x() != m_offset.x();
}

ScrollView *ScrollView::enclosingTakerOf(const QPointF &d) const
{
    // Only sideways drags are handed on: pagers hold pages that scroll up and down or zoom.
    if (std::abs(d.x()) <= std::abs(d.y()))
        return nullptr;
    // Walks outwards and stops at the window, so the nearest scroll view able to move wins.
    for (QWidget *w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto *outer = qobject_cast<ScrollView *>(w); outer && outer->canMoveAlong(d))
            return outer;
    return nullptr;
}

namespace {
QMouseEvent handedOn(QEvent::Type type, const QPointF &at, const QMouseEvent *e)
{
    return QMouseEvent(type, at, e->globalPosition(), Qt::LeftButton,
                       type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, e->modifiers(),
                       e->pointingDevice());
}
} // namespace

void ScrollView::mousePressEvent(QMouseEvent *e)
{
    m_handedTo = nullptr;
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    m_pressed = true;
    m_dragging = false;
    syncContentFill();
    m_pressPos = e->position();
    // Moves are measured from this offset and the press point, not from the previous move, so
    // rounding and bouncing do not add up.
    m_pressOffset = m_offset;
    e->accept();
}

void ScrollView::mouseMoveEvent(QMouseEvent *e)
{
    // Qt keeps sending the drag to the widget that was pressed, so the rest of it is passed on by
    // hand.
    if (m_handedTo) {
        QMouseEvent move = handedOn(QEvent::MouseMove, mapTo(m_handedTo, e->position()), e);
        m_handedTo->mouseMoveEvent(&move);
        return;
    }
    if (!m_pressed)
        return;
    const QPointF d = e->position() - m_pressPos;
    if (!m_dragging) {
        if (std::hypot(d.x(), d.y()) < kDragThreshold)
            return;
        // A drag this view cannot follow moves the scroll view around it, as a swipe on a
        // pager's photo turns the page.
        if (!canMoveAlong(d))
            if (ScrollView *outer = enclosingTakerOf(d)) {
                m_pressed = false;
                m_handedTo = outer;
                // The press is replayed at its original point, so the outer view measures the
                // whole distance and passes its own threshold with the move that follows.
                QMouseEvent press = handedOn(QEvent::MouseButtonPress, mapTo(outer, m_pressPos), e);
                outer->mousePressEvent(&press);
                QMouseEvent move = handedOn(QEvent::MouseMove, mapTo(outer, e->position()), e);
                outer->mouseMoveEvent(&move);
                return;
            }
        if (!m_scrollEnabled)
            return;
        m_dragging = true;
        if (m_scrollDelegate)
            m_scrollDelegate->scrollViewWillBeginDragging(this);
    }
    // The content follows the finger, so the offset goes the other way: moving down by 30 lowers
    // it by 30.
    QPointF target = m_pressOffset - d;
    if (!scrollsHorizontally())
        target.setX(m_offset.x());
    const QPointF c = clamped(target);
    // With no insets, a pull of 120 from offset 0 gives a target of -120 and an offset of -60.
    // That is past -54, so letting go refreshes; the pull must exceed 108.
    if (m_bounces) {
        // Beyond the edges the content follows at half the finger's speed.
        target = c + (target - c) / 2;
        if (!scrollsHorizontally())
            target.setX(c.x());
    } else {
        target = c;
    }
    m_offset = target;
    applyOffset();
    if (m_refresh && !m_refreshing)
        updateRefreshTexts();
}

void ScrollView::mouseReleaseEvent(QMouseEvent *e)
{
    // If the outer view was destroyed meanwhile the pointer is null, and since m_pressed was
    // cleared at the handover the release does nothing.
    if (QPointer<ScrollView> outer = m_handedTo) {
        m_handedTo = nullptr;
        QMouseEvent release = handedOn(QEvent::MouseButtonRelease, mapTo(outer, e->position()), e);
        outer->mouseReleaseEvent(&release);
        return;
    }
    if (!m_pressed)
        return;
    m_pressed = false;
    if (!m_dragging) {
        // Adding the offset turns the point in the view into a point of the content.
        contentTapped(e->position() + m_offset);
        return;
    }
    endDrag();
}

void ScrollView::endDrag()
{
    m_dragging = false;
    syncContentFill();
    // Decided before the delegate is told, since its code may move the offset.
    const bool pulled =
        m_refresh && !m_refreshing && m_offset.y() < minimumContentOffset().y() - kRefreshHeight;
    if (m_scrollDelegate)
        m_scrollDelegate->scrollViewDidEndDragging(this, false);
    if (pulled) {
        beginRefreshing();
    } else {
        QPointF target = clamped(m_offset);
        if (m_paging && width() > 0 && height() > 0) {
            if (scrollsHorizontally())
                target.setX(std::round(target.x() / width()) * width());
            else
                target.setY(std::round(target.y() / height()) * height());
            // Rounding can pass the end when the last page is narrower. Content 1000 wide in a
            // view of 400 ends at 600; 600 / 400 rounds to page 2, or 800, and is brought back to
            // 600.
            target = clamped(target);
        }
        setContentOffset(target, true);
    }
    if (m_scrollDelegate)
        m_scrollDelegate->scrollViewDidEndDecelerating(this);
}

void ScrollView::wheelEvent(QWheelEvent *e)
{
    if (!m_scrollEnabled) {
        // An ignored wheel event goes on to the parent, so a view around this one can scroll
        // instead.
        e->ignore();
        return;
    }
    // Without pixel deltas, a usual wheel notch of 120 moves the content by 60. The result is
    // clamped, so the wheel does not bounce.
    const QPoint delta = e->pixelDelta().isNull() ? e->angleDelta() / 2 : e->pixelDelta();
    setContentOffset(clamped(m_offset - QPointF(scrollsHorizontally() ? delta.x() : 0, delta.y())));
    e->accept();
}

bool ScrollView::eventFilter(QObject *watched, QEvent *event)
{
    return View::eventFilter(watched, event);
}

void ScrollView::syncContentFill()
{
    // Over a square, opaque background the content fills itself with the same colour (the
    // same pixels) and says it is opaque: Qt then moves what is painted on a scroll and
    // paints only what comes into view. Not while the drag indicator shows beneath it.
    const QColor bg = backgroundColor();
    // Rounded corners rule this out because the content would paint over the area outside them.
    const bool opaque = bg.isValid() && bg.alpha() == 255 && cornerRadius() <= 0 && !(m_dragging && m_showsV);
    const QColor fill = opaque ? bg : QColor();
    if (fill == m_contentFill)
        return;
    m_contentFill = fill;
    m_content->setBackgroundColor(fill);
    // Must change together with the fill: Qt no longer clears behind an opaque widget, so unfilled
    // areas would keep old pixels.
    m_content->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void ScrollView::paintEvent(QPaintEvent *e)
{
    View::paintEvent(e);
    if (!m_dragging || !m_showsV || m_contentSize.height() <= height())
        return;
    // The thin indicator while dragging.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A view of 500 over content of 2000 gives a ratio of 0.25 and a bar of 125. At the last
    // offset, 1500, the bar starts at 375 and ends at the bottom edge.
    const double ratio = height() / m_contentSize.height();
    const double h = std::max(20.0, height() * ratio);
    const double y = std::clamp(m_offset.y() * ratio, 0.0, height() - h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(QRectF(width() - 5, y, 3, h), 1.5, 1.5);
}

// ---- refresh and load more

void ScrollView::setRefreshHandler(std::function<void()> fn)
{
    m_refresh = std::move(fn);
    // The header is built once, by the first call; later calls swap the handler, and an empty one
    // hides the header.
    if (!m_refreshHeader) {
        m_refreshHeader = new View(this);
        m_refreshHeader->setObjectName(QStringLiteral("refreshHeader"));
        m_refreshLabel = statusLine(m_refreshHeader, QStringLiteral("refreshHeaderLabel"));
    }
    m_refreshHeader->setVisible(bool(m_refresh));
    updateRefreshTexts();
    applyOffset();
}

void ScrollView::updateRefreshTexts()
{
    if (!m_refreshLabel)
        return;
    if (m_refreshing)
        m_refreshLabel->setText(QStringLiteral("正在刷新..."));
    else if (m_offset.y() < minimumContentOffset().y() - kRefreshHeight)
        m_refreshLabel->setText(QStringLiteral("松开立即刷新"));
    else
        m_refreshLabel->setText(QStringLiteral("下拉可以刷新"));
}

void ScrollView::beginRefreshing()
{
    if (m_refreshing || !m_refresh)
        return;
    m_refreshing = true;
    updateRefreshTexts();
    // Raises the top inset so that the header's place becomes a valid resting position; otherwise
    // settling would push it out of sight.
    m_inset.setTop(m_inset.top() + kRefreshHeight);
    setContentOffset(minimumContentOffset(), true);
    // Runs a copy, so the handler may replace itself through setRefreshHandler. It may also call
    // endRefreshing directly, as the flag and the inset are already set.
    auto fn = m_refresh;
    fn();
}

void ScrollView::endRefreshing()
{
    if (!m_refreshing)
        return;
    m_refreshing = false;
    m_inset.setTop(m_inset.top() - kRefreshHeight);
    updateRefreshTexts();
    // A view resting at -54 slides back to 0, while one scrolled further down stays where it is.
    setContentOffset(clamped(m_offset), true);
}

void ScrollView::setLoadMoreHandler(std::function<void()> fn)
{
    m_loadMore = std::move(fn);
    if (!m_footer) {
        // Added only with the first handler, so replacing it does not widen the inset again. It
        // lets the scroll reach the footer below the content.
        m_inset.setBottom(m_inset.bottom() + kFooterHeight);
        m_footer = new View(m_content);
        m_footer->setObjectName(QStringLiteral("loadMoreFooter"));
        m_footerLabel = statusLine(m_footer, QStringLiteral("loadMoreFooterLabel"));
    }
    m_footerLabel->setText(QString());
    applyOffset();
}

void ScrollView::checkLoadMore()
{
    if (!m_loadMore || m_loadingMore || m_noMoreData || m_footerHidden || m_contentSize.height() <= 0)
        return;
    // Measured without the footer: content 1000 high in a view of 500 asks from offset 500, and
    // content shorter than the view asks at once.
    if (m_offset.y() + height() < m_contentSize.height())
        return;
    // Set before the handler runs, because a handler that sets the content size comes back here
    // through applyOffset and would be called again.
    m_loadingMore = true;
    m_footerLabel->setText(QStringLiteral("正在加载..."));
    auto fn = m_loadMore;
    fn();
}

void ScrollView::endLoadingMore()
{
    // Does not check the position again; the next request waits for another applyOffset, such as a
    // scroll or a new content size.
    m_loadingMore = false;
    if (m_footerLabel)
        m_footerLabel->setText(m_noMoreData ? QStringLiteral("没有更多数据了") : QString());
}

void ScrollView::setNoMoreData(bool on)
{
    m_noMoreData = on;
    // Ends a running load too, so endLoadingMore is not needed after it.
    if (on)
        m_loadingMore = false;
    if (m_footerLabel)
        m_footerLabel->setText(on ? QStringLiteral("没有更多数据了") : QString());
}

void ScrollView::setLoadMoreFooterHidden(bool hidden)
{
    // Hiding also stops requests, as checkLoadMore tests this flag. Showing the footer again may
    // ask at once if the end is already in view.
    m_footerHidden = hidden;
    applyOffset();
}

} // namespace platform
