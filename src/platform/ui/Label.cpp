#include "platform/ui/Label.h"

#include "platform/ui/Font.h"

#include <QPainter>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>

namespace platform {

Label::Label(QWidget *parent) : ViewMixin<QLabel>(parent)
{
    QLabel::setTextFormat(Qt::PlainText);
    QLabel::setFont(Font::systemFont(17));
    setTextColor(Qt::black);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::NoTextInteraction);
    connect(this, &QLabel::linkActivated, this, [this](const QString &link) {
        if (m_linkHandler)
            m_linkHandler(link);
    });
}

Label::Label(const QString &text, QWidget *parent) : Label(parent)
{
    setText(text);
}

void Label::setText(const QString &text)
{
    m_plain = text;
    m_isAttributed = false;
    m_attributed = AttributedString();
    QLabel::setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    QLabel::setText(text);
    updateGeometry();
}

QString Label::text() const
{
    return m_isAttributed ? m_attributed.string() : m_plain;
}

QString Label::renderedHtml() const
{
    return m_attributed.toHtml(font(), textColor());
}

void Label::setWrapsAnywhere(bool anywhere)
{
    m_wrapsAnywhere = anywhere;
    updateGeometry();
    update();
}

void Label::setAttributedText(const AttributedString &text)
{
    m_attributed = text;
    m_isAttributed = true;
    m_plain.clear();
    QLabel::setTextFormat(Qt::RichText);
    bool hasLinks = false;
    for (const auto &run : text.runs())
        hasLinks = hasLinks || run.attributes.link.has_value();
    setTextInteractionFlags(hasLinks ? Qt::LinksAccessibleByMouse : Qt::NoTextInteraction);
    QLabel::setText(renderedHtml());
    updateGeometry();
}

QColor Label::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void Label::setTextColor(const QColor &c)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    setPalette(p);
    if (m_isAttributed)
        QLabel::setText(renderedHtml());
}

void Label::setTextAlignment(Qt::Alignment a)
{
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    setAlignment(a);
}

void Label::setAdjustsFontSizeToFitWidth(bool on)
{
    m_adjustsFontSize = on;
    update();
}

void Label::setMinimumScaleFactor(double factor)
{
    m_minimumScaleFactor = std::clamp(factor, 0.0, 1.0);
    update();
}

QFont Label::effectiveFont() const
{
    QFont f = font();
    if (!m_adjustsFontSize || m_isAttributed || m_numberOfLines != 1 || m_plain.isEmpty())
        return f;
    const double room = contentsRect().width();
    const bool pixels = f.pixelSize() > 0;
    const double size = pixels ? f.pixelSize() : f.pointSizeF();
    const double smallest = std::max(1.0, size * m_minimumScaleFactor);
    double s = size;
    // Advances are not quite linear in the size: scale, then step down until it fits.
    for (int round = 0; round < 24 && s > smallest; ++round) {
        const double w = QFontMetricsF(f).horizontalAdvance(m_plain);
        if (w <= room)
            break;
        s = std::max(smallest, std::min(s - (pixels ? 1.0 : 0.5), s * room / w));
        if (pixels)
            f.setPixelSize(std::max(1, int(s)));
        else
            f.setPointSizeF(s);
    }
    return f;
}

void Label::setNumberOfLines(int n)
{
    m_numberOfLines = std::max(0, n);
    setWordWrap(m_numberOfLines != 1);
    updateGeometry();
    update();
}

