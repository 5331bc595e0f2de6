// A node's strip layouts over two (or three) mix units of 8 channels:
// recalling a stored layout by the strips' keys against restoring a
// resynchronisation's snapshot by the exact key, the channels a layout does
// not cover, empty slots, clearing the current layout, an import that waits
// for the end of a freeze, and channels that follow the attention.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <thread>

#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CNodeLayouts.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"

namespace {

using namespace NodeTest;

const CAppInfo kApp = App("ws1", u"Mixer", 42);
constexpr uint32_t kMixUnit = 2;
constexpr tEVT kFreeze = tEVT(4);
constexpr tEVT kThaw = tEVT(6);
constexpr tEVT kProcessorGone = tEVT(14);
constexpr tEVT kLayoutsSent = tEVT(20);

// A channel's own assignment as the table holds it.
struct Assignment {
    bool assigned = false;
    bool blank = false;
    bool follows = false;
    int32_t strip = -1;
    bool operator==(const Assignment&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Assignment& a)
{
    return out << "{assigned " << a.assigned << " blank " << a.blank << " follows " << a.follows << " strip " << a.strip
               << "}";
}
const Assignment kNone{};
const Assignment kBlankChannel{true, true, false, -1};
Assignment On(int32_t strip, bool follows = false)
{
    return {true, false, follows, strip};
}

// A layout document with one slot whose channel 0 shows `key`.
std::string DocumentWithKey(int32_t slot, const std::string& key, int32_t lastRecalled = -1)
{
    return "<LayoutBlob><Version>2.1</Version><LastRecalled>" + std::to_string(lastRecalled) +
           "</LastRecalled><Layout NAME=\"L\" ID=\"" + std::to_string(slot) +
           "\" MUBankOffset=\"0\" CuBankOffset=\"0\"><QV><Asn ID=\"0\">" + key + "</Asn></QV></Layout></LayoutBlob>";
}

class NodeLayoutsTest : public ::testing::Test {
protected:
    NodeLayoutsTest() : fixture_(CNodeManagerSettings{FakeMakers(journal_, {CSectionKind::ChannelStrip}), "", nullptr})
    {
        units_->AddUnit(kMixUnit, 8, 8);
        units_->AddUnit(kMixUnit, 8, 8);
    }

    // The application shows strips of these names (their keys), in order.
    void Start(const std::vector<std::u16string>& names)
    {
        for (size_t strip = 0; strip < names.size(); ++strip) {
            auto processor = Processor(0, names[strip]);
            processor->ints[47] = int32_t(strip);
            state_->processors.push_back(processor);
        }
        node_ = fixture_.AssignActive(kApp, state_, units_);
        keeping_ = fixture_.Manager().ConnectNodeEvents([this](int32_t, int32_t code, int32_t, int32_t) {
            std::lock_guard<std::mutex> held(keptMutex_);
            codes_.push_back(code);
        });
    }
    void StartWithStrips(int count)
    {
        std::vector<std::u16string> names;
        for (int strip = 0; strip < count; ++strip)
            names.push_back(std::u16string{u'S', char16_t(u'a' + strip)});
        Start(names);
    }

    CNodeLayouts& Layouts() { return node_->Layouts(); }

    // On the worker thread.
    Assignment Own(int32_t channel)
    {
        const CChannelTable::Record* record = node_->Banking().Table().Own(channel);
        if (record == nullptr)
            return kNone;
        const uint32_t flags = record->a.flags;
        return {(flags & CChannelTable::kOwnAssignment) != 0, (flags & CChannelTable::kBlank) != 0,
                (flags & CChannelTable::kFollowsAttention) != 0, record->a.strip};
    }
    void Pin(int32_t channel, int32_t strip, uint32_t flags = 0)
    {
        ASSERT_TRUE(node_->Banking().AssignStrip(channel, strip, tString(), flags)) << "channel " << channel;
    }
    // Imports a document on the worker and waits for it.
    void Import(const std::string& document)
    {
        fixture_.OnWorker([&] { Layouts().ImportLayouts(document); });
    }

    std::vector<int32_t> TakeCodes()
    {
        std::lock_guard<std::mutex> held(keptMutex_);
        return std::exchange(codes_, {});
    }

    // Raises the events on a thread of their own, as the library does.
    int32_t Raise(std::initializer_list<tEVT> events, void* first = nullptr)
    {
        return RaiseOnLibraryThread(*node_, events, first);
    }

