/*
 * Keeps styled text as a list of runs, each with its text and optional attributes, and renders it
 * in two ways. toHtml writes markup and leaves out pictures and baseline offsets; writeTo fills a
 * QTextDocument and handles both, and needsDocument tells when that is required. Pictures are runs
 * holding a placeholder character, which a text object handler paints on the line's baseline.
 * Colours and fonts written as CSS are cached per thread, as the same few come up again and again.
 */
#include "platform/ui/AttributedString.h"

#include "platform/ui/Image.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <QUrl>

namespace platform {

AttributedString::Attributes AttributedString::Attributes::merged(const Attributes &over) const
{
    Attributes a = *this;
    // Each attribute the run over it sets wins; the others stay.
    auto take = [](auto &mine, const auto &theirs) {
        // Tests whether a value is set, not what it is: an underline set to false does turn off
        // one below it.
        if (theirs)
            mine = theirs;
    };
    take(a.font, over.font);
    take(a.color, over.color);
    take(a.backgroundColor, over.backgroundColor);
    take(a.underline, over.underline);
    take(a.strikethrough, over.strikethrough);
    take(a.link, over.link);
    take(a.baselineOffset, over.baselineOffset);
    return a;
}

AttributedString::AttributedString(const QString &text, const Attributes &attributes)
{
    append(text, attributes);
}

AttributedString &AttributedString::append(const QString &text, const Attributes &attributes)
{
    // Empty text adds no run, so its attributes are dropped too.
    if (!text.isEmpty())
        m_runs.append(Run{text, attributes});
    return *this;
}

AttributedString &AttributedString::append(const AttributedString &other)
{
    // Only the runs are taken over; this string keeps its own alignment and line spacing.
    m_runs.append(other.m_runs);
    return *this;
}

AttributedString &AttributedString::appendImage(const QPixmap &image, const QSizeF &size,
                                                double baselineOffset)
{
    // Without a positive width and height there is nothing to reserve in the line, so no run is
    // added.
    if (size.isEmpty())
        return *this;
    // The placeholder character makes a picture count in string() and length().
    Run run{QString(kAttachmentCharacter), {}, image, size};
    if (baselineOffset != 0)
        run.attributes.baselineOffset = baselineOffset;
    m_runs.append(run);
    return *this;
}

namespace {

// The object type ties the characters writeTo inserts to the handler registered there; the two
// property ids carry the pixmap and its offset to drawObject.
constexpr int kInlineImageObject = QTextFormat::UserObject + 17;
constexpr int kInlineImagePixmap = QTextFormat::UserProperty + 1;
constexpr int kInlineImageOffset = QTextFormat::UserProperty + 2;

// Draws an inline picture with its bottom on the line's baseline, moved by its offset
// (Qt's own images ignore baseline offsets).
class InlineImageHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &format) override
    {
        const QTextImageFormat f = format.toImageFormat();
        return QSizeF(f.width(), f.height());
    }
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override
    {
        const QPixmap pic = format.property(kInlineImagePixmap).value<QPixmap>();
        const double offset = format.doubleProperty(kInlineImageOffset);
        // Used when the layout has no valid line at this position.
        double baseline = rect.bottom();
        const QTextBlock block = doc->findBlock(posInDocument);
        if (const QTextLayout *layout = block.layout()) {
            // Lines are looked up by position within the block, so the block's start is taken off.
            const QTextLine line = layout->lineForTextPosition(posInDocument - block.position());
            if (line.isValid())
                baseline = layout->position().y() + line.y() + line.ascent();
        }
        // A positive offset lifts the picture: with the baseline at 20, an offset of 3 and a
        // height of 10 it covers 7 to 17.
        painter->drawPixmap(QRectF(rect.x(), baseline - offset - rect.height(), rect.width(), rect.height()),
                            pic, QRectF(pic.rect()));
    }
};

} // namespace

// An offset explicitly set to 0 does not count, as it changes nothing in the drawing.
bool AttributedString::needsDocument() const
{
    for (const Run &r : m_runs)
        if (r.isImage() || r.attributes.baselineOffset.value_or(0) != 0)
            return true;
    return false;
}

