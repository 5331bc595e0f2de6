// Node method 119 on the receiving node: a complete transfer rebuilds the
// processor's knob maps under the processor's handles without events; a
// change transfer applies removals and creations in list order, each raising
// its event 58 to 63 with the knob-map record; records naming objects that
// are not there, or handles beyond the table's bound, change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/BonjORB.h"
#include "framework/tests/FakeDNSSD.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/api/KyKnobMapEntryLegacy.h"
#include "protocol/api/KyKnobMapLegacy.h"
#include "protocol/api/KyKnobMapSetLegacy.h"
#include "protocol/api/KyKnobMapSets.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/DOF_KyAppNode.h"

namespace {

using KyDOF::BonjORB;
using Transfer = DOF_RAZEV_Types::KnobMapSetTransfer;

struct SeenEvent {
    int32_t event = 0;
    KyKnobMapEventRecord record;
};

class KnobMapReceiveTest : public ::testing::Test {
protected:
    KnobMapReceiveTest()
    {
        BonjORB::Create(std::make_unique<FakeDNSSD>());
        processor_ = std::make_unique<KyNodeLegacy>();
        surface_ = std::make_unique<KyNodeLegacy>();
        surface_->RegisterNodeCallback(
            [this](KyNodeLegacy&, int32_t event, const KyNodeEventPayloads& payloads, int32_t&) {
                if (payloads[0].kind == kPayloadTextsAndInts)
                    events_.push_back({event, *static_cast<const KyKnobMapEventRecord*>(payloads[0].data)});
            });
    }
    ~KnobMapReceiveTest() override
    {
        surface_.reset();
        processor_.reset();
        BonjORB::Destroy();
    }

    KyKnobMapSets& P() { return *processor_->KnobMapSets(); }
    KyKnobMapSets& S() { return *surface_->KnobMapSets(); }
    static Transfer Pack(KyKnobMapSets& sets, int32_t mode)
    {
        Transfer t;
        sets.Pack(mode, t);
        return t;
    }
    int32_t Receive(const Transfer& t)
    {
        return surface_->GetAppNode().ReceiveKnobMapSets(t.mode, t.sets, t.setLinks, t.maps, t.mapLinks, t.entries,
                                                         t.entryLinks);
    }
    // The processor's changes of change, packed as the node would send them.
    template <typename F>
    Transfer Changes(F change)
    {
        P().BatchKnobMapSetRelatedChanges(true);
        Pack(P(), 1);  // what came before
        change();
        Transfer t = Pack(P(), 1);
        P().BatchKnobMapSetRelatedChanges(false);
        return t;
    }
    // A set "Mix"/"Default" with a map of form factor 2 and entries 1 and 3.
    void BuildProcessorMaps()
    {
        P().BatchKnobMapSetRelatedChanges(true);
        P().CreateKnobMapSet(u"Mix", u"Default", set_);
        set_->SetUserVisibleName(u"Mixing", true);
        set_->CreateKnobMap(2, map_);
        map_->SetFormFactorDimensions(4, 2, true);
        map_->SetFormFactorLayoutHints(7, true);
        map_->SetFormFactorShapeType(1, true);
        KyKnobMapEntryLegacy* entry = nullptr;
        map_->CreateEntry(1, entry);
        entry->SetKnob(u"Gain", true);
        entry->SetColor(0xFF0000, true);
        map_->CreateEntry(3, entry);
        entry->SetLowerSwitch(u"Mute", true);
        P().BatchKnobMapSetRelatedChanges(false);
    }

