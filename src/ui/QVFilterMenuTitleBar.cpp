/*
 * Builds the bar's buttons and redraws their titles and arrows to match what is chosen.
 * beginShowMenuView makes one button per tab and fills m_buttonArr and three arrow lists, all
 * indexed by tab, so it has to run before any title can be drawn. updateMenuTitleWithShow then
 * picks a method by the open tab's type, and most of these end in drawChosen or drawIdle. The
 * title methods write to fixed positions, not to m_selectedTabIndex: 0 for sort, 1 for price or
 * ball, 2 for area or house type, 3 for "more" or the toggle. The data source's tabs have to be
 * arranged accordingly.
 */
#include "ui/QVFilterMenuView.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "ui/FilterMenuParts.h"
#include "ui/UIButtonKXEdgeInsets.h"

#include <QPainter>

// The bar of tab titles with their arrows.

using namespace filtermenu;

namespace {

// Names come in list order, not in the order they were tapped; null entries are skipped.
template <class List> QStringList chosenNames(const List &list)
{
    QStringList chosen;
    for (const auto &e : list)
        if (e && e->selected())
            chosen << e->name();
    return chosen;
}

// The last chosen option's title.
template <class List, class Title> QString lastChosen(const List &list, Title title)
{
    // Stays empty when nothing is chosen, which looks the same as a chosen option without a title;
    // the callers therefore pass on the count separately.
    QString chosen;
    for (const auto &o : list)
        if (o && o->selected())
            chosen = title(*o);
    return chosen;
}

} // namespace

// Recolours an image by its shape: the colour is laid down first and then kept only where the
// image has alpha, so a half-transparent pixel becomes half-transparent colour. A fraction above 0
// blends the original back over the tint at that opacity, and 0 leaves a flat tint. An invalid
// colour or a null image returns the image as it came.
QPixmap QVFilterMenuView::imageTintedWithImage(const QPixmap &image, const QColor &color, double fraction)
{
    if (!color.isValid() || image.isNull())
        return image;
    QPixmap out(image.size());
    // The ratio is set before the painter starts, so that the rectangle below, in points, covers
    // all the pixels on a dense screen.
    out.setDevicePixelRatio(image.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    const QRectF r(QPointF(0, 0), platform::Image::pointSize(image));
    p.fillRect(r, color);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawPixmap(r, image, QRectF(image.rect()));
    if (fraction > 0) {
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.setOpacity(fraction);
        p.drawPixmap(r, image, QRectF(image.rect()));
    }
    // The painter has to let go of the pixmap before it is returned.
    p.end();
    return out;
}

// Measures the button's current title and image, so it has to be called after both are set, and
// again when either changes.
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
        // Puts the title before the image by shifting each past the other; equal and opposite
        // insets move a part without resizing it. With an image 8 wide, a label 40 wide and s = 3,
        // the title goes 9.5 left and the image 41.5 right, leaving a gap of 3.
        button->setTitleEdgeInsets(QMarginsF(-iw - s / 2, 0, iw + s / 2, 0));
        button->setImageEdgeInsets(QMarginsF(lw + s / 2, 0, -lw - s / 2, 0));
    } else if (type == 2) {
        // Stacks the two instead: the negative top inset draws the image upwards, the negative
        // bottom one draws the title downwards, and the side insets cancel the room each takes
        // beside the other.
        button->setTitleEdgeInsets(QMarginsF(-iw, 0, 0, -ih - s / 2));
        button->setImageEdgeInsets(QMarginsF(0, -lh - s / 2, -lw, 0));
    } else {
        button->setTitleEdgeInsets(QMarginsF());
        button->setImageEdgeInsets(QMarginsF());
    }
}

