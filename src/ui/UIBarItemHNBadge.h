#pragma once

#include <QString>

class HNBadge;
namespace platform {
class TabBarItem;
}

// UIBarItem(HNBadge): one badge per tab-bar item, made on first use and kept with the
// item. (The category is named after the host as well, as the class HNBadge takes the
// plain name.)
namespace UIBarItemHNBadge {

// The item's badge: 10 x 10, hidden. It is placed in the coordinates of the item's image
// view (drawn on the item's view, so it can stand out of the image), or over the image
// view's frame when the image view clips; with no view yet it is kept but shown nowhere.
HNBadge *hn_badge(platform::TabBarItem *item);
// Shows it with its current text (a dot when it has none).
void hn_showBadge(platform::TabBarItem *item);
void hn_showBadgeNumber(platform::TabBarItem *item, quint64 number);
void hn_showBadgeText(platform::TabBarItem *item, const QString &text);
// No text, hidden.
void hn_clearBadge(platform::TabBarItem *item);

} // namespace UIBarItemHNBadge
