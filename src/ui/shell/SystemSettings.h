#pragma once

// The phone's settings page, played by an outside app. Main thread only.
namespace SystemSettings {

// Makes the settings page known to the outside apps, when it is not yet, so it can open.
void registerApp();
// Opens the settings page, when it can be opened.
void open();

} // namespace SystemSettings
