// KyInstalled<T>: the one implementation of a seam T that the process
// installs for its nodes (not owned; it outlives every node). The last one
// installed is the one asked; null before any, or after null is installed.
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
