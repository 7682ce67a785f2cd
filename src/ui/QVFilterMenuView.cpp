/*
 * Draws a bar of filter tabs and slides a drop-down of up to three lists out from under the chosen
 * tab. A tap reaches menuTappedWithIndex, which tells the delegate, stores the tab in
 * m_selectedTabIndex and has the title and the drop-down redrawn. The same three lists serve the
 * different kinds of filter: their row counts, heights and cells are worked out from the data
 * source's answer for m_selectedTabIndex and from the selected flags in m_dataItem. Picks change
 * those flags, and the titles are read back from them. Closing sets m_selectedTabIndex to -1, so
 * the title has to be redrawn, and the kind read, before animateMenuViewWithShow(false) runs.
 */
#include "ui/QVFilterMenuView.h"

#include "platform/Dispatch.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "ui/QVFilterItemCell.h"
#include "ui/QVFilterItemInputCell.h"
#include "ui/QVFilterStationCell.h"
#include "ui/QVFilterTitleCell.h"
#include "ui/UIButtonKXEdgeInsets.h"
#include "ui/UIColorTheme.h"

#include <QPainter>
#include <cmath>

namespace {

const QString kTitleCell = QStringLiteral("QVFilterTitleCell");
const QString kStationCell = QStringLiteral("QVFilterStationCell");
const QString kItemCell = QStringLiteral("QVFilterItemCell");
const QString kInputCell = QStringLiteral("QVFilterItemInputCell");

// Does nothing without a container, so an opening with no key window or no container view set
// attaches nothing. Each child is raised as it is added, so the order of the calls is the stacking
// order: the shade has to be added before the lists it lies behind.
void addTo(QWidget *container, QWidget *child)
{
    if (!container || !child)
        return;
    if (child->parentWidget() != container)
        child->setParent(container);
    // Qt hides a widget when its parent changes, so it has to be shown again here.
    child->show();
    child->raise();
}

// The widget is detached, not deleted, so the next opening can attach it again. It is hidden first
// because a visible widget without a parent is a window of its own in Qt.
void removeFromSuperview(QWidget *w)
{
    if (w && w->parentWidget()) {
        w->hide();
        w->setParent(nullptr);
    }
}

// Gives an empty rectangle for null, so a list that was never created can be passed in. The
// conversion to QRectF also matters: its bottom() is y plus height, 104 for a widget at y 64 with
// height 40, where QRect::bottom() gives 103.
QRectF frameOf(const QWidget *w)
{
    return w ? QRectF(w->geometry()) : QRectF();
}

// Blends each of x, y, width and height on its own, giving a at t = 0 and b at t = 1. A height
// going from 0 to 288 is 144 at t = 0.5.
QRectF lerp(const QRectF &a, const QRectF &b, double t)
{
    return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t,
                  a.width() + (b.width() - a.width()) * t, a.height() + (b.height() - a.height()) * t);
}

// Null entries are skipped here and in chosenCount, so the lists may contain gaps.
template <class E> void unchooseAll(const std::vector<std::shared_ptr<E>> &list)
{
    for (const auto &e : list)
        if (e)
            e->setSelected(false);
}

template <class E> int chosenCount(const std::vector<std::shared_ptr<E>> &list)
{
    int n = 0;
    for (const auto &e : list)
        if (e && e->selected())
            ++n;
    return n;
}

} // namespace

// The frame has to be set before the line colour: setLineColor creates the line view on first use,
// and the line takes its width and position from this view's frame.
QVFilterMenuView::QVFilterMenuView(const QRectF &frame, double maxHeight, QWidget *parent)
    : platform::View(parent), m_maxHeight(maxHeight)
{
    setObjectName(QStringLiteral("QVFilterMenuView"));
    setFrame(frame);
    setBackgroundColor(Qt::white);
    m_titleColor = Theme::textBlackColor();
    m_titleSelectedColor = Theme::textRedColor();
    setLineColor(Qt::transparent);
}

// Views that were never created are null here, and deleting null does nothing.
QVFilterMenuView::~QVFilterMenuView()
{
    // The drop-down's views live in the container while shown, and nowhere once closed.
    for (QWidget *w : std::initializer_list<QWidget *>{m_leftTableView, m_mediumTableView, m_rightTableView,
                                                       m_backGroundView, m_bottomView})
        delete w;
}

// Only stores the titles and their count. The buttons change when beginShowMenuView next runs.
void QVFilterMenuView::setTitleArr(const QStringList &titles)
{
    m_titleArr = titles;
    m_menuCount = titles.size();
}

void QVFilterMenuView::setLineColor(const QColor &c)
{
    m_lineColor = c;
    lineView()->setBackgroundColor(c);
}

void QVFilterMenuView::setShowLine(bool on)
{
    m_showLine = on;
    lineView()->setHidden(!on);
}

// Created on first use as a child of this view, so Qt deletes it along with the bar.
// beginShowMenuView places it again from the current size and raises it above the buttons.
platform::View *QVFilterMenuView::lineView()
{
    if (!m_lineView) {
        m_lineView = new platform::View(this);
        m_lineView->setObjectName(QStringLiteral("lineView"));
        const QRectF f = frameOf(this);
        m_lineView->setFrame(0, f.bottom() - 0.5, f.width(), 0.5);
        m_lineView->setBackgroundColor(Qt::transparent);
    }
    return m_lineView;
}

// Builds a list without a parent; addTo gives it one when the drop-down opens. All the lists share
// this object as data source and delegate, and the callbacks tell them apart by comparing
// pointers.
platform::TableView *QVFilterMenuView::makeList(const QString &name)
{
    auto *list = new platform::TableView(platform::TableView::Style::Plain);
    list->setObjectName(name);
    list->setRowHeight(48);
    list->setBackgroundColor(Qt::white);
    list->setSeparatorColor(Qt::transparent);
    list->setSeparatorsHidden(true);
    list->setShowsVerticalScrollIndicator(false);
    // Each list gets all four cell kinds because the left one also shows the price, house type,
    // sort and other single-column filters. cellForRow casts by these identifiers without a check,
    // so an identifier must keep the class it is registered with here.
    list->registerCell(kTitleCell, [] { return new QVFilterTitleCell(); });
    list->registerCell(kStationCell, [] { return new QVFilterStationCell(); });
    list->registerCell(kItemCell, [] { return new QVFilterItemCell(); });
    list->registerCell(kInputCell, [] { return new QVFilterItemInputCell(); });
    list->setDataSource(this);
    list->setDelegate(this);
    list->hide();
    return list;
}

