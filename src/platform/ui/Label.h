#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/ViewMixin.h"

#include <QFont>
#include <QLabel>
#include <functional>
#include <memory>

class QTextDocument;

namespace platform {

// A label. setText shows plain text: server text is never read as markup. Styled text
// goes only through setAttributedText, whose runs are escaped.
class Label : public ViewMixin<QLabel> {
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QString &text, QWidget *parent = nullptr);
    ~Label() override;

    void setText(const QString &text);
    QString text() const;
    void setAttributedText(const AttributedString &text);
    AttributedString attributedText() const { return m_attributed; }
    bool hasAttributedText() const { return m_isAttributed; }

    QColor textColor() const;
    void setTextColor(const QColor &c);
    Qt::Alignment textAlignment() const { return alignment(); }
    void setTextAlignment(Qt::Alignment a);

    // 1 (the default): one line, cut with an ellipsis; 0: as many lines as needed;
    // n: at most n lines.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int n);
    // Lines break at any character instead of at word ends, so a long number or address
    // never runs past the edge (default: at word ends, a word longer than the line anywhere).
    bool wrapsAnywhere() const { return m_wrapsAnywhere; }
    void setWrapsAnywhere(bool anywhere);

    // One-line text wider than the label is drawn smaller, down to minimumScaleFactor of
    // its size (plain and attributed alike), instead of being cut.
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumScaleFactor() const { return m_minimumScale; }
    void setMinimumScaleFactor(double factor);
    // The scale the text is drawn at in the label's present width (1 when it fits).
    double fontScaleToFit() const;

    // Links of attributed text report their address here.
    void setLinkTapHandler(std::function<void(const QString &)> handler)
    {
        m_linkHandler = std::move(handler);
    }

    // Plain text as drawn in the label's present size, line by line: the lines that fit,
    // the last one ending in an ellipsis when text is left over (as the phone cuts it).
    QStringList shownLines() const;

    QSize sizeThatFits(const QSize &room) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // What measuring and painting need, made once for the text, its attributes, the font
    // and the width, since a list paints the same cards frame after frame.
    struct Cache {
        QFont font;
        int alignment = 0;
        bool valid = false;
        // The unbounded size (sizeThatFits with no room).
        bool hasNatural = false;
        QSize natural;
        // The last size asked for a given width.
        int fitWidth = -1;
        QSize fitSize;
        // Attributed text's document, filled once; its unwrapped ideal width and height.
        std::unique_ptr<QTextDocument> doc;
        double docIdealWidth = 0;
        double docHeight = 0;
        // The plain text as painted in paintRect.
        QRect paintRect;
        bool hasLine = false;
        QFont drawnFont;
        QString line;
        QRect box;
        // Multi-line plain text: the lines that fit, and the wrapped lines (one more than fit
        // when text is left over, the last kept line then ending in an ellipsis).
        int room = 0;
        QStringList lines;
        // Attributed text's unwrapped width as one styled line.
        bool hasStyledWidth = false;
        double styledWidth = 0;
    };
    Cache &cache() const;
    void dropCache();
    QTextDocument &document() const;
    QString renderedHtml() const;
    void fillDocument(QTextDocument &doc) const;
    QSize measure(const QSize &room) const;
    int wrapFlag() const { return m_wrapsAnywhere ? Qt::TextWrapAnywhere : Qt::TextWordWrap; }
    // The wrapped lines of the plain text in width w, at most max + 1 of them.
    QStringList wrappedLines(const QFont &font, int w, int max) const;
    // The styled line cut to width w with an ellipsis; the whole text when it fits.
    AttributedString fittedLine(int w) const;
    bool attributedOverflows(int w) const;
    int linesThatFit(const QFontMetrics &fm, int height) const;
    QString m_plain;
    AttributedString m_attributed;
    bool m_isAttributed = false;
    int m_numberOfLines = 1;
    bool m_wrapsAnywhere = false;
    bool m_adjustsFontSize = false;
    double m_minimumScale = 0.5;
    std::function<void(const QString &)> m_linkHandler;
    mutable Cache m_cache;
};

} // namespace platform
