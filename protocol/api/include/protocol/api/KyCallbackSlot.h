// KyCallbackSlot: one callback a client registers with a library object
// (processor, surface, control or primitive events, confirm value,
// assignment completion). Registration comes from client threads and calls
// from library threads: the call runs on a copy taken under the slot's lock,
// never while holding it. The C callbacks of the exports use the lock-free
// pair below.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>

template <class Signature>
class KyCallbackSlot;

template <class... A>
class KyCallbackSlot<void(A...)> {
public:
    using Function = std::function<void(A...)>;

    // Replaces the callback; an empty function removes it.
    void Set(Function function)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_function = std::move(function);
    }
    // Calls the callback; false when none is registered.
    bool Call(A... args)
    {
        Function copy;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            copy = m_function;
        }
        if (!copy)
            return false;
        copy(std::forward<A>(args)...);
        return true;
    }

private:
    std::mutex m_lock;
    Function m_function;
};

// KyClientCallbackPair: the two forms of one C callback a client registers
// through the exports, the plain one and the V21 one. The register exports
// store a pointer (null clears it) from client threads while the library's
// threads read it, so each form is an atomic; no lock is taken.
template <class Function>
class KyClientCallbackPair {
public:
    void SetPlain(Function function) { plain_.store(function, std::memory_order_release); }
    void SetV21(Function function) { v21_.store(function, std::memory_order_release); }
    // The form a dispatcher calls: V21 when registered, else the plain one,
    // else null.
    Function Pick() const
    {
        Function v21 = v21_.load(std::memory_order_acquire);
        return v21 != nullptr ? v21 : plain_.load(std::memory_order_acquire);
    }

private:
    std::atomic<Function> plain_{nullptr};
    std::atomic<Function> v21_{nullptr};
};