platform::TableView *QVFilterMenuView::leftTableView()
{
    if (!m_leftTableView)
        m_leftTableView = makeList(QStringLiteral("leftTableView"));
    return m_leftTableView;
}

platform::TableView *QVFilterMenuView::mediumTableView()
{
    if (!m_mediumTableView)
        m_mediumTableView = makeList(QStringLiteral("mediumTableView"));
    return m_mediumTableView;
}

platform::TableView *QVFilterMenuView::rightTableView()
{
    if (!m_rightTableView)
        m_rightTableView = makeList(QStringLiteral("rightTableView"));
    return m_rightTableView;
}

// The shade behind the lists; tapping it closes the drop-down. It starts fully transparent because
// the opening fade begins from whatever alpha it finds.
platform::View *QVFilterMenuView::backGroundView()
{
    if (!m_backGroundView) {
        m_backGroundView = new platform::View;
        m_backGroundView->setObjectName(QStringLiteral("backGroundView"));
        m_backGroundView->setBackgroundColor(QColor(0, 0, 0, 0));
        m_backGroundView->hide();
        new platform::TapGestureRecognizer(m_backGroundView,
                                           [this](platform::GestureRecognizer *) { hideMenuList(); });
    }
    return m_backGroundView;
}

// The buttons call back into resetAction and confirmAction. Both need the tab that is still open,
// so they read its kind before they close the list.
QVFilterBottomView *QVFilterMenuView::bottomView()
{
    if (!m_bottomView) {
        m_bottomView = new QVFilterBottomView;
        m_bottomView->initBottomViewWithTarget([this] { resetAction(); }, [this] { confirmAction(); });
        m_bottomView->hide();
    }
    return m_bottomView;
}

// The bar

