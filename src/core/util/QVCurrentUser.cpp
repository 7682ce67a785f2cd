/*
 * Keeps the uid behind a lock and an atomic, so any thread may ask; a provider takes precedence
 * over the set value.
 */
#include "core/util/QVCurrentUser.h"

#include <atomic>
#include <mutex>

namespace {
std::atomic<int> g_uid{0};
std::mutex g_lock; // "current.user.provider"
std::function<int()> g_provider;
} // namespace

int QVCurrentUser::uid()
{
    // Copied so the provider runs outside the lock and may itself call setUidProvider().
    std::function<int()> provider;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        provider = g_provider;
    }
    return provider ? provider() : g_uid.load();
}

void QVCurrentUser::setUid(int uid)
{
    g_uid = uid;
}

void QVCurrentUser::setUidProvider(std::function<int()> provider)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_provider = std::move(provider);
}