QSize Label::sizeThatFits(const QSize &room) const
{
    const int width = room.width() > 0 ? room.width() : QWIDGETSIZE_MAX;
    if (m_isAttributed) {
        QTextDocument doc;
        fillDocument(doc);
        if (m_numberOfLines == 1) {
            return QSize(qCeil(doc.idealWidth()), qCeil(doc.size().height()));
        }
        doc.setTextWidth(std::min<qreal>(width, doc.idealWidth()));
        const qreal w = std::min<qreal>(width, doc.idealWidth());
        doc.setTextWidth(w);
        return QSize(qCeil(w), qCeil(doc.size().height()));
    }
    const QFontMetrics fm(font());
    if (m_plain.isEmpty())
        return QSize(0, 0);
    if (m_numberOfLines == 1)
        return QSize(qCeil(QFontMetricsF(font()).horizontalAdvance(m_plain)) + 1, fm.height());
    QRect r = fm.boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX),
                              wrapFlag() | int(alignment() & Qt::AlignHorizontal_Mask), m_plain);
    int h = r.height();
    if (m_numberOfLines > 1)
        h = std::min(h, fm.lineSpacing() * m_numberOfLines);
    return QSize(std::min(width, r.width()), h);
}

QSize Label::sizeHint() const
{
    return sizeThatFits(
        QSize(width() > 0 && m_numberOfLines != 1 ? width() : QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void Label::fillDocument(QTextDocument &doc) const
{
    if (m_attributed.needsDocument()) {
        m_attributed.writeTo(doc, font(), textColor());
    } else {
        doc.setDefaultFont(font());
        doc.setDocumentMargin(0);
        doc.setHtml(renderedHtml());
    }
    if (m_wrapsAnywhere) {
        QTextOption option = doc.defaultTextOption();
        option.setWrapMode(QTextOption::WrapAnywhere);
        doc.setDefaultTextOption(option);
    }
}

void Label::paintEvent(QPaintEvent *e)
{
    if (m_isAttributed && (m_attributed.needsDocument() || (m_wrapsAnywhere && m_numberOfLines != 1))) {
        // Baseline offsets, pictures and wrapping at any character (QLabel's rich text wraps at
        // words only): the label draws the document itself.
        paintBackground();
        QTextDocument doc;
        fillDocument(doc);
        const QRect r = contentsRect();
        if (m_numberOfLines != 1)
            doc.setTextWidth(r.width());
        const double h = doc.size().height();
        double y = r.y();
        if (alignment() & Qt::AlignVCenter)
            y += (r.height() - h) / 2.0;
        else if (alignment() & Qt::AlignBottom)
            y += r.height() - h;
        double x = r.x();
        if (m_numberOfLines == 1) {
            const double w = doc.idealWidth();
            if (alignment() & Qt::AlignHCenter)
                x += (r.width() - w) / 2.0;
            else if (alignment() & Qt::AlignRight)
                x += r.width() - w;
        }
        QPainter p(this);
        p.setClipRect(r);
        p.translate(x, y);
        doc.drawContents(&p);
        paintBorder();
        return;
    }
    if (m_isAttributed) {
        ViewMixin<QLabel>::paintEvent(e);
        return;
    }
    // Plain text is drawn here so one line cuts with an ellipsis and long words wrap
    // anywhere, as the phone does.
    paintBackground();
    QPainter p(this);
    const QFont drawn = effectiveFont();
    p.setFont(drawn);
    p.setPen(textColor());
    const QRect r = contentsRect();
    const QFontMetrics fm(drawn);
    if (m_numberOfLines == 1) {
        p.drawText(r, int(alignment()) | Qt::TextSingleLine,
                   fm.elidedText(m_plain, Qt::ElideRight, r.width()));
    } else {
        const int flags = wrapFlag() | int(alignment() & Qt::AlignHorizontal_Mask);
        int h = fm.boundingRect(QRect(0, 0, r.width(), QWIDGETSIZE_MAX), flags, m_plain).height();
        if (m_numberOfLines > 1)
            h = std::min(h, fm.lineSpacing() * m_numberOfLines);
        QRect box(r.x(), r.y(), r.width(), std::min(h, r.height()));
        if (alignment() & Qt::AlignVCenter)
            box.moveTop(r.y() + (r.height() - box.height()) / 2);
        else if (alignment() & Qt::AlignBottom)
            box.moveBottom(r.bottom());
        p.setClipRect(box);
        p.drawText(QRect(box.x(), box.y(), box.width(), QWIDGETSIZE_MAX / 2), flags, m_plain);
    }
    p.end();
    paintBorder();
}

} // namespace platform
