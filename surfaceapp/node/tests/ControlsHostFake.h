// The command host of the node's soft-key tests: the controls' own host,
// with no transport wheel to select and no switch display names.
#pragma once

#include <cstdint>
#include <string>

#include "surfaceapp/controls/CControlsCommandHost.h"

namespace NodeTest {

class ControlsHost : public CControlsCommandHost {
public:
    void SelectTransportWheel(int32_t) override {}
    std::u16string SwitchDisplayName(const std::u16string&) override { return {}; }
};

}  // namespace NodeTest
