// CQDTextMeasureCache: the sizes of texts measured in a face at a pixel
// size, kept for the fitting loops that measure the prefixes of one text
// again at every change; one per process, shared by the contexts of every
// thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <unordered_map>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"

class CQDTextMeasureCache {
public:
    // What a measure depends on: the face as asked for, the size, the
    // device's dots per inch and whether the text is smoothed.
    struct Key {
        std::string face;
        float pixels = 0;
        int dpi = 0;
        bool antialias = false;
        std::string text;
        bool operator==(const Key& other) const = default;
    };
    // Past this many sizes the cache starts again empty, so that a screen
    // showing ever new texts does not grow it without end.
    static constexpr size_t kCapacity = 8192;

    // The size stored for key; false when there is none.
    bool Find(const Key& key, tDrawSize& size);
    void Store(const Key& key, tDrawSize size);
    size_t GetCount();
    void Clear();
    // Off: contexts measure afresh every time (for comparisons); on at
    // first.
    void SetEnabled(bool on) { enabled_.store(on, std::memory_order_relaxed); }
    bool IsEnabled() const { return enabled_.load(std::memory_order_relaxed); }

private:
    struct Hash {
        size_t operator()(const Key& key) const;
    };

    std::atomic<bool> enabled_{true};
    KyLock lock_{"text measures"};
    std::unordered_map<Key, tDrawSize, Hash> sizes_ KY_GUARDED_BY(lock_);
};

// The process's measure cache, made by its first caller from any thread.
CQDTextMeasureCache& GetTextMeasureCache();
