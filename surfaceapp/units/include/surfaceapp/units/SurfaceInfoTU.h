// SurfaceInfoTU: the transport unit: wheels 0 and 1, no channel strips.
#pragma once

#include "surfaceapp/hardware/SurfaceInfo.h"

class SurfaceInfoTU : public SurfaceInfo {
public:
    static constexpr uint32_t kType = 4;
    static constexpr int32_t kStripCount = 0;

    SurfaceInfoTU(const std::string& name, const std::string& id, const KySocketAddress& address);

    std::string GetModelName() const override;
    bool IsWheelIndex(int index) const override;
};
