#pragma once

#include <functional>

// The signed-in user's uid for helpers below the session (file locations and the like).
// Answers 0 until the session hands in its source.
class QVCurrentUser {
public:
    static int uid();
    // The session either sets the uid at login/logout or gives a source read on each call.
    static void setUid(int uid);
    static void setUidProvider(std::function<int()> provider); // empty: back to the set value
};
