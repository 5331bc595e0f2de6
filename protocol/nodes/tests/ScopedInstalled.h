// ScopedInstalled<T>: installs an implementation of the seam T for a test's
// scope and puts back what was installed before.
#pragma once

#include "protocol/core/KyInstalled.h"

template <class T>
class ScopedInstalled {
public:
    explicit ScopedInstalled(T* implementation) : before_(KyInstalled<T>::Get())
    {
        KyInstalled<T>::Install(implementation);
    }
    ~ScopedInstalled() { KyInstalled<T>::Install(before_); }
    ScopedInstalled(const ScopedInstalled&) = delete;
    ScopedInstalled& operator=(const ScopedInstalled&) = delete;

private:
    T* before_;
};
