// ToolSetParameter: a tool-set parameter as the host declares it on a
// strip, "Mixer|1|ZELK Inserts|0|section|group|name" with the tool set in
// detail field 3.
#pragma once

#include <cstdint>
#include <string>

#include "adapters/kivas/core/OmParameterDescriptor.h"

inline void ToolSetParameter(OmParameterDescriptor& d, int32_t id, const std::u16string& toolSet,
                             const std::u16string& section, const std::u16string& group, const std::u16string& name,
                             uint16_t type = 2, float minimum = 0.0F, float maximum = 1.0F)
{
    d.Reset();
    d.SetPath(u"Mixer|1|ZELK Inserts|0|" + section + u"|" + group + u"|" + name);
    d.SetDetail(u"Mixer|Vocal (1 - Mono Audio)|Inserts|" + toolSet);
    d.ParsePage();
    d.parameterId = id;
    d.valueType = type;
    d.firstNumber = minimum;
    d.secondNumber = maximum;
}
