/*
 * Builds and replaces the shared rows of choice buttons, each tagged with the index of its entry
 * so that a tap can be traced back to the list.
 */
#include "ui/QVFilterChoiceGrid.h"

#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"
#include "ui/UIImageRZAdd.h"

#include <QPointer>
#include <cmath>

namespace QVFilterChoiceGrid {

// 40 is the two side margins and 27 the three gaps: 375 gives 77, and 390 gives 80.75, rounded up
// to 81.
double buttonWidth()
{
    return std::ceil((platform::Screen::width() - 40 - 27) / 4.0);
}

double rebuild(QWidget *row, QList<platform::Button *> &buttons, const QVMapMenuNameList &entries,
               double firstTop, const std::function<void(platform::Button *)> &tapped)
{
    // Deletion is deferred, so a rebuild started from a button's own tap does not destroy it
    // mid-call; hiding takes it off the screen at once.
    for (platform::Button *b : std::as_const(buttons)) {
        b->hide();
        b->deleteLater();
    }
    buttons.clear();
    const double w = buttonWidth();
    double x = kLeft, y = firstTop, bottom = firstTop;
    for (int i = 0; i < int(entries.size()); ++i) {
        const auto &entry = entries[size_t(i)];
        auto *b = new platform::Button(row);
        b->setObjectName(QStringLiteral("choice%1").arg(i));
        b->setClipsToBounds(true);
        b->setCornerRadius(2);
        // A null entry still gets a button, with no title, so tags and list positions stay equal.
        b->setTitle(entry ? entry->name() : QString());
        b->setTitleFont(platform::Font::systemFont(12));
        b->setTitleColor(Theme::textBlackColor());
        b->setTitleColor(Theme::textBlackColor(), platform::ControlState::Highlighted);
        // White reads on the red fill.
        b->setTitleColor(Qt::white, platform::ControlState::Selected);
        b->setBackgroundImage(RZAdd::imageWithColor(Theme::commonBackgroundColor()));
        b->setBackgroundImage(RZAdd::imageWithColor(Theme::textRedColor()), platform::ControlState::Selected);
        b->setTag(i);
        b->setSelected(entry && entry->selected());
        if (i > 0) {
            // Each place follows from the button before: with firstTop 48 and five entries, the
            // fifth starts a new line at x 20, y 48 + 31 + 9 = 88, and the returned bottom is 119.
            const QRect prev = buttons.last()->geometry();
            x = i % 4 == 0 ? kLeft : prev.x() + prev.width() + kGap;
            y = i % 4 == 0 ? prev.y() + prev.height() + kGap : prev.y();
        }
        b->setFrame(x, y, w, kButtonHeight);
        bottom = y + kButtonHeight;
        QPointer<platform::Button> guard(b);
        b->setClickedHandler([guard, tapped] {
            if (guard && tapped)
                tapped(guard);
        });
        b->show();
        buttons.append(b);
    }
    return bottom;
}

} // namespace QVFilterChoiceGrid
