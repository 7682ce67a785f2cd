#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QSizeF>
#include <QString>
#include <optional>

class QTextDocument;

namespace platform {

// Styled text built from runs. Every run's text is escaped when turned into the label's
// rich text, so server text can never become markup.
class AttributedString {
public:
    struct Attributes {
        std::optional<QFont> font;
        std::optional<QColor> color;
        std::optional<QColor> backgroundColor;
        std::optional<bool> underline;
        std::optional<bool> strikethrough;
        std::optional<QString> link; // an address reported to the label's link handler
        // Points the run sits above (positive) or below (negative) the line's baseline.
        std::optional<double> baselineOffset;
        // Later attributes win where they are set.
        Attributes merged(const Attributes &over) const;
        bool operator==(const Attributes &other) const = default;
    };
    struct Run {
        QString text;
        Attributes attributes;
        // An inline picture (a text attachment): its text is U+FFFC; drawn at imageSize with
        // its bottom on the baseline, moved by the run's baselineOffset.
        QPixmap image;
        QSizeF imageSize;
        bool isImage() const { return !imageSize.isEmpty(); }
        bool operator==(const Run &other) const
        {
            return text == other.text && attributes == other.attributes && imageSize == other.imageSize &&
                   image.cacheKey() == other.image.cacheKey();
        }
    };
    static constexpr QChar kAttachmentCharacter = QChar(0xFFFC);

    AttributedString() = default;
    explicit AttributedString(const QString &text, const Attributes &attributes = {});

    AttributedString &append(const QString &text, const Attributes &attributes = {});
    AttributedString &append(const AttributedString &other);
    // An inline picture of that size (a null picture draws the missing-image placeholder).
    AttributedString &appendImage(const QPixmap &image, const QSizeF &size, double baselineOffset = 0);
    // Sets attributes over a range of characters (clipped to the text).
    AttributedString &addAttributes(const Attributes &attributes, int start, int length);

    // Paragraph: extra space between lines in points, and alignment.
    AttributedString &setLineSpacing(double spacing);
    double lineSpacing() const { return m_lineSpacing; }
    AttributedString &setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }

    QString string() const;
    int length() const;
    bool isEmpty() const { return length() == 0; }
    const QList<Run> &runs() const { return m_runs; }
    bool operator==(const AttributedString &other) const
    {
        return m_lineSpacing == other.m_lineSpacing && m_alignment == other.m_alignment &&
               m_runs == other.m_runs;
    }

    // Qt rich text for a label; base font and colour apply where a run sets none.
    // Baseline offsets and pictures have no rich-text form: see needsDocument.
    QString toHtml(const QFont &baseFont, const QColor &baseColor) const;
    // Some run has a baseline offset or is a picture: draw through writeTo.
    bool needsDocument() const;
    // Replaces the document's content by the runs, each with its own format (text still
    // never read as markup).
    void writeTo(QTextDocument &document, const QFont &baseFont, const QColor &baseColor) const;

private:
    QList<Run> m_runs;
    double m_lineSpacing = 0;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

} // namespace platform