QPixmap QVFilterMenuView::imageTintedWithImage(const QPixmap &image, const QColor &color, double fraction)
{
    if (!color.isValid() || image.isNull())
        return image;
    QPixmap out(image.size());
    // The ratio is set before painting so that the painter works in points and r covers the whole
    // pixmap on high-density screens too.
    out.setDevicePixelRatio(image.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    const QRectF r(QPointF(0, 0), platform::Image::pointSize(image));
    p.fillRect(r, color);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawPixmap(r, image, QRectF(image.rect()));
    if (fraction > 0) {
        // SourceAtop keeps the alpha already in the result, so the second drawing can't spill
        // outside the shape.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.setOpacity(fraction);
        p.drawPixmap(r, image, QRectF(image.rect()));
    }
    p.end();
    return out;
}

// Type 1 puts the image to the right of the title, type 2 puts it above, and other values clear
// the insets. The insets are computed from the current title and image, so this has to run after
// both are set.
void QVFilterMenuView::layoutButtonWithEdgeInsetsType(long type, platform::Button *button, double s)
{
    if (!button)
        return;
    const QSizeF image = platform::Image::pointSize(button->currentImage());
    const QSizeF label =
        KXEdgeInsets::sizeForText(button->currentTitle(), button->titleFont(),
                                  QSizeF(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), LineBreakByTruncatingTail);
    const double iw = image.width(), ih = image.height(), lw = label.width(), lh = label.height();
    // Insets are (left, top, right, bottom) here.
    if (type == 1) {
        // Opposite insets move a part without resizing it. With an 8 wide image, a 28 wide title
        // and a gap of 3, the title moves left by 9.5 and the image right by 29.5, which swaps
        // them and leaves 3 between.
        button->setTitleEdgeInsets(QMarginsF(-iw - s / 2, 0, iw + s / 2, 0));
        button->setImageEdgeInsets(QMarginsF(lw + s / 2, 0, -lw - s / 2, 0));
    } else if (type == 2) {
        button->setTitleEdgeInsets(QMarginsF(-iw, 0, 0, -ih - s / 2));
        button->setImageEdgeInsets(QMarginsF(0, -lh - s / 2, -lw, 0));
    } else {
        button->setTitleEdgeInsets(QMarginsF());
        button->setImageEdgeInsets(QMarginsF());
    }
}

// Rebuilds all the tabs from the stored titles, image names, colours and size, so those must be
// set first, and changes to them show only after another call. The button list and the three image
// lists are filled together and share the tab number as index.
void QVFilterMenuView::beginShowMenuView()
{
    if (m_selectImageNameArr.isEmpty())
        m_selectImageNameArr = m_imageNameArr;
    // Deletion is put off to the event loop, so a rebuild started from a button's own click
    // handler doesn't destroy that button while it is still running.
    for (platform::Button *b : std::as_const(m_buttonArr))
        b->deleteLater();
    m_buttonArr.clear();
    m_normalCloseImageList.clear();
    m_selectOpenImageList.clear();
    m_selectCloseImageList.clear();
    const double W = width(), H = height();
    const long n = m_menuCount;
    // Equal widths with a margin of 10 before, between and after the tabs. For a width of 375 and
    // 4 tabs that is (375 - 50) / 4 = 81.25, so tab 1 starts at 101.25 and the last tab ends at
    // 365.
    const double w = n > 0 ? (W - (10.0 * n + 10)) / n : 0;
    for (long i = 0; i < n; ++i) {
        auto *b = new platform::Button(this);
        b->setObjectName(QStringLiteral("menuTab%1").arg(i));
        // value() gives an empty string past the end of the list, so a short list of titles or
        // images doesn't stop the loop.
        b->setTitle(m_titleArr.value(int(i)));
        b->setTitleFont(platform::Font::systemFont(m_titleFontSize));
        b->setTitleColor(m_titleColor);
        b->setTitleColor(m_titleColor, platform::ControlState::Highlighted);
        b->setTitleColor(m_titleSelectedColor, platform::ControlState::Selected);
        b->setBackgroundColor(Qt::white);
        b->setAdjustsImageWhenHighlighted(false);
        // The tag carries the tab number back to menuTapped.
        b->setTag(int(i));
        b->setClickedHandler([this, b] { menuTapped(b); });

        // A missing arrow draws the visible placeholder rather than leaving the lists short.
        auto arrow = [](const QString &name) {
            const QPixmap p = platform::Image::named(name);
            return p.isNull() ? platform::Image::placeholder(QSize(8, 5)) : p;
        };
        const QPixmap normal = arrow(m_imageNameArr.value(int(i)));
        const QPixmap open =
            i < m_selectImageNameArr.size() ? arrow(m_selectImageNameArr.value(int(i))) : normal;
        m_normalCloseImageList << imageTintedWithImage(normal, m_titleColor, 0);
        m_selectOpenImageList << imageTintedWithImage(open, m_titleSelectedColor, 0);
        // Tinting the already tinted image is fine because, at fraction 0, only its alpha is used.
        m_selectCloseImageList << imageTintedWithImage(m_normalCloseImageList.last(), m_titleSelectedColor,
                                                       0);
        b->setImage(m_normalCloseImageList.last());
        b->setImage(m_selectOpenImageList.last(), platform::ControlState::Selected);

        // Left-aligned tabs have a fixed width of 80 whatever the bar's width: tab 0 starts at 10,
        // tab 1 at 110.
        if (m_titleLeft)
            b->setFrame(90.0 * i + 10.0 * (i + 1), 0, 80, H);
        else
            b->setFrame(w * i + 10.0 * (i + 1), 0, w, H);
        // Runs last so that it overrides either layout for the final tab.
        if (m_lastTitleRight && i == n - 1)
            b->setFrame(W - 60, 0, 60, H);
        // Tab 3 is the switch between map and list, and its icon stands before the text; the other
        // tabs have their arrow after it.
        if (i == 3)
            KXEdgeInsets::setImagePositionWithType(b, KXImagePositionLeft, 3);
        else
            layoutButtonWithEdgeInsetsType(1, b, 3);
        b->show();
        m_buttonArr << b;
    }
    lineView()->setFrame(0, H - 0.5, W, 0.5);
    lineView()->raise();
}

void QVFilterMenuView::menuTapped(platform::Button *button)
{
    if (!m_dataSource || !button)
        return;
    menuTappedWithIndex(button->tag());
}

// Tab 3 flips the display flag and opens no list. For the others, a tap on the open tab closes it,
// and a tap on a different one moves the drop-down there.
void QVFilterMenuView::menuTappedWithIndex(long i)
{
    // Flipped before the delegate is told, so the delegate receives the new state.
    if (i == 3)
        m_isDisplayMap = !m_isDisplayMap;
    if (m_delegate)
        m_delegate->selectMenuAtTabIndex(this, i, m_isDisplayMap);
    if (i == 3) {
        // m_selectedTabIndex is left alone here, so these two calls act on the tab whose list was
        // open and close it.
        updateMenuTitleWithShow(false);
        animateMenuViewWithShow(false);
        return;
    }
    const long previous = m_selectedTabIndex;
    // Puts the arrow of the previously open tab back to closed. It has to come before
    // m_selectedTabIndex changes, because the title code finds its tab's kind through that index.
    updateMenuTitleWithShow(false);
    if (previous == i) {
        animateMenuViewWithShow(false);
        return;
    }
    m_selectedTabIndex = i;
    // The opening runs on a later turn; by then another tap may have moved on.
    auto open = [this, i] {
        if (m_selectedTabIndex != i)
            return;
        updateMenuTitleWithShow(true);
        animateMenuViewWithShow(true);
    };
    // The wait applies only when the lists go into the window. Otherwise the opening still runs on
    // a later turn, not inside this call.
    if (m_showInWindow && m_waitTime > 0)
        platform::Dispatch::after(m_waitTime, this, open);
    else
        platform::Dispatch::toMain(this, open);
}

// The title comes first: animateMenuViewWithShow(false) resets m_selectedTabIndex, and after that
// the kind of the open tab is no longer known.
void QVFilterMenuView::hideMenuList()
{
    updateMenuTitleWithShow(false);
    animateMenuViewWithShow(false);
}

// Takes the drop-down's views out at once, with no slide. They are kept for the next opening.
void QVFilterMenuView::removeMenuList()
{
    removeFromSuperview(m_rightTableView);
    removeFromSuperview(m_backGroundView);
    removeFromSuperview(m_leftTableView);
    removeFromSuperview(m_mediumTableView);
    removeFromSuperview(m_bottomView);
}

// Opening and closing

QRectF QVFilterMenuView::barFrame() const
{
    QRectF f = frameOf(this);
    if (m_showInWindow)
        f.moveTop(m_inWindowMinY);
    return f;
}

QWidget *QVFilterMenuView::container() const
{
    if (m_showInWindow)
        return platform::Window::keyWindow();
    return m_menuContainerView;
}

// Opens or closes the drop-down for m_selectedTabIndex. The target frames are worked out up front
// and the callbacks use captured copies, because the members may already describe another tab by
// the time a frame is drawn. Calling it with the state it is already in is allowed and takes no
// time.
void QVFilterMenuView::animateMenuViewWithShow(bool show)
{
    const bool wasShown = m_isShow;
    // The bar ignores taps until the newest slide ends; the ending callbacks below turn them on
    // again.
    setUserInteractionEnabled(false);
    const long tab = m_selectedTabIndex;
    const QVFilterMenuConfirmType c = getConfirmTypeBySelectedTabIndex(tab);
    const QVFilterMenuDownType d = getDownTypeBySelectedTabIndex(tab);
    const QRectF F = barFrame();
    QWidget *box = container();
    // Only a real change of state slides. Moving from one open tab to another has show and
    // wasShown both true, so the new list appears with no animation.
    const double duration = wasShown != show ? 0.3 : 0;
    QPointer<QVFilterMenuView> self(this);
    // A tap during a slide starts another: the earlier one's frames and its ending (which
    // takes the lists away or gives the bar back its taps) must not undo the later one.
    const int slide = ++m_slide;
    // True only while this view still exists and no later slide has begun. Each callback has to
    // test it before touching self.
    auto current = [self, slide] { return self && self->m_slide == slide; };

    if (show) {
        if (m_delegate)
            m_delegate->willShowAtTabIndex(this, tab);
        // The shade starts at the bar's lower edge, so it leaves the tabs uncovered.
        backGroundView()->setFrame(0, F.bottom(), F.width(), m_maxHeight);
        // When the lists share the bar's own parent, the bar is raised above its siblings first.
        // The shade and lists are then added on top of that.
        if (auto *parent = qobject_cast<QWidget *>(m_menuContainerView.data());
            parent && parentWidget() == parent)
            raise();
        addTo(box, backGroundView());
        // Kinds other than area use the left list alone, starting at height 0 under the bar. The
        // other two are detached in case an area drop-down was open just before.
        if (d != QVFilterMenuDownTypeArea) {
            leftTableView()->setFrame(F.x(), F.bottom(), F.width(), 0);
            addTo(box, leftTableView());
            removeFromSuperview(m_mediumTableView);
            removeFromSuperview(m_rightTableView);
        } else {
            // Sets only x and width. The moves below bring y and height to their targets.
            layoutAreaColumns();
            addTo(box, leftTableView());
            addTo(box, mediumTableView());
            addTo(box, rightTableView());
        }
        const double h = getListHeightWithDownType(d, c);
        bottomView()->hide();
        double b = 0;
        if (c == 1) {
            bottomView()->refreshViewLayoutWithFrame(
                QRectF(F.x(), frameOf(leftTableView()).bottom(), F.width(), 0));
            addTo(box, bottomView());
            b = m_bottomHeight;
        }
        // The buttons take their height out of the same limit. With m_maxHeight 400 and
        // m_bottomHeight 60, a list wanting 288 gets it, while one wanting 500 is cut to 340 and
        // scrolls.
        const double listH = std::min(h, m_maxHeight - b);
        struct Move {
            QPointer<QWidget> w;
            QRectF from, to;
        };
        QList<Move> moves;
        if (d != QVFilterMenuDownTypeArea) {
            moves.append(
                {leftTableView(), frameOf(leftTableView()), QRectF(F.x(), F.bottom(), F.width(), listH)});
        } else {
            for (platform::TableView *list : {leftTableView(), mediumTableView(), rightTableView()}) {
                const QRectF from = frameOf(list);
                // The left list goes to the bar's x; the others keep the x that layoutAreaColumns
                // gave them.
                const double x = list == m_leftTableView ? F.x() : from.x();
                moves.append({list, from, QRectF(x, F.y() + F.height(), from.width(), listH)});
            }
        }
        // Fading from the present alpha, not from 0, avoids a jump when the shade is already
        // partly or fully dark.
        const double fromAlpha = backGroundView()->backgroundColor().alphaF();
        platform::Animator::animate(
            duration, this,
            [self, current, moves, fromAlpha, c, F, b](double t) {
                if (!current())
                    return;
                self->backGroundView()->setBackgroundColor(
                    QColor::fromRgbF(0, 0, 0, fromAlpha + (0.3 - fromAlpha) * t));
                for (const Move &m : moves)
                    if (m.w)
                        m.w->setGeometry(lerp(m.from, m.to, t).toRect());
                if (c == 1) {
                    self->bottomView()->show();
                    // Placed after the lists have moved in this frame, so the buttons stay
                    // attached to the left list's lower edge while they grow to full height.
                    self->bottomView()->refreshViewLayoutWithFrame(
                        QRectF(F.x(), frameOf(self->leftTableView()).bottom(), F.width(), b * t));
                    self->bottomView()->raise();
                }
            },
            [self, current] {
                if (current())
                    self->setUserInteractionEnabled(true);
            });
        // The lists may still hold rows of another tab, so they are reloaded on each opening.
        // m_selectedTabIndex must already be the new tab, since the row callbacks read it.
        reloadLists();
        m_isShow = true;
        m_isOpen = true;
        return;
    }

    struct Shrink {
        QPointer<QWidget> w;
        QRectF from;
    };
    QList<Shrink> shrinks;
    // Goes through the members, not the accessors, so closing doesn't create lists that were never
    // needed.
    for (platform::TableView *list :
         {m_leftTableView.data(), m_mediumTableView.data(), m_rightTableView.data()})
        if (list)
            shrinks.append({list, frameOf(list)});
    const double fromAlpha = m_backGroundView ? m_backGroundView->backgroundColor().alphaF() : 0;
    // The buttons vanish at once instead of shrinking with the list.
    if (c == 1 && m_bottomView)
        m_bottomView->hide();
    platform::Animator::animate(
        duration, this,
        [self, current, shrinks, fromAlpha, c, F](double t) {
            if (!current())
                return;
            if (self->m_backGroundView)
                self->m_backGroundView->setBackgroundColor(QColor::fromRgbF(0, 0, 0, fromAlpha * (1 - t)));
            // Top edges stay put and only the heights shrink, so the lists fold up towards the
            // bar. Each pointer is checked because the container may have deleted its children in
            // the meantime.
            for (const Shrink &s : shrinks)
                if (s.w)
                    s.w->setGeometry(
                        QRectF(s.from.x(), s.from.y(), s.from.width(), s.from.height() * (1 - t)).toRect());
            if (c == 1 && self->m_bottomView)
                self->m_bottomView->refreshViewLayoutWithFrame(
                    QRectF(F.x(), frameOf(self->m_leftTableView).bottom(), F.width(), 0));
        },
        [self, current] {
            if (!current())
                return;
            // Detached only once the slide is over, so the lists stay visible while they shrink.
            removeFromSuperview(self->m_mediumTableView);
            removeFromSuperview(self->m_backGroundView);
            removeFromSuperview(self->m_leftTableView);
            removeFromSuperview(self->m_rightTableView);
            removeFromSuperview(self->m_bottomView);
            self->setUserInteractionEnabled(true);
        });
    // Reset now, not when the slide ends, so a tap during the closing counts as a new opening.
    // From here on the data source can be asked about index -1 and has to have an answer for it.
    m_selectedTabIndex = -1;
    m_isShow = false;
    m_isOpen = false;
}

// Type 1 shows the reset and confirm buttons. Type 0, also used without a data source, makes a
// pick in the area's middle column confirm at once.
QVFilterMenuConfirmType QVFilterMenuView::getConfirmTypeBySelectedTabIndex(long index)
{
    return m_dataSource ? m_dataSource->confirmTypeInTabIndex(this, index) : 0;
}

QVFilterMenuDownType QVFilterMenuView::getDownTypeBySelectedTabIndex(long index)
{
    return m_dataSource ? m_dataSource->downTypeInTabIndex(this, index) : QVFilterMenuDownTypeNone;
}

// Rounds up to whole lines of m_lineNum items, which must be above 0. With 3 per line, 7 items
// give (7 + 2) / 3 = 3 lines and 0 items give 0.
long QVFilterMenuView::rowsOf(size_t count) const
{
    return long((count + size_t(m_lineNum) - 1) / size_t(m_lineNum));
}

// The height a list would like before animateMenuViewWithShow limits it. Price and house type use
// the same sums as heightForRow, so their single row fills the list exactly; change both together.
double QVFilterMenuView::getListHeightWithDownType(QVFilterMenuDownType down, QVFilterMenuConfirmType)
{
    if (!m_dataItem)
        return down == QVFilterMenuDownTypeArea ? 288 : 0;
    switch (down) {
    case QVFilterMenuDownTypeArea:
        return 288;
    case QVFilterMenuDownTypePrice:
        // With 7 ranges at 3 per line this is 3 * 40 + 104 + 12 = 236.
        return rowsOf(m_dataItem->priceRangeList().size()) * 40.0 + 104 + 12;
    case QVFilterMenuDownTypeHouseType:
        return rowsOf(m_dataItem->houseTypeList().size()) * 40.0 + 40 + 12;
    case QVFilterMenuDownTypeMore: {
        double h = 12;
        // Groups of 5 and 3 items at 3 per line give 12 + 127 + 87 = 226. A null group counts as
        // having no items.
        for (const auto &group : m_dataItem->moreViewDatalist())
            h += 48 + rowsOf(group ? group->list().size() : 0) * 40.0 - 1;
        return h;
    }
    case QVFilterMenuDownTypeSort: {
        const size_t n = m_dataItem->sortList().size();
        // Up to 8 rows fit in full, so 5 rows take 232. Longer lists get 276, which is 6 rows of
        // 44 plus 12, and scroll.
        return n <= 8 ? n * 44.0 + 12 : 276;
    }
    case QVFilterMenuDownTypeBall: {
        const size_t n = m_dataItem->ballList().size();
        // The limit of 364 is exactly 8 rows of 44 plus 12, so from the ninth row on the list
        // scrolls at that height.
        return n <= 8 ? n * 44.0 + 12 : 364;
    }
    default:
        return 0;
    }
}

// Lays out two columns, or the left one alone when there is nothing to put beside it. At a width
// of 375 the middle column gets 298. Unused columns are parked at the right edge with width 0, and
// y and height are kept, so this also works while the drop-down is open.
void QVFilterMenuView::updateTableViewWidthWithItemArrHaveData(bool haveData)
{
    const double W = width();
    auto place = [](QWidget *w, double x, double width) {
        const QRectF f = frameOf(w);
        w->setGeometry(QRectF(x, f.y(), width, f.height()).toRect());
    };
    const double leftX = frameOf(leftTableView()).x();
    if (haveData) {
        place(leftTableView(), leftX, 77);
        place(mediumTableView(), 77, W - 77);
        place(rightTableView(), W, 0);
    } else {
        place(leftTableView(), leftX, W);
        place(mediumTableView(), W, 0);
        place(rightTableView(), W, 0);
    }
}

// Lays out the subway columns. With stations, a width of 375 splits into 77, 120 and 178; without
// them the middle column takes all that the left one leaves.
void QVFilterMenuView::updateTableViewWidthWithThirdItemArrHaveData(bool haveData)
{
    const double W = width();
    auto place = [](QWidget *w, double x, double width) {
        const QRectF f = frameOf(w);
        w->setGeometry(QRectF(x, f.y(), width, f.height()).toRect());
    };
    const double leftX = frameOf(leftTableView()).x();
    place(leftTableView(), leftX, 77);
    if (haveData) {
        place(mediumTableView(), 77, 120);
        place(rightTableView(), 197, W - 197);
    } else {
        place(mediumTableView(), 77, W - 77);
        place(rightTableView(), W, 0);
    }
}

std::shared_ptr<QVMapSubwayItem> QVFilterMenuView::firstChosenLine() const
{
    if (!m_dataItem)
        return nullptr;
    for (const auto &line : m_dataItem->subwayList())
        if (line && line->selected())
            return line;
    return nullptr;
}

// Picks the column layout from the chosen area mode: 2 needs a third column if the chosen line has
// stations, 1 depends on the regions, and anything else, including no mode at all, depends on the
// nearby list.
void QVFilterMenuView::layoutAreaColumns()
{
    if (!m_dataItem) {
        updateTableViewWidthWithItemArrHaveData(false);
        return;
    }
    const unsigned long mode = m_dataItem->areaSelectedType();
    if (mode == 2) {
        const auto line = firstChosenLine();
        updateTableViewWidthWithThirdItemArrHaveData(line && line->hasStationList());
    } else if (mode == 1) {
        updateTableViewWidthWithItemArrHaveData(m_dataItem->hasRegionList());
    } else {
        updateTableViewWidthWithItemArrHaveData(m_dataItem->hasNearbyList());
    }
}

// Uses the accessors, so a list that doesn't exist yet is created here.
void QVFilterMenuView::reloadLists()
{
    leftTableView()->reloadData();
    mediumTableView()->reloadData();
    rightTableView()->reloadData();
}

// Reset and confirm

void QVFilterMenuView::confirmAction()
{
    // Read before closing, which resets the index, because the delegate is told the kind
    // afterwards.
    const QVFilterMenuDownType d = getDownTypeBySelectedTabIndex(m_selectedTabIndex);
    if (d == QVFilterMenuDownTypePrice && m_dataItem) {
        // Only a range given at both ends can be the wrong way round.
        bool minOk = false, maxOk = false;
        const double min = m_dataItem->minPrice().toDouble(&minOk);
        const double max = m_dataItem->maxPrice().toDouble(&maxOk);
        if (minOk && maxOk && min > max) {
            if (m_delegate)
                m_delegate->wangType(this, 0);
            return;
        }
    }
    updateMenuTitleWithShow(false);
    animateMenuViewWithShow(false);
    if (m_delegate)
        m_delegate->didSelectType(this, d);
}

// Clears the flags first, so the lists and the title drawn afterwards show the cleared state. The
// delegate hears of it before either is redrawn, so anything it changes in the data is picked up
// too.
void QVFilterMenuView::resetAction()
{
    const QVFilterMenuDownType d = getDownTypeBySelectedTabIndex(m_selectedTabIndex);
    clearKind(d);
    if (m_delegate)
        m_delegate->didResetType(this, d);
    reloadLists();
    updateMenuTitleWithShow(false);
    animateMenuViewWithShow(false);
}

// Callers must have checked m_dataItem. The title code looks at regions from index 1 on, so
// choosing the first region brings back the default title.
void QVFilterMenuView::chooseFirstAreaModeAndRegion()
{
    const auto &modes = m_dataItem->areaViewDatalist();
    if (!modes.empty() && modes.front())
        modes.front()->setSelected(true);
    if (!m_dataItem->regionList().empty() && m_dataItem->regionList().front())
        m_dataItem->regionList().front()->setSelected(true);
    updateTableViewWidthWithItemArrHaveData(true);
}

// Clears the flags of one kind and leaves the others as they are. Area is the exception to plain
// clearing: it ends with its first mode and first region chosen again.
void QVFilterMenuView::clearKind(QVFilterMenuDownType kind)
{
    if (!m_dataItem)
        return;
    switch (kind) {
    case QVFilterMenuDownTypeArea:
        unchooseAll(m_dataItem->areaViewDatalist());
        unchooseAll(m_dataItem->regionList());
        unchooseAll(m_dataItem->nearbyList());
        // Stations are cleared only under chosen lines. That is enough because didSelectRow clears
        // a line's stations whenever it unchooses the line.
        for (const auto &line : m_dataItem->subwayList())
            if (line && line->selected()) {
                line->setSelected(false);
                unchooseAll(line->stationList());
            }
        chooseFirstAreaModeAndRegion();
        break;
    case QVFilterMenuDownTypePrice:
        unchooseAll(m_dataItem->priceRangeList());
        break;
    case QVFilterMenuDownTypeHouseType:
        unchooseAll(m_dataItem->houseTypeList());
        break;
    case QVFilterMenuDownTypeMore:
        unchooseAll(m_dataItem->moreAreaList());
        unchooseAll(m_dataItem->morePropertyTypeList());
        unchooseAll(m_dataItem->moreCharacterList());
        unchooseAll(m_dataItem->moreSaleStateList());
        unchooseAll(m_dataItem->moreOpenTimeList());
        break;
    case QVFilterMenuDownTypeSort:
        unchooseAll(m_dataItem->sortList());
        break;
    case QVFilterMenuDownTypeBall:
        unchooseAll(m_dataItem->ballList());
        break;
    default:
        break;
    }
}

// Lists

int QVFilterMenuView::numberOfRowsInSection(platform::TableView *tableView, int)
{
    if (!m_dataItem)
        return 0;
    switch (getDownTypeBySelectedTabIndex(m_selectedTabIndex)) {
    case QVFilterMenuDownTypeArea: {
        if (tableView == m_leftTableView)
            return int(m_dataItem->areaViewDatalist().size());
        if (tableView == m_mediumTableView) {
            switch (m_dataItem->areaSelectedType()) {
            case 1:
                return int(m_dataItem->regionList().size());
            case 2:
                return int(m_dataItem->subwayList().size());
            case 3:
                return int(m_dataItem->nearbyList().size());
            default:
                return 0;
            }
        }
        // The right column shows the stations of the chosen line. It is empty in the other modes
        // because leaving the subway mode unchooses its lines.
        const auto line = firstChosenLine();
        return line ? int(line->stationList().size()) : 0;
    }
    case QVFilterMenuDownTypePrice:
    case QVFilterMenuDownTypeHouseType:
        // One row whose cell holds all the options together.
        return 1;
    case QVFilterMenuDownTypeMore:
        return int(m_dataItem->moreViewDatalist().size());
    case QVFilterMenuDownTypeSort:
        return int(m_dataItem->sortList().size());
    case QVFilterMenuDownTypeBall:
        return int(m_dataItem->ballList().size());
    default:
        return 0;
    }
}

std::optional<double> QVFilterMenuView::heightForRow(platform::TableView *,
                                                     const platform::IndexPath &indexPath)
{
    if (!m_dataItem)
        return 44;
    switch (getDownTypeBySelectedTabIndex(m_selectedTabIndex)) {
    case QVFilterMenuDownTypeMore: {
        const auto &groups = m_dataItem->moreViewDatalist();
        const size_t r = size_t(indexPath.row);
        const size_t n = r < groups.size() && groups[r] ? groups[r]->list().size() : 0;
        // A group of 5 items at 3 per line takes 2 * 40 + 48 = 128.
        return rowsOf(n) * 40.0 + 40 + 8;
    }
    case QVFilterMenuDownTypeHouseType:
        return rowsOf(m_dataItem->houseTypeList().size()) * 40.0 + 40 + 12;
    case QVFilterMenuDownTypePrice:
        return rowsOf(m_dataItem->priceRangeList().size()) * 40.0 + 104 + 12;
    default:
        return 44;
    }
}

// Fills a reused cell for the open tab's kind. This must branch the same way as
// numberOfRowsInSection, so that each counted row gets a matching cell.
platform::TableViewCell *QVFilterMenuView::cellForRow(platform::TableView *tableView,
                                                      const platform::IndexPath &indexPath)
{
    const size_t r = size_t(indexPath.row);
    const QVFilterMenuDownType d = getDownTypeBySelectedTabIndex(m_selectedTabIndex);
    // Gives null for a row past the end, so the config methods of the cells may be handed null.
    auto at = [r](const auto &list) { return r < list.size() ? list[r] : nullptr; };
    auto title = [tableView] {
        return static_cast<QVFilterTitleCell *>(tableView->dequeueReusableCell(kTitleCell));
    };
    if (!m_dataItem)
        return title();
    switch (d) {
    case QVFilterMenuDownTypeArea:
        if (tableView == m_leftTableView) {
            auto *cell = title();
            cell->configAreaList(at(m_dataItem->areaViewDatalist()));
            return cell;
        }
        if (tableView == m_mediumTableView) {
            auto *cell = title();
            switch (m_dataItem->areaSelectedType()) {
            case 1:
                cell->configRegion(at(m_dataItem->regionList()));
                break;
            case 2:
                cell->configSubway(at(m_dataItem->subwayList()));
                break;
            case 3:
                cell->configNearby(at(m_dataItem->nearbyList()));
                break;
            default:
                break;
            }
            return cell;
        } else {
            auto *cell = static_cast<QVFilterStationCell *>(tableView->dequeueReusableCell(kStationCell));
            // Without a chosen line the cell is returned as it was dequeued.
            if (const auto line = firstChosenLine())
                cell->configStation(at(line->stationList()));
            return cell;
        }
    case QVFilterMenuDownTypePrice: {
        auto *cell = static_cast<QVFilterItemInputCell *>(tableView->dequeueReusableCell(kInputCell));
        cell->configInputCell(m_dataItem->priceRangeList(), m_dataItem);
        return cell;
    }
    case QVFilterMenuDownTypeHouseType: {
        auto *cell = static_cast<QVFilterItemCell *>(tableView->dequeueReusableCell(kItemCell));
        const auto &list = m_dataItem->houseTypeList();
        // The house types are copied into the general name list that the cell takes; groups of the
        // More kind are passed with their own list and title.
        cell->configItemCell(QVMapMenuNameList(list.begin(), list.end()), QStringLiteral("房型"), m_dataItem);
        return cell;
    }
    case QVFilterMenuDownTypeMore: {
        auto *cell = static_cast<QVFilterItemCell *>(tableView->dequeueReusableCell(kItemCell));
        if (const auto group = at(m_dataItem->moreViewDatalist()))
            cell->configItemCell(group->list(), group->title(), m_dataItem);
        return cell;
    }
    case QVFilterMenuDownTypeSort: {
        auto *cell = title();
        cell->configSortType(at(m_dataItem->sortList()));
        return cell;
    }
    case QVFilterMenuDownTypeBall: {
        auto *cell = title();
        cell->configBallType(at(m_dataItem->ballList()));
        return cell;
    }
    case QVFilterMenuDownTypeNone:
        return title();
    default:
        return tableView->dequeueReusableCell(kItemCell);
    }
}

// Handles picks in the sort, ball and area lists. Rows of other kinds are ignored here, since each
// of those rows holds many options.
void QVFilterMenuView::didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    if (!m_dataItem)
        return;
    const size_t r = size_t(indexPath.row);
    const QVFilterMenuDownType d = getDownTypeBySelectedTabIndex(m_selectedTabIndex);
    const QVFilterMenuConfirmType c = getConfirmTypeBySelectedTabIndex(m_selectedTabIndex);

    // Makes row r the only choice and reports whether anything changed. A row that is out of
    // range, null or already chosen returns false, so tapping the current choice again neither
    // closes the list nor calls the delegate.
    auto chooseOne = [&](const auto &list) {
        if (r >= list.size() || !list[r] || list[r]->selected())
            return false;
        unchooseAll(list);
        list[r]->setSelected(true);
        return true;
    };

    if (d == QVFilterMenuDownTypeSort || d == QVFilterMenuDownTypeBall) {
        const bool changed = d == QVFilterMenuDownTypeSort ? chooseOne(m_dataItem->sortList())
                                                           : chooseOne(m_dataItem->ballList());
        if (!changed)
            return;
        leftTableView()->reloadData();
        // Sort and ball close on the first pick, whatever their confirm type. The delegate is
        // called last, when the title and the index are already updated.
        updateMenuTitleWithShow(false);
        animateMenuViewWithShow(false);
        if (m_delegate)
            m_delegate->didSelectType(this, d);
        return;
    }
    if (d != QVFilterMenuDownTypeArea)
        return;

    if (tableView == m_leftTableView) {
        const auto &modes = m_dataItem->areaViewDatalist();
        if (r >= modes.size() || !modes[r] || modes[r]->selected())
            return;
        // Leaving a mode drops its choices, so only one mode holds any at a time. The clearing
        // goes by position while the choosing below goes by listType(), so the modes have to be
        // stored in the order regions, subway, nearby.
        for (size_t i = 0; i < modes.size(); ++i) {
            if (!modes[i] || !modes[i]->selected())
                continue;
            modes[i]->setSelected(false);
            if (i == 0) {
                unchooseAll(m_dataItem->regionList());
            } else if (i == 1) {
                for (const auto &line : m_dataItem->subwayList())
                    if (line && line->selected()) {
                        line->setSelected(false);
                        unchooseAll(line->stationList());
                    }
            } else if (i == 2) {
                unchooseAll(m_dataItem->nearbyList());
            }
        }
        modes[r]->setSelected(true);
        if (modes[r]->listType() == 1) {
            if (!m_dataItem->regionList().empty() && m_dataItem->regionList().front())
                m_dataItem->regionList().front()->setSelected(true);
            updateTableViewWidthWithItemArrHaveData(m_dataItem->hasRegionList());
        } else if (modes[r]->listType() == 2) {
            const auto &lines = m_dataItem->subwayList();
            // The first line and its first station are chosen in advance so that the new columns
            // open with a selection. The title code treats both as no particular choice and shows
            // the default title.
            std::shared_ptr<QVMapSubwayItem> first = lines.empty() ? nullptr : lines.front();
            if (first) {
                first->setSelected(true);
                if (!first->stationList().empty() && first->stationList().front())
                    first->stationList().front()->setSelected(true);
            }
            updateTableViewWidthWithItemArrHaveData(m_dataItem->hasSubwayList());
            updateTableViewWidthWithThirdItemArrHaveData(first && first->hasStationList());
        } else {
            if (!m_dataItem->nearbyList().empty() && m_dataItem->nearbyList().front())
                m_dataItem->nearbyList().front()->setSelected(true);
            updateTableViewWidthWithItemArrHaveData(m_dataItem->hasNearbyList());
        }
        reloadLists();
        return;
    }

    if (tableView == m_mediumTableView) {
        const unsigned long mode = m_dataItem->areaSelectedType();
        if (mode == 1) {
            if (!chooseOne(m_dataItem->regionList()))
                return;
        } else if (mode == 2) {
            const auto &lines = m_dataItem->subwayList();
            if (r >= lines.size() || !lines[r] || lines[r]->selected())
                return;
            // The old line's stations are cleared along with it; otherwise they would come back as
            // chosen when that line is picked again.
            for (const auto &line : lines)
                if (line && line->selected()) {
                    line->setSelected(false);
                    unchooseAll(line->stationList());
                }
            lines[r]->setSelected(true);
            if (!lines[r]->stationList().empty() && lines[r]->stationList().front())
                lines[r]->stationList().front()->setSelected(true);
            updateTableViewWidthWithThirdItemArrHaveData(lines[r]->hasStationList());
        } else {
            if (!chooseOne(m_dataItem->nearbyList()))
                return;
        }
        reloadLists();
        // With type 0 a pick here confirms and closes at once. Otherwise the drop-down stays open
        // for more choices until one of the buttons is pressed.
        if (c == 0)
            confirmAction();
        return;
    }

    if (const auto line = firstChosenLine()) {
        const auto &stations = line->stationList();
        if (r < stations.size() && stations[r]) {
            // Stations toggle on their own, so several can be chosen, or none. Nothing else in the
            // drop-down depends on them, so only this list is reloaded.
            stations[r]->setSelected(!stations[r]->selected());
            rightTableView()->reloadData();
        }
    }
}

