#pragma once

#include "model/QVMapMenuDataItem.h"
#include "platform/ui/Button.h"

#include <QList>
#include <functional>

// The grid of choice buttons that the house-type, "more" and price rows share: four to a
// line, 31 high, 9 apart, 20 from the left edge.
namespace QVFilterChoiceGrid {

inline constexpr double kButtonHeight = 31;
inline constexpr double kGap = 9;
inline constexpr double kLeft = 20;

double buttonWidth();
// Removes the old buttons and builds one per entry from firstTop down; the tap handler
// gets the button. Returns the bottom of the last button (firstTop when there is none).
double rebuild(QWidget *row, QList<platform::Button *> &buttons, const QVMapMenuNameList &entries,
               double firstTop, const std::function<void(platform::Button *)> &tapped);

// A single-choice tap: only the tapped button (by tag) and the entry at that index stay
// selected.
template <class Entries>
void selectOnly(const QList<platform::Button *> &buttons, const Entries &entries, int tag)
{
    for (platform::Button *b : buttons)
        b->setSelected(b->tag() == tag);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i])
            entries[i]->setSelected(int(i) == tag);
}

} // namespace QVFilterChoiceGrid
