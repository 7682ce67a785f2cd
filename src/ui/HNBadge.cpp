/*
 * Sizes, places and paints a badge relative to a reference rectangle. Setters for text and
 * placement store their value and call adjustBadgeFrameIfNeeded(), which does nothing until
 * layoutSubviews() has raised m_needAjustFrame. That method works out size first and origin
 * second, since most anchors centre the badge on a point, then fits the label and rebuilds the
 * outline. Colour and border setters just repaint from the stored path. An event filter repeats
 * the placement when the reference view moves or resizes.
 */
#include "ui/HNBadge.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

namespace {
constexpr double kDefaultFontSize = 10;
// Applies to a badge with text; an empty one keeps the size it was given.
constexpr double kMinSide = 14;
constexpr double kPaddingPerPoint = 0.75; // extra width for a text, per point of font size
} // namespace

HNBadge::HNBadge(QWidget *parent) : HNBadge(QRectF(0, 0, 10, 10), parent) {}

HNBadge::HNBadge(const QRectF &frame, QWidget *parent) : platform::View(parent)
{
    // The label is made before the frame is set, so a layout pass caused by the new frame finds it
    // in place.
    setup();
    setFrame(frame);
}

void HNBadge::setup()
{
    setObjectName(QStringLiteral("HNBadge"));
    // Clicks on the badge reach the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_font = platform::Font::systemFont(kDefaultFontSize);
    m_badgeLabel = new platform::Label(this);
    m_badgeLabel->setObjectName(QStringLiteral("badgeLabel"));
    m_badgeLabel->setFont(m_font);
    m_badgeLabel->setTextColor(m_textColor);
    m_badgeLabel->setTextAlignment(Qt::AlignCenter);
    m_badgeLabel->setGeometry(rect());
    updateShapeLayer();
}

void HNBadge::setText(const QString &text)
{
    QString shown = text;
    // With the default limit of 2, "100" has 3 characters and becomes 10^2 - 1 = 99 plus the sign,
    // "99+"; "42" and "new" stay as they are. The shortened form is what text() returns
    // afterwards.
    if (shown.size() > m_maxDigit && isPureInt(shown)) {
        const auto capped = static_cast<long long>(std::pow(10.0, m_maxDigit) - 1);
        shown = QString::number(capped) + QLatin1Char('+');
    }
    m_text = shown;
    m_badgeLabel->setText(shown);
    adjustBadgeFrameIfNeeded();
}

void HNBadge::setTextColor(const QColor &c)
{
    m_textColor = c;
    m_badgeLabel->setTextColor(c);
}

void HNBadge::setBackgroundColor(const QColor &c)
{
    m_badgeBackgroundColor = c;
    update();
}

void HNBadge::setBorderWidth(double w)
{
    m_borderWidth = w;
    update();
}

void HNBadge::setBorderColor(const QColor &c)
{
    m_borderColor = c;
    update();
}

double HNBadge::cornerRadius() const
{
    // Compared with a tolerance because the marker -1 is a double. A badge 14 high then gets a
    // radius of 7, and the value follows the height, so the outline must be rebuilt after each
    // resize.
    if (std::abs(m_cornerRadius + 1) < 0.001)
        return height() / 2.0;
    return m_cornerRadius;
}

void HNBadge::setCornerRadius(double r)
{
    m_cornerRadius = r;
    updateShapeLayer();
}

void HNBadge::setAlignment(HNBadgeAlignment a)
{
    m_alignment = a;
    adjustBadgeFrameIfNeeded();
}

void HNBadge::setOffset(const QPointF &o)
{
    m_offset = o;
    adjustBadgeFrameIfNeeded();
}

void HNBadge::setMaxWidth(double w)
{
    m_maxWidth = w;
    adjustBadgeFrameIfNeeded();
}

void HNBadge::setRelativeRect(const QRectF &r)
{
    m_relativeRect = r;
    adjustBadgeFrameIfNeeded();
}

QSizeF HNBadge::sizeForString(const QString &string, bool autoPadding) const
{
    if (m_font.family().isEmpty())
        return QSizeF(0, 0);
    const QFontMetricsF fm(m_font);
    const QRectF r = fm.boundingRect(QRectF(0, 0, 1e7, 1e7), Qt::TextSingleLine, string);
    // An empty string has no width but keeps the height of a line.
    QSizeF size(string.isEmpty() ? 0 : r.width(), string.isEmpty() ? fm.height() : r.height());
    // A font with a pixel size of 10 adds 7.5 to the width.
    if (autoPadding)
        size.rwidth() += kPaddingPerPoint * m_font.pixelSize();
    return size;
}

