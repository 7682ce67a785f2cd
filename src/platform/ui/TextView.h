#pragma once

#include "platform/ui/Palette.h"
#include "platform/ui/View.h"

#include <QList>
#include <functional>

class QTextEdit;

namespace platform {

class Label;

// Multi-line text: placeholder, length limit (applied once composing ends), link ranges
// whose taps are reported, editable or read-only.
class TextView : public View {
    Q_OBJECT
public:
    struct LinkRange {
        int start = 0;
        int length = 0;
        QString url;
    };

    explicit TextView(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &p);
    void setPlaceholderColor(const QColor &c);
    void setFont(const QFont &f);
    void setTextColor(const QColor &c);
    bool isEditable() const { return m_editable; }
    void setEditable(bool on);
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int n);
    void setTextContainerInset(const QMarginsF &m);

    // Ranges of the current text shown as links (colour, no markup is read).
    void setLinkRanges(const QList<LinkRange> &links, const QColor &color = palette::green);
    QList<LinkRange> linkRanges() const { return m_links; }
    std::function<void(const QString &url)> linkTapped;
    std::function<void(TextView *)> textChanged;
    std::function<void(TextView *)> didBeginEditing;
    std::function<void(TextView *)> didEndEditing;

    bool isComposing() const;
    bool becomeFirstResponder();
    bool resignFirstResponder();
    QTextEdit *textEdit() const { return m_edit; }
    // Reports the link at a point of the view (what a tap there does).
    bool tapAt(const QPoint &p);

    void layoutSubviews() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLinks();
    void onChanged();
    QTextEdit *m_edit;
    Label *m_placeholder;
    QList<LinkRange> m_links;
    QColor m_linkColor;
    QMarginsF m_inset = QMarginsF(5, 8, 5, 8);
    bool m_editable = true;
    int m_maxLength = 0;
    bool m_applying = false;
    bool m_composing = false;
};

} // namespace platform
