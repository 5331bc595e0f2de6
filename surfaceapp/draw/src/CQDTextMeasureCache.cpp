#include "surfaceapp/draw/CQDTextMeasureCache.h"

#include <functional>
#include <memory>
#include <mutex>

size_t CQDTextMeasureCache::Hash::operator()(const Key& key) const
{
    size_t hash = std::hash<std::string>()(key.text);
    const auto mix = [&hash](size_t value) { hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2); };
    mix(std::hash<std::string>()(key.face));
    mix(std::hash<float>()(key.pixels));
    mix(std::hash<int>()(key.dpi));
    mix(key.antialias ? 1 : 0);
    return hash;
}

bool CQDTextMeasureCache::Find(const Key& key, tDrawSize& size)
{
    KyScopedLock hold(lock_);
    const auto found = sizes_.find(key);
    if (found == sizes_.end())
        return false;
    size = found->second;
    return true;
}

void CQDTextMeasureCache::Store(const Key& key, tDrawSize size)
{
    KyScopedLock hold(lock_);
    if (sizes_.size() >= kCapacity && sizes_.find(key) == sizes_.end())
        sizes_.clear();
    sizes_[key] = size;
}

size_t CQDTextMeasureCache::GetCount()
{
    KyScopedLock hold(lock_);
    return sizes_.size();
}

void CQDTextMeasureCache::Clear()
{
    KyScopedLock hold(lock_);
    sizes_.clear();
}

CQDTextMeasureCache& GetTextMeasureCache()
{
    static std::once_flag made;
    static std::unique_ptr<CQDTextMeasureCache> cache;
    std::call_once(made, [] { cache = std::make_unique<CQDTextMeasureCache>(); });
    return *cache;
}
