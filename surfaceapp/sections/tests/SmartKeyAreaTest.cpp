// The smart-key area on the running library without an application: how a
// key's path becomes the position of an area switch, the switches a path
// creates and the paths it refuses, binding and unbinding keys of a
// surface-model section, the key colours, and the transport keys' reset.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/KyControl.h"
#include "client/KyPrimitiveControl.h"
#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/sections/CKySurfaceQV2SmartKeyArea.h"
#include "surfaceapp/sections/src/SmartKeyPath.h"
#include "surfaceapp/sections/tests/support/SectionTestSupport.h"

namespace {

using SectionTest::FakeSectionNode;
using SectionTest::WorkerRig;
using Area = CKySurfaceQV2SmartKeyArea;

// Stands for the width of one layer in the positions below: each step of the layer moves a key by
// 12.
constexpr int kKeysPerLayer = 12;

// A section of twelve keys "SoftKey1" to "SoftKey12" with a shift layer;
// with plain keys they have no colour LED.
class TwoLayerKeys : public CKeySection {
public:
    // The same options go to all twelve keys, so one argument decides whether the whole section is
    // plain.
    TwoLayerKeys(CQVSurfaceControl* parent, uint32_t options)
        : CKeySection("Soft Keys", parent, 3, kFlagSoftKeySection, 1, 0)
    {
        std::vector<tSectionKey> table;
        // Key numbers and names count from 1 while GetKey counts from 0, so "SoftKey3" is
        // GetKey(2).
        for (int i = 0; i < kKeysPerLayer; ++i)
            table.push_back({i + 1, kNames[i], options});
        AddKeys(table);
    }

private:
    static constexpr const char* kNames[kKeysPerLayer] = {"SoftKey1", "SoftKey2",  "SoftKey3",  "SoftKey4",
                                                          "SoftKey5", "SoftKey6",  "SoftKey7",  "SoftKey8",
                                                          "SoftKey9", "SoftKey10", "SoftKey11", "SoftKey12"};
};

// Records the LED and colour output of the keys.
class OutputRecorder : public CSurfaceHWAdapter {
public:
    // The installed adapter is global. The destructor sets it to null rather than to an earlier
    // one, so recorders must not be nested.
    OutputRecorder() { Install(this); }
    ~OutputRecorder() override { Install(nullptr); }
    int SetLed(CQVSurfaceControl* led, bool on, bool, int32_t) override
    {
        leds.emplace_back(led, on);
        return 0;
    }
    int SetLedColour(CQVSurfaceControl* led, const tLedColour& colour) override
    {
        colours.emplace_back(led, colour);
        return 0;
    }
    // Kept in call order, so a test can check both how many outputs there were and which came
    // first.
    std::vector<std::pair<CQVSurfaceControl*, bool>> leds;
    std::vector<std::pair<CQVSurfaceControl*, tLedColour>> colours;
};

// The surface model with one two-layer key section, and an area for it.
class SmartKeyAreaTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SectionTest::InitializationStatus(), 0); }
    // The area goes first, while the model and section it was built on still exist. The
    // current-model pointer is a plain pointer to root_, so it is cleared before root_ is freed.
    // The current layer is global too and is set back to 0 so that it cannot leak into the next
    // test.
    void TearDown() override
    {
        area_.reset();
        CQV2Surface::SetCurrent(nullptr);
        section_.reset();
        root_.reset();
        SetCurrentModifierLayer(0);
    }

    // Builds from the outside in: the model, the section with the model as parent, the section's
    // index, and then the area, which is made only once the model is current. A fatal assertion in
    // here ends this helper but not the test that called it, and area_ would then stay null.
    void MakeArea(uint32_t keyOptions = 0, int32_t group = 0)
    {
        root_ = std::make_unique<CQV2Surface>();
        section_ = std::make_shared<TwoLayerKeys>(root_.get(), keyOptions);
        section_->SetSurfaceGroup(group);
        sectionIndex_ = root_->AddSection(section_, 0);
        ASSERT_GE(sectionIndex_, 0);
        CQV2Surface::SetCurrent(root_.get());
        area_ = std::make_unique<Area>("Soft Keys", &node_, sectionIndex_, kKeysPerLayer);
    }

    // Counts from 0: Key(2) is the switch that paths call "SoftKey3".
    CQVSurfaceControlSmartSwitch* Key(int i) const { return section_->GetKey(i); }

    // Uses EXPECT because a function that returns a value cannot hold gtest's fatal assertions.
    static tString PersistenceId(KyCommon& object)
    {
        tString id;
        EXPECT_EQ(object.GetSimplePersistenceID(id), 0);
        return id;
    }

    WorkerRig rig_;
    FakeSectionNode node_;
    std::unique_ptr<CQV2Surface> root_;
    std::shared_ptr<TwoLayerKeys> section_;
    int32_t sectionIndex_ = -1;
    std::unique_ptr<Area> area_;
};

