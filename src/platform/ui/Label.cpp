/*
 * Shows plain or styled text, doing its own measuring and much of its own painting instead of
 * leaving them to QLabel. setText and setAttributedText store the text, pick the QLabel format and
 * drop the cache. Measuring and painting then refill m_cache lazily through cache() and
 * document(), so a setter that alters the text, its style or its fit has to drop it. paintEvent
 * picks one path: shrunk styled text, styled text that fits, styled text the label must cut or lay
 * out itself, linked text left to QLabel, or plain text.
 */
#include "platform/ui/Label.h"

#include "platform/ui/Font.h"
#include "platform/ui/Palette.h"

#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace platform {

namespace {
double idealWidthOf(const AttributedString &s, const QFont &font, const QColor &color)
{
    QTextDocument doc;
    s.writeTo(doc, font, color);
    return doc.idealWidth();
}

// The first n characters, followed by an ellipsis styled as the last character kept.
AttributedString prefixWithEllipsis(const AttributedString &s, int n)
{
    AttributedString out;
    out.setLineSpacing(s.lineSpacing());
    out.setAlignment(s.alignment());
    // Starts as the first run's style, so that n = 0 gives an ellipsis that still matches the
    // text.
    AttributedString::Attributes last =
        s.runs().isEmpty() ? AttributedString::Attributes{} : s.runs().first().attributes;
    for (const auto &run : s.runs()) {
        if (n <= 0)
            break;
        if (run.isImage()) {
            out.appendImage(run.image, run.imageSize, run.attributes.baselineOffset.value_or(0));
            --n;
            continue;
        }
        const QString part = run.text.left(n);
        out.append(part, run.attributes);
        last = run.attributes;
        n -= int(part.size());
    }
    out.append(QStringLiteral("…"), last);
    return out;
}
} // namespace

Label::Label(QWidget *parent) : ViewMixin<QLabel>(parent)
{
    // QLabel's default format guesses whether a string is markup; fixing it to plain text prevents
    // that from the start.
    QLabel::setTextFormat(Qt::PlainText);
    QLabel::setFont(Font::systemFont(17));
    setTextColor(palette::text);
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

Label::~Label() = default;

void Label::setText(const QString &text)
{
    // A cell configured again with what it shows: no relayout, no repaint.
    if (!m_isAttributed && text == m_plain)
        return;
    m_plain = text;
    m_isAttributed = false;
    dropCache();
    // paintEvent asks m_attributed what drawing it needs even for plain text, so the old runs must
    // go.
    m_attributed = AttributedString();
    // Set before the text: after linked text the format is still RichText and QLabel would read
    // the new string as markup.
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
    dropCache();
    updateGeometry();
    update();
}

void Label::setAdjustsFontSizeToFitWidth(bool on)
{
    m_adjustsFontSize = on;
    dropCache();
    update();
}

void Label::setMinimumScaleFactor(double factor)
{
    m_minimumScale = std::clamp(factor, 0.05, 1.0);
    dropCache();
    update();
}

// Only a single line shrinks. With 100 of room and a natural width of 160 the scale is 0.625; with
// 400 it would be 0.25 and the default minimum of 0.5 holds.
double Label::fontScaleToFit() const
{
    if (!m_adjustsFontSize || m_numberOfLines != 1)
        return 1.0;
    const int room = contentsRect().width();
    const int natural = sizeThatFits(QSize()).width();
    if (room <= 0 || natural <= room)
        return 1.0;
    return std::max(m_minimumScale, double(room) / double(natural));
}

void Label::setAttributedText(const AttributedString &text)
{
    if (m_isAttributed && text == m_attributed)
        return;
    m_attributed = text;
    m_isAttributed = true;
    dropCache();
    m_plain.clear();
    bool hasLinks = false;
    for (const auto &run : text.runs())
        hasLinks = hasLinks || run.attributes.link.has_value();
    if (hasLinks) {
        // Links are tapped through QLabel's own rich text: it holds the markup (runs escaped).
        QLabel::setTextFormat(Qt::RichText);
        setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        QLabel::setText(renderedHtml());
    } else {
        // The label draws styled text from its own document, laid out once; QLabel only
        // keeps the plain string (building its rich text costs as much again on every set).
        QLabel::setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::NoTextInteraction);
        QLabel::setText(text.string());
    }
    updateGeometry();
    update();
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
    dropCache();
    // Only linked text is QLabel's rich text (plain and other styled text are PlainText).
    if (textFormat() == Qt::RichText)
        QLabel::setText(renderedHtml());
}

