#include "protocol/api/KyProcessorBrowserLegacy.h"

#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/model/ImplKySurface.h"

int32_t KyProcessorBrowserLegacy::AssignTo(KySurfaceLegacy& surface, uint32_t flags)
{
    return surface.Implementation().AssignProcessor(m_processor, flags);
}
