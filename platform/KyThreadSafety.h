// Clang thread-safety annotations: mark lock types as capabilities and the
// members they guard, so that the clang build (-Wthread-safety) finds an
// access without the lock. Other compilers see nothing.
#pragma once

#if defined(__clang__)
#define KY_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define KY_THREAD_ANNOTATION(x)
#endif

// On a lock class.
#define KY_CAPABILITY(name) KY_THREAD_ANNOTATION(capability(name))
// On a guard class that holds a lock for the length of a block.
#define KY_SCOPED_CAPABILITY KY_THREAD_ANNOTATION(scoped_lockable)
// On a member read and written only with the lock held.
#define KY_GUARDED_BY(lock) KY_THREAD_ANNOTATION(guarded_by(lock))
// On a pointer member whose target is read and written only with the lock held.
#define KY_PT_GUARDED_BY(lock) KY_THREAD_ANNOTATION(pt_guarded_by(lock))
// On a lock member: the locks taken before or after it (the lock order).
#define KY_ACQUIRED_BEFORE(...) KY_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
#define KY_ACQUIRED_AFTER(...) KY_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
// On functions: what they take, give up or need held.
#define KY_ACQUIRE(...) KY_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define KY_RELEASE(...) KY_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define KY_TRY_ACQUIRE(...) KY_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define KY_REQUIRES(...) KY_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define KY_EXCLUDES(...) KY_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define KY_RETURN_CAPABILITY(x) KY_THREAD_ANNOTATION(lock_returned(x))
// On a function whose locking the analysis cannot follow (say why beside it).
#define KY_NO_THREAD_SAFETY_ANALYSIS KY_THREAD_ANNOTATION(no_thread_safety_analysis)
