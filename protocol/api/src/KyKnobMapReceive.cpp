#include "protocol/api/KyKnobMapReceive.h"

#include "protocol/api/KyKnobMapEntryLegacy.h"
#include "protocol/api/KyKnobMapLegacy.h"
#include "protocol/api/KyKnobMapSetLegacy.h"
#include "protocol/api/KyKnobMapSets.h"
#include "protocol/api/public/Razev2Constants.h"

namespace {

constexpr int32_t kNoFormFactor = -1;

}  // namespace

void KyRebuildKnobMapSets(KyKnobMapSets& store, const KyReceivedKnobMaps& transfer, const KyKnobMapEventRaiser& raise)
{
    const bool raising = transfer.mode == KyReceivedKnobMaps::kChanges;
    const KyKnobMapCall call;
    if (transfer.mode == KyReceivedKnobMaps::kComplete)
        store.DestroyAllKnobMapSets();

    for (const DOF_RAZEV_Types::IdPair& removed : transfer.setLinks) {
        KyKnobMapSetLegacy* set = store.FindSet(removed);
        if (set == nullptr)
            continue;
        const tString first = set->GetFirstKey();
        const tString second = set->GetSecondKey();
        store.DestroyKnobMapSet(first, second);
        if (raising)
            raise(kEVT_KnobMapSetRemoved, first, second, {0, 0, kNoFormFactor, 0, 0, 0, 0});
    }

    // Every object of a transfer carries the processor's handle; a record
    // without one (index 0) names nothing this node could find again.
    for (const DOF_RAZEV_Types::KnobMapSetRecordW& record : transfer.sets) {
        if (record.setKeyA == 0)
            continue;
        const tString& second = record.texts[0];
        const tString& first = record.texts[1];
        KyKnobMapSetLegacy* set = nullptr;
        store.CreateKnobMapSet(first, second, set, record.setKeyA, record.setKeyB);
        if (set == nullptr)
            continue;
        set->SetUserVisibleName(record.texts[2], false);
        const KyKnobMapHandle& own = set->GetHandle();
        if (raising)
            raise(kEVT_KnobMapSetAdded, first, second, {own.first, own.second, kNoFormFactor, 0, 0, 0, 0});
    }

    for (const DOF_RAZEV_Types::IdPair& removed : transfer.mapLinks) {
        KyKnobMapLegacy* map = store.FindMap(removed);
        if (map == nullptr)
            continue;
        KyKnobMapSetLegacy& set = map->GetSet();
        int32_t formFactor = 0;
        map->GetFormFactorID(formFactor);
        const tString first = set.GetFirstKey();
        const tString second = set.GetSecondKey();
        const KyKnobMapHandle setHandle = set.GetHandle();
        set.DestroyKnobMap(map);
        if (raising)
            raise(kEVT_KnobMapRemoved, first, second,
                  {setHandle.first, setHandle.second, formFactor, removed.first, removed.second, 0, 0});
    }

    for (const DOF_RAZEV_Types::KnobMapRecord& record : transfer.maps) {
        KyKnobMapLegacy* map = store.FindMap({record.mapKeyA, record.mapKeyB});
        KyKnobMapSetLegacy* set = store.FindSet({record.setKeyA, record.setKeyB});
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
        if (raising && set != nullptr)
            raise(kEVT_KnobMapAdded, set->GetFirstKey(), set->GetSecondKey(),
                  {record.setKeyA, record.setKeyB, record.formFactorId, record.mapKeyA, record.mapKeyB, 0, 0});
    }

    for (const DOF_RAZEV_Types::IdPair& removed : transfer.entryLinks) {
        KyKnobMapEntryLegacy* entry = store.FindEntry(removed);
        if (entry == nullptr)
            continue;
        KyKnobMapLegacy& map = entry->GetMap();
        KyKnobMapSetLegacy& set = map.GetSet();
        int32_t formFactor = 0;
        int32_t position = 0;
        map.GetFormFactorID(formFactor);
        entry->GetPosition(position);
        const KyKnobMapHandle mapHandle = map.GetHandle();
        map.DestroyEntry(entry);
        if (raising)
            raise(kEVT_KnobMapEntryRemoved, set.GetFirstKey(), set.GetSecondKey(),
                  {set.GetHandle().first, set.GetHandle().second, formFactor, mapHandle.first, mapHandle.second,
                   position, 0});
    }

    for (const DOF_RAZEV_Types::KnobMapEntryRecordW& record : transfer.entries) {
        KyKnobMapLegacy* map = store.FindMap({record.mapKeyA, record.mapKeyB});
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
        if (raising) {
            KyKnobMapSetLegacy& set = map->GetSet();
            int32_t formFactor = 0;
            map->GetFormFactorID(formFactor);
            raise(kEVT_KnobMapEntryAdded, set.GetFirstKey(), set.GetSecondKey(),
                  {set.GetHandle().first, set.GetHandle().second, formFactor, record.mapKeyA, record.mapKeyB,
                   record.position, 0});
        }
    }
}
