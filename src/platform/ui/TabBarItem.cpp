/*
 * Holds what one tab displays and emits changed from each content setter, even when the value is
 * the same as before, so that a bar listening to the signal reads the item again.
 */
#include "platform/ui/TabBarItem.h"

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform {

TabBarItem::TabBarItem(QObject *parent) : QObject(parent) {}

void TabBarItem::setTitle(const QString &t)
{
    m_title = t;
    emit changed();
}

void TabBarItem::setImage(const QPixmap &p)
{
    m_image = p;
    emit changed();
}

void TabBarItem::setSelectedImage(const QPixmap &p)
{
    m_selectedImage = p;
    emit changed();
}

static QPixmap namedOrPlaceholder(const QString &name)
{
    // A missing name yields a placeholder, not a null pixmap. For the selected image this matters:
    // the bar falls back to the normal image only when the selected one is null.
    QPixmap pm = Image::named(name);
    return pm.isNull() ? Image::placeholder(QSize(25, 25)) : pm;
}

void TabBarItem::setImageNamed(const QString &name)
{
    setImage(namedOrPlaceholder(name));
}
void TabBarItem::setSelectedImageNamed(const QString &name)
{
    setSelectedImage(namedOrPlaceholder(name));
}

void TabBarItem::setTitlePositionAdjustment(const QPointF &offset)
{
    m_titleOffset = offset;
    emit changed();
}

void TabBarItem::setImageInsets(const QMarginsF &m)
{
    m_imageInsets = m;
    emit changed();
}

void TabBarItem::setBadgeValue(const QString &v)
{
    m_badgeValue = v;
    emit changed();
}

void TabBarItem::setBadgeColor(const QColor &c)
{
    m_badgeColor = c;
    emit changed();
}

void TabBarItem::setDotShown(bool on)
{
    m_dot = on;
    emit changed();
}

} // namespace platform