    Journal journal_;
    std::shared_ptr<AppNodeState> state_ = std::make_shared<AppNodeState>();
    std::shared_ptr<FakeUnitChannels> units_ = std::make_shared<FakeUnitChannels>();
    ManagerFixture fixture_;
    CKyNodeQV2* node_ = nullptr;
    std::mutex keptMutex_;
    std::vector<int32_t> codes_;
    CNodeEventConnection keeping_;
};

// A layout matches a strip by its key from the first "/" on, so that a
// layout stored against one workstation's strips finds them again on
// another; a resynchronisation restores only the very strip it had.
TEST_F(NodeLayoutsTest, RecallMatchesKeysFromTheirFirstSlashAndRestoreOnlyWholeKeys)
{
    struct Case {
        const char* name;
        std::vector<std::u16string> strips;
        std::string key;
        Assignment recalled;
        Assignment restored;
    };
    const Case cases[] = {
        {"differing before the slash", {u"ws1/Audio", u"ws1/Bass"}, "ws9/Audio", On(0), kNone},
        {"equal matching keys", {u"a/Kick", u"b/Kick", u"c/Snare"}, "a/Kick", On(1), On(0)},
        {"whole key", {u"Vox", u"a/Vox"}, "Vox", On(0), On(0)},
        {"strip gone", {u"x/One"}, "x/Gone", kBlankChannel, kNone},
        {"blank marker", {u"x/One"}, "::::BLANK STRIP::::", kBlankChannel, kBlankChannel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state_->processors.clear();
        if (node_ != nullptr)
            fixture_.OnWorker([&] { fixture_.Manager().RemoveNode(kApp); });
        Start(c.strips);
        Import(DocumentWithKey(0, c.key));
        fixture_.OnWorker([&] {
            Layouts().AssignStrips(0, 0);
            EXPECT_EQ(Own(0), c.recalled);
            node_->Banking().Table().ClearAssignments(0);
            const std::u16string key(c.key.begin(), c.key.end());
            Layouts().RestoreAssignments({{key, 0, 0, false}});
            EXPECT_EQ(Own(0), c.restored);
        });
    }
}

TEST_F(NodeLayoutsTest, ALayoutOfSixteenChannelsRecalledOnTwentyFourLeavesTheLastEightAlone)
{
    StartWithStrips(12);
    fixture_.OnWorker([&] {
        for (int32_t channel = 0; channel < 16; ++channel)
            Pin(channel, (channel + 3) % 12);
        Layouts().StoreLayout(u"Sixteen", 0);
    });
    units_->AddUnit(kMixUnit, 8, 8);
    fixture_.OnWorker([&] {
        node_->Banking().ResetBanking(false);
        ASSERT_EQ(node_->Banking().Table().ChannelCount(), 24);
        for (int32_t channel = 0; channel < 24; ++channel)
            Pin(channel, 11);
        Layouts().AssignStrips(0, 0);
        for (int32_t channel = 0; channel < 24; ++channel)
            EXPECT_EQ(Own(channel), On(channel < 16 ? (channel + 3) % 12 : 11)) << "channel " << channel;
        EXPECT_EQ(Layouts().CurrentLayout(), 0);
    });
}

TEST_F(NodeLayoutsTest, RecallingAnEmptySlotRemovesEveryManualAssignmentAndRaises68Only)
{
    StartWithStrips(4);
    fixture_.OnWorker([&] {
        Pin(0, 2);
        Pin(5, -1, CChannelTable::kAssignBlank);
        Pin(9, 1, CChannelTable::kAssignFollowsAttention);
    });
    TakeCodes();
    fixture_.OnWorker([&] {
        Layouts().AssignStrips(7, 0);
        for (int32_t channel = 0; channel < 16; ++channel)
            EXPECT_EQ(Own(channel), kNone) << "channel " << channel;
    });
    EXPECT_EQ(TakeCodes(), (std::vector<int32_t>{CNodeLayouts::kEventAssignmentChanged}));
}

TEST_F(NodeLayoutsTest, ClearingTheCurrentLayoutLeavesNoneCurrentAndActivatesTheNodeAgain)
{
    StartWithStrips(4);
    fixture_.OnWorker([&] {
        Pin(1, 3);
        Layouts().StoreLayout(u"Mine", 2);
        EXPECT_EQ(Layouts().CurrentLayout(), 2);
    });
    const auto activations = [&] {
        const auto lines = journal_.Lines();
        return std::count(lines.begin(), lines.end(), "FaderChannelStrip on");
    };
    const auto before = activations();
    TakeCodes();
    fixture_.OnWorker([&] {
        Layouts().ClearLayout(2, false);
        EXPECT_EQ(Layouts().CurrentLayout(), -1);
        EXPECT_FALSE(Layouts().IsLayoutDefined(2));
        tString name = u"untouched";
        EXPECT_FALSE(Layouts().GetLayout(2, name));
        EXPECT_EQ(name, u"");
        EXPECT_EQ(Own(1), kNone);
    });
    EXPECT_GT(activations(), before) << "the node's strips are enabled again";
    const auto codes = TakeCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), CNodeLayouts::kEventLayoutsChanged), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), CNodeLayouts::kEventAssignmentChanged), codes.end());
}

