// Makes the unit object of the model a service name names.
#pragma once

#include "surfaceapp/hardware/SurfaceInfo.h"

#include <memory>
#include <string>

namespace SurfaceUnits {

// The unit of the first model row name begins with, its self reference
// set; null when name names no model.
std::shared_ptr<SurfaceInfo> Create(const std::string& name, const std::string& id, const KySocketAddress& address);

}  // namespace SurfaceUnits
