#pragma once

class AppDelegate;

// The process's start as the entry point makes it: the phone's photo library, the launch
// sequence, then the application's states following the window system's (activation,
// hiding, quitting). The app and the journeys start the same way.
class AppLaunch {
public:
    // The wiring lives as long as the delegate.
    static void start(AppDelegate &delegate);
};
