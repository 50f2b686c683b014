// Clang's thread-safety attributes (nothing under other compilers): they let
// the compiler check that a function that needs a lock held is only called
// with it held.
//
// The analysis does not look inside constructors and destructors (clang
// assumes an object under construction is not shared yet). A constructor that
// runs while the audio thread already renders (a window made after playback
// started) must still go through the locked reads: nothing checks it there.
#pragma once

#include <mutex>

#if defined(__clang__)
#define YM_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define YM_THREAD_ATTRIBUTE(x)
#endif

#define YM_CAPABILITY(x) YM_THREAD_ATTRIBUTE(capability(x))
#define YM_SCOPED_CAPABILITY YM_THREAD_ATTRIBUTE(scoped_lockable)
#define YM_REQUIRES(...) YM_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define YM_ACQUIRE(...) YM_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define YM_RELEASE(...) YM_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define YM_ASSERT_CAPABILITY(x) YM_THREAD_ATTRIBUTE(assert_capability(x))
#define YM_GUARDED_BY(x) YM_THREAD_ATTRIBUTE(guarded_by(x))
#define YM_PT_GUARDED_BY(x) YM_THREAD_ATTRIBUTE(pt_guarded_by(x))
#define YM_EXCLUDES(...) YM_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
// For a function whose rule is not a lock (say, "only while no audio thread
// runs"): the comment at the function states the rule instead.
#define YM_NO_THREAD_SAFETY_ANALYSIS YM_THREAD_ATTRIBUTE(no_thread_safety_analysis)

namespace ym {

// A std::mutex the analysis knows as a lock (std::mutex itself carries no
// attributes in libstdc++).
class YM_CAPABILITY("mutex") AnnotatedMutex : public std::mutex {
public:
    void lock() YM_ACQUIRE() { std::mutex::lock(); }
    void unlock() YM_RELEASE() { std::mutex::unlock(); }
};

// Holds an AnnotatedMutex for its scope.
class YM_SCOPED_CAPABILITY LockHolder {
public:
    explicit LockHolder(AnnotatedMutex& m) YM_ACQUIRE(m) : mutex_(m) { mutex_.lock(); }
    ~LockHolder() YM_RELEASE() { mutex_.unlock(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    AnnotatedMutex& mutex_;
};

}  // namespace ym
