#pragma once

#include <QString>
#include <optional>

namespace platform {

// What the platform's reachability service reports for the network path.
struct ReachabilityFlags {
    bool reachable = false;
    bool connectionRequired = false;
    bool connectionOnTraffic = false;
    bool connectionOnDemand = false;
    bool interventionRequired = false;
    bool isWWAN = false; // over the cellular network
    bool operator==(const ReachabilityFlags &) const = default;
};

// A settable source; real where Qt can tell (its network information backend, else the
// state of the network interfaces). Changes are posted on the default notification
// center as changedNotification(), on the main thread.
class Reachability {
public:
    static QString changedNotification() { return QStringLiteral("platform.reachability.changed"); }

    // Any thread.
    static ReachabilityFlags currentFlags();
    // Tests and the simulated device: these flags until reset with nullopt (both post a change).
    static void setFlags(std::optional<ReachabilityFlags> flags);
    static bool isSet();
};

} // namespace platform
