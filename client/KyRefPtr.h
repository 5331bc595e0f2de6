// A pointer to a wrapper that holds one library reference on its object:
// taking a wrapper retains it, dropping one releases it.
#pragma once

#include <utility>

#include "client/KyRefCountedObj.h"

template <class T>
class KyRefPtr {
public:
    KyRefPtr() = default;
    KyRefPtr(T* wrapper) { Assign(wrapper); }  // NOLINT: a wrapper converts
    KyRefPtr(const KyRefPtr& other) { Assign(other.wrapper_); }
    KyRefPtr(KyRefPtr&& other) noexcept : wrapper_(std::exchange(other.wrapper_, nullptr)) {}
    ~KyRefPtr() { Assign(nullptr); }

    KyRefPtr& operator=(const KyRefPtr& other)
    {
        Assign(other.wrapper_);
        return *this;
    }
    KyRefPtr& operator=(KyRefPtr&& other) noexcept
    {
        if (this != &other) {
            Assign(nullptr);
            wrapper_ = std::exchange(other.wrapper_, nullptr);
        }
        return *this;
    }
    KyRefPtr& operator=(T* wrapper)
    {
        Assign(wrapper);
        return *this;
    }

    T* get() const { return wrapper_; }
    T* operator->() const { return wrapper_; }
    T& operator*() const { return *wrapper_; }
    explicit operator bool() const { return wrapper_ != nullptr; }

private:
    // Retains the new wrapper, then releases the old one, then keeps the new.
    void Assign(T* wrapper)
    {
        if (wrapper != nullptr)
            static_cast<KyRefCountedObj*>(wrapper)->retain();
        if (wrapper_ != nullptr)
            static_cast<KyRefCountedObj*>(wrapper_)->release();
        wrapper_ = wrapper;
    }

    T* wrapper_ = nullptr;
};
