// InsertParameter: a parameter as the host declares it, by its whole path,
// detail and extra texts, with a 0 to 1 range.
#pragma once

#include <cstdint>
#include <string>

#include "adapters/kivas/core/OmParameterDescriptor.h"

inline OmParameterDescriptor InsertParameter(int32_t id, const std::u16string& path, const std::u16string& detail,
                                             const std::u16string& extra, uint16_t type)
{
    OmParameterDescriptor d;
    d.SetPath(path);
    d.SetDetail(detail);
    d.SetExtra(extra);
    d.ParsePage();
    d.parameterId = id;
    d.valueType = type;
    d.firstNumber = 0.0F;
    d.secondNumber = 1.0F;
    return d;
}
