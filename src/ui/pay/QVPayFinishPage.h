#pragma once

#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QString>
#include <functional>

class QVGradientButton;

// What the two "paid" pages (a court booking, a team place) share: the grey page with a
// white back arrow on the green bar, and the failure placeholder that loads again.
namespace QVPayFinishPage {

// Grey page, no title, the white "navBackButton" on the left calling onBack.
void setUpPage(platform::ViewController *page, std::function<void()> onBack);

// White title on green while the page shows, black on white when it leaves.
void colorBar(platform::NavigationController *nav, bool green);

// The green "bandView" behind the heading.
platform::View *makeBand(platform::ViewController *page);

// The cards' "listTableView": transparent, no separators, cells made by makeCell.
platform::TableView *makeList(platform::ViewController *page, platform::TableViewDataSource *dataSource,
                              platform::TableViewDelegate *delegate, const QString &cellId,
                              std::function<platform::TableViewCell *()> makeCell);

// "返回首页" ("payBtn") calling onTap.
QVGradientButton *makeHomeButton(platform::ViewController *page, std::function<void()> onTap);

// Band on top, the heading line in it, the list under it down to above the button, the button
// centred over the bottom edge (higher on phones with a home indicator).
void layout(platform::ViewController *page, QWidget *band, QWidget *heading, QWidget *list, QWidget *button);

// Runs layoutPage whenever the page's view is laid out, while the page lives.
void layoutOnResize(platform::ViewController *page, std::function<void()> layoutPage);

// The no-network placeholder with msg; a tap takes it away and calls retry, while page lives.
void showRetry(platform::ViewController *page, const QString &msg, std::function<void()> retry);

} // namespace QVPayFinishPage
