/*
 * Keeps listeners with a live flag shared with their connection. Fire drops the dead ones and
 * calls the rest outside the lock, so a listener may connect or fire again.
 */
#include "surfaceapp/node/CNodeEventSignal.h"

#include <algorithm>
#include <utility>

CNodeEventConnection CNodeEventSignal::Connect(Listener listener)
{
    auto live = std::make_shared<std::atomic<bool>>(true);
    KyScopedLock held(lock_);
    slots_.push_back({std::move(listener), live});
    return CNodeEventConnection(std::move(live));
}

void CNodeEventSignal::Fire(const CNodeEvent& event)
{
    std::vector<Slot> slots;
    {
        KyScopedLock held(lock_);
        std::erase_if(slots_, [](const Slot& slot) { return !slot.live->load(); });
        slots = slots_;
    }
    // The flag is checked again because an earlier listener may have ended a later connection.
    for (const Slot& slot : slots) {
        if (slot.live->load() && slot.listener)
            slot.listener(event.group, event.code, event.a, event.b);
    }
}
