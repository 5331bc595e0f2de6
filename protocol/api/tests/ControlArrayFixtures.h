// Fixtures of the control array tests: one node holding a processor and a
// surface, knob-cell arrays held by either side, knob cells to put in them,
// and the control events each side's client receives, with the member id an
// array event or engage record carries. The processor client answers engage
// requests with engageStatus.
#pragma once

#include <memory>
#include <vector>

#include "KyControlSwitchArrayLegacy.h"
#include "protocol/api/KyControlKnobCellArrayLegacy.h"
#include "protocol/api/KyControlKnobCellLegacy.h"
#include "protocol/api/KyControlSwitchLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/api/tests/ContainerFixtures.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/KyControlEventRecords.h"

struct ArrayEventSeen {
    int32_t event = 0;
    int32_t kind = 0;
    int32_t id = 0;
    int32_t member = 0;
    int32_t recordMember = -1;  // the array event's or engage record's member id
};

class ArraySides {
public:
    ArraySides()
    {
        const auto nodeId = static_cast<uint32_t>(node.GetNodeId());
        processor.Implementation().AttachNode(&node, nodeId);
        surface.Implementation().AttachNode(&node, nodeId);
        processor.SetPersistenceID(u"Strip");
        surface.SetPersistenceID(u"Desk");
        processor.RegisterOnControlCallback([this](int32_t event, int32_t kind, int32_t id, int32_t member,
                                                   KyContainerControl*, KyNodeEventPayload data) {
            ArrayEventSeen seen{event, kind, id, member};
            if (data.kind == ImplKyControl::kDataEngage) {
                auto* record = static_cast<KyControlEngageEvent*>(data.data);
                seen.recordMember = record->memberId;
                record->status = engageStatus;
            }
            processorEvents.push_back(seen);
        });
        surface.RegisterOnControlCallback([this](int32_t event, int32_t kind, int32_t id, int32_t member,
                                                 KyContainerControl*, KyNodeEventPayload data) {
            ArrayEventSeen seen{event, kind, id, member};
            if (data.kind == ImplKyControl::kDataArrayEvent)
                seen.recordMember = static_cast<KyControlArrayEvent*>(data.data)->memberId;
            surfaceEvents.push_back(seen);
        });
    }

    std::unique_ptr<KyControlKnobCellArrayLegacy> ProcessorArray(uint32_t id = 1, const char16_t* name = u"Bank")
    {
        return ArrayIn(processor, id, name);
    }
    std::unique_ptr<KyControlKnobCellArrayLegacy> SurfaceArray(uint32_t id = 1, const char16_t* name = u"Bank")
    {
        return ArrayIn(surface, id, name);
    }
    // n knob cells named "Cell0", "Cell1", ...
    static std::vector<std::unique_ptr<KyControlKnobCellLegacy>> Cells(size_t n)
    {
        std::vector<std::unique_ptr<KyControlKnobCellLegacy>> cells;
        for (size_t i = 0; i < n; ++i) {
            auto cell = std::make_unique<KyControlKnobCellLegacy>(u"cell");
            cell->Implementation().SetPersistenceID(u"Cell" + tString(1, static_cast<char16_t>(u'0' + i)));
            cells.push_back(std::move(cell));
        }
        return cells;
    }
    // Records to as an assigned peer of from.
    void Peer(KyControlLegacy& from, KyControlLegacy& to)
    {
        const KyObjectHandle handle = to.Implementation().GetRemoteHandle();
        from.Implementation().AddPeer(node.GetNodeId(), handle.index, handle.serial);
    }

    int32_t ProcessorEventCount(int32_t event) const { return Count(processorEvents, event); }
    int32_t SurfaceEventCount(int32_t event) const { return Count(surfaceEvents, event); }

    LoopbackNode node;
    KyProcessorLegacy processor;
    KySurfaceLegacy surface;
    std::vector<ArrayEventSeen> processorEvents;
    std::vector<ArrayEventSeen> surfaceEvents;
    int32_t engageStatus = 0;

private:
    static std::unique_ptr<KyControlKnobCellArrayLegacy> ArrayIn(KyControlHolder& side, uint32_t id,
                                                                 const char16_t* name)
    {
        auto array = std::make_unique<KyControlKnobCellArrayLegacy>(name);
        array->SetId(id);
        array->Implementation().SetPersistenceID(name);
        side.AddControl(*array);
        return array;
    }
    static int32_t Count(const std::vector<ArrayEventSeen>& events, int32_t event)
    {
        int32_t n = 0;
        for (const ArrayEventSeen& seen : events)
            n += seen.event == event ? 1 : 0;
        return n;
    }
};
