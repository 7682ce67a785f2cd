#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QFont>
#include <QList>
#include <QString>
#include <functional>

// What the order cards share (court orders, team orders, the paid orders after booking):
// a clear cell with a white rounded card, the court pill, the outlined action buttons
// straight under the content view, and the payment countdown's text.
namespace QVOrderCard {

// The brand figure font, the system font where it is missing.
QFont brandFont(double size);

// Now in whole seconds since 1970, on the app's clock.
qint64 nowWhole();

// Clears the cell's own backgrounds and selection and adds the card behind the content,
// named "bgView".
platform::View *setUpCard(platform::TableViewCell *cell);

// The court pill "siteContainerView" with its "siteLabel".
struct SitePill {
    platform::ImageView *container = nullptr;
    platform::Label *label = nullptr;
};
SitePill makeSitePill(platform::View *parent);

// The bold 15-point "dateLabel" and the grey 13-point "addressLabel".
platform::Label *makeDateLabel(platform::View *parent);
platform::Label *makeAddressLabel(platform::View *parent);

// The rounded "numberContainerView" of the court codes with its "numberLabel" in figures.
struct CodesBox {
    platform::View *container = nullptr;
    platform::Label *label = nullptr;
};
CodesBox makeCodesBox(platform::View *parent);

// The right-aligned 13-point "statusLabel".
platform::Label *makeStatusLabel(platform::View *parent);

// An action button: 12-point black title, hairline grey outline, rounded ends.
platform::Button *makeActionButton(platform::View *parent, const QString &title,
                                   std::function<void()> onClick);

// The action buttons (the parent's direct Button children), left to right.
QList<platform::Button *> actionButtons(const platform::View *parent);
void removeActionButtons(platform::View *parent);

// Seconds left as "mm:ss", or "hh:mm:ss" from an hour on.
QString countdownText(qint64 seconds);

} // namespace QVOrderCard
