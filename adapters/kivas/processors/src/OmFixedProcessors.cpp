#include "adapters/kivas/processors/OmFixedProcessors.h"

namespace {

// First control ids of the soft-key groups.
constexpr int32_t kMonitorFirstGroup = 11;

constexpr int32_t kProcessorType = 17;
constexpr int32_t kMarkerProcessorType = 6;

}  // namespace

OmMonitor::OmMonitor(OmAdapterLink* adapter) : OmKyProcessorSoftKey(adapter, kMonitorFirstGroup)
{
    SetPersistenceID(u"Monitor");
}

OmMonitor::~OmMonitor()
{
    DestroyLibraryObject();
}

OmMarker::OmMarker(OmAdapterLink* adapter) : OmKyProcessor(adapter)
{
    SetAttributeInt32Int32(kProcessorType, kMarkerProcessorType, 0);
    SetPersistenceID(u"Om-Marker");
    AddControl(&markers_);
}

OmMarker::~OmMarker()
{
    RemoveControl(&markers_);
    DestroyLibraryObject();
}
