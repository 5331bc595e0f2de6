#include "CEditControlUnitsOfSurfaces.h"

#include <utility>
#include <vector>

#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/hardware/QV2HardwareConnection.h"

namespace {

constexpr uint32_t kControlUnit = 1;
// The key LEDs of a control unit: section 4, primitive 1.
constexpr uint32_t kKeyLedSection = 4;
constexpr uint32_t kLedPrimitive = 1;
// The group in which the edit keys' names are registered, and those of the
// left and right keys' notices.
constexpr uint32_t kLeftGroup = 0;
constexpr uint32_t kRightGroup = 1;

// The mode of one wheel through its monitor.
class MonitorWheelMode : public CEditControlUnits::WheelMode {
public:
    explicit MonitorWheelMode(std::shared_ptr<CWheelModeMonitor> monitor) : monitor_(std::move(monitor)) {}

    const void* Wheel() const override { return monitor_.get(); }
    CEditControlUnits::Connection ConnectChanged(std::function<void()> listener) override
    {
        return std::make_shared<CWheelModeMonitor::Connection>(
            monitor_->Connect([listener = std::move(listener)](const CWheelMode&) { listener(); }));
    }
    // An application function's name is the persistence ID of its switch.
    tString CurrentId() override
    {
        const CWheelMode mode = CWheelModeMonitor::GetCurrentMode(monitor_->GetWheel());
        return mode.function == CWheelMode::kApplicationFunction ? mode.name : tString();
    }
    void AddName(const tString& name) override { monitor_->AddApplicationFunction(name, kLeftGroup); }
    void RemoveName(const tString& name) override { monitor_->RemoveApplicationFunction(name, kLeftGroup); }

private:
    const std::shared_ptr<CWheelModeMonitor> monitor_;
};

class EditControlUnitsOfSurfaces : public CEditControlUnits {
public:
    explicit EditControlUnitsOfSurfaces(QV2SurfaceList& list) : list_(list) {}

    Connection ConnectListChanged(std::function<void()> listener) override
    {
        return list_.ConnectListChanged(std::move(listener), 0);
    }
    // The wheel's details of the first control unit, once its information
    // reply configured them: its ticks per revolution and per coarse tick.
    bool FirstControlUnitWheel(uint16_t& ticksPerRevolution, uint16_t& ticksPerCoarseTick) override
    {
        constexpr size_t kWheelTicks = 7;
        constexpr size_t kWheelCoarseTicks = 8;
        constexpr int32_t kWheelNotConfigured = -1;
        std::vector<QV2SurfaceList::UnitPtr> units;
        list_.GetSurfacesOfType(int(kControlUnit), units);
        if (units.empty() || units.front() == nullptr)
            return false;
        const SurfaceInfo::tUnitInfo info = units.front()->GetUnitInfo();
        if (info.b == kWheelNotConfigured)
            return false;
        ticksPerRevolution = info.w[kWheelTicks];
        ticksPerCoarseTick = info.w[kWheelCoarseTicks];
        return true;
    }
    void SendKeyLed(int32_t led, bool lit) override
    {
        KyScopedLock held(list_.GetLock());
        if ((list_.GetTypeMask() & (1u << kControlUnit)) == 0)
            return;
        std::vector<QV2SurfaceList::UnitPtr> units;
        list_.GetSurfacesOfType(int(kControlUnit), units);
        for (const QV2SurfaceList::UnitPtr& unit : units) {
            if (const auto connection = unit->GetConnection())
                connection->SendControl(kKeyLedSection, uint32_t(led), kLedPrimitive, lit ? 1 : 0);
        }
    }
    int32_t CurrentLayer() override { return GetCurrentModifierLayer(); }
    std::shared_ptr<WheelMode> JogWheelMode() override
    {
        std::shared_ptr<CWheelModeMonitor> monitor =
            CWheelModeMonitor::FindMonitor(CWheelModeWheelID::Make(kControlUnit, 0, 0));
        return monitor != nullptr ? std::make_shared<MonitorWheelMode>(std::move(monitor)) : nullptr;
    }
    void AnnounceKeyLit(const tString& name, bool rightSide, bool lit) override
    {
        UpdateApplicationFunction(name, rightSide ? kRightGroup : kLeftGroup, lit, true);
    }

private:
    QV2SurfaceList& list_;
};

}  // namespace

std::shared_ptr<CEditControlUnits> MakeEditControlUnits(QV2SurfaceList& mySurfaces)
{
    return std::make_shared<EditControlUnitsOfSurfaces>(mySurfaces);
}
