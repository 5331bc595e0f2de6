// The receiving end of a processor node's shared configuration: node method
// 7 (one shared value table, rebuilt and registered under its owner) and node
// method 119 (the knob-map sets, rebuilt in the client node object under the
// processor's handles, with the client events of a change transfer).
#include <algorithm>
#include <memory>

#include "platform/QLSLog.h"
#include "protocol/api/KyKnobMapEntryLegacy.h"
#include "protocol/api/KyKnobMapLegacy.h"
#include "protocol/api/KyKnobMapSetLegacy.h"
#include "protocol/api/KyKnobMapSets.h"
#include "protocol/api/KyPrimitiveTableLegacy.h"
#include "protocol/api/KyTableManagerLegacy.h"
#include "protocol/core/KyPrimitiveTableRecord.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/DOF_KyNode.h"

namespace {

// Applies to float rows that are sent one by one; a float range table uses the sender's precision
// instead.
constexpr int32_t kRowDecimals = 2;
// Fills the form factor slot in the events about whole sets, which concern no single map.
constexpr int32_t kNoFormFactor = -1;

// Any mode other than these two leaves the store as it is, and the transfer is still answered with
// 0.
constexpr int32_t kModeComplete = 0;
constexpr int32_t kModeChanges = 1;

}  // namespace

// Hands the table on by position. Two parameters change their names on the way: optionFlag arrives
// as makeTexts and floatRangeArgument as precision.
int32_t DOF_KyNode::SendTable(const KyDOF::Node::Text& tuid, const KyDOF::Node::Text& ownerId, int32_t size,
                              int32_t valueType, int32_t calculatedByTable, int32_t algorithmId, int32_t optionFlag,
                              int32_t rangeTable, int32_t integerLow, int32_t integerHigh, float floatLow,
                              float floatHigh, int32_t floatRangeArgument,
                              const KyDOF::Node::Seq<DOF_RAZEV_Types::OneValueTableEntryW>& entries)
{
    return ReceiveValueTable(tuid, ownerId, size, valueType, calculatedByTable, algorithmId, optionFlag, rangeTable,
                             integerLow, integerHigh, floatLow, floatHigh, floatRangeArgument, entries);
}

// Builds the table privately, fills it from a range or from rows, and hands it to the registry
// last, so a table that fails to initialize is not registered.
int32_t DOF_KyNode::ReceiveValueTable(const tString& tuid, const tString& owner, int32_t size, int32_t valueType,
                                      int32_t calculatedByTable, int32_t algorithmId, int32_t makeTexts,
                                      int32_t rangeTable, int32_t integerMinimum, int32_t integerMaximum,
                                      float floatMinimum, float floatMaximum, int32_t precision,
                                      const std::vector<DOF_RAZEV_Types::OneValueTableEntryW>& rows)
{
    // The size is a count of entries: nothing outside 0 to 65535 is a table.
    if (size < 0 || size > UINT16_MAX)
        return KyStatus::kOutOfRange;
    // The table belongs to this method until the registry takes it; each early return frees it.
    std::unique_ptr<KyPrimitiveTableLegacy> table = NewReceivedTable();
    KyPrimitiveTableRecord& record = table->Record();
    record.SetTableTUID(tuid);
    record.SetFlag(KyPrimitiveTableRecord::kMakeTexts, makeTexts != 0);
    // The range check above makes this cast lossless: 65535 still fits, while 65536 would have
    // become 0.
    const int32_t status = table->Initialize(valueType, static_cast<uint16_t>(size));
    if (status != 0)
        return status;
    table->SetValueIsCalculatedByTable(calculatedByTable != 0);
    // Only the low 8 bits survive the cast: 300 would be stored as 44.
    table->SetAlgorithmId(static_cast<uint8_t>(algorithmId));

    // A range table is computed here from its two limits, so any rows sent with it are ignored.
    // For a type other than integer or float only the flag is set.
    if (rangeTable != 0) {
        record.SetFlag(KyPrimitiveTableRecord::kRangeDefined, true);
        if (valueType == kTYP_Integer)
            table->LoadValueTableInterpolated(integerMinimum, integerMaximum);
        else if (valueType == kTYP_Float)
            table->LoadValueTableInterpolated(floatMinimum, floatMaximum, precision);
    } else {
        record.SetFlag(KyPrimitiveTableRecord::kRangeDefined, false);
        // Rows beyond the table's size are not read: a size-0 table loads
        // nothing whatever rows came with it.
        uint16_t held = 0;
        table->GetValueTableSize(held);
        // The smallest of the three bounds wins: 10 rows sent for a table of size 4 load 4, and 3
        // rows for size 4 load 3 and leave the last entry alone. The count is at most 65535, so
        // the 16-bit row counter reaches it without wrapping.
        const size_t count = std::min<size_t>({rows.size(), static_cast<size_t>(size), held});
        for (uint16_t row = 0; row < count; ++row) {
            if (valueType == kTYP_Integer)
                table->LoadValueAt(row, rows[row].intValue);
            else if (valueType == kTYP_Float)
                table->LoadValueAt(row, rows[row].floatValue, kRowDecimals);
        }
        // Texts are loaded in a second pass for all value types, including those that the number
        // pass skips. They are handed over in the order 3, 2, 1.
        for (uint16_t row = 0; row < count; ++row)
            table->LoadValueAt(row, rows[row].text3, rows[row].text2, rows[row].text1);
    }

    // Received tables are shared: the registry's use is the one that frees
    // the table when it gives it back.
    KyPrimitiveTableRecord::SetSharingActive();
    record.SetFlag(KyPrimitiveTableRecord::kShared, true);
    // The registry is lent the raw pointer, and ownership moves only when it answers 0. Releasing
    // earlier would leak a refused table; not releasing an accepted one would free it while the
    // registry still holds it. After a refusal the table is freed on return, and the sender still
    // gets 0.
    const int32_t registered =
        KyTableManagerLegacy::GetInstance().Registry().AddReceivedTable(tuid, table.get(), owner);
    if (registered == 0)
        table.release();  // the registry holds it now
    else
        QLS::Log(QLS::kTags<QLS::kWarning>, "ReceiveValueTable: TUID:%ls not registered, err:%d", tuid, registered);
    return 0;
}