void AttributedString::writeTo(QTextDocument &document, const QFont &baseFont, const QColor &baseColor) const
{
    document.clear();
    document.setDocumentMargin(0);
    document.setDefaultFont(baseFont);
    QTextCursor cursor(&document);
    QTextBlockFormat block;
    // Vertical alignment bits are masked out; with no horizontal one set, the text goes left.
    block.setAlignment(m_alignment & Qt::AlignHorizontal_Mask ? m_alignment & Qt::AlignHorizontal_Mask
                                                              : Qt::AlignLeft);
    if (m_lineSpacing > 0)
        block.setLineHeight(m_lineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.setBlockFormat(block);
    bool hasImages = false;
    for (const Run &run : m_runs) {
        const Attributes &a = run.attributes;
        const QFont font = a.font.value_or(baseFont);
        QTextCharFormat f;
        // Has to come before the underline and strikeout calls, since setFont also writes those
        // two from the font and would overwrite them.
        f.setFont(font);
        f.setForeground(a.color.value_or(baseColor));
        if (a.backgroundColor)
            f.setBackground(*a.backgroundColor);
        f.setFontUnderline(a.underline.value_or(false));
        f.setFontStrikeOut(a.strikethrough.value_or(false));
        if (a.link) {
            f.setAnchor(true);
            f.setAnchorHref(*a.link);
        }
        // Qt measures the offset in percent of the run's font height.
        const double offset = a.baselineOffset.value_or(0);
        if (run.isImage()) {
            // Registered once per call and before the first picture goes in, because the layout
            // asks the handler for its size. The document is its parent and frees it.
            if (!hasImages) {
                hasImages = true;
                document.documentLayout()->registerHandler(kInlineImageObject,
                                                           new InlineImageHandler(&document));
            }
            QTextImageFormat img;
            img.setObjectType(kInlineImageObject);
            img.setWidth(run.imageSize.width());
            img.setHeight(run.imageSize.height());
            // A null pixmap still takes its full size, filled by a placeholder.
            img.setProperty(kInlineImagePixmap,
                            run.image.isNull() ? Image::placeholder(run.imageSize.toSize()) : run.image);
            img.setProperty(kInlineImageOffset, offset);
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), img);
            continue;
        }
        // An offset of 3 in a font 15 high becomes 20.
        if (offset != 0)
            f.setBaselineOffset(100.0 * offset / QFontMetricsF(font).height());
        QString text = run.text;
        // Done first, so that no carriage return is left over when the newlines are replaced.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // A plain newline would start a new block in insertText; a line separator breaks the line
        // within the one block.
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        cursor.insertText(text, f);
    }
}

AttributedString &AttributedString::addAttributes(const Attributes &attributes, int start, int length)
{
    // Out of range input is cut to the text: in 10 characters, start 8 and length 5 cover 8 to 10.
    // A negative start becomes 0 with the length unchanged, and a negative length covers nothing.
    const int total = this->length();
    start = std::clamp(start, 0, total);
    const int end = std::clamp(start + std::max(0, length), start, total);
    if (start == end)
        return *this;
    QList<Run> out;
    int pos = 0;
    for (const Run &run : std::as_const(m_runs)) {
        const int rs = pos, re = pos + int(run.text.size());
        pos = re;
        // The part of this run inside the range, in positions of the whole string; a >= b means
        // they do not meet.
        const int a = std::max(rs, start), b = std::min(re, end);
        if (a >= b) {
            out.append(run);
            continue;
        }
        // Splits the run in up to three. For "Hello" and the range 1 to 3 these are "H", "el" with
        // the merged attributes, and "lo".
        if (a > rs)
            out.append(Run{run.text.mid(0, a - rs), run.attributes});
        out.append(Run{run.text.mid(a - rs, b - a), run.attributes.merged(attributes)});
        if (b < re)
            out.append(Run{run.text.mid(b - rs), run.attributes});
    }
    m_runs = out;
    return *this;
}

AttributedString &AttributedString::setLineSpacing(double spacing)
{
    // Negative spacing becomes 0, which both renderers treat as not set.
    m_lineSpacing = std::max(0.0, spacing);
    return *this;
}

AttributedString &AttributedString::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    return *this;
}

QString AttributedString::string() const
{
    QString s;
    for (const Run &r : m_runs)
        s += r.text;
    return s;
}

int AttributedString::length() const
{
    int n = 0;
    // Counts UTF-16 units, the same measure addAttributes takes for its positions; many emoji take
    // two.
    for (const Run &r : m_runs)
        n += int(r.text.size());
    return n;
}