bool HNBadge::isPureInt(const QString &string)
{
    // Leading white space and one sign are accepted; an empty string or trailing characters are
    // not.
    static const QRegularExpression pureInt(QStringLiteral("\\A\\s*[+-]?[0-9]+\\z"));
    return pureInt.match(string).hasMatch();
}

void HNBadge::layoutSubviews()
{
    platform::View::layoutSubviews();
    // From the first layout pass on, the setters move the badge at once.
    m_needAjustFrame = true;
    adjustBadgeFrameIfNeeded();
}

void HNBadge::adjustBadgeFrameIfNeeded()
{
    if (!m_needAjustFrame || !m_badgeLabel)
        return;
    double w = width(), h = height();
    if (!m_text.isEmpty()) {
        w = std::max(w, kMinSide);
        h = std::max(h, kMinSide);
        w = std::max(w, sizeForString(m_text, true).width());
        // Applied last, so a maximum below the minimum side or the text width wins.
        w = std::min(w, m_maxWidth);
    }
    QWidget *parent = parentWidget();
    const QWidget *refView = m_referenceView ? m_referenceView.data() : parent;
    QRectF ref = m_relativeRect;
    // Without a rectangle of its own the badge uses the full bounds of the reference view, or of
    // the parent when none is set.
    if (ref.isEmpty())
        ref = refView ? QRectF(0, 0, refView->width(), refView->height()) : QRectF();
    // The badge's frame is in its parent's coordinates, so a rectangle given in a nested view's
    // coordinates is shifted by that view's position in the parent.
    if (m_referenceView && parent && m_referenceView != parent && parent->isAncestorOf(m_referenceView))
        ref.translate(m_referenceView->mapTo(parent, QPoint(0, 0)));
    QPointF origin = geometry().topLeft();
    QPointF anchor;
    bool anchored = true;
    switch (m_alignment) {
    case HNBadgeAlignmentTopRightCorner:
        // For a reference 40 wide at the origin this gives (32, -3), whatever the badge's size.
        origin = QPointF(ref.right() - 8, ref.top() - 3);
        anchored = false;
        break;
    case HNBadgeAlignmentTopLeft:
        anchor = QPointF(ref.left(), ref.top());
        break;
    case HNBadgeAlignmentTopCenter:
        anchor = QPointF(ref.center().x(), ref.top());
        break;
    case HNBadgeAlignmentTopRight:
        anchor = QPointF(ref.right(), ref.top());
        break;
    case HNBadgeAlignmentCenterLeft:
        anchor = QPointF(ref.left(), ref.center().y());
        break;
    case HNBadgeAlignmentCenterRight:
        anchor = QPointF(ref.right(), ref.center().y());
        break;
    case HNBadgeAlignmentBottomLeft:
        anchor = QPointF(ref.left(), ref.bottom());
        break;
    case HNBadgeAlignmentBottomCenter:
        anchor = QPointF(ref.center().x(), ref.bottom());
        break;
    case HNBadgeAlignmentBottomRight:
        anchor = QPointF(ref.right(), ref.bottom());
        break;
    // An unknown alignment keeps the current position; the size is still updated.
    default:
        anchored = false;
        break;
    }
    // The badge's centre lands on the anchor plus the offset: a 14 by 14 badge at the top right of
    // a 40 by 40 reference starts at (33, -7).
    if (anchored)
        origin = QPointF(anchor.x() - w / 2 + m_offset.x(), anchor.y() - h / 2 + m_offset.y());
    // Stop re-entry from the resize this causes.
    m_needAjustFrame = false;
    setFrame(QRectF(origin, QSizeF(w, h)));
    m_needAjustFrame = true;
    m_badgeLabel->setGeometry(rect());
    updateShapeLayer();
}

void HNBadge::setReferenceView(QWidget *view)
{
    // The filter leaves the former view first, or its moves would go on being delivered here.
    if (m_referenceView)
        m_referenceView->removeEventFilter(this);
    m_referenceView = view;
    if (view)
        view->installEventFilter(this);
    adjustBadgeFrameIfNeeded();
}

bool HNBadge::eventFilter(QObject *watched, QEvent *e)
{
    // Follow the reference view when its frame changes.
    if (watched == m_referenceView && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
        adjustBadgeFrameIfNeeded();
    // The event is passed on, so the watched view still handles its own move or resize.
    return platform::View::eventFilter(watched, e);
}

void HNBadge::updateShapeLayer()
{
    QPainterPath path;
    const double r = cornerRadius();
    path.addRoundedRect(QRectF(rect()), r, r);
    m_path = path;
    update();
}

void HNBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(m_path, m_badgeBackgroundColor);
    // Stroked after the fill so that the border lies on top of it; a width of 0 draws none.
    if (m_borderWidth > 0) {
        p.setPen(QPen(m_borderColor, m_borderWidth));
        p.drawPath(m_path);
    }
}
