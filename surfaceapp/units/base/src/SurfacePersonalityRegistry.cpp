/*
 * Keeps the process-wide registry that gives each unit type one personality and passes strip
 * changes to all of them. Creators and the workstation step are stored outside the registry
 * object; Update then rebuilds the units' controls, makes the missing personalities through the
 * creators and initialises them all. The personalities themselves are held by CUnitPersonalities,
 * so lookups and broadcasts go through it. Instance creates the registry, while IfPresent only
 * looks, which suits callers that may run during shut-down.
 */
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"

#include <atomic>
#include <memory>
#include <utility>

#include "NoSurfacePersonality.h"
#include "platform/KyLock.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/node/CNodeWorkerCalls.h"

namespace {

// The application's hooks: creators by unit type and the workstation step.
// A leaf lock: the hooks are copied under it and called after it.
struct Hooks {
    KyLock lock{"personality hooks"};
    std::array<SurfacePersonalityRegistry::Creator, SurfacePersonalityRegistry::kUnitTypeCount> creators
        KY_GUARDED_BY(lock);
    SurfacePersonalityRegistry::WorkstationStep step KY_GUARDED_BY(lock);
};

// Built on first use and independent of the registry, so hooks can be set before the registry
// exists and outlast its Delete.
Hooks& TheHooks()
{
    static Hooks hooks;
    return hooks;
}

std::atomic<SurfacePersonalityRegistry*> g_registry{nullptr};

// Type 0 is refused along with negative ones. The check also bounds the index into the creators
// array.
bool IsUnitType(int32_t type)
{
    return type > 0 && type < SurfacePersonalityRegistry::kUnitTypeCount;
}

}  // namespace

SurfacePersonalityRegistry::SurfacePersonalityRegistry() : noSurface_(std::make_shared<NoSurfacePersonality>()) {}

SurfacePersonalityRegistry::~SurfacePersonalityRegistry()
{
    appPersonality_.reset();
    noSurface_.reset();
    // Personalities returns a copy, so unregistering inside the loop does not disturb the walk,
    // and each object lives at least until the loop ends.
    for (const auto& personality : Personalities())
        CUnitPersonalities::Unregister(personality.get());
}

SurfacePersonalityRegistry& SurfacePersonalityRegistry::Instance()
{
    if (SurfacePersonalityRegistry* present = g_registry.load())
        return *present;
    auto made = std::make_unique<SurfacePersonalityRegistry>();
    SurfacePersonalityRegistry* expected = nullptr;
    // Two threads may both get this far. The exchange succeeds only while the pointer is still
    // null; otherwise it writes the winner's pointer into expected, and that one is returned.
    if (!g_registry.compare_exchange_strong(expected, made.get()))
        return *expected;
    // Owned by the process-wide pointer from here until Delete.
    return *made.release();
}

void SurfacePersonalityRegistry::Delete()
{
    // The pointer is cleared before the object is destroyed, so IfPresent already answers null
    // while the destructor runs. Without a registry this does nothing.
    const std::unique_ptr<SurfacePersonalityRegistry> gone(g_registry.exchange(nullptr));
}

SurfacePersonalityRegistry* SurfacePersonalityRegistry::IfPresent()
{
    return g_registry.load();
}

void SurfacePersonalityRegistry::SetCreator(int32_t unitType, Creator creator)
{
    if (!IsUnitType(unitType))
        return;
    // Locals are destroyed in reverse order, so declaring this before the lock guard lets the old
    // creator's captures be destroyed with the lock released. An empty creator switches the type
    // off for later updates.
    Creator replaced;  // let go after the lock
    Hooks& hooks = TheHooks();
    KyScopedLock held(hooks.lock);
    replaced = std::exchange(hooks.creators[size_t(unitType)], std::move(creator));
}

void SurfacePersonalityRegistry::SetWorkstationStep(WorkstationStep step)
{
    WorkstationStep replaced;
    Hooks& hooks = TheHooks();
    KyScopedLock held(hooks.lock);
    replaced = std::exchange(hooks.step, std::move(step));
}

void SurfacePersonalityRegistry::StepWorkstation()
{
    WorkstationStep step;
    {
        Hooks& hooks = TheHooks();
        KyScopedLock held(hooks.lock);
        step = hooks.step;
    }
    if (step)
        step();
}

