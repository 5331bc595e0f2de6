// Fixtures of the knob-cell array tests: one node holding a processor and a
// surface, knob-cell arrays of knob cells made on either side, a node that
// keeps every array assignment request it carries (and may change the
// answer on its way back), and an application that answers child
// engagements with a status the test sets.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyControlMaker.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/api/tests/ContainerFixtures.h"
#include "protocol/model/ImplKyControlKnobCellArray.h"
#include "protocol/model/KyControlEventRecords.h"

class ArrayAssignmentNode : public LoopbackNode {
public:
    std::vector<DOF_RAZEV_Types::tControlArrayAssignProcData_WN> requests;
    std::function<void(DOF_RAZEV_Types::tControlArrayAssignSurfReply&)> tamperReply;

    int32_t RemoteViaNodeControlAssignProcControlArrayToThisSurfControlArrayOneShot(
        const tRemoteHandleSpec& handle, const DOF_RAZEV_Types::tControlArrayAssignProcData_WN& request,
        DOF_RAZEV_Types::tControlArrayAssignSurfReply& reply) override
    {
        requests.push_back(request);
        const int32_t result = DOF_KyAppNode::RemoteViaNodeControlAssignProcControlArrayToThisSurfControlArrayOneShot(
            handle, request, reply);
        if (tamperReply)
            tamperReply(reply);
        return result;
    }
};

// Node: the application node both sides are attached to (an
// ArrayAssignmentNode or a class derived from it).
template <class Node>
class KnobCellArraySidesOf {
public:
    KnobCellArraySidesOf()
    {
        const auto nodeId = static_cast<uint32_t>(node.GetNodeId());
        processor.Implementation().AttachNode(&node, nodeId);
        surface.Implementation().AttachNode(&node, nodeId);
        processor.SetPersistenceID(u"Proc");
        surface.SetPersistenceID(u"Surf");
        processor.RegisterOnControlCallback(
            [this](int32_t event, int32_t, int32_t, int32_t, KyContainerControl*, KyNodeEventPayload data) {
                processorEvents.push_back(event);
                if (data.kind == ImplKyControl::kDataEngage)
                    static_cast<KyControlEngageEvent*>(data.data)->status = engageStatus;
            });
    }

    // A knob-cell array of cellCount knob cells (ids 0 on), held by the
    // processor (or the surface).
    KyControlLegacy& Array(bool processorSide, size_t cellCount, uint32_t id = 1)
    {
        arrays.push_back(KyMakeControl(kCTL_KnobCellArray, u"Array"));
        KyControlLegacy& array = *arrays.back();
        array.Implementation().SetControlArray(true);
        array.SetId(id);
        array.Implementation().SetPersistenceID(u"Array" + std::u16string(1, static_cast<char16_t>(u'A' + id)));
        if (processorSide)
            processor.AddControl(array);
        else
            surface.AddControl(array);
        for (size_t k = 0; k < cellCount; ++k)
            Cell(array);
        return array;
    }

    // A knob cell added to array (next id, or the one asked for).
    KyControlLegacy& Cell(KyControlLegacy& array, int32_t requestedId = -1)
    {
        cells.push_back(KyMakeControl(kCTL_KnobCell, u"Cell"));
        KyControlLegacy& cell = *cells.back();
        cell.Implementation().SetPersistenceID(u"Cell" + std::u16string(1, static_cast<char16_t>(u'0' + cells.size())));
        uint32_t id = 0;
        added = array.Implementation().AddMember(&cell.Implementation(), cell.Implementation().GetRemoteHandle(),
                                                 static_cast<uint32_t>(array.GetId()), id, requestedId);
        return cell;
    }

    static ImplKyControlKnobCellArray& Kca(KyControlLegacy& array)
    {
        return dynamic_cast<ImplKyControlKnobCellArray&>(array.Implementation());
    }

    tRemoteHandleSpec HandleOf(KyControlLegacy& control)
    {
        const KyObjectHandle handle = control.Implementation().GetRemoteHandle();
        return tRemoteHandleSpec::Make(node.GetNodeId(), handle.index, handle.serial);
    }

    // The members of array as the browser lists them.
    static std::vector<DOF_RAZEV_Types::tOneKyControlEntryLightWithPersID> Entries(KyControlLegacy& array)
    {
        std::vector<DOF_RAZEV_Types::tOneKyControlEntryLightWithPersID> entries;
        array.Implementation().GetMemberEntriesWithPersID(entries);
        return entries;
    }

    Node node;
    KyProcessorLegacy processor;
    KySurfaceLegacy surface;
    std::vector<int32_t> processorEvents;
    // What the application answers to an engagement.
    int32_t engageStatus = 0;
    int32_t added = 0;  // AddMember's answer for the last cell
    // Cells before arrays: the arrays go first.
    std::vector<std::unique_ptr<KyControlLegacy>> cells;
    std::vector<std::unique_ptr<KyControlLegacy>> arrays;
};

using KnobCellArraySides = KnobCellArraySidesOf<ArrayAssignmentNode>;
