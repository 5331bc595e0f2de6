// KyLazyVector: a list that takes one word while it holds nothing: its
// storage is made at the first insertion and freed when it is cleared. For
// lists that most of the objects holding them (made by the thousand) never
// fill; it reads and inserts as a vector does, through plain pointers.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <class T>
class KyLazyVector {
public:
    bool empty() const { return size() == 0; }
    std::size_t size() const { return items_ != nullptr ? items_->size() : 0; }
    T* begin() { return items_ != nullptr ? items_->data() : nullptr; }
    T* end() { return begin() + size(); }
    const T* begin() const { return items_ != nullptr ? items_->data() : nullptr; }
    const T* end() const { return begin() + size(); }
    T& operator[](std::size_t index) { return (*items_)[index]; }
    const T& operator[](std::size_t index) const { return (*items_)[index]; }

    // Inserts before place (from begin() to end()); the inserted item.
    T* insert(const T* place, T item)
    {
        const auto at = static_cast<std::size_t>(place - begin());
        if (items_ == nullptr)
            items_ = std::make_unique<std::vector<T>>();
        return &*items_->insert(items_->begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    }
    // Removes the items that match; how many went.
    template <class Match>
    std::size_t EraseIf(Match match)
    {
        return items_ != nullptr ? std::erase_if(*items_, match) : 0;
    }
    // Removes every item and frees the storage.
    void clear() { items_.reset(); }

private:
    std::unique_ptr<std::vector<T>> items_;
};