void QVFilterMenuView::beginShowMenuView()
{
    if (m_selectImageNameArr.isEmpty())
        m_selectImageNameArr = m_imageNameArr;
    // Deletion is deferred, so a rebuild started from a button's own tap does not destroy it while
    // its handler runs. The arrow lists are emptied along with the buttons because they share the
    // same indexes.
    for (platform::Button *b : std::as_const(m_buttonArr))
        b->deleteLater();
    m_buttonArr.clear();
    m_normalCloseImageList.clear();
    m_selectOpenImageList.clear();
    m_selectCloseImageList.clear();
    const double W = width(), H = height();
    const long n = m_menuCount;
    // Leaves a gap of 10 before, between and after the tabs. Four tabs in 375 are (375 - 50) / 4 =
    // 81.25 wide, the second starts at 101.25 and the last ends at 365. No tabs means no division.
    const double w = n > 0 ? (W - (10.0 * n + 10)) / n : 0;
    for (long i = 0; i < n; ++i) {
        auto *b = new platform::Button(this);
        b->setObjectName(QStringLiteral("menuTab%1").arg(i));
        b->setTitle(m_titleArr.value(int(i)));
        b->setTitleFont(platform::Font::systemFont(m_titleFontSize));
        b->setTitleColor(m_titleColor);
        b->setTitleColor(m_titleColor, platform::ControlState::Highlighted);
        b->setTitleColor(m_titleSelectedColor, platform::ControlState::Selected);
        b->setBackgroundColor(Qt::white);
        b->setAdjustsImageWhenHighlighted(false);
        b->setTag(int(i));
        b->setClickedHandler([this, b] { menuTapped(b); });

        // A missing arrow draws the visible placeholder rather than leaving the lists short.
        auto arrow = [](const QString &name) {
            const QPixmap p = platform::Image::named(name);
            return p.isNull() ? platform::Image::placeholder(QSize(8, 5)) : p;
        };
        const QPixmap normal = arrow(m_imageNameArr.value(int(i)));
        // Tabs beyond the end of the selected names fall back to their normal arrow.
        const QPixmap open =
            i < m_selectImageNameArr.size() ? arrow(m_selectImageNameArr.value(int(i))) : normal;
        m_normalCloseImageList << imageTintedWithImage(normal, m_titleColor, 0);
        m_selectOpenImageList << imageTintedWithImage(open, m_titleSelectedColor, 0);
        // Tinting the already tinted arrow works because a flat tint takes over only the alpha,
        // not the colour beneath.
        m_selectCloseImageList << imageTintedWithImage(m_normalCloseImageList.last(), m_titleSelectedColor,
                                                       0);
        b->setImage(m_normalCloseImageList.last());
        b->setImage(m_selectOpenImageList.last(), platform::ControlState::Selected);

        // Left-packed tabs ignore the bar's width: each is 80 wide and starts 100 after the one
        // before, at 10, 110, 210 and so on.
        if (m_titleLeft)
            b->setFrame(90.0 * i + 10.0 * (i + 1), 0, 80, H);
        else
            b->setFrame(w * i + 10.0 * (i + 1), 0, w, H);
        // Overrides either layout for the last tab, which is set against the right edge.
        if (m_lastTitleRight && i == n - 1)
            b->setFrame(W - 60, 0, 60, H);
        if (i == 3)
            KXEdgeInsets::setImagePositionWithType(b, KXImagePositionLeft, 3);
        else
            layoutButtonWithEdgeInsetsType(1, b, 3);
        b->show();
        m_buttonArr << b;
    }
    // New child widgets stack above older ones, so the line is raised again or the fresh buttons
    // would cover it.
    lineView()->setFrame(0, H - 0.5, W, 0.5);
    lineView()->raise();
}

// The same arrow goes to the normal and the selected state, so it does not depend on which one the
// button draws. The image position is set last because it depends on the new title's size. A tab
// without a button is skipped.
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
    KXEdgeInsets::setImagePositionWithType(b, KXImagePositionRight, 3);
}

// An open tab with nothing chosen still takes the selected colour and open arrow, but set on the
// normal state, as the button itself is not selected. Closing it puts the plain colour and arrow
// back.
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

void QVFilterMenuView::updateMenuTitleWithShow(bool show)
{
    const QVFilterMenuDownType d = getDownTypeBySelectedTabIndex(m_selectedTabIndex);
    // Handled before the data check because the toggle draws from m_isDisplayMap alone.
    if (d == QVFilterMenuDownTypeToggle) {
        drawToggleTitle();
        return;
    }
    if (!m_dataItem)
        return;
    switch (d) {
    case QVFilterMenuDownTypeSort:
        drawOneChoiceTitle(0, lastChosen(m_dataItem->sortList(), [](const auto &o) { return o.sortTitle(); }),
                           chosenCount(m_dataItem->sortList()) > 0, show);
        break;
    case QVFilterMenuDownTypeBall:
        drawOneChoiceTitle(1, lastChosen(m_dataItem->ballList(), [](const auto &o) { return o.ballName(); }),
                           chosenCount(m_dataItem->ballList()) > 0, show);
        break;
    case QVFilterMenuDownTypePrice:
        drawPriceTitle(show);
        break;
    case QVFilterMenuDownTypeHouseType:
        drawChosenNames(2, chosenNames(m_dataItem->houseTypeList()), show);
        break;
    case QVFilterMenuDownTypeMore:
        // The five lists are joined before counting, so one choice in each of two groups already
        // counts as two and shows "多选".
        drawChosenNames(
            3,
            chosenNames(m_dataItem->moreAreaList()) + chosenNames(m_dataItem->morePropertyTypeList()) +
                chosenNames(m_dataItem->moreCharacterList()) + chosenNames(m_dataItem->moreSaleStateList()) +
                chosenNames(m_dataItem->moreOpenTimeList()),
            show);
        break;
    case QVFilterMenuDownTypeArea:
        drawAreaTitle(show);
        break;
    default:
        break;
    }
}

