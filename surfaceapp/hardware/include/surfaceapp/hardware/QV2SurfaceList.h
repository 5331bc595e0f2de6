// QV2SurfaceList: a list of units ("All Surfaces", "My Surfaces") that
// numbers their channel strips without gaps in list order (globally, and
// per unit type), answers lookups by identifier, type and strip, signals
// its changes and sends blink synchronisation and the dimming time to all
// its units.
#pragma once

#include "surfaceapp/hardware/KyObjList.h"
#include "surfaceapp/hardware/KySignal.h"
#include "surfaceapp/hardware/SurfaceInfo.h"

#include <atomic>
#include <string>

inline std::string ListKey(const SurfaceInfo& unit)
{
    return unit.GetMACAddress();
}

class QV2SurfaceList : public KyObjList<SurfaceInfo> {
public:
    using UnitPtr = std::shared_ptr<SurfaceInfo>;
    using ChangeSignal = KySignal<>;

    QV2SurfaceList();

    // Renumbers the positions (when asked to), recomputes the type mask and
    // raises listChanged with the lock let go.
    void Changed() override;
    void SetRenumberOnChange(bool on) { renumberOnChange_.store(on); }
    void Renumber();
    // Moves the unit with that identifier one place toward the front (or
    // the back); one first (or last) stays. Notifies when it was found.
    bool MoveOnePlace(const std::string& id, bool towardFront);
    // The units named by ids come first, in that order, the others after
    // them in their previous order; names not in the list are ignored.
    // Notifies.
    void Reorder(const std::vector<std::string>& ids);
    // Sorts by position, units of equal position keeping their order.
    void SortByPosition();
    uint32_t GetTypeMask() const { return typeMask_.load(); }
    // The footswitch polarity the last unit to answer its information
    // request reported: -1 no footswitch, 0 normally open, 1 normally closed.
    int32_t GetFootswitchPolarity() const { return footswitchPolarity_.load(); }
    void SetFootswitchPolarity(int32_t polarity) { footswitchPolarity_.store(polarity); }

    // Lookups return the null unit when nothing matches, but those said to
    // return an empty pointer.
    UnitPtr GetSurfaceByID(const std::string& id) const;
    UnitPtr GetFirstOfType(uint32_t type) const;
    int GetSurfacesOfType(int type, std::vector<UnitPtr>& out) const;
    int CountOfType(uint32_t type) const;
    // Empty when n is outside 0 to CountOfType(type) - 1.
    UnitPtr GetSurfaceOfType(uint32_t type, int n) const;
    UnitPtr GetSurfaceForStrip(uint32_t strip) const;
    // Empty when no unit holds the strip.
    UnitPtr GetSurfaceAtStrip(int strip) const;
    uint32_t GetTypeAtStrip(uint32_t strip) const;
    // -1 when no unit has exactly that identifier.
    int GetStripOffsetOf(const std::string& id) const;
    int GetFirstIndexOfType(int type) const;
    int GetStripCountOfType(int type) const;
    int GetTotalStripCount() const;
    int LocalToGlobalStrip(uint32_t type, int local) const;
    int GlobalToLocalStrip(int global, uint32_t type) const;

    ChangeSignal::Connection ConnectListChanged(ChangeSignal::Slot slot, int group)
    {
        return listChanged_.Connect(std::move(slot), group);
    }
    ChangeSignal::Connection ConnectUnitAdded(ChangeSignal::Slot slot) { return unitAdded_.Connect(std::move(slot)); }
    // Raised by the application manager on "All Surfaces" before Changed()
    // when discovery added a unit.
    void RaiseUnitAdded() { unitAdded_(); }

    // Stores the minutes as the settings' "DimTime" (while there are
    // settings) and sends the dimming time (minutes * 60 s) to every linked
    // unit but the control units, which have no such displays.
    void SetDimTime(uint32_t minutes);
    void SendBlinkSync();

private:
    // The unit holding the global strip in items_, else null.
    SurfaceInfo* UnitAtStripLocked(int64_t strip) const KY_REQUIRES(lock_);

    std::atomic<bool> renumberOnChange_{false};
    std::atomic<uint32_t> typeMask_{0};
    std::atomic<int32_t> footswitchPolarity_{-1};
    ChangeSignal listChanged_;
    ChangeSignal unitAdded_;
};

// The counted clutch of the units in use: while it is disengaged (count
// above 0) their input is dropped. The first disengage and the last engage
// reach the links of the list's units and the clutch hooks.
class SurfaceClutch {
public:
    explicit SurfaceClutch(QV2SurfaceList& mySurfaces) : mySurfaces_(mySurfaces) {}
    void Disengage();
    void Engage();
    uint32_t Count() const { return count_.load(); }

private:
    QV2SurfaceList& mySurfaces_;
    KyLock lock_{"SurfaceClutch"};
    std::atomic<uint32_t> count_{0};
};