namespace {
// Cards set the same few colours and fonts again and again: each is written out once.
QString cssColor(const QColor &c)
{
    // One cache per thread, so no lock is needed.
    thread_local QHash<quint64, QString> written;
    const quint64 key = quint64(c.rgba64());
    auto it = written.constFind(key);
    if (it != written.constEnd())
        return *it;
    // Emptied as a whole when it grows too large. Callers hold copies of the strings, so clearing
    // does not touch them.
    if (written.size() > 512)
        written.clear();
    return written
        .insert(key,
                QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF()))
        .value();
}

QString writeCssFont(const QFont &f);

QString cssFont(const QFont &f)
{
    thread_local QList<std::pair<QFont, QString>> written;
    // A plain search by font equality, cheap enough because the list is kept short.
    for (const auto &[font, css] : std::as_const(written))
        if (font == f)
            return css;
    if (written.size() > 64)
        written.clear();
    written.append({f, writeCssFont(f)});
    return written.back().second;
}

QString writeCssFont(const QFont &f)
{
    // Quotes are removed from the family name, as one would end the quoted value early.
    QString css = QStringLiteral("font-family:'%1';")
                      .arg(QString(f.family()).remove(QLatin1Char('\'')).remove(QLatin1Char('"')));
    // A font sized in points reports a pixel size of -1 and is written in points.
    if (f.pixelSize() > 0)
        css += QStringLiteral("font-size:%1px;").arg(f.pixelSize());
    else
        css += QStringLiteral("font-size:%1pt;").arg(f.pointSizeF());
    // Weights are reduced to three steps: 600 and up give 700, 500 to 599 give 500, and lighter
    // ones such as 300 give 400.
    css += QStringLiteral("font-weight:%1;")
               .arg(int(f.weight()) >= 600   ? 700
                    : int(f.weight()) >= 500 ? 500
                                             : 400);
    if (f.italic())
        css += QStringLiteral("font-style:italic;");
    return css;
}

// Escapes markup and keeps line breaks and runs of spaces as written.
QString escapeRun(const QString &text)
{
    // Escaping comes before the line breaks go in, otherwise the <br/> tags would be escaped too.
    // Spaces survive through the pre-wrap style of the enclosing div.
    QString s = text.toHtmlEscaped();
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    return s;
}
} // namespace

QString AttributedString::toHtml(const QFont &baseFont, const QColor &baseColor) const
{
    QString align = QStringLiteral("left");
    if (m_alignment & Qt::AlignHCenter)
        align = QStringLiteral("center");
    else if (m_alignment & Qt::AlignRight)
        align = QStringLiteral("right");
    else if (m_alignment & Qt::AlignJustify)
        align = QStringLiteral("justify");

    // The base font and colour go on the div, so a run writes only the attributes it sets itself.
    QString html = QStringLiteral("<div style=\"white-space:pre-wrap;%1color:%2;")
                       .arg(cssFont(baseFont), cssColor(baseColor));
    if (m_lineSpacing > 0)
        html += QStringLiteral("-qt-line-height-type:line-distance;line-height:%1px;").arg(m_lineSpacing);
    html += QStringLiteral("\" align=\"%1\">").arg(align);
    for (const Run &run : m_runs) {
        const Attributes &a = run.attributes;
        if (run.isImage())
            continue; // pictures draw through writeTo only
        QString style;
        if (a.font)
            style += cssFont(*a.font);
        if (a.color)
            style += QStringLiteral("color:%1;").arg(cssColor(*a.color));
        if (a.backgroundColor)
            style += QStringLiteral("background-color:%1;").arg(cssColor(*a.backgroundColor));
        QStringList deco;
        if (a.underline.value_or(false))
            deco << QStringLiteral("underline");
        if (a.strikethrough.value_or(false))
            deco << QStringLiteral("line-through");
        // Links are underlined by default in rich text, so one without a decoration has to say
        // none.
        if (!deco.isEmpty())
            style += QStringLiteral("text-decoration:%1;").arg(deco.join(QLatin1Char(' ')));
        else if (a.link)
            style += QStringLiteral("text-decoration:none;");
        // The style is escaped as well, since it holds a font family name and sits inside a quoted
        // attribute.
        QString span =
            QStringLiteral("<span style=\"%1\">%2</span>").arg(style.toHtmlEscaped(), escapeRun(run.text));
        if (a.link)
            span = QStringLiteral("<a href=\"%1\" style=\"%2\">%3</a>")
                       .arg(a.link->toHtmlEscaped(), style.toHtmlEscaped(), span);
        html += span;
    }
    html += QStringLiteral("</div>");
    return html;
}

} // namespace platform

#include "AttributedString.moc"
