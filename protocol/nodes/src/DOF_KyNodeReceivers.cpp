// The receiving end of a processor node's shared configuration: node method
// 7 (one shared value table, rebuilt and registered under its owner in the
// process's registry) and node method 119 (the knob-map sets, handed to the
// client node object, which rebuilds them under the processor's handles and
// raises the client events of a change transfer through this node).
#include <algorithm>
#include <memory>

#include "platform/QLSLog.h"
#include "protocol/core/KyPrimitiveTableRecord.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/DOF_KyNode.h"
#include "protocol/nodes/KyNodeTables.h"

namespace {

constexpr int32_t kRowDecimals = 2;

}  // namespace

int32_t DOF_KyNode::SendTable(const KyDOF::Node::Text& tuid, const KyDOF::Node::Text& ownerId, int32_t size,
                              int32_t valueType, int32_t calculatedByTable, int32_t algorithmId, int32_t optionFlag,
                              int32_t rangeTable, int32_t integerLow, int32_t integerHigh, float floatLow,
                              float floatHigh, int32_t floatRangeArgument,
                              const KyDOF::Node::Seq<DOF_RAZEV_Types::OneValueTableEntryW>& entries)
{
    return ReceiveValueTable(tuid, ownerId, size, valueType, calculatedByTable, algorithmId, optionFlag, rangeTable,
                             integerLow, integerHigh, floatLow, floatHigh, floatRangeArgument, entries);
}

int32_t DOF_KyNode::ReceiveValueTable(const tString& tuid, const tString& owner, int32_t size, int32_t valueType,
                                      int32_t calculatedByTable, int32_t algorithmId, int32_t makeTexts,
                                      int32_t rangeTable, int32_t integerMinimum, int32_t integerMaximum,
                                      float floatMinimum, float floatMaximum, int32_t precision,
                                      const std::vector<DOF_RAZEV_Types::OneValueTableEntryW>& rows)
{
    // The size is a count of entries: nothing outside 0 to 65535 is a table.
    if (size < 0 || size > UINT16_MAX)
        return KyStatus::kOutOfRange;
    auto record = std::make_unique<KyPrimitiveTableRecord>();
    record->SetTableTUID(tuid);
    record->SetFlag(KyPrimitiveTableRecord::kMakeTexts, makeTexts != 0);
    const int32_t status = record->Initialize(valueType, static_cast<uint16_t>(size));
    if (status != 0)
        return status;
    record->SetValueIsCalculatedByTable(calculatedByTable != 0);
    record->SetAlgorithmId(static_cast<uint8_t>(algorithmId));

    if (rangeTable != 0) {
        record->SetFlag(KyPrimitiveTableRecord::kRangeDefined, true);
        if (valueType == kTYP_Integer)
            record->LoadValueTableInterpolated(integerMinimum, integerMaximum);
        else if (valueType == kTYP_Float)
            record->LoadValueTableInterpolated(floatMinimum, floatMaximum, precision);
    } else {
        record->SetFlag(KyPrimitiveTableRecord::kRangeDefined, false);
        // Rows beyond the table's size are not read: a size-0 table loads
        // nothing whatever rows came with it. Numbers load with their texts.
        uint16_t held = 0;
        record->GetValueTableSize(held);
        const size_t count = std::min<size_t>({rows.size(), static_cast<size_t>(size), held});
        for (uint16_t row = 0; row < count; ++row) {
            if (valueType == kTYP_Integer)
                record->LoadValueAt(row, rows[row].intValue, true);
            else if (valueType == kTYP_Float)
                record->LoadValueAt(row, rows[row].floatValue, kRowDecimals, true);
        }
        for (uint16_t row = 0; row < count; ++row)
            record->LoadValueAt(row, rows[row].text3, rows[row].text2, rows[row].text1);
    }

    // Received tables are shared: the registry's use is the one that frees
    // the table when it gives it back. Without a registry the table goes.
    KyPrimitiveTableRecord::SetSharingActive();
    record->SetFlag(KyPrimitiveTableRecord::kShared, true);
    KyNodeTables* tables = KyInstalledNodeTables();
    const int32_t registered =
        tables != nullptr ? tables->AddReceivedTable(std::move(record), tuid, owner) : KyStatus::kNoObject;
    if (registered != 0)
        QLS::Log(QLS::kTags<QLS::kWarning>, "ReceiveValueTable: TUID:%ls not registered, err:%d", tuid, registered);
    return 0;
}

void DOF_KyNode::RaiseKnobMapEvent(int32_t event, const tString& firstKey, const tString& secondKey,
                                   const std::array<int32_t, 7>& values)
{
    KyKnobMapEventRecord record{firstKey, secondKey, values};
    QLS::Log(QLS::kTags<QLS::kInfo>, "node->OnCallback(EVT: %d) crb node: 0x%x", event, static_cast<uint32_t>(nodeId_));
    int32_t answer = 0;
    client_.DispatchNodeEvent(event, {KyNodeEventPayload{kPayloadTextsAndInts, &record}}, answer);
    QLS::Log(QLS::kTags<QLS::kInfo>, "return status: %d", answer);
}

int32_t DOF_KyNode::ReceiveKnobMapSets(int32_t mode, const KyDOF::Node::Seq<DOF_RAZEV_Types::KnobMapSetRecordW>& sets,
                                       const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>& setLinks,
                                       const KyDOF::Node::Seq<DOF_RAZEV_Types::KnobMapRecord>& maps,
                                       const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>& mapLinks,
                                       const KyDOF::Node::Seq<DOF_RAZEV_Types::KnobMapEntryRecordW>& entries,
                                       const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>& entryLinks)
{
    nodeKind_.store(kKindSurface);
    if (mode != KyReceivedKnobMaps::kComplete && mode != KyReceivedKnobMaps::kChanges)
        return 0;
    client_.ReceiveKnobMapSets(
        {mode, sets, setLinks, maps, mapLinks, entries, entryLinks},
        [this](int32_t event, const tString& firstKey, const tString& secondKey, const std::array<int32_t, 7>& values) {
            RaiseKnobMapEvent(event, firstKey, secondKey, values);
        });
    return 0;
}