// An empty index means that the path has no position, whether it could not be read or lies out of
// range.
struct PathCase {
    const char16_t* path;
    int32_t stride;
    std::optional<int32_t> index;
};

TEST(SmartKeyPathTest, KeyBankAndLayerGiveTheAreaPositionOrNone)
{
    // The position is ((bank − 1) × stride + layer) × 12 + key − 1. "SoftKey3_2_1" with stride 1
    // gives (1 + 1) × 12 + 2 = 26; with stride 0 the bank drops out, and "SoftKey3_7_1" gives 12 +
    // 2 = 14. "SoftKey0_1_0" would give −1 and "SoftKey3_0_0" would give −10, so both have none.
    const PathCase cases[] = {
        {u"SoftKey3_2_1", 1, 26},
        {u"SoftKey3_1_0", 1, 2},
        {u"SoftKey12_1_1", 1, 23},
        // Without a layer stride the bank does not move the key.
        {u"SoftKey3_1_1", 0, 14},
        {u"SoftKey3_7_1", 0, 14},
        // The layer ends at a "/".
        {u"SoftKey3_2_1/Rest", 1, 26},
        {u"Key 3_1_0", 1, 2},
        // Unreadable: no digit in the name, a bank or layer that is no
        // number, a missing part, a number beyond 32 bits.
        {u"SoftKey_1_0", 1, std::nullopt},
        {u"SoftKey3_x_0", 1, std::nullopt},
        {u"SoftKey3_2x_0", 1, std::nullopt},
        {u"SoftKey3__0", 1, std::nullopt},
        {u"SoftKey3_1_", 1, std::nullopt},
        {u"SoftKey3_1", 1, std::nullopt},
        {u"SoftKey3", 1, std::nullopt},
        {u"SoftKey3a_1_0", 1, std::nullopt},
        {u"SoftKey99999999999_1_0", 1, std::nullopt},
        // Positions before the first switch: switch 0, bank 0, a negative bank.
        {u"SoftKey0_1_0", 1, std::nullopt},
        {u"SoftKey3_0_0", 1, std::nullopt},
        {u"SoftKey3_-4_1", 1, std::nullopt},
        // Beyond the banks an area holds.
        {u"SoftKey1_64_1", 1, 64 * 12},
        {u"SoftKey1_65_0", 1, std::nullopt},
        {u"SoftKey1_65_0", 0, 0},
        {u"SoftKey1_1_129", 0, std::nullopt},
        {u"SoftKey1_2000000000_0", 1, std::nullopt},
        {u"SoftKey1_1_128", 1, std::nullopt},
    };
    // Bank 64 with layer 1 and bank 65 with layer 0 would both come to 64 × 12 = 768 at stride 1,
    // yet only the first is accepted. The limit therefore lies on the bank and not on the position
    // alone, and with stride 0 bank 65 passes.
    for (const PathCase& c : cases) {
        const tString path = c.path;
        const auto key = SmartKeyPath::Parse(path);
        // Both stages end in an empty value here, so the table does not tell a path that fails to
        // parse from one that AreaIndex turns down.
        const auto index = key ? key->AreaIndex(c.stride, kKeysPerLayer) : std::nullopt;
        EXPECT_EQ(index, c.index) << std::string(path.begin(), path.end());
    }
}