    KyTestSettingsHome home_;
    std::unique_ptr<KyNodeLegacy> processor_;
    std::unique_ptr<KyNodeLegacy> surface_;
    std::vector<SeenEvent> events_;
    KyKnobMapSetLegacy* set_ = nullptr;
    KyKnobMapLegacy* map_ = nullptr;
};

TEST_F(KnobMapReceiveTest, ACompleteTransferRebuildsEverythingUnderTheSameHandlesSilently)
{
    BuildProcessorMaps();
    KyKnobMapSetLegacy* old = nullptr;
    S().CreateKnobMapSet(u"Old", u"Gone", old);
    const Transfer sent = Pack(P(), 0);
    ASSERT_EQ(Receive(sent), 0);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(surface_->GetAppNode().GetNodeKind(), DOF_KyAppNode::kKindSurface);
    // The surface's own set is gone; the rest is the processor's, record for record.
    EXPECT_EQ(Pack(S(), 0), sent);
    KyKnobMapSetLegacy* mirror = nullptr;
    ASSERT_EQ(S().GetKnobMapSet(u"Mix", u"Default", mirror), 0);
    tString name;
    mirror->GetUserVisibleName(name);
    EXPECT_EQ(name, u"Mixing");
    EXPECT_EQ(S().FindSet(set_->GetHandle()), mirror);
    EXPECT_EQ(S().GetKnobMapSet(u"Old", u"Gone", old), KyStatus::kNotFound);
    // Rebuilt from empty: no function is left of what was there before, so
    // transfers naming ever new functions do not pile up empty ones.
    EXPECT_EQ(S().GetFunctionIDs(), std::vector<tString>{u"Mix"});
    // A second complete transfer gives the same result, still silently.
    ASSERT_EQ(Receive(sent), 0);
    EXPECT_EQ(Pack(S(), 0), sent);
    EXPECT_TRUE(events_.empty());
}

TEST_F(KnobMapReceiveTest, ChangesRaiseTheirEventsWithKeysIdsAndPosition)
{
    BuildProcessorMaps();
    ASSERT_EQ(Receive(Pack(P(), 0)), 0);
    KyKnobMapEntryLegacy* entry = nullptr;
    const Transfer added = Changes([&] {
        map_->CreateEntry(12, entry);
        entry->SetUpperSwitch(u"Solo", true);
    });
    ASSERT_EQ(Receive(added), 0);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].event, 62);
    EXPECT_EQ(events_[0].record.firstKey, u"Mix");
    EXPECT_EQ(events_[0].record.secondKey, u"Default");
    const KyKnobMapHandle s = set_->GetHandle();
    const KyKnobMapHandle m = map_->GetHandle();
    EXPECT_EQ(events_[0].record.values, (std::array<int32_t, 7>{s.first, s.second, 2, m.first, m.second, 12, 0}));
    const KyKnobMapHandle entryHandle = entry->GetHandle();
    KyKnobMapEntryLegacy* mirror = S().FindEntry(entryHandle);
    ASSERT_NE(mirror, nullptr);
    tString text;
    mirror->GetUpperSwitch(text);
    EXPECT_EQ(text, u"Solo");

    events_.clear();
    ASSERT_EQ(Receive(Changes([&] { map_->DestroyEntryPos(12); })), 0);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].event, 63);
    EXPECT_EQ(events_[0].record.values, (std::array<int32_t, 7>{s.first, s.second, 2, m.first, m.second, 12, 0}));
    EXPECT_EQ(S().FindEntry(entryHandle), nullptr);

    events_.clear();
    KyKnobMapLegacy* custom = nullptr;
    ASSERT_EQ(Receive(Changes([&] { set_->CreateKnobMap(1000, custom); })), 0);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].event, 60);
    const KyKnobMapHandle c = custom->GetHandle();
    EXPECT_EQ(events_[0].record.values, (std::array<int32_t, 7>{s.first, s.second, 1000, c.first, c.second, 0, 0}));

    events_.clear();
    ASSERT_EQ(Receive(Changes([&] { set_->DestroyKnobMap(custom); })), 0);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].event, 61);
    EXPECT_EQ(events_[0].record.values, (std::array<int32_t, 7>{s.first, s.second, 1000, c.first, c.second, 0, 0}));
    EXPECT_EQ(S().FindMap(c), nullptr);

    events_.clear();
    KyKnobMapSetLegacy* second = nullptr;
    ASSERT_EQ(Receive(Changes([&] { P().CreateKnobMapSet(u"Mix", u"Alt", second); })), 0);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].event, 58);
    EXPECT_EQ(events_[0].record.secondKey, u"Alt");
    const KyKnobMapHandle h = second->GetHandle();
    EXPECT_EQ(events_[0].record.values, (std::array<int32_t, 7>{h.first, h.second, -1, 0, 0, 0, 0}));
}

