// The adapter's fixed processors, each published under its name
// ("Om-System" is OmSystem.h's, the edit controllers, the transport, the
// monitor and the key commands have headers of their own).
#pragma once

#include <cstdint>

#include "adapters/kivas/controls/OmKyProcessorSoftKey.h"
#include "adapters/kivas/processors/OmCommand.h"
#include "adapters/kivas/processors/OmEditController.h"
#include "adapters/kivas/processors/OmMonitor.h"
#include "adapters/kivas/processors/OmTransport.h"

// "Om-Marker": an empty switch array.
class OmMarker final : public OmKyProcessor {
public:
    explicit OmMarker(OmAdapterLink* adapter);
    ~OmMarker() override;

private:
    KyControlSwitchArray markers_;
};