void Label::setTextAlignment(Qt::Alignment a)
{
    // Without a vertical flag the text would sit at the top, so the centre is filled in as the
    // default.
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    setAlignment(a);
    dropCache();
}

void Label::setNumberOfLines(int n)
{
    // A negative count becomes 0, meaning no limit.
    m_numberOfLines = std::max(0, n);
    dropCache();
    setWordWrap(m_numberOfLines != 1);
    updateGeometry();
    update();
}

// Font and alignment are checked on each call, so a change of either starts an empty cache even
// without dropCache. That also destroys the document: a reference from document() must not be kept
// across such a change.
Label::Cache &Label::cache() const
{
    Cache &c = m_cache;
    const QFont f = font();
    const int a = int(alignment());
    if (!c.valid || c.alignment != a || c.font != f) {
        c = Cache();
        c.font = f;
        c.alignment = a;
        c.valid = true;
    }
    return c;
}

void Label::dropCache()
{
    m_cache.valid = false;
    // The document is freed at once; the other entries are discarded by the next cache().
    m_cache.doc.reset();
}

QTextDocument &Label::document() const
{
    Cache &c = cache();
    if (!c.doc) {
        c.doc = std::make_unique<QTextDocument>();
        fillDocument(*c.doc);
        // Read before any width is set, so both are unwrapped sizes that stay valid when later
        // calls narrow the document.
        c.docIdealWidth = c.doc->idealWidth();
        c.docHeight = c.doc->size().height();
    }
    return *c.doc;
}

namespace {
// Laying a document out again costs as much as filling it: only when the width changes.
void setTextWidth(QTextDocument &doc, qreal w)
{
    if (doc.textWidth() != w)
        doc.setTextWidth(w);
}
} // namespace

QSize Label::sizeThatFits(const QSize &room) const
{
    // A width of zero or less means unbounded. That answer has its own slot, so a query for a
    // given width does not push it out; for given widths only the last one is kept.
    const int width = room.width() > 0 ? room.width() : QWIDGETSIZE_MAX;
    Cache &c = cache();
    if (width == QWIDGETSIZE_MAX) {
        if (!c.hasNatural) {
            c.natural = measure(room);
            c.hasNatural = true;
        }
        return c.natural;
    }
    if (c.fitWidth != width) {
        c.fitSize = measure(room);
        c.fitWidth = width;
    }
    return c.fitSize;
}

QSize Label::measure(const QSize &room) const
{
    const int width = room.width() > 0 ? room.width() : QWIDGETSIZE_MAX;
    if (m_isAttributed) {
        QTextDocument &doc = document();
        const Cache &c = m_cache;
        if (m_numberOfLines == 1)
            return QSize(qCeil(c.docIdealWidth), qCeil(c.docHeight));
        // Unwrapping first is needed because the shared document may still have the width of an
        // earlier call or paint.
        setTextWidth(doc, -1);
        setTextWidth(doc, std::min<qreal>(width, doc.idealWidth()));
        // After wrapping, idealWidth is the widest line, so the label takes no more than that:
        // unwrapped 350 in a width of 200 wraps, and if the longest line is 180 the result is 180
        // wide.
        const qreal w = std::min<qreal>(width, doc.idealWidth());
        setTextWidth(doc, w);
        return QSize(qCeil(w), qCeil(doc.size().height()));
    }
    const QFontMetrics fm(font());
    if (m_plain.isEmpty())
        return QSize(0, 0);
    // The extra point leaves slack, so a label given this very width is not cut because of
    // rounding.
    if (m_numberOfLines == 1)
        return QSize(qCeil(QFontMetricsF(font()).horizontalAdvance(m_plain)) + 1, fm.height());
    QRect r = fm.boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX),
                              wrapFlag() | int(alignment() & Qt::AlignHorizontal_Mask), m_plain);
    int h = r.height();
    // The limit caps the full wrapped height: with a line spacing of 20 and at most 3 lines, five
    // lines count as 60.
    if (m_numberOfLines > 1)
        h = std::min(h, fm.lineSpacing() * m_numberOfLines);
    return QSize(std::min(width, r.width()), h);
}

