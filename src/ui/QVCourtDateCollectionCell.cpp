/*
 * Builds and draws one day chip: a container with a title and a date, and a green indicator bar
 * over the container's bottom edge. The constructor makes the parts once; drawItem then puts an
 * item's texts, colours and fonts on them and ends in layoutSubviews, which places them by the
 * cell's current size. Tint and layout ask the virtual titleTop, containerTop and tintsContainer,
 * so a subclass changes the look without drawing code of its own. m_titleCentred carries the
 * item's isAll state from drawItem to the layout.
 */
#include "ui/QVCourtDateCollectionCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/UIColorTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The style-0 container: only the top corners of its 75 x 55 shape are rounded.
class TopRoundedView : public platform::View {
public:
    using platform::View::View;
    bool roundTop = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(backgroundColor().isValid() ? backgroundColor() : QColor(Qt::white));
        p.drawPath(shape());
    }

private:
    // The rounded path is 75 x 55 whatever the widget's size, then cut to the widget's rect. It
    // runs clockwise from the bottom left: up to (0, 6), a quarter circle to (6, 0), along the top
    // to (69, 0), a quarter circle to (75, 6) and down. The sweeps are -90 because Qt counts arc
    // angles anticlockwise.
    QPainterPath shape() const
    {
        QPainterPath path;
        if (!roundTop) {
            path.addRect(QRectF(rect()));
            return path;
        }
        const double r = 6;
        const QRectF box(0, 0, 75, 55);
        path.moveTo(0, box.bottom());
        path.lineTo(0, r);
        path.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
        path.lineTo(box.right() - r, 0);
        path.arcTo(QRectF(box.right() - 2 * r, 0, 2 * r, 2 * r), 90, -90);
        path.lineTo(box.right(), box.bottom());
        path.closeSubpath();
        return path.intersected([this] {
            QPainterPath clip;
            clip.addRect(QRectF(rect()));
            return clip;
        }());
    }
};

} // namespace

QVCourtDateCollectionCell::QVCourtDateCollectionCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::CollectionViewCell(reuseIdentifier, parent)
{
    setObjectName(reuseIdentifier);
    setBackgroundColor(Qt::white);
    auto *container = new TopRoundedView(this);
    // The home cell passes another identifier and so gets a plain rectangle.
    container->roundTop = reuseIdentifier == QStringLiteral("QVCourtDateCollectionCell");
    container->setObjectName(QStringLiteral("containerView"));
    container->setBackgroundColor(Qt::white);
    container->setClipsToBounds(true);
    m_containerView = container;

    m_titleLabel = new platform::Label(container);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Font::systemFont(14));
    m_titleLabel->setTextColor(Theme::textBlackColor());
    m_titleLabel->setTextAlignment(Qt::AlignCenter);

    m_dateLabel = new platform::Label(container);
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    m_dateLabel->setFont(platform::Font::systemFont(11));
    m_dateLabel->setTextColor(Theme::textBlackColor());
    m_dateLabel->setTextAlignment(Qt::AlignCenter);

    // A child of the cell, not of the container, so the container does not clip it and its frame
    // is in cell coordinates.
    m_indicatorView = new platform::View(this);
    m_indicatorView->setObjectName(QStringLiteral("indicatorView"));
    m_indicatorView->setBackgroundColor(Theme::textGreenColor());
    m_indicatorView->setClipsToBounds(true);
    m_indicatorView->setCornerRadius(1);
}

void QVCourtDateCollectionCell::configCell(const QVCommonDateItemPtr &item)
{
    drawItem(item);
}

void QVCourtDateCollectionCell::drawItem(const QVCommonDateItemPtr &item)
{
    if (!item)
        return;
    m_titleLabel->setText(item->title());
    m_dateLabel->setText(item->info());
    // Both branches set the same properties, because a reused cell still carries the look of its
    // last item.
    if (item->selected()) {
        m_titleLabel->setFont(platform::Font::boldSystemFont(14));
        m_titleLabel->setTextColor(Theme::textGreenColor());
        m_dateLabel->setTextColor(Theme::textGreenColor());
        m_indicatorView->setHidden(false);
        if (tintsContainer())
            m_containerView->setBackgroundColor(Theme::commonBackgroundColor());
    } else {
        m_titleLabel->setFont(platform::Font::systemFont(14));
        m_titleLabel->setTextColor(Theme::textBlackColor());
        m_dateLabel->setTextColor(Theme::textBlackColor());
        m_indicatorView->setHidden(true);
        if (tintsContainer())
            m_containerView->setBackgroundColor(Qt::white);
    }
    m_titleCentred = item->isAll();
    m_dateLabel->setHidden(item->isAll());
    if (item->isAll())
        m_titleLabel->setText(QStringLiteral("全部"));
    layoutSubviews();
}

void QVCourtDateCollectionCell::layoutSubviews()
{
    platform::CollectionViewCell::layoutSubviews();
    const double w = width();
    // In a 75 x 62 cell of this style the container is 55 high from 7 down; inside it the title
    // stands at 6, or at 19 when centred, and the date at 29. The indicator goes to x 21, y 60 of
    // the cell.
    const double top = containerTop();
    m_containerView->setFrame(0, top, w, std::max(0.0, height() - top));
    const double ch = m_containerView->height();
    if (m_titleCentred)
        m_titleLabel->setFrame(0, (ch - 17) / 2.0, w, 17);
    else
        m_titleLabel->setFrame(0, titleTop(), w, 17);
    m_dateLabel->setFrame(0, titleTop() + 17 + 6, w, 14);
    m_indicatorView->setFrame((w - 33) / 2.0, top + ch - 2, 33, 2);
    m_indicatorView->raise();
}
