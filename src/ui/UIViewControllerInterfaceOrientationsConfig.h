#pragma once

#include <functional>

struct QMetaObject;
namespace platform {
class ViewController;
}

// UIViewController(InterfaceOrientationsConfig): every screen is portrait only (the
// platform controller already answers so: no autorotation, portrait mask 2, portrait 1,
// status bar shown, default style) and, from iOS 13, every modal screen is presented full
// screen unless it or its class opts out.
namespace InterfaceOrientationsConfig {

// The per-controller flag; once set it wins over the class-level answer.
void setQv_automaticallySetModalPresentationStyle(platform::ViewController *vc, bool on);
bool qv_automaticallySetModalPresentationStyle(const platform::ViewController *vc);
// Class-level: NO for image pickers, alert controllers and document pickers (and their
// subclasses), YES for every other class.
bool qv_automaticallySetModalPresentationStyle(const QMetaObject *controllerClass);

// The full-screen rule applied to a controller about to be presented.
void applyModalPresentationRule(platform::ViewController *presented);
// The rule, then the platform's presentation.
void qv_presentViewController(platform::ViewController *presenter, platform::ViewController *vc,
                              bool animated, std::function<void()> completion = {});
// Makes every presentation in the process run the rule (the app calls it at launch,
// before any screen exists).
void install();

} // namespace InterfaceOrientationsConfig