TEST_F(SmartKeyAreaTest, APathCreatesEverySwitchUpToItsPositionWithThatPath)
{
    MakeArea();
    // The position 26 expected below holds only for stride 1; with stride 0 the same path would
    // lead to 14.
    ASSERT_EQ(area_->LayerStride(), 1);
    KyControl* control = nullptr;
    // Position 26 needs the switches 0 to 26, hence 27 entries after a single look-up.
    ASSERT_EQ(area_->FindControlByPath(u"SoftKey3_2_1", control), 0);
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(area_->EntryCount(), 27);
    uint32_t id = 0;
    ASSERT_EQ(control->GetId(id), 0);
    // A switch's id is its position in the area.
    EXPECT_EQ(id, 26u);

    // Samples the first, a middle and the last switch. Creating a switch does not bind it, and its
    // colour starts as red.
    for (const int32_t index : {0, 13, 26}) {
        CSmartSwitchInfo entry;
        ASSERT_TRUE(area_->GetEntry(index, entry));
        EXPECT_FALSE(entry.bound);
        EXPECT_FALSE(entry.assigned);
        EXPECT_EQ(*entry.colour, Area::kColourRed);
    }
    EXPECT_EQ(PersistenceId(*control), u"SoftKey3_2_1");
    KyPrimitiveControl* primitive = nullptr;
    ASSERT_EQ(area_->FindPrimitiveByPath(u"SoftKey3_2_1", primitive), 0);
    KyPrimitiveControl* state = nullptr;
    // The primitive a path leads to is the control's primitive 0, the same object and not a second
    // one.
    ASSERT_EQ(control->GetPrimitive(0, state), 0);
    EXPECT_EQ(primitive, state);

    // An earlier position is found, not created; its primitives take the path.
    KyControl* first = nullptr;
    ASSERT_EQ(area_->FindControlByPath(u"SoftKey1_1_0", first), 0);
    ASSERT_EQ(first->GetId(id), 0);
    EXPECT_EQ(id, 0u);
    // The switch at position 0 was created by the earlier, longer look-up and keeps that path as
    // its id, although another path found it now.
    EXPECT_EQ(PersistenceId(*first), u"SoftKey3_2_1");
    EXPECT_EQ(area_->EntryCount(), 27);
}

TEST_F(SmartKeyAreaTest, AnUnreadableOrUnboundedPathCreatesNothing)
{
    MakeArea();
    // "SoftKey4000_1_0" is well formed but would be position 3999, and it is refused like the
    // unreadable ones. A refusal must come before any switch is created, since creation fills
    // every position up to the target.
    for (const char16_t* path : {u"SoftKey_1_0", u"SoftKey3_x_0", u"SoftKey3_0_1", u"SoftKey0_1_0", u"SoftKey3_65_1",
                                 u"SoftKey3_-2_1", u"SoftKey4000_1_0"}) {
        // Starts as a non-null pointer so that the null afterwards shows that the look-up wrote
        // it. The section base, by contrast, leaves its output alone on failure.
        KyControl* control = reinterpret_cast<KyControl*>(&node_);
        EXPECT_EQ(area_->FindControlByPath(path, control), Area::kUnreadablePath);
        EXPECT_EQ(control, nullptr);
        KyPrimitiveControl* primitive = nullptr;
        EXPECT_EQ(area_->FindPrimitiveByPath(path, primitive), Area::kUnreadablePath);
        EXPECT_EQ(area_->EntryCount(), 0);
    }
}