// Titles

void QVFilterMenuView::drawChosen(long tab, const QString &title, bool show)
{
    platform::Button *b = m_buttonArr.value(int(tab));
    if (!b)
        return;
    const QPixmap arrow =
        show ? m_selectOpenImageList.value(int(tab)) : m_selectCloseImageList.value(int(tab));
    b->setImage(arrow);
    b->setImage(arrow, platform::ControlState::Selected);
    b->setTitleColor(m_titleSelectedColor);
    b->setSelected(true);
    b->setTitle(title);
    // Comes last because the spacing depends on the new title and image.
    KXEdgeInsets::setImagePositionWithType(b, KXImagePositionRight, 3);
}

// Draws a tab as not selected. While its list is open it still takes the selected colour and
// arrow, and closing puts the normal ones back.
void QVFilterMenuView::drawIdle(long tab, const QString &title, bool show)
{
    platform::Button *b = m_buttonArr.value(int(tab));
    if (!b)
        return;
    b->setImage(m_selectOpenImageList.value(int(tab)), platform::ControlState::Selected);
    if (show) {
        b->setImage(m_selectOpenImageList.value(int(tab)));
        b->setTitleColor(m_titleSelectedColor);
        b->setTitleColor(m_titleSelectedColor, platform::ControlState::Highlighted);
    } else {
        b->setImage(m_normalCloseImageList.value(int(tab)));
        b->setTitleColor(m_titleColor);
        b->setTitleColor(m_titleColor, platform::ControlState::Highlighted);
    }
    b->setSelected(false);
    b->setTitle(title);
    KXEdgeInsets::setImagePositionWithType(b, KXImagePositionRight, 3);
}

