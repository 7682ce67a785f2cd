#pragma once

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <QString>
#include <functional>

// What the two "paid" pages (a court booking, a team place) share: the grey page with a
// white back arrow on the green bar, and the failure placeholder that loads again.
namespace QVPayFinishPage {

// Grey page, no title, the white "navBackButton" on the left calling onBack.
void setUpPage(platform::ViewController *page, std::function<void()> onBack);

// White title on green while the page shows, black on white when it leaves.
void colorBar(platform::NavigationController *nav, bool green);

// The no-network placeholder with msg; a tap takes it away and calls retry, while page lives.
void showRetry(platform::ViewController *page, const QString &msg, std::function<void()> retry);

} // namespace QVPayFinishPage
