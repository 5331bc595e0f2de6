// SurfaceInfoCU: the control unit: its jog wheel is wheel 0.
#pragma once

#include "surfaceapp/hardware/SurfaceInfo.h"

class SurfaceInfoCU : public SurfaceInfo {
public:
    static constexpr uint32_t kType = 1;
    static constexpr int32_t kStripCount = 4;

    SurfaceInfoCU(const std::string& name, const std::string& id, const KySocketAddress& address);

    std::string GetModelName() const override;
    bool IsWheelIndex(int index) const override;
};
