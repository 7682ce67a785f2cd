#pragma once

#include "platform/ui/ViewMixin.h"

#include <QAbstractButton>
#include <QMap>
#include <QMarginsF>
#include <QPixmap>
#include <functional>

namespace platform {

// Control states; a value not set for a state falls back to the normal state's.
enum class ControlState { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };

// A button with a title, title colour, image, background colour and background image per
// state, edge insets (left, top, right, bottom) and a clicked handler (touch up inside).
// Image and title sit side by side, centred; insets shift them as on the phone.
class Button : public ViewMixin<QAbstractButton> {
    Q_OBJECT
public:
    explicit Button(QWidget *parent = nullptr);

    void setTitle(const QString &title, ControlState state = ControlState::Normal);
    QString title(ControlState state = ControlState::Normal) const;
    void setTitleColor(const QColor &color, ControlState state = ControlState::Normal);
    QColor titleColor(ControlState state = ControlState::Normal) const;
    void setImage(const QPixmap &image, ControlState state = ControlState::Normal);
    // A missing name shows the missing-image placeholder.
    void setImageNamed(const QString &name, ControlState state = ControlState::Normal);
    QPixmap image(ControlState state = ControlState::Normal) const;
    using ViewMixin<QAbstractButton>::setBackgroundColor;
    void setBackgroundColor(const QColor &color, ControlState state);
    QColor backgroundColor(ControlState state) const;
    using ViewMixin<QAbstractButton>::backgroundColor;
    void setBackgroundImage(const QPixmap &image, ControlState state = ControlState::Normal);
    QPixmap backgroundImage(ControlState state = ControlState::Normal) const;

    // What shows now.
    ControlState state() const;
    QString currentTitle() const;
    QColor currentTitleColor() const;
    QPixmap currentImage() const;

    QFont titleFont() const { return font(); }
    void setTitleFont(const QFont &f);

    QMarginsF contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const QMarginsF &m);
    QMarginsF titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const QMarginsF &m);
    QMarginsF imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const QMarginsF &m);

    Qt::Alignment contentHorizontalAlignment() const { return m_hAlign; }
    void setContentHorizontalAlignment(Qt::Alignment a);

    bool isSelected() const { return m_selected; }
    void setSelected(bool on);
    bool isHighlighted() const { return isDown(); }
    bool adjustsImageWhenHighlighted() const { return m_adjustsImage; }
    void setAdjustsImageWhenHighlighted(bool on) { m_adjustsImage = on; }

    void setClickedHandler(std::function<void()> handler) { m_clicked = std::move(handler); }

    // Back to a new button's titles, colours, images, insets and selection, so a view that
    // keeps its buttons can set one up again as if it were new.
    void clearContent();

    // Where title and image are drawn, in the button's coordinates.
    QRectF titleRect() const;
    QRectF imageRect() const;

    QSize sizeThatFits(const QSize &room) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    template <class T> T valueFor(const QMap<int, T> &map, ControlState s) const;
    void layoutContent(QRectF *title, QRectF *image) const;

    QMap<int, QString> m_titles;
    QMap<int, QColor> m_titleColors;
    QMap<int, QPixmap> m_images;
    QMap<int, QColor> m_backgroundColors;
    QMap<int, QPixmap> m_backgroundImages;
    QMarginsF m_contentInsets, m_titleInsets, m_imageInsets;
    Qt::Alignment m_hAlign = Qt::AlignHCenter;
    bool m_selected = false;
    bool m_adjustsImage = true;
    std::function<void()> m_clicked;
};

} // namespace platform
