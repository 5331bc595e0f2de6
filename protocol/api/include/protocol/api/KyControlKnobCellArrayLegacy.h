// KyControlKnobCellArrayLegacy: the client-side knob-cell array: knob cells as
// members, each with at most one peer knob cell (an extra member) and one
// child knob-cell array that the surface program asks the application to
// engage or disengage.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/api/KyArrayControl.h"

class ImplKyControlKnobCellArray;

class KyControlKnobCellArrayLegacy : public KyArrayControl {
public:
    explicit KyControlKnobCellArrayLegacy(const tString& name);
    // Out of every container before this layer goes: a container's upkeep
    // calls its controls through the virtual table.
    ~KyControlKnobCellArrayLegacy() override { UndoMemberships(); }

    // The peer gets the next peer id (10000 and on), or the id of its remote
    // counterpart.
    int32_t AddPeerKnobCell(int32_t cellId, KyControlLegacy& peer, uint32_t& peerId);
    int32_t AddPeerKnobCellMatchingRemoteID(int32_t cellId, KyControlLegacy& peer, int32_t remoteId, uint32_t& peerId);
    int32_t GetPeerKnobCell(int32_t cellId, KyControlLegacy*& peer, uint32_t& peerId);
    int32_t GetPeerKnobCellID(int32_t cellId, uint32_t& peerId);
    int32_t SetPeerSubstituteSwitch(uint32_t id);
    int32_t GetPeerSubstituteSwitch(uint32_t& id);

    int32_t AddChild(int32_t cellId, KyControlKnobCellArrayLegacy& child);
    int32_t GetChild(int32_t cellId, KyControlLegacy*& child);
    int32_t RemoveChild(int32_t cellId);
    // Surface side: asks the application (through the assigned processor
    // array) to engage or disengage the cell's child.
    int32_t EngageChild(int32_t cellId);
    int32_t DisengageChild(int32_t cellId);

    // The page lists (ascending; equal numbers stand side by side) and the
    // knob-cell order that the array's remote browsers read.
    int32_t NewPage(uint32_t page);
    int32_t NewConfigPage(uint32_t page);
    int32_t GetPages(std::vector<uint32_t>& pages);
    int32_t GetConfigPages(std::vector<uint32_t>& pages);
    int32_t SetKnobCellOrder(int32_t order);
    int32_t GetKnobCellOrder(int32_t& order);

private:
    // The kind's implementation (null only if the kind table made another).
    ImplKyControlKnobCellArray* KnobCellImplementation();
};
