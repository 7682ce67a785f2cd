#pragma once

#include <QString>
#include <atomic>
#include <memory>

// Stand-in for the crash and stall reporter: started once with an app id, it records
// fatal signals and main-thread stalls as lines in Library/Caches/CrashReports (no user
// data beyond the user id the app hands it). The stall monitor pings the main thread
// from a watchdog thread.
class CrashReporter {
public:
    struct Config {
        bool blockMonitorEnable = false;
        double blockMonitorTimeout = 3.0; // seconds without an answer = a stall
    };

    static void startWithAppId(const QString &appId, const Config &config);
    static bool isStarted();
    static void setAppVersion(const QString &version);
    static QString appVersion();
    static void setUserIdentifier(const QString &userId);
    static QString userIdentifier();
    static QString reportFolder();
    static int stallCount();
    // Ends the watchdog (tests, shutdown).
    static void stop();
};
