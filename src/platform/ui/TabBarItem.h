#pragma once

#include <QColor>
#include <QMarginsF>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QPointer>

#include "platform/ui/Palette.h"
#include "platform/ui/View.h"

namespace platform {

class View;

// A tab's item: title, images, title offset, image insets, a badge value (a pill with
// text) and a red dot.
class TabBarItem : public QObject {
    Q_OBJECT
public:
    explicit TabBarItem(QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &t);
    QPixmap image() const { return m_image; }
    void setImage(const QPixmap &p);
    QPixmap selectedImage() const { return m_selectedImage; }
    void setSelectedImage(const QPixmap &p);
    void setImageNamed(const QString &name);         // missing: the placeholder
    void setSelectedImageNamed(const QString &name); // missing: the placeholder

    QPointF titlePositionAdjustment() const { return m_titleOffset; }
    void setTitlePositionAdjustment(const QPointF &offset);
    QMarginsF imageInsets() const { return m_imageInsets; }
    void setImageInsets(const QMarginsF &m);

    // Null or empty: no badge.
    QString badgeValue() const { return m_badgeValue; }
    void setBadgeValue(const QString &v);
    QColor badgeColor() const { return m_badgeColor; }
    void setBadgeColor(const QColor &c);
    bool isDotShown() const { return m_dot; }
    void setDotShown(bool on);

    // The item's view in the bar once the bar exists (it holds an image view named
    // "tabBarItemImage"); other badges can be attached to it.
    View *view() const { return m_view; }
    void setView(View *v) { m_view = v; }

signals:
    void changed();

private:
    QString m_title;
    QPixmap m_image, m_selectedImage;
    QPointF m_titleOffset;
    QMarginsF m_imageInsets;
    QString m_badgeValue;
    QColor m_badgeColor = palette::destructive;
    bool m_dot = false;
    QPointer<View> m_view;
};

} // namespace platform
