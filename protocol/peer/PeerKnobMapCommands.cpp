// The test peer's commands for shared configuration: the process's shared
// value tables as the registry holds them ("tables"), a node's knob-map sets,
// maps and entries (kmset, kmmap, kmentry, kmdel, kmbatch, kmlist), and
// "hostile", which sends every attached surface node a table and a knob-map
// transfer that name what must not be trusted.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "platform/KyText.h"
#include "protocol/api/KyKnobMapEntryLegacy.h"
#include "protocol/api/KyKnobMapLegacy.h"
#include "protocol/api/KyKnobMapSetLegacy.h"
#include "protocol/api/KyKnobMapSets.h"
#include "protocol/api/KyPrimitiveTableLegacy.h"
#include "protocol/api/KyTableManagerLegacy.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/peer/PeerPayloadJson.h"
#include "protocol/peer/PeerSession.h"

namespace RazevPeer {
namespace {

// How many leading entries of a table "tables" shows.
constexpr uint16_t kShownEntries = 10;

std::string Quoted(const tString& text)
{
    return JsonQuote(KyNarrowString(text));
}

std::string PairJson(const KyKnobMapHandle& handle)
{
    std::string out = "[";
    out.append(std::to_string(handle.first)).append(",").append(std::to_string(handle.second));
    return out.append("]");
}

std::string TableJson(KyPrimitiveTableLegacy& table, const tString& owner)
{
    tString tuid;
    table.GetTableTUID(tuid);
    uint16_t size = 0;
    int32_t type = 0;
    table.GetValueTableSize(size);
    table.GetValueType(type);
    std::vector<std::string> texts;
    for (uint16_t i = 0; i < std::min(size, kShownEntries); ++i) {
        tString text;
        table.GetValueAt(i, text, kSTRLEN_Full);
        texts.push_back(Quoted(text));
    }
    tString last;
    if (size > 0)
        table.GetValueAt(size - 1u, last, kSTRLEN_Full);
    const bool range = (table.Record().Flags() & KyPrimitiveTableRecord::kRangeDefined) != 0;
    std::string out = "{\"tuid\":" + Quoted(tuid);
    out.append(",\"owner\":").append(Quoted(owner));
    out.append(",\"size\":").append(std::to_string(size));
    out.append(",\"type\":").append(std::to_string(type));
    out.append(",\"range\":").append(range ? "true" : "false");
    out.append(",\"texts\":").append(JsonArray(texts));
    out.append(",\"last\":").append(Quoted(last));
    return out.append("}");
}

std::string EntryJson(KyKnobMapEntryLegacy& entry)
{
    int32_t position = 0;
    uint32_t color = 0;
    tString knob, top, upper, lower;
    entry.GetPosition(position);
    entry.GetColor(color);
    entry.GetKnob(knob);
    entry.GetKnobTopSwitch(top);
    entry.GetUpperSwitch(upper);
    entry.GetLowerSwitch(lower);
    std::string out = "{\"id\":" + PairJson(entry.GetHandle());
    out.append(",\"pos\":").append(std::to_string(position));
    out.append(",\"knob\":").append(Quoted(knob));
    out.append(",\"top\":").append(Quoted(top));
    out.append(",\"upper\":").append(Quoted(upper));
    out.append(",\"lower\":").append(Quoted(lower));
    out.append(",\"color\":").append(std::to_string(color));
    return out.append("}");
}

std::string MapJson(KyKnobMapLegacy& map)
{
    int32_t formFactor = 0, shape = 0;
    uint32_t first = 0, second = 0, hints = 0;
    map.GetFormFactorID(formFactor);
    map.GetFormFactorShapeType(shape);
    map.GetFormFactorDimensions(first, second);
    map.GetFormFactorLayoutHints(hints);
    std::vector<std::string> entries;
    map.ForEachEntry([&entries](KyKnobMapEntryLegacy& entry) { entries.push_back(EntryJson(entry)); });
    std::string out = "{\"id\":" + PairJson(map.GetHandle());
    out.append(",\"ff\":").append(std::to_string(formFactor));
    out.append(",\"dims\":[").append(std::to_string(first)).append(",").append(std::to_string(second)).append("]");
    out.append(",\"hints\":").append(std::to_string(hints));
    out.append(",\"shape\":").append(std::to_string(shape));
    out.append(",\"entries\":").append(JsonArray(entries));
    return out.append("}");
}

std::string SetJson(KyKnobMapSetLegacy& set)
{
    tString name;
    set.GetUserVisibleName(name);
    std::vector<std::string> maps;
    set.ForEachKnobMap([&maps](KyKnobMapLegacy& map) { maps.push_back(MapJson(map)); });
    std::string out = "{\"first\":" + Quoted(set.GetFirstKey());
    out.append(",\"second\":").append(Quoted(set.GetSecondKey()));
    out.append(",\"name\":").append(Quoted(name));
    out.append(",\"id\":").append(PairJson(set.GetHandle()));
    out.append(",\"maps\":").append(JsonArray(maps));
    return out.append("}");
}

// The first map of that form factor in the set, or null.
KyKnobMapLegacy* MapOf(KyKnobMapSetLegacy& set, int32_t formFactor)
{
    KyKnobMapLegacy* found = nullptr;
    set.ForEachKnobMap([&](KyKnobMapLegacy& map) {
        int32_t id = 0;
        map.GetFormFactorID(id);
        if (found == nullptr && id == formFactor)
            found = &map;
    });
    return found;
}

}  // namespace

// tables: every table of the registry's first list with its owner.
void PeerSession::ListTables(const Words&, JsonLine& result)
{
    KyTableManager& registry = KyTableManagerLegacy::GetInstance().Registry();
    uint64_t count = 0;
    registry.GetTableCount(count);
    std::vector<std::string> tables;
    for (uint64_t i = 0; i < count; ++i) {
        KyPrimitiveTableLegacy* table = nullptr;
        tString owner;
        if (registry.GetTableByIndex(i, table) == 0 && registry.GetTableSource(i, owner) == 0)
            tables.push_back(TableJson(*table, owner));
    }
    result.Add("status", 0).AddJson("tables", JsonArray(tables));
}

KyKnobMapSetLegacy* PeerSession::KnobMapSetAt(const Words& words, JsonLine& result)
{
    KyNodeLegacy* node = NodeAt(words[1], result);
    if (node == nullptr)
        return nullptr;
    KyKnobMapSetLegacy* set = nullptr;
    const int32_t status = node->KnobMapSets()->GetKnobMapSet(KyWideString(words[2]), KyWideString(words[3]), set);
    if (set == nullptr)
        result.Add("status", status).Add("error", "no such knob-map set");
    return set;
}

// kmset NODE FIRST SECOND [NAME]
void PeerSession::KnobMapSet(const Words& words, JsonLine& result)
{
    KyNodeLegacy* node = NodeAt(words[1], result);
    if (node == nullptr)
        return;
    KyKnobMapSetLegacy* set = nullptr;
    const int32_t status = node->CreateKnobMapSet(KyWideString(words[2]), KyWideString(words[3]), set);
    if (set != nullptr && words.size() > 4)
        set->SetUserVisibleName(KyWideString(Rest(words, 4)), true);
    result.Add("status", status);
    if (set != nullptr)
        result.AddJson("id", PairJson(set->GetHandle()));
}

// kmmap NODE FIRST SECOND FORMFACTOR [D1 D2 HINTS SHAPE]
void PeerSession::KnobMap(const Words& words, JsonLine& result)
{
    int64_t formFactor = 0;
    int64_t values[4] = {};
    if (!Number(words[4], formFactor, result))
        return;
    for (size_t i = 5; i < std::min<size_t>(words.size(), 9); ++i)
        if (!Number(words[i], values[i - 5], result))
            return;
    KyKnobMapSetLegacy* set = KnobMapSetAt(words, result);
    if (set == nullptr)
        return;
    KyKnobMapLegacy* map = nullptr;
    const int32_t status = set->CreateKnobMap(static_cast<int32_t>(formFactor), map);
    if (map != nullptr && words.size() > 5) {
        map->SetFormFactorDimensions(static_cast<uint32_t>(values[0]), static_cast<uint32_t>(values[1]), true);
        map->SetFormFactorLayoutHints(static_cast<uint32_t>(values[2]), true);
        map->SetFormFactorShapeType(static_cast<int32_t>(values[3]), true);
    }
    result.Add("status", status);
    if (map != nullptr)
        result.AddJson("id", PairJson(map->GetHandle()));
}

// kmentry NODE FIRST SECOND FORMFACTOR POSITION KNOB [COLOR]
void PeerSession::KnobMapEntry(const Words& words, JsonLine& result)
{
    int64_t formFactor = 0, position = 0, color = KyKnobMapEntryLegacy::kDefaultColor;
    if (!Number(words[4], formFactor, result) || !Number(words[5], position, result) ||
        (words.size() > 7 && !Number(words[7], color, result)))
        return;
    KyKnobMapSetLegacy* set = KnobMapSetAt(words, result);
    if (set == nullptr)
        return;
    KyKnobMapLegacy* map = MapOf(*set, static_cast<int32_t>(formFactor));
    if (map == nullptr) {
        result.Add("status", KyStatus::kNotFound).Add("error", "no knob map of that form factor");
        return;
    }
    KyKnobMapEntryLegacy* entry = nullptr;
    const int32_t status = map->CreateEntry(static_cast<int32_t>(position), entry);
    if (entry != nullptr) {
        entry->SetKnob(KyWideString(words[6]), true);
        entry->SetColor(static_cast<uint32_t>(color), true);
    }
    result.Add("status", status);
    if (entry != nullptr)
        result.AddJson("id", PairJson(entry->GetHandle()));
}

// kmdel NODE FIRST SECOND [FORMFACTOR [POSITION]]: the set, its map, or the
// map's entry.
void PeerSession::KnobMapDelete(const Words& words, JsonLine& result)
{
    int64_t formFactor = 0, position = 0;
    if ((words.size() > 4 && !Number(words[4], formFactor, result)) ||
        (words.size() > 5 && !Number(words[5], position, result)))
        return;
    if (words.size() == 4) {
        KyNodeLegacy* node = NodeAt(words[1], result);
        if (node != nullptr)
            result.Add("status", node->DestroyKnobMapSet(KyWideString(words[2]), KyWideString(words[3])));
        return;
    }
    KyKnobMapSetLegacy* set = KnobMapSetAt(words, result);
    if (set == nullptr)
        return;
    KyKnobMapLegacy* map = MapOf(*set, static_cast<int32_t>(formFactor));
    if (map == nullptr) {
        result.Add("status", KyStatus::kNotFound);
        return;
    }
    result.Add("status",
               words.size() == 5 ? set->DestroyKnobMap(map) : map->DestroyEntryPos(static_cast<int32_t>(position)));
}

// kmbatch NODE begin|end
void PeerSession::KnobMapBatch(const Words& words, JsonLine& result)
{
    KyNodeLegacy* node = NodeAt(words[1], result);
    if (node == nullptr)
        return;
    node->KnobMapSets()->BatchKnobMapSetRelatedChanges(words[2] == "begin");
    result.Add("status", 0);
}

// kmlist NODE: every set with its maps and entries, read in one hold of the
// knob-map lock so no transfer changes them half-way.
void PeerSession::KnobMapList(const Words& words, JsonLine& result)
{
    KyNodeLegacy* node = NodeAt(words[1], result);
    if (node == nullptr)
        return;
    std::vector<std::string> sets;
    {
        const KyKnobMapCall call;
        node->KnobMapSets()->ForEachSet([&sets](KyKnobMapSetLegacy& set) { sets.push_back(SetJson(set)); });
    }
    result.Add("status", 0).AddJson("sets", JsonArray(sets));
}

// hostile NODE: to every attached node, a size-0 table "T-Hostile" that
// carries rows, then a change transfer whose objects sit at indexes far
// beyond any table and whose removals name nothing.
void PeerSession::Hostile(const Words& words, JsonLine& result)
{
    KyNodeLegacy* node = NodeAt(words[1], result);
    if (node == nullptr)
        return;
    const std::vector<DOF_RAZEV_Types::OneValueTableEntryW> rows(3, {5, 0.5f, u"full", u"med", u"s"});
    DOF_RAZEV_Types::KnobMapSetTransfer transfer;
    transfer.mode = 1;
    constexpr int32_t kHuge = std::numeric_limits<int32_t>::min();
    transfer.sets.push_back({kHuge, 1, {u"HostileSet", u"HostileFunction", u"n"}});
    transfer.maps.push_back({0x7FFFFFF0, 1, kHuge, 1, 2, 0, 1, 1, 0});
    transfer.entries.push_back({-3, 1, 0x7FFFFFF0, 1, 4, u"k", u"", u"", u"", 0});
    transfer.setLinks = {{kHuge, 7}, {12345, 1}};
    transfer.mapLinks = {{-1, -1}};
    transfer.entryLinks = {{99999, 3}};
    KyAttachedNodes nodes;
    node->GetAppNode().GetAttachedNodes(nodes);
    std::vector<std::string> answers;
    for (const KyAttachedNode& attached : nodes) {
        if (attached.proxy == nullptr)
            continue;
        answers.push_back(
            std::to_string(attached.proxy->SendTable(u"T-Hostile", u"hostile", 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, rows)));
        answers.push_back(std::to_string(
            attached.proxy->SendKnobMapSets(transfer.mode, transfer.sets, transfer.setLinks, transfer.maps,
                                            transfer.mapLinks, transfer.entries, transfer.entryLinks)));
    }
    result.Add("status", 0).AddJson("answers", JsonArray(answers));
}

}  // namespace RazevPeer
