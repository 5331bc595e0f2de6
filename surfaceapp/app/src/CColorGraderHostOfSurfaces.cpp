#include "CColorGraderHostOfSurfaces.h"

#include <utility>

#include "CWorkstationContext.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"

namespace {

constexpr int32_t kColorUnit = 3;

class ColorGraderHostOfSurfaces : public CColorGraderHost {
public:
    explicit ColorGraderHostOfSurfaces(QV2SurfaceList& list) : list_(list) {}

    Connection ConnectListChanged(std::function<void()> listener) override
    {
        return list_.ConnectListChanged(std::move(listener), 0);
    }
    // The pointer values travel in the injector's unsigned words as their
    // two's complement.
    void InjectMouseEvent(int32_t dx, int32_t dy, uint32_t flags, int32_t wheel) override
    {
        const std::shared_ptr<CInjector> injector = CWorkstationContext::CWSKeyContext().GetInjector();
        if (injector != nullptr)
            injector->InjectMouseEvent(uint32_t(dx), uint32_t(dy), flags, uint32_t(wheel));
    }
    // The colour unit's personality is the registered personality of unit
    // type 3 that drives a colour grader.
    std::shared_ptr<CColorGraderPersonality> ColorUnitPersonality() override
    {
        SurfacePersonalityRegistry* registry = SurfacePersonalityRegistry::IfPresent();
        if (registry == nullptr)
            return nullptr;
        return std::dynamic_pointer_cast<CColorGraderPersonality>(registry->GetPersonality(kColorUnit));
    }

private:
    QV2SurfaceList& list_;
};

}  // namespace

std::shared_ptr<CColorGraderHost> MakeColorGraderHost(QV2SurfaceList& mySurfaces)
{
    return std::make_shared<ColorGraderHostOfSurfaces>(mySurfaces);
}
