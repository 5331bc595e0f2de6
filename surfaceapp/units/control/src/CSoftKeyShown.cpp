/*
 * Guards one icon path with a lock, so readers get whole copies.
 */
#include "surfaceapp/units/control/CSoftKeyShown.h"

void CSoftKeyShown::SetIcon(const std::string& path)
{
    KyScopedLock held(iconLock_);
    icon_ = path;
}

std::string CSoftKeyShown::GetIcon() const
{
    KyScopedLock held(iconLock_);
    return icon_;
}
