#pragma once

#include <mutex>
#include <utility>

namespace platform {

// One access to a value that other threads touch too, under the lock that guards it.
template <typename T> T lockedCopy(std::mutex &lock, const T &value)
{
    std::lock_guard guard(lock);
    return value;
}

template <typename T, typename V> void lockedSet(std::mutex &lock, T &slot, V &&value)
{
    std::lock_guard guard(lock);
    slot = std::forward<V>(value);
}

} // namespace platform
