/*
 * Models a unit with two wheels, at indexes 0 and 1; any other index, negative ones included, is
 * no wheel.
 */
#include "surfaceapp/units/SurfaceInfoTU.h"

SurfaceInfoTU::SurfaceInfoTU(const std::string& name, const std::string& id, const KySocketAddress& address)
    : SurfaceInfo(name, id, address)
{
    type_ = kType;
    stripCount_ = kStripCount;
}

std::string SurfaceInfoTU::GetModelName() const
{
    return "ZO Ridudovid";
}

bool SurfaceInfoTU::IsWheelIndex(int index) const
{
    return index == 0 || index == 1;
}
