#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <optional>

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
        // Later attributes win where they are set.
        Attributes merged(const Attributes &over) const;
    };
    struct Run {
        QString text;
        Attributes attributes;
    };

    AttributedString() = default;
    explicit AttributedString(const QString &text, const Attributes &attributes = {});

    AttributedString &append(const QString &text, const Attributes &attributes = {});
    AttributedString &append(const AttributedString &other);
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

    // Qt rich text for a label; base font and colour apply where a run sets none.
    QString toHtml(const QFont &baseFont, const QColor &baseColor) const;

private:
    QList<Run> m_runs;
    double m_lineSpacing = 0;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

} // namespace platform
