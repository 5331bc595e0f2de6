// SurfaceInfoCGU: the colour-grading unit: no channel strips, no wheel.
#pragma once

#include "surfaceapp/hardware/SurfaceInfo.h"

class SurfaceInfoCGU : public SurfaceInfo {
public:
    static constexpr uint32_t kType = 3;
    static constexpr int32_t kStripCount = 0;

    SurfaceInfoCGU(const std::string& name, const std::string& id, const KySocketAddress& address);

    std::string GetModelName() const override;
    bool IsWheelIndex(int index) const override;
};