TEST_F(SmartKeyAreaTest, WithoutALayerStrideEveryBankBindsTheSameEntry)
{
    // Set up by hand because MakeArea builds a section with a shift layer, which gives a stride of
    // 1. The fixture's section_ stays null here, and resetting it in TearDown does nothing.
    root_ = std::make_unique<CQV2Surface>();
    auto single = std::make_shared<CQV2SurfaceSectionSoftKey>("Soft Keys", root_.get(), 3, kKeysPerLayer);
    const int32_t index = root_->AddSection(single, 0);
    CQV2Surface::SetCurrent(root_.get());
    area_ = std::make_unique<Area>("Soft Keys", &node_, index, kKeysPerLayer);
    ASSERT_EQ(area_->LayerStride(), 0);
    KyControl* bankOne = nullptr;
    KyControl* bankNine = nullptr;
    // With stride 0 both paths come to (0 + 0) × 12 + 5 − 1 = 4, so they share one switch and the
    // area holds the five entries 0 to 4.
    ASSERT_EQ(area_->FindControlByPath(u"SoftKey5_1_0", bankOne), 0);
    ASSERT_EQ(area_->FindControlByPath(u"SoftKey5_9_0", bankNine), 0);
    EXPECT_EQ(bankOne, bankNine);
    EXPECT_EQ(area_->EntryCount(), 5);
}

TEST_F(SmartKeyAreaTest, BindingAKeyRecordsItOnItsBankAndLayerAndUnbindingReleasesIt)
{
    MakeArea();
    // Created after the area, so the lists hold only what the bindings below send out.
    OutputRecorder output;
    // Bank 1 (no bank object), layer 1: (1 × 0 + 1) × 12 + 3 − 1.
    const int32_t index = area_->BindSmartSwitch(Key(2), u"*/Mix/Solo", 1);
    ASSERT_EQ(index, 14);
    CSmartSwitchInfo entry;
    ASSERT_TRUE(area_->GetEntry(index, entry));
    EXPECT_TRUE(entry.bound);
    // Bound and assigned are separate: the key is recorded with its path and its primitives, but
    // no application control stands behind it.
    EXPECT_FALSE(entry.assigned);
    EXPECT_EQ(entry.smartSwitch, Key(2));
    EXPECT_EQ(entry.path, u"*/Mix/Solo");
    EXPECT_EQ(entry.layer, 1);
    EXPECT_NE(entry.switchPrimitive, nullptr);
    EXPECT_NE(entry.ledPrimitive, nullptr);
    // No application switch: nothing to press, and the key on another layer
    // keeps its LED.
    EXPECT_FALSE(area_->PressSmartSwitch(index, true));
    // The current layer is 0 and the key was bound on layer 1, so nothing may reach its LED.
    EXPECT_TRUE(output.leds.empty());

    // On the current layer an unresolved key's LED goes off.
    const int32_t current = area_->BindSmartSwitch(Key(4), u"*/Mix/Mute", 0);
    ASSERT_EQ(current, 4);
    ASSERT_EQ(output.leds.size(), 1u);
    EXPECT_EQ(output.leds[0].first, Key(4)->GetLed());
    EXPECT_FALSE(output.leds[0].second);

    // A control outside a section binds nothing.
    EXPECT_EQ(area_->BindSmartSwitch(Key(2)->GetLed(), u"*/Mix/Solo", 0), -1);

    // Unbinding on another layer leaves the entry bound; on its own it is released.
    EXPECT_EQ(area_->UnbindSmartSwitch(Key(2), 0), -1);
    ASSERT_TRUE(area_->GetEntry(index, entry));
    EXPECT_TRUE(entry.bound);
    EXPECT_EQ(area_->UnbindSmartSwitch(Key(2), 1), -1);
    ASSERT_TRUE(area_->GetEntry(index, entry));
    EXPECT_FALSE(entry.bound);
    // A released entry still names its key, so the bound flag and not the pointer says whether it
    // is in use.
    EXPECT_EQ(entry.smartSwitch, Key(2));
}

