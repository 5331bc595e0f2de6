// KyCallbackSlot: one callback a client registers with a library object
// (processor, surface, control or primitive events, confirm value,
// assignment completion). Registration comes from client threads and calls
// from library threads: the call runs on a copy taken under the slot's lock,
// never while holding it.
#pragma once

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