void SurfacePersonalityRegistry::Update(const QV2SurfaceList& all, const QV2SurfaceList& mine)
{
    // Has to come before the creators run, because the SurfacePersonality constructor copies this
    // pointer.
    if (appPersonality_ == nullptr)
        appPersonality_ = std::make_unique<AppPersonalityZozivi>();

    std::vector<std::shared_ptr<SurfaceInfo>> units;
    all.CopyUnderLock(units);
    // Controls are removed from all known units, but built again below only for the units in use.
    // A unit that left this surface is thus left without controls.
    for (const auto& unit : units)
        unit->RemoveControls();

    units.clear();
    mine.CopyUnderLock(units);
    unitsInUse_.assign(units.begin(), units.end());
    // Units are numbered from 0 within their type, in list order: types 3, 5, 3 get the numbers 0,
    // 0, 1. A type beyond the array gets 0.
    std::array<int32_t, kUnitTypeCount> counters{};
    for (const auto& unit : units) {
        const uint32_t type = unit->GetType();
        int32_t number = 0;
        if (type < counters.size())
            number = counters[type]++;
        unit->BuildControls(number);
    }

    for (const auto& unit : units) {
        const auto type = int32_t(unit->GetType());
        // A personality survives updates and serves all units of its type. For a second unit of
        // the same type the first one's personality is found here.
        if (!IsUnitType(type) || CUnitPersonalities::ForType(uint32_t(type)) != nullptr)
            continue;
        Creator creator;
        {
            Hooks& hooks = TheHooks();
            KyScopedLock held(hooks.lock);
            creator = hooks.creators[size_t(type)];
        }
        if (creator)
            Register(creator());
    }

    // Comes after BuildControls and the creators, so that old and new personalities alike pick up
    // the current fader section.
    for (const auto& personality : Personalities())
        personality->Initialise();
}

bool SurfacePersonalityRegistry::Register(std::shared_ptr<SurfacePersonality> personality)
{
    if (personality == nullptr || CUnitPersonalities::ForType(personality->UnitType()) != nullptr)
        return false;
    CUnitPersonalities::Register(std::move(personality));
    return true;
}

std::shared_ptr<SurfacePersonality> SurfacePersonalityRegistry::GetPersonality(int32_t unitType) const
{
    if (unitType >= 0) {
        if (auto found = std::dynamic_pointer_cast<SurfacePersonality>(CUnitPersonalities::ForType(uint32_t(unitType))))
            return found;
    }
    return noSurface_;
}

std::vector<std::shared_ptr<SurfacePersonality>> SurfacePersonalityRegistry::Personalities() const
{
    std::vector<std::shared_ptr<SurfacePersonality>> personalities;
    for (const auto& unit : CUnitPersonalities::All())
        if (auto personality = std::dynamic_pointer_cast<SurfacePersonality>(unit))
            personalities.push_back(std::move(personality));
    return personalities;
}

// The units are kept as weak references, so one that has gone since the last Update is skipped.
std::vector<std::shared_ptr<SurfaceInfo>> SurfacePersonalityRegistry::UnitsInUseOfType(uint32_t unitType) const
{
    std::vector<std::shared_ptr<SurfaceInfo>> units;
    for (const auto& kept : unitsInUse_)
        if (auto unit = kept.lock(); unit != nullptr && unit->GetType() == unitType)
            units.push_back(std::move(unit));
    return units;
}

// Strip -1 stands for every strip of the section. With ids 4, -1, 7 the call repeats itself for 4
// and 7; passing the -1 on would recurse without end.
void SurfacePersonalityRegistry::ApplyToAllIds(CKyNodeQV2* node, int32_t section, int32_t strip, int32_t value)
{
    if (strip == -1) {
        if (node == nullptr)
            return;
        for (const int32_t id : node->GetChanStripIds(section))
            if (id != -1)
                ApplyToAllIds(node, section, id, value);
        return;
    }
    for (const auto& personality : Personalities())
        personality->UpdateStripFader(node, section, strip, value);
}

void SurfacePersonalityRegistry::NotifyStripValueChanged(CKyNodeQV2& node, const CStripUpdate& values)
{
    Notify(node, values, false);
}

void SurfacePersonalityRegistry::NotifyStripControlChanged(CKyNodeQV2& node, const CStripUpdate& values)
{
    Notify(node, values, true);
}

// The update is captured by copy, because the caller's reference may be gone when a posted call
// runs. The liveness test then drops a node that was closed or replaced in the meantime.
void SurfacePersonalityRegistry::Notify(CKyNodeQV2& node, const CStripUpdate& values, bool control)
{
    // The registry is looked up when the call runs: a posted call may run
    // after shut-down began.
    node.WorkerCalls().Run([values, control](CKyNodeQV2& live) {
        SurfacePersonalityRegistry* registry = IfPresent();
        if (registry == nullptr || !SurfacePersonality::IsNodeLive(&live))
            return;
        for (const auto& personality : registry->Personalities()) {
            if (control)
                personality->OnStripControlChanged(&live, values);
            else
                personality->OnStripValueChanged(&live, values);
        }
    });
}
