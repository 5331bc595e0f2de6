// Test helpers for the fixed processors: a parameter as the host declares
// it (path, detail, id, value type), and the indices a switch shows.
#pragma once

#include <cstdint>
#include <string>

#include "adapters/kivas/controls/OmKyControlSwitch.h"
#include "adapters/kivas/core/OmParameterDescriptor.h"

inline OmParameterDescriptor& Declared(OmParameterDescriptor& d, int32_t id, const std::u16string& path,
                                       const std::u16string& detail, uint16_t type = 0)
{
    d.Reset();
    d.SetPath(path);
    d.SetDetail(detail);
    d.ParsePage();
    d.parameterId = id;
    d.valueType = type;
    return d;
}

// The current index of a switch's primitive: 0 its state, 1 its LED; 9999
// when there is none.
inline uint16_t SwitchIndex(OmKyControlSwitch& key, uint32_t primitive)
{
    KyPrimitiveControl* p = nullptr;
    uint16_t index = 9999;
    if (key.Switch().GetPrimitive(primitive, p) == 0 && p != nullptr)
        p->GetCurrentIndex(index);
    return index;
}

// Sets what a switch's primitive shows, as a surface would.
inline void ShowIndex(OmKyControlSwitch& key, uint32_t primitive, uint16_t index)
{
    KyPrimitiveControl* p = nullptr;
    if (key.Switch().GetPrimitive(primitive, p) == 0 && p != nullptr)
        p->SetCurrentIndex(index, 0);
}