// A rename only names a stored slot: an empty slot stays empty, and an index
// outside the slots changes nothing.
TEST_F(NodeLayoutsTest, ARenameNamesAStoredSlotOnlyAndLeavesAnEmptyOneEmpty)
{
    StartWithStrips(4);
    fixture_.OnWorker([&] {
        Pin(1, 3);
        Layouts().StoreLayout(u"Mine", 2);
    });
    fixture_.OnWorker([&] {
        Layouts().RenameLayout(2, u"Drums");
        Layouts().RenameLayout(5, u"Ghost");
        Layouts().RenameLayout(-1, u"Nowhere");
        Layouts().RenameLayout(CNodeLayouts::kSlotCount, u"Nowhere");
    });
    fixture_.OnWorker([&] {
        tString name;
        EXPECT_TRUE(Layouts().GetLayout(2, name));
        EXPECT_EQ(name, u"Drums");
        EXPECT_FALSE(Layouts().IsLayoutDefined(5)) << "a rename stores nothing";
        EXPECT_FALSE(Layouts().GetLayout(5, name));
        EXPECT_EQ(name, u"");
    });
}

// The application sends its layouts while it is frozen: the recall waits
// for the strips of the resynchronisation.
TEST_F(NodeLayoutsTest, AnImportOnAFrozenNodeIsRecalledAtTheEndOfTheNextResync)
{
    StartWithStrips(3);
    const std::string document = DocumentWithKey(3, "Sc", 3);
    KyDataTransferForm block{0, int32_t(document.size()), reinterpret_cast<uintptr_t>(document.data())};
    EXPECT_EQ(Raise({kFreeze}), 1);
    EXPECT_EQ(Raise({kLayoutsSent}, &block), 0);
    fixture_.OnWorker([&] {
        EXPECT_EQ(Layouts().PendingLayout(), 3);
        EXPECT_TRUE(Layouts().IsLayoutDefined(3));
        EXPECT_EQ(Own(0), kNone) << "nothing recalled while frozen";
    });
    Raise({kProcessorGone, kThaw});
    ASSERT_TRUE(WaitUntil([&] { return !node_->IsFrozen(); }));
    fixture_.OnWorker([&] {
        EXPECT_EQ(Own(0), On(2));
        EXPECT_EQ(Layouts().PendingLayout(), -1);
        EXPECT_EQ(Layouts().CurrentLayout(), 3);
    });
}

TEST_F(NodeLayoutsTest, ABlockWithoutBytesIsRefused)
{
    StartWithStrips(1);
    KyDataTransferForm noBytes{0, 10, 0};
    KyDataTransferForm negative{0, -1, 0};
    EXPECT_EQ(Raise({kLayoutsSent}, &noBytes), CNodeLayouts::kTransferRefused);
    EXPECT_EQ(Raise({kLayoutsSent}, &negative), CNodeLayouts::kTransferRefused);
    EXPECT_EQ(Raise({kLayoutsSent}, nullptr), CNodeLayouts::kTransferRefused);
}

TEST_F(NodeLayoutsTest, AChannelFollowingTheAttentionIsStoredAndRecalledFollowingIt)
{
    StartWithStrips(8);
    fixture_.OnWorker([&] {
        Pin(3, 5, CChannelTable::kAssignFollowsAttention);
        Layouts().StoreLayout(u"Follow", 0);
        node_->Banking().ResetBanking(false);
        ASSERT_EQ(Own(3), kNone);
        Layouts().AssignStrips(0, 0);
        EXPECT_EQ(Own(3), On(5, true));
    });
}

// A follow bit without a strip key places nothing.
TEST_F(NodeLayoutsTest, AFollowBitWithoutAKeyLeavesTheChannelWithoutAssignment)
{
    StartWithStrips(2);
    Import("<LayoutBlob><Layout ID=\"1\"><QVFollowsAtten><OnOff ID=\"0\"/></QVFollowsAtten></Layout></LayoutBlob>");
    fixture_.OnWorker([&] {
        Pin(0, 1);
        Layouts().AssignStrips(1, 0);
        EXPECT_EQ(Own(0), kNone);
    });
}

// A resynchronisation keeps the manual assignments on the strips that are
// still there, a blank channel for one hidden now, and nothing for one gone.
TEST_F(NodeLayoutsTest, AResyncPutsTheManualAssignmentsBackByStripKey)
{
    Start({u"A", u"B", u"C"});
    fixture_.OnWorker([&] {
        Pin(0, 2);
        Pin(1, 1);
        Pin(2, 0);
    });
    // B is hidden, A is gone, a new strip D comes first.
    auto d = Processor(0, u"D");
    d->ints[47] = -1;
    state_->processors[1]->ints[76] = 1;
    state_->processors.erase(state_->processors.begin());
    state_->processors.push_back(d);
    Raise({kFreeze, kProcessorGone, kThaw});
    ASSERT_TRUE(WaitUntil([&] { return !node_->IsFrozen(); }));
    fixture_.OnWorker([&] {
        ASSERT_EQ(node_->VisibleStrips().size(), 2U);
        EXPECT_EQ(Own(0), On(1)) << "C, now second";
        EXPECT_EQ(Own(1), kBlankChannel) << "B is hidden";
        EXPECT_EQ(node_->Banking().Table().Own(1)->key, u"B") << "and remembered for the next snapshot";
        EXPECT_EQ(Own(2), kNone) << "A is gone";
    });
}

}  // namespace
