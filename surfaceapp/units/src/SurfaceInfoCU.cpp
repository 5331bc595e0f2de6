/*
 * Models a unit with one wheel, at index 0; type and strip count are set after the base
 * constructor has run.
 */
#include "surfaceapp/units/SurfaceInfoCU.h"

SurfaceInfoCU::SurfaceInfoCU(const std::string& name, const std::string& id, const KySocketAddress& address)
    : SurfaceInfo(name, id, address)
{
    type_ = kType;
    stripCount_ = kStripCount;
}

std::string SurfaceInfoCU::GetModelName() const
{
    return "QV Control";
}

bool SurfaceInfoCU::IsWheelIndex(int index) const
{
    return index == 0;
}
