#include "protocol/api/KyKnobMapRegistry.h"

#include <algorithm>

#include "protocol/api/KyKnobMapSets.h"

KyKnobMapRegistry::KyKnobMapRegistry()
{
    // Slot 0 stays taken: index 0 in a handle means "none given".
    slots_.push_back(Slot{1, nullptr, KyKnobMapKind::kSet, false});
}

KyKnobMapHandle KyKnobMapRegistry::Register(KyKnobMapKind kind, void* object, int32_t index, int32_t generation)
{
    std::lock_guard<std::mutex> hold(lock_);
    uint32_t at = 0;
    if (index != 0) {
        at = static_cast<uint32_t>(index);
        if (at > kMaxIndex)
            return {};
        if (slots_.size() <= at)
            slots_.resize(static_cast<size_t>(at) + 1);
        if (!slots_[at].free || slots_[at].object != nullptr)
            return {};
        slots_[at].generation = static_cast<uint32_t>(generation);
    } else {
        // A freed index may have been taken by a mirror since.
        while (!freeIndexes_.empty() && !slots_[freeIndexes_.back()].free)
            freeIndexes_.pop_back();
        if (!freeIndexes_.empty()) {
            at = freeIndexes_.back();
            freeIndexes_.pop_back();
        }
    }
    if (at == 0) {
        if (slots_.size() > kMaxIndex)
            return {};
        at = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[at];
    slot.object = object;
    slot.kind = kind;
    slot.free = false;
    highest_ = std::max<int64_t>(highest_, at);
    return {static_cast<int32_t>(at), static_cast<int32_t>(slot.generation)};
}

int32_t KyKnobMapRegistry::Release(const KyKnobMapHandle& handle, bool mirror)
{
    std::lock_guard<std::mutex> hold(lock_);
    const auto at = static_cast<uint32_t>(handle.first);
    if (at == 0 || at >= slots_.size())
        return kBadIndex;
    Slot& slot = slots_[at];
    if (slot.free || slot.generation != static_cast<uint32_t>(handle.second))
        return kStaleHandle;
    if (mirror) {
        slot.generation = 1;
    } else {
        freeIndexes_.push_back(at);
        ++slot.generation;
    }
    slot.object = nullptr;
    slot.free = true;
    if (highest_ == static_cast<int64_t>(at)) {
        do
            --highest_;
        while (highest_ > 0 && slots_[static_cast<size_t>(highest_)].free);
        if (highest_ == 0)
            highest_ = -1;
    }
    return 0;
}

void KyKnobMapRegistry::Reserve(size_t count)
{
    std::lock_guard<std::mutex> hold(lock_);
    slots_.reserve(std::min<size_t>(slots_.size() + count, size_t{kMaxIndex} + 1));
}

void* KyKnobMapRegistry::Find(KyKnobMapKind kind, const KyKnobMapHandle& handle) const
{
    std::lock_guard<std::mutex> hold(lock_);
    const auto at = static_cast<uint32_t>(handle.first);
    if (at == 0 || at >= slots_.size())
        return nullptr;
    const Slot& slot = slots_[at];
    if (slot.free || slot.kind != kind || slot.generation != static_cast<uint32_t>(handle.second))
        return nullptr;
    return slot.object;
}

size_t KyKnobMapRegistry::SlotCount() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return slots_.size();
}

KyLock& KyKnobMapLock()
{
    static KyLock* const lock = new KyLock("KnobMap");
    return *lock;
}

namespace {

// Per thread: how deep the knob-map guards nest, and the node stores whose
// changes wait to be sent once the outermost guard has let the lock go.
thread_local int t_depth = 0;
thread_local std::vector<KyKnobMapSets*> t_sends;

}  // namespace

KyKnobMapCall::KyKnobMapCall() : lock_(KyKnobMapLock())
{
    ++t_depth;
}

KyKnobMapCall::~KyKnobMapCall()
{
    lock_.Release();
    if (--t_depth != 0 || t_sends.empty())
        return;
    std::vector<KyKnobMapSets*> sends;
    sends.swap(t_sends);
    for (KyKnobMapSets* sets : sends)
        sets->SendChanges();
}

void KyKnobMapCall::RequestSend(KyKnobMapSets& sets)
{
    if (std::find(t_sends.begin(), t_sends.end(), &sets) == t_sends.end())
        t_sends.push_back(&sets);
}

void KyKnobMapCall::ForgetSend(KyKnobMapSets& sets)
{
    std::erase(t_sends, &sets);
}