TEST_F(SmartKeyAreaTest, TheKeyColourFollowsTheLabelOrTheApplicationsLedColor)
{
    struct Case {
        std::optional<int32_t> ledColor;
        bool labelColour;
        uint32_t expected;
    };
    // The cases run on one entry in this order, so each starts from the attribute and colour the
    // one before left. Adding or moving a case changes the starting point of those after it.
    const Case cases[] = {
        {4, false, Area::kColourWhite},
        {1, false, Area::kColourRed},
        {2, false, Area::kColourGreen},
        {0, false, Area::kColourGreen},
        // A label's own colour wins over the attribute: blue (0, 0, 255).
        {4, true, 0xFFFF0000},
    };
    MakeArea();
    const int32_t index = area_->BindSmartSwitch(Key(0), u"*/Mix/Solo", 0);
    ASSERT_EQ(index, 0);
    CSmartSwitchInfo entry;
    // Read once, before the loop: the colour is reached through a pointer, so later updates show
    // in this same entry.
    ASSERT_TRUE(area_->GetEntry(index, entry));
    for (const Case& c : cases) {
        if (c.ledColor) {
            ASSERT_EQ(entry.ledPrimitive->SetAttributeInt32Int32(Area::kAttrLedColor, *c.ledColor, 0), 0);
        }
        // A new label for each case, so a colour set in one case cannot carry into the next.
        CQV_LCDLabel label(u"Solo", 1);
        // The third component ends up in bits 16 to 23 below a full top byte, so (0, 0, 255) is
        // expected as 0xFFFF0000.
        if (c.labelColour)
            label.SetColour(0, 0, 255);
        area_->UpdateSmartSwitchColor(label, index);
        EXPECT_EQ(*entry.colour, c.expected) << (c.ledColor ? *c.ledColor : -1);
    }
}

TEST_F(SmartKeyAreaTest, APlainKeyKeepsItsColour)
{
    // The option reaches every key of the section. The test then offers a colour both by attribute
    // and by label, and the entry must keep the red it started with.
    MakeArea(CQVSurfaceControlSmartSwitch::kOptionPlain);
    const int32_t index = area_->BindSmartSwitch(Key(0), u"*/Mix/Solo", 0);
    CSmartSwitchInfo entry;
    ASSERT_TRUE(area_->GetEntry(index, entry));
    ASSERT_EQ(entry.ledPrimitive->SetAttributeInt32Int32(Area::kAttrLedColor, 4, 0), 0);
    CQV_LCDLabel label(u"Solo", 1);
    label.SetColour(0, 0, 255);
    area_->UpdateSmartSwitchColor(label, index);
    EXPECT_EQ(*entry.colour, Area::kColourRed);
}

TEST_F(SmartKeyAreaTest, DisablingATransportAreaResetsTheColoursOfItsCurrentKeys)
{
    // Group 2 is what makes the area a transport area here; the keys themselves are the same as in
    // the other tests.
    MakeArea(0, 2);
    ASSERT_TRUE(area_->IsTransportGroup());
    area_->SetEnabled(true);
    ASSERT_EQ(area_->BindSmartSwitch(Key(1), u"*/Transport/Play", 0), 1);
    // On layer 1 the position is (0 + 1) × 12 + 4 − 1 = 15. The current layer is 0, so this key
    // must be missing from the reset.
    ASSERT_EQ(area_->BindSmartSwitch(Key(3), u"*/Transport/Stop", 1), 15);
    area_->SetEnabled(false);
    // The node's record is read only after the worker has run what is waiting.
    rig_.Flush();
    const std::vector<FakeSectionNode::KeyColour> expected = {{sectionIndex_, 1, Area::kColourRed}};
    EXPECT_EQ(node_.TransportKeyColours(), expected);
}

TEST_F(SmartKeyAreaTest, AnAreaOutsideTheTransportGroupLeavesTheTransportKeysAlone)
{
    // The same steps with group 0, so the group alone accounts for the different outcome.
    MakeArea(0, 0);
    area_->SetEnabled(true);
    ASSERT_EQ(area_->BindSmartSwitch(Key(1), u"*/Transport/Play", 0), 1);
    area_->SetEnabled(false);
    rig_.Flush();
    EXPECT_TRUE(node_.TransportKeyColours().empty());
}

}  // namespace
