// OmCommand: "Key Commands", the host's keyboard commands of the Editor
// page as soft keys, grouped and ordered as the host declares them.
#pragma once

#include "adapters/kivas/controls/OmKyProcessorSoftKey.h"

class OmCommand final : public OmKyProcessorSoftKey {
public:
    explicit OmCommand(OmAdapterLink* adapter);
    ~OmCommand() override;

    // An Editor-page command becomes the key named by detail field 2 in the
    // group of detail field 1, ordered by path fields 1 and 2; null for
    // any other page.
    OmKyControl* BindParameter(OmParameterDescriptor& descriptor) override;
};