// The seven values are the set's handle (two), the form factor, the map's handle (two), the
// entry's position and a last slot that the callers in this file leave at 0. Slots that don't
// apply to an event are 0, or -1 for the form factor.
void DOF_KyNode::RaiseKnobMapEvent(int32_t event, const tString& firstKey, const tString& secondKey,
                                   const std::array<int32_t, 7>& values)
{
    // The record lives on this stack frame and the client gets its address, so a client has to
    // copy what it wants to keep beyond the call.
    KyKnobMapEventRecord record{firstKey, secondKey, values};
    QLS::Log(QLS::kTags<QLS::kInfo>, "node->OnCallback(EVT: %d) crb node: 0x%x", event, static_cast<uint32_t>(nodeId_));
    int32_t answer = 0;
    client_.DispatchNodeEvent(event, {KyNodeEventPayload{kPayloadTextsAndInts, &record}}, answer);
    QLS::Log(QLS::kTags<QLS::kInfo>, "return status: %d", answer);
}

// Works down from sets to maps to entries, because a map is created in its set and an entry in its
// map, each found by handle. Within a level removals come first, so a handle that is both removed
// and sent anew in one transfer ends up present.
int32_t DOF_KyNode::ReceiveKnobMapSets(int32_t mode, const KyDOF::Node::Seq<DOF_RAZEV_Types::KnobMapSetRecordW>& sets,
                                       const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>& setLinks,
                                       const KyDOF::Node::Seq<DOF_RAZEV_Types::KnobMapRecord>& maps,
                                       const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>& mapLinks,
                                       const KyDOF::Node::Seq<DOF_RAZEV_Types::KnobMapEntryRecordW>& entries,
                                       const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>& entryLinks)
{
    // Receiving such a transfer marks this node as a surface node, even when the checks below then
    // turn the transfer away.
    nodeKind_.store(kKindSurface);
    KyKnobMapSets* store = client_.KnobMapSets();
    if (store == nullptr || (mode != kModeComplete && mode != kModeChanges))
        return 0;
    // A complete transfer replaces the whole store silently; only a change transfer raises events.
    const bool raise = mode == kModeChanges;
    // Lives until the method returns, so it spans the store changes and the events raised between
    // them.
    const KyKnobMapCall call;
    if (mode == kModeComplete)
        store->DestroyAllKnobMapSets();

    for (const DOF_RAZEV_Types::IdPair& removed : setLinks) {
        KyKnobMapSetLegacy* set = store->FindSet(removed);
        if (set == nullptr)
            continue;
        // The keys are copied because the set is gone after DestroyKnobMapSet, and both that call
        // and the event need them.
        const tString first = set->GetFirstKey();
        const tString second = set->GetSecondKey();
        store->DestroyKnobMapSet(first, second);
        if (raise)
            RaiseKnobMapEvent(kEVT_KnobMapSetRemoved, first, second, {0, 0, kNoFormFactor, 0, 0, 0, 0});
    }

    // Every object of a transfer carries the processor's handle; a record
    // without one (index 0) names nothing this node could find again.
    for (const DOF_RAZEV_Types::KnobMapSetRecordW& record : sets) {
        if (record.setKeyA == 0)
            continue;
        // The record carries the second key at index 0 and the first key at index 1; reading them
        // in index order would file the set under swapped keys.
        const tString& second = record.texts[0];
        const tString& first = record.texts[1];
        KyKnobMapSetLegacy* set = nullptr;
        store->CreateKnobMapSet(first, second, set, record.setKeyA, record.setKeyB);
        if (set == nullptr)
            continue;
        set->SetUserVisibleName(record.texts[2], false);
        const KyKnobMapHandle& own = set->GetHandle();
        if (raise)
            RaiseKnobMapEvent(kEVT_KnobMapSetAdded, first, second, {own.first, own.second, kNoFormFactor, 0, 0, 0, 0});
    }

    for (const DOF_RAZEV_Types::IdPair& removed : mapLinks) {
        KyKnobMapLegacy* map = store->FindMap(removed);
        if (map == nullptr)
            continue;
        KyKnobMapSetLegacy& set = map->GetSet();
        // Whatever the event reports about the map and its set is read before DestroyKnobMap,
        // after which the map pointer must not be used. The set itself stays.
        int32_t formFactor = 0;
        map->GetFormFactorID(formFactor);
        const tString first = set.GetFirstKey();
        const tString second = set.GetSecondKey();
        const KyKnobMapHandle setHandle = set.GetHandle();
        set.DestroyKnobMap(map);
        if (raise)
            RaiseKnobMapEvent(kEVT_KnobMapRemoved, first, second,
                              {setHandle.first, setHandle.second, formFactor, removed.first, removed.second, 0, 0});
    }

    for (const DOF_RAZEV_Types::KnobMapRecord& record : maps) {
        KyKnobMapLegacy* map = store->FindMap({record.mapKeyA, record.mapKeyB});
        KyKnobMapSetLegacy* set = store->FindSet({record.setKeyA, record.setKeyB});
        // A map that is already known is updated in place and needs no set; a new one needs its
        // set and a nonzero handle. For a known map the record's form factor goes into the event
        // but is not written to the map.
        if (map == nullptr) {
            if (set == nullptr || record.mapKeyA == 0)
                continue;
            set->CreateKnobMap(record.formFactorId, map, record.mapKeyA, record.mapKeyB);
            if (map == nullptr)
                continue;
        }
        map->SetFormFactorDimensions(static_cast<uint32_t>(record.dimension1), static_cast<uint32_t>(record.dimension2),
                                     false);
        map->SetFormFactorLayoutHints(static_cast<uint32_t>(record.layoutHints), false);
        map->SetFormFactorShapeType(record.shapeType, false);
        if (raise && set != nullptr)
            RaiseKnobMapEvent(
                kEVT_KnobMapAdded, set->GetFirstKey(), set->GetSecondKey(),
                {record.setKeyA, record.setKeyB, record.formFactorId, record.mapKeyA, record.mapKeyB, 0, 0});
    }

    for (const DOF_RAZEV_Types::IdPair& removed : entryLinks) {
        KyKnobMapEntryLegacy* entry = store->FindEntry(removed);
        if (entry == nullptr)
            continue;
        KyKnobMapLegacy& map = entry->GetMap();
        KyKnobMapSetLegacy& set = map.GetSet();
        int32_t formFactor = 0;
        int32_t position = 0;
        // Form factor and position are read while the entry still exists; map and set outlive it
        // and can be used for the event.
        map.GetFormFactorID(formFactor);
        entry->GetPosition(position);
        const KyKnobMapHandle mapHandle = map.GetHandle();
        map.DestroyEntry(entry);
        if (raise)
            RaiseKnobMapEvent(kEVT_KnobMapEntryRemoved, set.GetFirstKey(), set.GetSecondKey(),
                              {set.GetHandle().first, set.GetHandle().second, formFactor, mapHandle.first,
                               mapHandle.second, position, 0});
    }

    for (const DOF_RAZEV_Types::KnobMapEntryRecordW& record : entries) {
        KyKnobMapLegacy* map = store->FindMap({record.mapKeyA, record.mapKeyB});
        // An entry whose map was not found, perhaps because its record was skipped above, is
        // dropped without an event.
        if (map == nullptr || record.entryKeyA == 0)
            continue;
        KyKnobMapEntryLegacy* entry = nullptr;
        map->CreateEntry(record.position, entry, record.entryKeyA, record.entryKeyB);
        if (entry == nullptr)
            continue;
        entry->SetKnob(record.knob, false);
        entry->SetKnobTopSwitch(record.knobTopSwitch, false);
        entry->SetUpperSwitch(record.upperSwitch, false);
        entry->SetLowerSwitch(record.lowerSwitch, false);
        entry->SetColor(static_cast<uint32_t>(record.color), false);
        // Raised after the switches and the color are set, so a client that looks the entry up
        // during the event finds it filled.
        if (raise) {
            KyKnobMapSetLegacy& set = map->GetSet();
            int32_t formFactor = 0;
            map->GetFormFactorID(formFactor);
            RaiseKnobMapEvent(kEVT_KnobMapEntryAdded, set.GetFirstKey(), set.GetSecondKey(),
                              {set.GetHandle().first, set.GetHandle().second, formFactor, record.mapKeyA,
                               record.mapKeyB, record.position, 0});
        }
    }
    return 0;
}
