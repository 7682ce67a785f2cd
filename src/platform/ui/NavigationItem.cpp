/*
 * Holds what one screen puts in the navigation bar and announces edits through a single changed()
 * signal. Bar button items pass through adopt(), which forwards their own changed() as this
 * object's. The title and title view setters stay quiet when given the value already held; the
 * other setters signal on each call.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/ui/BarButtonItem.h"

namespace platform {

NavigationItem::NavigationItem(QObject *parent) : QObject(parent) {}

NavigationItem::~NavigationItem()
{
    if (BarButtonItem::isOwnView(m_titleView) || (m_titleView && m_titleView->parent() == this))
        delete m_titleView.data();
}

void NavigationItem::setTitle(const QString &t)
{
    if (m_title == t)
        return;
    m_title = t;
    emit changed();
}

void NavigationItem::setTitleView(QWidget *v)
{
    if (m_titleView == v)
        return;
    // deleteLater() keeps the old view alive until the event loop runs, so it can be replaced from
    // one of its own handlers.
    if (BarButtonItem::isOwnView(m_titleView) || (m_titleView && m_titleView->parent() == this))
        m_titleView->deleteLater();
    m_titleView = v;
    emit changed();
}

void NavigationItem::adopt(const QList<BarButtonItem *> &items)
{
    for (BarButtonItem *item : items) {
        // An item that already has a parent keeps it.
        if (item && !item->parent())
            item->setParent(this);
        // The unique connection keeps an item that is set again from signalling twice per change.
        if (item)
            connect(item, &BarButtonItem::changed, this, &NavigationItem::changed, Qt::UniqueConnection);
    }
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    setLeftBarButtonItems(item ? QList<BarButtonItem *>{item} : QList<BarButtonItem *>{});
}

void NavigationItem::setLeftBarButtonItems(const QList<BarButtonItem *> &items)
{
    adopt(items);
    m_left = items;
    emit changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    setRightBarButtonItems(item ? QList<BarButtonItem *>{item} : QList<BarButtonItem *>{});
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem *> &items)
{
    adopt(items);
    m_right = items;
    emit changed();
}

void NavigationItem::setHidesBackButton(bool on)
{
    m_hidesBackButton = on;
    emit changed();
}

} // namespace platform
