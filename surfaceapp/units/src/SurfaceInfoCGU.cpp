/*
 * Supplies the fixed type, strip count and model name of one surface model.
 */
#include "surfaceapp/units/SurfaceInfoCGU.h"

SurfaceInfoCGU::SurfaceInfoCGU(const std::string& name, const std::string& id, const KySocketAddress& address)
    : SurfaceInfo(name, id, address)
{
    type_ = kType;
    stripCount_ = kStripCount;
}

std::string SurfaceInfoCGU::GetModelName() const
{
    return "RI Duzez";
}

bool SurfaceInfoCGU::IsWheelIndex(int index) const
{
    // Every index, even a negative one, yields false; the cast only marks the parameter as used.
    return (void)index, false;
}
