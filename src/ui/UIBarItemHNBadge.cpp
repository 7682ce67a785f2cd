/*
 * Gives a tab-bar item a single badge and shows, fills or clears it. The show and clear functions
 * go through hn_badge, which finds the item's holder or makes one, so a null item is ignored and a
 * clear on a new item still creates the badge, hidden. Where the badge sits is settled only when
 * it is made.
 */
#include "ui/UIBarItemHNBadge.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "ui/HNBadge.h"

#include <QPointer>

namespace UIBarItemHNBadge {

namespace {

// Keeps the item's badge; deletes it with the item when no view has taken it.
class BadgeHolder : public QObject {
public:
    explicit BadgeHolder(QObject *item) : QObject(item) { setObjectName(QStringLiteral("hn_badge")); }
    ~BadgeHolder() override
    {
        // Once the badge sits in a view, that view deletes it as its child; deleting it here would
        // take it from a view still in use.
        if (badge && !badge->parentWidget())
            delete badge.data();
    }
    // Turns null when the badge dies with its view; hn_badge then makes a new one in the same
    // holder.
    QPointer<HNBadge> badge;
};

platform::ImageView *firstImageView(QWidget *view)
{
    const auto kids = view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *kid : kids) {
        if (auto *imageView = qobject_cast<platform::ImageView *>(kid))
            return imageView;
    }
    return nullptr;
}

} // namespace

HNBadge *hn_badge(platform::TabBarItem *item)
{
    if (!item)
        return nullptr;
    // The name must match the one the holder's constructor sets, or each call would add another
    // holder.
    auto *holder = item->findChild<BadgeHolder *>(QStringLiteral("hn_badge"), Qt::FindDirectChildrenOnly);
    if (holder && holder->badge)
        return holder->badge;
    if (!holder)
        holder = new BadgeHolder(item);
    auto *badge = new HNBadge(QRectF(0, 0, 10, 10), nullptr);
    badge->setHidden(true);
    holder->badge = badge;
    if (platform::View *view = item->view()) {
        if (platform::ImageView *imageView = firstImageView(view)) {
            view->addSubview(badge);
            if (imageView->clipsToBounds()) {
                badge->setRelativeRect(imageView->geometry());
            } else {
                // Placed in the image view's coordinates but drawn on the item's view, so it
                // may poke out of the image (a Qt view clips what it holds).
                badge->setReferenceView(imageView);
            }
        }
    }
    return badge;
}

void hn_showBadge(platform::TabBarItem *item)
{
    if (HNBadge *badge = hn_badge(item))
        badge->setHidden(false);
}

void hn_showBadgeNumber(platform::TabBarItem *item, quint64 number)
{
    if (HNBadge *badge = hn_badge(item)) {
        badge->setHidden(false);
        badge->setText(QString::number(number));
    }
}

void hn_showBadgeText(platform::TabBarItem *item, const QString &text)
{
    if (HNBadge *badge = hn_badge(item)) {
        badge->setHidden(false);
        badge->setText(text);
    }
}

void hn_clearBadge(platform::TabBarItem *item)
{
    if (HNBadge *badge = hn_badge(item)) {
        // Drops the text too, so that a later hn_showBadge does not bring the old one back.
        badge->setText(QString());
        badge->setHidden(true);
    }
}

} // namespace UIBarItemHNBadge
