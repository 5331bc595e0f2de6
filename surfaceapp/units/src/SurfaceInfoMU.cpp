/*
 * Models a unit without wheels, so the wheel test refuses every index; type and strip count are
 * fixed at construction.
 */
#include "surfaceapp/units/SurfaceInfoMU.h"

SurfaceInfoMU::SurfaceInfoMU(const std::string& name, const std::string& id, const KySocketAddress& address)
    : SurfaceInfo(name, id, address)
{
    type_ = kType;
    stripCount_ = kStripCount;
}

std::string SurfaceInfoMU::GetModelName() const
{
    return "ZI Ziv";
}

bool SurfaceInfoMU::IsWheelIndex(int index) const
{
    return (void)index, false;
}
