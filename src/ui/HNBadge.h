#pragma once

#include "platform/ui/View.h"

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <limits>

namespace platform {
class Label;
}

// Anchor of a badge on its reference rectangle.
using HNBadgeAlignment = long;
enum : HNBadgeAlignment {
    HNBadgeAlignmentTopRightCorner = 0, // origin at (maxX - 8, minY - 3); offset unused
    HNBadgeAlignmentTopLeft = 1,
    HNBadgeAlignmentTopCenter = 2,
    HNBadgeAlignmentTopRight = 3,
    HNBadgeAlignmentCenterLeft = 4,
    HNBadgeAlignmentCenterRight = 5,
    HNBadgeAlignmentBottomLeft = 6,
    HNBadgeAlignmentBottomCenter = 7,
    HNBadgeAlignmentBottomRight = 8,
};

// A small pill: a dot without text, or a pill that fits a short text; long pure numbers
// are capped to nines and a plus ("99+"). It takes no touches and does not clip. Until
// its first layout pass, setters that place it only store their values. It never narrows
// by itself: placement starts from the current size.
class HNBadge : public platform::View {
    Q_OBJECT
public:
    explicit HNBadge(QWidget *parent = nullptr);
    HNBadge(const QRectF &frame, QWidget *parent);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &c);
    // The fill colour (the view itself paints no background).
    QColor backgroundColor() const { return m_badgeBackgroundColor; }
    void setBackgroundColor(const QColor &c);
    QColor badgeBackgroundColor() const { return m_badgeBackgroundColor; }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double w);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &c);
    // -1 (the default) means half the current height.
    double cornerRadius() const;
    void setCornerRadius(double r);
    // Used to measure the text only; the label keeps the font it was made with.
    QFont font() const { return m_font; }
    void setFont(const QFont &f) { m_font = f; }

    HNBadgeAlignment alignment() const { return m_alignment; }
    void setAlignment(HNBadgeAlignment a);
    QPointF offset() const { return m_offset; }
    void setOffset(const QPointF &o);
    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double w);
    QRectF relativeRect() const { return m_relativeRect; }
    void setRelativeRect(const QRectF &r);
    // The view whose coordinates the reference rectangle is in (default: the parent).
    // A Qt view always clips its children, so a badge that pokes out of an image view
    // lives on the image view's parent and names the image view here.
    QWidget *referenceView() const { return m_referenceView; }
    void setReferenceView(QWidget *view);
    double maxDigit() const { return m_maxDigit; }
    void setMaxDigit(double d) { m_maxDigit = d; }
    bool animateWhenChanged() const { return m_animateWhenChanged; }
    void setAnimateWhenChanged(bool on) { m_animateWhenChanged = on; }
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double d) { m_animationDuration = d; }
    bool needAjustFrame() const { return m_needAjustFrame; }
    void setNeedAjustFrame(bool on) { m_needAjustFrame = on; }
    platform::Label *badgeLabel() const { return m_badgeLabel; }

    // The fill and border shapes (a rounded rectangle over the bounds).
    QPainterPath backgroundPath() const { return m_path; }

    QSizeF sizeForString(const QString &string, bool autoPadding) const;
    static bool isPureInt(const QString &string);

    void layoutSubviews() override;
    void adjustBadgeFrameIfNeeded();
    void updateShapeLayer();

protected:
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void setup();

    QColor m_badgeBackgroundColor = QColor(255, 59, 48); // the platform's system red
    bool m_animateWhenChanged = true;
    bool m_needAjustFrame = false;
    double m_cornerRadius = -1;
    QString m_text;
    QColor m_textColor = Qt::white;
    QFont m_font;
    HNBadgeAlignment m_alignment = HNBadgeAlignmentTopRightCorner;
    double m_animationDuration = 0.2;
    double m_maxWidth = std::numeric_limits<double>::max();
    double m_maxDigit = 2;
    double m_borderWidth = 0;
    QColor m_borderColor = Qt::white;
    platform::Label *m_badgeLabel = nullptr;
    QPointF m_offset;
    QRectF m_relativeRect;
    QPointer<QWidget> m_referenceView;
    QPainterPath m_path;
};
