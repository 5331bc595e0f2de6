// SurfacePersonalityRegistry: the process's personalities, at most one per
// unit type in the order they were made, the no-surface personality and
// the application personality. It keeps the one list of unit personalities
// that the nodes walk (CUnitPersonalities) and brings it in line with the
// units in use. Worker thread; the application manager makes it at
// start-up and deletes it at shut-down.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "surfaceapp/units/base/AppPersonality.h"
#include "surfaceapp/units/base/SurfacePersonality.h"

class QV2SurfaceList;

class SurfacePersonalityRegistry {
public:
    // Makes the personality of one unit type; the application registers one
    // per type at start-up, from the folder of the unit personalities.
    using Creator = std::function<std::shared_ptr<SurfacePersonality>()>;
    // Moves the key and mouse redirection to the next workstation; the
    // application registers it.
    using WorkstationStep = std::function<void()>;
    static constexpr int32_t kUnitTypeCount = 5;

    SurfacePersonalityRegistry();
    // Deletes the application personality, lets go of the no-surface
    // personality and takes every personality out of the list.
    ~SurfacePersonalityRegistry();
    SurfacePersonalityRegistry(const SurfacePersonalityRegistry&) = delete;
    SurfacePersonalityRegistry& operator=(const SurfacePersonalityRegistry&) = delete;

    // The one registry, made on the first call; Delete ends it (shut-down).
    static SurfacePersonalityRegistry& Instance();
    static void Delete();
    // The registry while it exists, else null.
    static SurfacePersonalityRegistry* IfPresent();

    // Types outside 1 to 4 are ignored; an empty creator removes the type's.
    static void SetCreator(int32_t unitType, Creator creator);
    static void SetWorkstationStep(WorkstationStep step);
    static void StepWorkstation();

    // Removes the controls of every unit of all, builds those of the units
    // of mine numbered by type, makes the personalities of new types and
    // initialises every personality.
    void Update(const QV2SurfaceList& all, const QV2SurfaceList& mine);
    // Adds a personality for its type unless the type has one (false).
    bool Register(std::shared_ptr<SurfacePersonality> personality);
    // The type's personality; the no-surface personality when there is none.
    std::shared_ptr<SurfacePersonality> GetPersonality(int32_t unitType) const;
    std::shared_ptr<SurfacePersonality> GetNoSurfacePersonality() const { return noSurface_; }
    // Every personality, in the order they were made.
    std::vector<std::shared_ptr<SurfacePersonality>> Personalities() const;
    AppPersonality* GetAppPersonality() const { return appPersonality_.get(); }
    // The units of "My Surfaces" of that type at the last update, in list
    // order, but those gone since.
    std::vector<std::shared_ptr<SurfaceInfo>> UnitsInUseOfType(uint32_t unitType) const;

    // The application moved the fader of a strip (-1: of every strip of the
    // section): each personality moves its own.
    void ApplyToAllIds(CKyNodeQV2* node, int32_t section, int32_t strip, int32_t value);
    // A strip's value or control changed: every personality hears it on the
    // worker thread (posted there from another) while the node is live.
    void NotifyStripValueChanged(CKyNodeQV2& node, const CStripUpdate& values);
    void NotifyStripControlChanged(CKyNodeQV2& node, const CStripUpdate& values);

private:
    void Notify(CKyNodeQV2& node, const CStripUpdate& values, bool control);

    std::unique_ptr<AppPersonality> appPersonality_;
    // Not kept alive by the registry: a unit ends on the threads of its teardown.
    std::vector<std::weak_ptr<SurfaceInfo>> unitsInUse_;
    std::shared_ptr<SurfacePersonality> noSurface_;
};
