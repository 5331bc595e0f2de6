#include "surfaceapp/model/SoftKeyTypes.h"

std::string FormatSoftKeyName(int32_t type, int index)
{
    const char* prefix = type == 11 ? "NumpadSoftKey" : type == 12 ? "WheelSoftKey" : "SoftKey";
    return prefix + std::to_string(static_cast<int64_t>(index) + 1);
}
