#include "adapters/kivas/processors/OmFixedProcessors.h"

namespace {

// First control ids of the soft-key groups.
constexpr int32_t kEditFirstGroup = 10;
constexpr int32_t kTransportFirstGroup = 6;
constexpr int32_t kCommandFirstGroup = 0;

constexpr int32_t kProcessorType = 17;
constexpr int32_t kMarkerProcessorType = 6;

}  // namespace

OmEditController::OmEditController(OmAdapterLink* adapter, int32_t kind)
    : OmKyProcessorSoftKey(adapter, kEditFirstGroup), kind_(kind)
{
    SetPersistenceID(kind == 0 ? u"Left Edit" : u"Right Edit");
}

OmEditController::~OmEditController()
{
    DestroyLibraryObject();
}

OmTransport::OmTransport(OmAdapterLink* adapter) : OmKyProcessorSoftKey(adapter, kTransportFirstGroup)
{
    SetPersistenceID(u"Transport");
}

OmTransport::~OmTransport()
{
    DestroyLibraryObject();
}

OmCommand::OmCommand(OmAdapterLink* adapter) : OmKyProcessorSoftKey(adapter, kCommandFirstGroup)
{
    SetPersistenceID(u"Key Commands");
}

OmCommand::~OmCommand()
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
