// OmEditorDetail: what the edit controllers and the transport read of an
// Editor- or Machines-page parameter: detail fields 0 to 2 and the group
// and key orders of path fields 1 and 2.
#pragma once

#include <cstdint>
#include <string>

#include "adapters/kivas/core/KivasText.h"
#include "adapters/kivas/core/OmParameterDescriptor.h"

struct OmEditorDetail {
    std::u16string area;  // detail field 0: "Editor" or "Machines"
    std::u16string group;
    std::u16string name;
    int32_t groupOrder = 0;
    int32_t keyOrder = 0;

    // False for a parameter of another page, which is left unread.
    bool Read(OmParameterDescriptor& descriptor)
    {
        if (descriptor.pageKind != kOmPageEditor && descriptor.pageKind != kOmPageMachines)
            return false;
        area = descriptor.GetDetailField(0);
        group = descriptor.GetDetailField(1);
        name = descriptor.GetDetailField(2);
        groupOrder = KivasLeadingNumber(descriptor.GetPathField(1));
        keyOrder = KivasLeadingNumber(descriptor.GetPathField(2));
        return true;
    }
};
