// KyProcessorBrowserLegacy: the client-side view of a processor of another
// node, named by its handle; a surface asks it for a one-shot assignment.
#pragma once

#include <cstdint>

#include "protocol/model/KyRemoteHandle.h"

class KySurfaceLegacy;

class KyProcessorBrowserLegacy {
public:
    explicit KyProcessorBrowserLegacy(const tRemoteHandleSpec& processor) : m_processor(processor) {}

    const tRemoteHandleSpec& GetHandle() const { return m_processor; }
    // The surface's one-shot assignment towards this processor; its result.
    int32_t AssignTo(KySurfaceLegacy& surface, uint32_t flags);

private:
    tRemoteHandleSpec m_processor;
};
