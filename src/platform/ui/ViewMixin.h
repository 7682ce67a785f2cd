#pragma once

#include "platform/ui/Palette.h"
#include "platform/ui/RoundedShape.h"

#include <QColor>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <type_traits>

namespace platform {

// The look every view shares (background, rounded corners, border, clipping, alpha,
// touches) and the layout pass, added onto any Qt widget class. Geometry is in points:
// one point is one Qt pixel of the phone-sized window.
//
// A view created with a parent that is already on screen shows itself, as a child view
// does on the phone; hide it with setHidden(true).
template <class Base> class ViewMixin : public Base {
public:
    explicit ViewMixin(QWidget *parent = nullptr) : Base(parent)
    {
        if (parent && parent->isVisible())
            Base::setVisible(true);
    }

    // Colours: an invalid colour (the default) paints no background.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &c)
    {
        // A cell configured again with its colour: no repaint.
        if (c == m_backgroundColor)
            return;
        m_backgroundColor = c;
        Base::update();
    }

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double r)
    {
        m_cornerRadius = std::max(0.0, r);
        applyMask();
        Base::update();
    }

    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double w)
    {
        m_borderWidth = std::max(0.0, w);
        Base::update();
    }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &c)
    {
        if (c == m_borderColor)
            return;
        m_borderColor = c;
        Base::update();
    }

    // Children are always clipped to the view's rectangle (a Qt rule); with clipping on,
    // they are clipped to the rounded corners as well.
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool on)
    {
        m_clipsToBounds = on;
        applyMask();
    }

    double alpha() const { return m_alpha; }
    void setAlpha(double a)
    {
        m_alpha = std::clamp(a, 0.0, 1.0);
        if (m_alpha >= 1.0) {
            if (Base::graphicsEffect())
                Base::setGraphicsEffect(nullptr);
        } else {
            auto *effect = qobject_cast<QGraphicsOpacityEffect *>(Base::graphicsEffect());
            if (!effect) {
                effect = new QGraphicsOpacityEffect(this);
                Base::setGraphicsEffect(effect);
            }
            effect->setOpacity(m_alpha);
        }
        // An almost transparent view takes no touches, as on the phone.
        applyTouches();
    }

    bool isUserInteractionEnabled() const { return m_userInteraction; }
    void setUserInteractionEnabled(bool on)
    {
        m_userInteraction = on;
        applyTouches();
    }

    // A fixed mask in the view's own coordinates, kept across resizes (the phone's layer
    // mask): only what lies inside the path shows and takes touches. An empty path removes it.
    QPainterPath maskPath() const { return m_maskPath; }
    void setMaskPath(const QPainterPath &path)
    {
        m_maskPath = path;
        applyMask();
    }

    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }

    QRect frame() const { return Base::geometry(); }
    void setFrame(const QRect &r) { Base::setGeometry(r); }
    void setFrame(const QRectF &r)
    {
        Base::setGeometry(QRect(qRound(r.x()), qRound(r.y()), qRound(r.width()), qRound(r.height())));
    }
    void setFrame(double x, double y, double w, double h) { setFrame(QRectF(x, y, w, h)); }
    QRect bounds() const { return Base::rect(); }

    // Adds a child view, keeping it visible unless it was hidden on purpose.
    void addSubview(QWidget *child)
    {
        if (!child)
            return;
        const bool hidden = child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
        child->setParent(this);
        if (!hidden)
            child->show();
        child->raise();
    }
    void bringSubviewToFront(QWidget *child)
    {
        if (child && child->parentWidget() == this)
            child->raise();
    }
    void sendSubviewToBack(QWidget *child)
    {
        if (child && child->parentWidget() == this)
            child->lower();
    }

    // Places the children; called on resize and show, and once after setNeedsLayout.
    virtual void layoutSubviews() {}
    void setNeedsLayout()
    {
        if (m_layoutPending)
            return;
        m_layoutPending = true;
        QMetaObject::invokeMethod(
            this, [this] { layoutIfNeeded(); }, Qt::QueuedConnection);
    }
    void layoutIfNeeded()
    {
        if (!m_layoutPending)
            return;
        m_layoutPending = false;
        runLayout();
    }

    // The size this view wants for the given room; the default is Qt's size hint.
    virtual QSize sizeThatFits(const QSize &room) const
    {
        Q_UNUSED(room);
        return Base::sizeHint();
    }
    void sizeToFit() { Base::resize(sizeThatFits(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))); }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        Base::resizeEvent(e);
        applyMask();
        runLayout();
    }
    void showEvent(QShowEvent *e) override
    {
        Base::showEvent(e);
        runLayout();
    }
    void paintEvent(QPaintEvent *e) override
    {
        paintBackground();
        if constexpr (!std::is_abstract_v<Base>)
            Base::paintEvent(e);
        paintBorder();
    }

    void paintBackground()
    {
        if (!m_backgroundColor.isValid() || m_backgroundColor.alpha() == 0)
            return;
        QPainter p(this);
        if (m_cornerRadius > 0) {
            drawRoundedFill(p, Base::rect(), m_backgroundColor, m_cornerRadius, Base::devicePixelRatioF());
            return;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(m_backgroundColor);
        p.drawRect(Base::rect());
    }
    void paintBorder()
    {
        if (m_borderWidth <= 0 || !m_borderColor.isValid() || m_borderColor.alpha() == 0)
            return;
        QPainter p(this);
        // A hairline covers at least one whole device pixel: half a pixel antialiased fades to
        // half its colour, and a light border disappears.
        const double width = std::max(m_borderWidth, 1.0 / Base::devicePixelRatioF());
        drawRoundedOutline(p, Base::rect(), m_borderColor, width, m_cornerRadius, Base::devicePixelRatioF());
    }

private:
    void runLayout()
    {
        m_layoutPending = false;
        if (m_inLayout)
            return;
        m_inLayout = true;
        layoutSubviews();
        m_inLayout = false;
    }
    void applyMask()
    {
        if (!m_maskPath.isEmpty()) {
            QPainterPath path = m_maskPath;
            if (m_clipsToBounds && m_cornerRadius > 0 && !Base::rect().isEmpty()) {
                QPainterPath rounded;
                rounded.addRoundedRect(QRectF(Base::rect()), m_cornerRadius, m_cornerRadius);
                path = path.intersected(rounded);
            }
            Base::setMask(QRegion(path.toFillPolygon().toPolygon()));
            return;
        }
        if (m_clipsToBounds && m_cornerRadius > 0 && !Base::rect().isEmpty()) {
            QPainterPath path;
            path.addRoundedRect(QRectF(Base::rect()), m_cornerRadius, m_cornerRadius);
            Base::setMask(QRegion(path.toFillPolygon().toPolygon()));
        } else if (!Base::mask().isEmpty()) {
            Base::clearMask();
        }
    }
    void applyTouches()
    {
        Base::setAttribute(Qt::WA_TransparentForMouseEvents, !m_userInteraction || m_alpha < 0.01);
    }

    QPainterPath m_maskPath;
    QColor m_backgroundColor;
    QColor m_borderColor = palette::text;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    double m_alpha = 1.0;
    bool m_clipsToBounds = false;
    bool m_userInteraction = true;
    bool m_layoutPending = false;
    bool m_inLayout = false;
    int m_tag = 0;
};

} // namespace platform
