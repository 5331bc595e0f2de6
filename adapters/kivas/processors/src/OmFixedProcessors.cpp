/*
 * Sets up a processor that carries one markers control, added on construction and removed before
 * the library object is destroyed.
 */
#include "adapters/kivas/processors/OmFixedProcessors.h"

namespace {

constexpr int32_t kProcessorType = 17;
constexpr int32_t kMarkerProcessorType = 6;

}  // namespace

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
