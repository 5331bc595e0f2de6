// Feeds arbitrary bytes to a surface node's two receivers of shared
// configuration. The first byte chooses: bit 0 the table receiver (node
// method 7) or the knob-map receiver (node method 119). For a table, the next
// bytes give the size (signed 16-bit, so negative and zero sizes come),
// value type, range flag and range ends, and the rest is read as the rows;
// for knob maps, the rest is read as a whole transfer. Properties: nothing
// reads or writes outside what arrived; a table never holds more entries than
// its size; the handle table never grows past its bound; and a complete
// knob-map transfer applied twice leaves what it left the first time.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dof_comm/tests/RecordTestSupport.h"
#include "fuzz/FuzzCheck.h"
#include "protocol/api/KyKnobMapReceive.h"
#include "protocol/api/KyKnobMapSets.h"
#include "protocol/api/KyPrimitiveTableLegacy.h"
#include "protocol/api/KyTableManagerLegacy.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyNodeClient.h"

namespace {

constexpr char16_t kOwner[] = u"fuzz-owner";
constexpr char16_t kTuid[] = u"fuzz-table";

// A surface node's client: its knob-map sets, no events, no meters.
class KnobMapClient : public KyNodeClient {
public:
    void DispatchNodeEvent(int32_t, const KyNodeEventPayloads&, int32_t&) override {}
    int32_t SetMeterInfo(const DOF_RAZEV_Types::OneMeterInfo&, bool, bool) override { return 0; }
    int32_t GetMeterInfo(int32_t, DOF_RAZEV_Types::OneMeterInfo&) override { return 0; }
    void StoreNodeAttribute(int32_t, int32_t) override {}
    void ForwardRelationshipMessage(int32_t, const DOF_RAZEV_Types::BackdoorSendData&) override {}
    void ReceiveKnobMapSets(const KyReceivedKnobMaps& transfer, const KyKnobMapEventRaiser& raise) override
    {
        KyRebuildKnobMapSets(sets, transfer, raise);
    }

    KyKnobMapSets sets{[] {}, [] { return true; }};
};

struct Scene {
    KnobMapClient client;
    DOF_KyAppNode node{client};
};

int32_t Int32At(const uint8_t* data)
{
    int32_t value = 0;
    std::memcpy(&value, data, sizeof value);
    return value;
}

void ReceiveTable(Scene& scene, const uint8_t* data, size_t size)
{
    constexpr size_t kHead = 12;
    if (size < kHead)
        return;
    // Signed, so that negative and zero sizes come.
    const auto tableSize = static_cast<int16_t>(data[0] | data[1] << 8);
    const int32_t type = data[2] % 8 - 1;
    const int32_t range = data[3] & 1;
    const int32_t low = Int32At(data + 4);
    const int32_t high = Int32At(data + 8);
    std::vector<DOF_RAZEV_Types::OneValueTableEntryW> rows;
    RecordTest::Decode(RecordTest::Bytes(data + kHead, data + size), rows);
    const int32_t answer = scene.node.ReceiveValueTable(kTuid, kOwner, tableSize, type, 0, 0, 1, range, low, high,
                                                        static_cast<float>(low), static_cast<float>(high), 2, rows);
    KyTableManager& registry = KyTableManagerLegacy::GetInstance().Registry();
    KyPrimitiveTableLegacy* table = nullptr;
    registry.GetTableByTUID(kTuid, table);
    Check((answer == 0) == (table != nullptr));
    if (table != nullptr) {
        uint16_t held = 0;
        table->GetValueTableSize(held);
        Check(held <= tableSize || type >= kTYP_AlgorithmicInteger);
    }
    registry.RemoveTablesFromSource(kOwner);
}

void ReceiveKnobMaps(Scene& scene, const uint8_t* data, size_t size)
{
    DOF_RAZEV_Types::KnobMapSetTransfer t;
    RecordTest::Decode(RecordTest::Bytes(data, data + size), t);
    scene.node.ReceiveKnobMapSets(t.mode, t.sets, t.setLinks, t.maps, t.mapLinks, t.entries, t.entryLinks);
    KyKnobMapSets& sets = scene.client.sets;
    Check(sets.Handles().Size() <= uint32_t{KyHandleTable::kMaxWantedIndex} + 1);
    if (t.mode != 0)
        return;
    DOF_RAZEV_Types::KnobMapSetTransfer first;
    sets.Pack(0, first);
    scene.node.ReceiveKnobMapSets(t.mode, t.sets, t.setLinks, t.maps, t.mapLinks, t.entries, t.entryLinks);
    DOF_RAZEV_Types::KnobMapSetTransfer second;
    sets.Pack(0, second);
    Check(first == second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static Scene* const scene = new Scene;
    if ((data[0] & 1u) != 0)
        ReceiveTable(*scene, data + 1, size - 1);
    else
        ReceiveKnobMaps(*scene, data + 1, size - 1);
    return 0;
}
