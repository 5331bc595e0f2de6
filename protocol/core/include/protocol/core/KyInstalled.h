// KyInstalled<T>: the one implementation of a seam T through which a lower
// layer calls up, installed by the process (not owned; it outlives every
// caller). The last one installed is the one asked; null before any, or
// after null is installed.
#pragma once

#include <atomic>

template <class T>
class KyInstalled {
public:
    static void Install(T* implementation) { slot_.store(implementation); }
    static T* Get() { return slot_.load(); }

private:
    static inline std::atomic<T*> slot_{nullptr};
};
