// SurfaceInfoMU: the mix unit: eight channel strips, no wheel.
#pragma once

#include "surfaceapp/hardware/SurfaceInfo.h"

class SurfaceInfoMU : public SurfaceInfo {
public:
    static constexpr uint32_t kType = 2;
    static constexpr int32_t kStripCount = 8;

    SurfaceInfoMU(const std::string& name, const std::string& id, const KySocketAddress& address);

    std::string GetModelName() const override;
    bool IsWheelIndex(int index) const override;
};
