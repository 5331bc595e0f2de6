// KyPublished: the one object of a kind that the application publishes for
// a lower layer, held by shared pointer under a mutex of its own. Readers
// copy the pointer and use it after; a replaced object is let go after the
// mutex.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

template <typename T>
class KyPublished {
public:
    std::shared_ptr<T> Get() const
    {
        std::lock_guard<std::mutex> held(mutex_);
        return object_;
    }
    void Set(std::shared_ptr<T> object)
    {
        std::shared_ptr<T> previous;
        std::lock_guard<std::mutex> held(mutex_);
        previous = std::exchange(object_, std::move(object));
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> object_;
};