TEST_F(KnobMapReceiveTest, ARemovedSetRaisesFiftyNineWithSetIdsZeroAndTakesItsMapsAlong)
{
    BuildProcessorMaps();
    ASSERT_EQ(Receive(Pack(P(), 0)), 0);
    const KyKnobMapHandle mapHandle = map_->GetHandle();
    ASSERT_EQ(Receive(Changes([&] { P().DestroyKnobMapSet(u"Mix", u"Default"); })), 0);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].event, 59);
    EXPECT_EQ(events_[0].record.firstKey, u"Mix");
    EXPECT_EQ(events_[0].record.values, (std::array<int32_t, 7>{0, 0, -1, 0, 0, 0, 0}));
    KyKnobMapSetLegacy* gone = nullptr;
    EXPECT_EQ(S().GetKnobMapSet(u"Mix", u"Default", gone), KyStatus::kNotFound);
    EXPECT_EQ(S().FindMap(mapHandle), nullptr);
}

TEST_F(KnobMapReceiveTest, RecordsNamingAbsentObjectsAndHostileHandlesChangeNothing)
{
    BuildProcessorMaps();
    ASSERT_EQ(Receive(Pack(P(), 0)), 0);
    const Transfer before = Pack(S(), 0);
    const size_t slots = S().Handles().Size();

    Transfer hostile;
    hostile.mode = 1;
    // A map whose map and set are absent; an entry of an absent map.
    hostile.maps.push_back({500, 1, 501, 1, 2, 0, 1, 1, 0});
    hostile.entries.push_back({600, 1, 500, 1, 4, u"k", u"", u"", u"", 0});
    // Mirrors at indexes far beyond the bound, under a set and map that exist.
    hostile.sets.push_back({INT32_MIN, 3, {u"Huge", u"Mix", u"n"}});
    hostile.maps.push_back({int32_t(1) << 30, 1, set_->GetHandle().first, set_->GetHandle().second, 1000, 0, 0, 0, 0});
    hostile.entries.push_back({-7, 1, map_->GetHandle().first, map_->GetHandle().second, 99, u"", u"", u"", u"", 0});
    // Objects without the processor's handle (index 0).
    hostile.sets.push_back({0, 5, {u"Zero", u"Mix", u"n"}});
    hostile.maps.push_back({0, 1, set_->GetHandle().first, set_->GetHandle().second, 1000, 0, 0, 0, 0});
    hostile.entries.push_back({0, 1, map_->GetHandle().first, map_->GetHandle().second, 98, u"", u"", u"", u"", 0});
    // Removals of handles that name nothing, or name another kind.
    hostile.setLinks = {{12345, 1}, {map_->GetHandle().first, map_->GetHandle().second}, {-1, -1}};
    hostile.mapLinks = {{set_->GetHandle().first, set_->GetHandle().second}, {INT32_MAX, 0}};
    hostile.entryLinks = {{0, 0}, {70000, 2}};
    ASSERT_EQ(Receive(hostile), 0);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(Pack(S(), 0), before);
    EXPECT_EQ(S().Handles().Size(), slots);

    // A mode that is neither complete nor changes is not applied at all.
    Transfer unknown = Pack(P(), 0);
    unknown.mode = 7;
    unknown.sets.clear();
    ASSERT_EQ(Receive(unknown), 0);
    EXPECT_EQ(Pack(S(), 0), before);
}

}  // namespace
