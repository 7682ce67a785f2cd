#pragma once

// Tells ThreadSanitizer about the ordering Qt gives when work is handed to another thread
// (posted events, thread pools). Qt's own locks are invisible to it, so without these every
// hand-off reads as a race and hides the real ones. Nothing at all in other builds.

#if defined(__SANITIZE_THREAD__)
#define VESMAR_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VESMAR_TSAN 1
#endif
#endif

#ifdef VESMAR_TSAN
extern "C" {
void __tsan_acquire(void *addr);
void __tsan_release(void *addr);
void __tsan_ignore_thread_begin();
void __tsan_ignore_thread_end();
}
#endif

namespace platform {

class ThreadHandoff {
public:
    // Everything this thread did before release(token) is seen by a thread after acquire(token).
    static void release([[maybe_unused]] const void *token)
    {
#ifdef VESMAR_TSAN
        __tsan_release(const_cast<void *>(token));
#endif
    }
    static void acquire([[maybe_unused]] const void *token)
    {
#ifdef VESMAR_TSAN
        __tsan_acquire(const_cast<void *>(token));
#endif
    }

    // Around the hand-off call itself: the wrapper it builds is Qt's to carry across.
    class Scope {
    public:
        Scope()
        {
#ifdef VESMAR_TSAN
            __tsan_ignore_thread_begin();
#endif
        }
        ~Scope()
        {
#ifdef VESMAR_TSAN
            __tsan_ignore_thread_end();
#endif
        }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
    };
};

} // namespace platform