// Redraws the title of the open tab from the selected flags; show tells whether its list is open.
// The button is fixed by the kind, not by m_selectedTabIndex: sort is 0, ball and price 1, house
// type and area 2, More and the switch 3. The data source therefore has to hand out the kinds in
// that arrangement.
void QVFilterMenuView::updateMenuTitleWithShow(bool show)
{
    const QVFilterMenuDownType d = getDownTypeBySelectedTabIndex(m_selectedTabIndex);
    if (d == QVFilterMenuDownTypeToggle) {
        platform::Button *b = m_buttonArr.value(3);
        if (!b)
            return;
        // The text names the view a tap leads to: "list" while the map is shown, "map" while the
        // list is.
        const QString title = m_isDisplayMap ? QStringLiteral("列表") : QStringLiteral("地图");
        const QPixmap image =
            platform::Image::named(m_isDisplayMap ? QStringLiteral("icon_filter_menu_arrow_type")
                                                  : QStringLiteral("icon_filter_menu_arrow_map"));
        b->setTitle(title);
        b->setTitle(title, platform::ControlState::Selected);
        b->setImage(image);
        b->setImage(image, platform::ControlState::Selected);
        return;
    }
    if (!m_dataItem)
        return;

    switch (d) {
    case QVFilterMenuDownTypeSort: {
        QString title;
        for (const auto &o : m_dataItem->sortList())
            if (o && o->selected())
                title = o->sortTitle();
        if (chosenCount(m_dataItem->sortList()) > 0)
            drawChosen(0, title, show);
        else
            drawIdle(0, defaultTitle(0), show);
        break;
    }
    case QVFilterMenuDownTypeBall: {
        QString title;
        for (const auto &o : m_dataItem->ballList())
            if (o && o->selected())
                title = o->ballName();
        if (chosenCount(m_dataItem->ballList()) > 0)
            drawChosen(1, title, show);
        else
            drawIdle(1, defaultTitle(1), show);
        break;
    }
    case QVFilterMenuDownTypePrice: {
        const QString min = m_dataItem->minPrice(), max = m_dataItem->maxPrice();
        // A typed range takes priority over ticked ones. 100 and 200 read as "100-200万", and an
        // end left empty stays blank, as in "100-万".
        if (!min.isEmpty() || !max.isEmpty()) {
            drawIdle(1, QStringLiteral("%1-%2万").arg(min, max), show);
            break;
        }
        QStringList chosen;
        for (const auto &p : m_dataItem->priceRangeList())
            if (p && p->selected())
                chosen << p->name();
        // One ticked range shows its name with the unit, two or more show the word for "multiple".
        if (chosen.isEmpty())
            drawIdle(1, defaultTitle(1), show);
        else if (chosen.size() >= 2)
            drawChosen(1, QStringLiteral("多选"), show);
        else
            drawChosen(1, QStringLiteral("%1万").arg(chosen.last()), show);
        break;
    }
    case QVFilterMenuDownTypeHouseType: {
        QStringList chosen;
        for (const auto &h : m_dataItem->houseTypeList())
            if (h && h->selected())
                chosen << h->name();
        if (chosen.isEmpty())
            drawIdle(2, defaultTitle(2), show);
        else
            drawChosen(2, chosen.size() >= 2 ? QStringLiteral("多选") : chosen.last(), show);
        break;
    }
    case QVFilterMenuDownTypeMore: {
        QStringList chosen;
        auto collect = [&chosen](const auto &list) {
            for (const auto &e : list)
                if (e && e->selected())
                    chosen << e->name();
        };
        // The five lists count together, so one choice in each of two lists already reads as
        // "multiple".
        collect(m_dataItem->moreAreaList());
        collect(m_dataItem->morePropertyTypeList());
        collect(m_dataItem->moreCharacterList());
        collect(m_dataItem->moreSaleStateList());
        collect(m_dataItem->moreOpenTimeList());
        if (chosen.isEmpty())
            drawIdle(3, defaultTitle(3), show);
        else
            drawChosen(3, chosen.size() >= 2 ? QStringLiteral("多选") : chosen.last(), show);
        break;
    }
    case QVFilterMenuDownTypeArea: {
        const unsigned long mode = m_dataItem->areaSelectedType();
        if (mode == 1) {
            const auto &regions = m_dataItem->regionList();
            // Starts at 1 because entry 0 stands for no particular region, which leaves the
            // default title.
            for (size_t i = 1; i < regions.size(); ++i)
                if (regions[i] && regions[i]->selected()) {
                    drawChosen(2, regions[i]->name(), show);
                    return;
                }
            drawIdle(2, defaultTitle(2), show);
        } else if (mode == 2) {
            QString title = defaultTitle(2);
            const auto &lines = m_dataItem->subwayList();
            for (size_t i = 0; i < lines.size(); ++i) {
                if (!lines[i] || !lines[i]->selected())
                    continue;
                const auto &stations = lines[i]->stationList();
                bool found = false;
                for (size_t s = 1; s < stations.size(); ++s)
                    if (stations[s] && stations[s]->selected()) {
                        title = stations[s]->station();
                        found = true;
                        break;
                    }
                if (!found && i != 0)
                    title = lines[i]->metroName();
                break;
            }
            // Drawn as chosen even with the default title, because being in this mode already
            // differs from the starting state. The nearby mode does the same.
            drawChosen(2, title, show);
        } else if (mode == 3) {
            QString title = defaultTitle(2);
            const auto &nearby = m_dataItem->nearbyList();
            for (size_t i = 1; i < nearby.size(); ++i)
                if (nearby[i] && nearby[i]->selected()) {
                    title = nearby[i]->name();
                    break;
                }
            drawChosen(2, title, show);
        } else {
            drawIdle(2, defaultTitle(2), show);
        }
        break;
    }
    default:
        break;
    }
}