QSize Label::sizeHint() const
{
    // Wrapped text asks for the height at its present width; one line, or a label without a width
    // yet, asks for its unbounded size.
    return sizeThatFits(
        QSize(width() > 0 && m_numberOfLines != 1 ? width() : QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void Label::fillDocument(QTextDocument &doc) const
{
    if (m_attributed.needsDocument()) {
        m_attributed.writeTo(doc, font(), textColor());
    } else {
        doc.setDefaultFont(font());
        // Qt's default margin would otherwise be added around the text and to the measured size.
        doc.setDocumentMargin(0);
        doc.setHtml(renderedHtml());
    }
    if (m_wrapsAnywhere) {
        QTextOption option = doc.defaultTextOption();
        option.setWrapMode(QTextOption::WrapAnywhere);
        doc.setDefaultTextOption(option);
    }
}

void Label::changeEvent(QEvent *e)
{
    // cache() notices a new font by itself but not a new colour, which the document was filled
    // with.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange ||
        e->type() == QEvent::StyleChange)
        dropCache();
    ViewMixin<QLabel>::changeEvent(e);
}

void Label::resizeEvent(QResizeEvent *e)
{
    // Only the painted layout depends on the label's own size; the document and the measured sizes
    // stay usable.
    m_cache.hasLine = false;
    ViewMixin<QLabel>::resizeEvent(e);
}

void Label::paintEvent(QPaintEvent *e)
{
    const double scale = fontScaleToFit();
    if (scale < 1.0 && m_isAttributed) {
        // Shrunk styled text: the document drawn scaled, every run keeping its proportions.
        paintBackground();
        QTextDocument &doc = document();
        // Scaling applies to one line only, so the document goes back to unwrapped, matching the
        // cached width and height used below.
        setTextWidth(doc, -1);
        const QRect r = contentsRect();
        const double w = m_cache.docIdealWidth * scale;
        const double h = m_cache.docHeight * scale;
        double x = r.x();
        if (alignment() & Qt::AlignHCenter)
            x += (r.width() - w) / 2.0;
        else if (alignment() & Qt::AlignRight)
            x += r.width() - w;
        double y = r.y();
        if (alignment() & Qt::AlignVCenter)
            y += (r.height() - h) / 2.0;
        else if (alignment() & Qt::AlignBottom)
            y += r.height() - h;
        QPainter p(this);
        p.setClipRect(r);
        p.translate(x, y);
        p.scale(scale, scale);
        doc.drawContents(&p);
        p.end();
        paintBorder();
        return;
    }
    // This runs after the shrinking path, so styled text is cut only where it was not scaled down.
    const bool cut = m_isAttributed && m_numberOfLines == 1 && attributedOverflows(contentsRect().width());
    // Plain text wrapping anywhere also sets ownDrawing, so both branches below test
    // m_isAttributed as well.
    const bool ownDrawing = cut || m_attributed.needsDocument() || (m_wrapsAnywhere && m_numberOfLines != 1);
    if (m_isAttributed && !ownDrawing && textFormat() != Qt::RichText) {
        // Styled text that fits, drawn from the label's document as QLabel lays rich text out:
        // across the whole width (the runs' own alignment places them), and on whole points
        // from the top by the label's vertical alignment.
        paintBackground();
        const QRect r = contentsRect();
        QTextDocument &doc = document();
        setTextWidth(doc, r.width());
        const double h = doc.size().height();
        double y = 0;
        if (alignment() & Qt::AlignVCenter)
            y = std::max((r.height() - h) / 2.0, 0.0);
        else if (alignment() & Qt::AlignBottom)
            y = std::max(r.height() - h, 0.0);
        QPainter p(this);
        p.setClipRect(r);
        p.translate(r.x(), std::floor(r.y() + y));
        doc.drawContents(&p);
        p.end();
        paintBorder();
        return;
    }
    if (m_isAttributed && ownDrawing) {
        // Baseline offsets, pictures, wrapping at any character (QLabel's rich text wraps at
        // words only) and a line cut with an ellipsis: the label draws the document itself.
        paintBackground();
        const QRect r = contentsRect();
        // The shortened line gets a document of its own, so the cached one keeps the whole text
        // for measuring.
        QTextDocument cutDoc;
        if (cut)
            fittedLine(r.width()).writeTo(cutDoc, font(), textColor());
        QTextDocument &doc = cut ? cutDoc : document();
        setTextWidth(doc, m_numberOfLines != 1 ? qreal(r.width()) : qreal(-1));
        const double h = doc.size().height();
        double y = r.y();
        if (alignment() & Qt::AlignVCenter)
            y += (r.height() - h) / 2.0;
        else if (alignment() & Qt::AlignBottom)
            y += r.height() - h;
        double x = r.x();
        if (m_numberOfLines == 1) {
            const double w = m_cache.docIdealWidth;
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
    // What remains here is linked rich text, painted by QLabel from the markup it holds.
    if (m_isAttributed) {
        ViewMixin<QLabel>::paintEvent(e);
        return;
    }
    // Plain text is drawn here so one line cuts with an ellipsis and long words wrap
    // anywhere, as the phone does.
    paintBackground();
    Cache &c = cache();
    const QRect r = contentsRect();
    if (!c.hasLine || c.paintRect != r) {
        QFont drawn = font();
        if (scale < 1.0) {
            // pixelSize() is -1 for a font sized in points, which is then scaled in points. 17
            // pixels at 0.6 give 10, and the result is at least 1, as Qt needs a positive size.
            if (drawn.pixelSize() > 0)
                drawn.setPixelSize(std::max(1, int(drawn.pixelSize() * scale)));
            else
                drawn.setPointSizeF(drawn.pointSizeF() * scale);
        }
        const QFontMetrics fm(drawn);
        if (m_numberOfLines == 1) {
            c.line = fm.elidedText(m_plain, Qt::ElideRight, r.width());
        } else {
            const int flags = wrapFlag() | int(alignment() & Qt::AlignHorizontal_Mask);
            const QRect whole = fm.boundingRect(QRect(0, 0, r.width(), QWIDGETSIZE_MAX), flags, m_plain);
            int h = whole.height();
            if (m_numberOfLines > 1)
                h = std::min(h, fm.lineSpacing() * m_numberOfLines);
            QRect box(r.x(), r.y(), r.width(), std::min(h, r.height()));
            if (alignment() & Qt::AlignVCenter)
                box.moveTop(r.y() + (r.height() - box.height()) / 2);
            else if (alignment() & Qt::AlignBottom)
                box.moveBottom(r.bottom());
            c.box = box;
            // Wrapped lines only matter when some text is left over: then the last that fits
            // ends in an ellipsis.
            c.room = linesThatFit(fm, box.height());
            // Text whose lines all stay within the width and that ends above the room's last
            // line fits whole: no second layout for it.
            const bool fitsWhole = whole.width() <= box.width() &&
                                   whole.height() <= (c.room - 1) * fm.lineSpacing() + fm.height();
            // An empty list marks text that fits whole: room is at least 1, so the overflow test
            // below fails.
            c.lines = fitsWhole ? QStringList() : wrappedLines(drawn, box.width(), c.room);
            if (c.lines.size() > c.room) {
                // With room 2 and three lines, the second and third are joined and elided to the
                // box width. Two entries plus the empty one make 3, still above room, which the
                // drawing code tests.
                c.lines[c.room - 1] =
                    fm.elidedText(c.lines.mid(c.room - 1).join(QString()), Qt::ElideRight, box.width());
                c.lines = c.lines.mid(0, c.room);
                c.lines.append(QString()); // still marks the overflow
            }
        }
        c.drawnFont = drawn;
        c.paintRect = r;
        c.hasLine = true;
    }
    QPainter p(this);
    p.setFont(c.drawnFont);
    p.setPen(textColor());
    if (m_numberOfLines == 1) {
        p.drawText(r, int(alignment()) | Qt::TextSingleLine, c.line);
    } else {
        const QRect &box = c.box;
        p.setClipRect(box);
        if (c.lines.size() > c.room) {
            // Text left over: the lines that fit, the last one cut with an ellipsis.
            const int align = int(alignment() & Qt::AlignHorizontal_Mask) | Qt::TextSingleLine;
            const int step = QFontMetrics(c.drawnFont).lineSpacing();
            for (int i = 0; i < c.room; ++i)
                p.drawText(QRect(box.x(), box.y() + i * step, box.width(), step), align, c.lines[i]);
        } else {
            p.drawText(QRect(box.x(), box.y(), box.width(), QWIDGETSIZE_MAX / 2),
                       wrapFlag() | int(alignment() & Qt::AlignHorizontal_Mask), m_plain);
        }
    }
    p.end();
    paintBorder();
}

int Label::linesThatFit(const QFontMetrics &fm, int height) const
{
    // A height of 50 with a spacing of 20 holds 2 lines. At least one is counted even when none
    // fits, so room - 1 is a valid index for the callers.
    int room = std::max(1, height / std::max(1, fm.lineSpacing()));
    if (m_numberOfLines > 1)
        room = std::min(room, m_numberOfLines);
    return room;
}

QStringList Label::wrappedLines(const QFont &font, int w, int max) const
{
    QString text = m_plain;
    // A QTextLayout handles a single paragraph and breaks at line separators; swapping one
    // character for one keeps the positions.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(m_wrapsAnywhere ? QTextOption::WrapAnywhere
                                       : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList out;
    layout.beginLayout();
    // Running while the size is at most max yields up to max + 1 lines; the spare one tells
    // callers that text is left over.
    while (out.size() <= max) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(w);
        QString part = text.mid(line.textStart(), line.textLength());
        part.remove(QChar::LineSeparator);
        out.append(part);
    }
    layout.endLayout();
    return out;
}

bool Label::attributedOverflows(int w) const
{
    if (m_attributed.isEmpty())
        return false;
    Cache &c = cache();
    if (!c.hasStyledWidth) {
        c.styledWidth = idealWidthOf(m_attributed, font(), textColor());
        c.hasStyledWidth = true;
    }
    // Half a point of tolerance: at w = 100 a width of 100.4 fits and 100.6 is cut. fittedLine
    // measures its trials with the same function and margin, so both agree.
    return c.styledWidth > w + 0.5;
}

AttributedString Label::fittedLine(int w) const
{
    if (!attributedOverflows(w))
        return m_attributed;
    // The longest start that fits with its ellipsis.
    int lo = 0, hi = m_attributed.length();
    // lo is the longest length known to fit, with 0 taken untested, so in a very narrow label the
    // ellipsis alone remains. mid rounds up because with lo = 3 and hi = 4 rounding down would
    // give 3 again and the loop might not end. Each trial lays out a new document, about 6 for 40
    // characters.
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (idealWidthOf(prefixWithEllipsis(m_attributed, mid), font(), textColor()) <= w + 0.5)
            lo = mid;
        else
            hi = mid - 1;
    }
    return prefixWithEllipsis(m_attributed, lo);
}

// Works the lines out afresh in the label's own font, without the paint cache. Styled text comes
// back as one entry even when it wraps, and empty plain text as an empty list.
QStringList Label::shownLines() const
{
    const QRect r = contentsRect();
    if (m_isAttributed)
        return m_numberOfLines == 1 ? QStringList{fittedLine(r.width()).string()}
                                    : QStringList{m_attributed.string()};
    if (m_plain.isEmpty())
        return {};
    const QFontMetrics fm(font());
    if (m_numberOfLines == 1)
        return {fm.elidedText(m_plain, Qt::ElideRight, r.width())};
    const int room = linesThatFit(fm, r.height());
    QStringList lines = wrappedLines(font(), r.width(), room);
    if (lines.size() > room) {
        const QString rest = lines.mid(room - 1).join(QString());
        lines = lines.mid(0, room - 1);
        lines.append(fm.elidedText(rest, Qt::ElideRight, r.width()));
    }
    return lines;
}

} // namespace platform