// The title names the view that is not showing: "列表" while the map is displayed, "地图" otherwise.
// Both states get it, so being selected makes no difference.
void QVFilterMenuView::drawToggleTitle()
{
    platform::Button *b = m_buttonArr.value(3);
    if (!b)
        return;
    const QString title = m_isDisplayMap ? QStringLiteral("列表") : QStringLiteral("地图");
    const QPixmap image =
        platform::Image::named(m_isDisplayMap ? QStringLiteral("icon_filter_menu_arrow_type")
                                              : QStringLiteral("icon_filter_menu_arrow_map"));
    b->setTitle(title);
    b->setTitle(title, platform::ControlState::Selected);
    b->setImage(image);
    b->setImage(image, platform::ControlState::Selected);
}

// The flag, not the text, decides, so a chosen option with an empty title is still drawn as
// chosen.
void QVFilterMenuView::drawOneChoiceTitle(long tab, const QString &chosen, bool anyChosen, bool show)
{
    if (anyChosen)
        drawChosen(tab, chosen, show);
    else
        drawIdle(tab, defaultTitle(tab), show);
}

void QVFilterMenuView::drawPriceTitle(bool show)
{
    const QString min = m_dataItem->minPrice(), max = m_dataItem->maxPrice();
    // Typed bounds win over the chosen ranges: 100 and 200 give "100-200万" whatever is ticked in
    // the list. One filled bound is enough to get here.
    if (!min.isEmpty() || !max.isEmpty()) {
        drawIdle(1, QStringLiteral("%1-%2万").arg(min, max), show);
        return;
    }
    const QStringList chosen = chosenNames(m_dataItem->priceRangeList());
    if (chosen.isEmpty())
        drawIdle(1, defaultTitle(1), show);
    else if (chosen.size() >= 2)
        drawChosen(1, QStringLiteral("多选"), show);
    else
        drawChosen(1, QStringLiteral("%1万").arg(chosen.last()), show);
}

// None gives the tab's default title, one gives its own name, two or more give "多选".
void QVFilterMenuView::drawChosenNames(long tab, const QStringList &chosen, bool show)
{
    if (chosen.isEmpty())
        drawIdle(tab, defaultTitle(tab), show);
    else
        drawChosen(tab, chosen.size() >= 2 ? QStringLiteral("多选") : chosen.last(), show);
}

// The first region, line and nearby entry stand for "all": choosing them names nothing.
void QVFilterMenuView::drawAreaTitle(bool show)
{
    switch (m_dataItem->areaSelectedType()) {
    case 1: {
        const auto &regions = m_dataItem->regionList();
        // Starts at 1 to pass over the "all" entry, and the first selected region after it wins.
        for (size_t i = 1; i < regions.size(); ++i)
            if (regions[i] && regions[i]->selected()) {
                drawChosen(2, regions[i]->name(), show);
                return;
            }
        drawIdle(2, defaultTitle(2), show);
        break;
    }
    case 2:
        drawChosen(2, subwayTitle(), show);
        break;
    case 3: {
        // Unlike regions, this mode is drawn as chosen even with the default title, since picking
        // the mode already counts; the subway case does the same.
        QString title = defaultTitle(2);
        const auto &nearby = m_dataItem->nearbyList();
        for (size_t i = 1; i < nearby.size(); ++i)
            if (nearby[i] && nearby[i]->selected()) {
                title = nearby[i]->name();
                break;
            }
        drawChosen(2, title, show);
        break;
    }
    default:
        drawIdle(2, defaultTitle(2), show);
        break;
    }
}

// The chosen line's first chosen station past its first, else the line itself unless it is
// the first line.
QString QVFilterMenuView::subwayTitle() const
{
    const auto &lines = m_dataItem->subwayList();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i] || !lines[i]->selected())
            continue;
        const auto &stations = lines[i]->stationList();
        for (size_t s = 1; s < stations.size(); ++s)
            if (stations[s] && stations[s]->selected())
                return stations[s]->station();
        return i != 0 ? lines[i]->metroName() : defaultTitle(2);
    }
    return defaultTitle(2);
}
