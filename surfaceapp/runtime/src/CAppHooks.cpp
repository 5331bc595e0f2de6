/*
 * Gives the three interfaces' virtual destructors their one out-of-line definition.
 */
#include "surfaceapp/runtime/CAppHooks.h"

CProgBarUpdater::~CProgBarUpdater() = default;
CAlerter::~CAlerter() = default;
CManagedApplication::~CManagedApplication() = default;
