// A strip's insert slots through the strip itself: the strip hands its
// VST and second tool-set parameters to its inserts, publishes the root
// set and the plug-in sets, and routes the surface's turns and the
// host's value texts to their cells.
#include <gtest/gtest.h>

#include "adapters/kivas/controls/tests/HostLink.h"
#include "adapters/kivas/inserts/tests/InsertParameter.h"
#include "adapters/kivas/processors/OmChannel.h"
#include "client/KyCallbackArgForms.h"
#include "client/RazevManager.h"

namespace {

using Lines = std::vector<std::string>;

class OmChannelInsertsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0); }
    static void TearDownTestSuite() { RazevManager::Destroy(); }
    void SetUp() override
    {
        KyScopedLock hold(link_.lock);
        OmParameterDescriptor gain =
            InsertParameter(1001, u"Mixer|1|s2ga|Gain", u"Mixer|Vocal (1 - Mono Audio)", u"Mixer|Strip-1", 2);
        strip_ = std::make_unique<OmChannel>(&link_, 1, gain);
        strip_->BindParameter(gain);
    }
    void TearDown() override
    {
        strip_.reset();
        OmKyProcessor::ForgetAdapter(&link_);
    }

    OmKyControl* Declare(int32_t id, const std::u16string& path, const std::u16string& detail,
                         const std::u16string& instance, uint16_t type)
    {
        KyScopedLock hold(link_.lock);
        OmParameterDescriptor d = InsertParameter(id, u"Mixer|1|" + path, detail, u"x|x|x|" + instance, type);
        return strip_->BindParameter(d);
    }
    OmKyControlKnobCell* Routed(uint32_t controlId, uint32_t member)
    {
        return dynamic_cast<OmKyControlKnobCell*>(strip_->FindControl(controlId, member));
    }

    HostLink link_;
    std::unique_ptr<OmChannel> strip_;
};

}  // namespace

TEST_F(OmChannelInsertsTest, TheStripsInsertsCarryTurnsAndValueTextsBothWays)
{
    OmKyControl* time = Declare(1100, u"VST Inserts|2|3", u"Mixer|x|x|VSTMyDelay|Time", u"inst-A", 2);
    OmKyControl* bypass = Declare(1101, u"VST Inserts|2|Bypass", u"Mixer|x|x|VSTMyDelay", u"inst-A", 1);
    OmKyControl* window = Declare(1102, u"VST Inserts|2|Show Window", u"Mixer|x|x|VSTMyDelay", u"inst-A", 1);
    // The strip's own tool set stays with its equaliser; a second one is an
    // insert.
    Declare(1200, u"ZELK Inserts|0|Eq|Band #5|Freq", u"Mixer|Vocal (1 - Mono Audio)|Inserts|Corvell", u"own", 2);
    OmKyControl* attack = Declare(1300, u"ZELK Inserts|1|Dynamic|Attack", u"Mixer|x|x|Ch Corvell 2", u"crv-2", 2);
    ASSERT_NE(time, nullptr);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(bypass, window);
    {
        KyScopedLock hold(link_.lock);
        strip_->OnParametersComplete();
    }
    EXPECT_EQ(Routed(17, 2), bypass);
    EXPECT_EQ(Routed(156, 3), time);
    EXPECT_EQ(Routed(157, 4), attack);
    EXPECT_EQ(Routed(157, 12)->KnobParameter(), 1300);
    EXPECT_EQ(Routed(17, 1)->KnobParameter(), -1);
    EXPECT_EQ(Routed(17, 0), nullptr);  // blank
    EXPECT_EQ(static_cast<OmKyControlKnobCell*>(window)->TextSwitchParameter(), 1102);

    // A surface asks for the text at the middle of the knob; the host's
    // answer is what the cell shows there.
    OmKyControlKnobCell& cell = *Routed(156, 3);
    KyPrimitiveControl* knob = nullptr;
    ASSERT_EQ(cell.Wrapper().GetPrimitive(OmKyControlKnobCell::kKnob, knob), 0);
    KyAlgorithmicValueForm request;
    request.first16 = 511;
    link_.Take();
    strip_->OnPrimitiveCallback(kEVT_PRIM_SurfaceRequestingAlgorithmicValue, 0, 156, 3, OmKyControlKnobCell::kKnob,
                                knob, 511, &request);
    EXPECT_EQ(link_.Take(), (Lines{"18 1100 2 0.5"}));
    // Shown on a surface, the strip's cells take the host's values.
    KyAttributeChangeForm visible{};
    visible.key = OmKyProcessor::kSurfaceIsVisible;
    visible.value = 1;
    strip_->OnProcessorCallback(kEVT_AttributeChange, 0, &visible);
    cell.OnHostValueText(1100, u"250 ms");
    KyAlgorithmicValueForm shown;
    shown.first16 = 511;
    strip_->OnPrimitiveCallback(kEVT_PRIM_SurfaceRequestingAlgorithmicValue, 0, 156, 3, OmKyControlKnobCell::kKnob,
                                knob, 511, &shown);
    EXPECT_EQ(shown.texts[0], u"250m");
    EXPECT_EQ(shown.texts[1], u"250 ms");

    // The selector switches the bypass, inverted.
    KyPrimitiveControl* key = nullptr;
    ASSERT_EQ(Routed(17, 2)->Wrapper().GetPrimitive(OmKyControlKnobCell::kSwitch, key), 0);
    link_.Take();
    strip_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 17, 2, OmKyControlKnobCell::kSwitch, key, 1, nullptr);
    EXPECT_EQ(link_.Take(), (Lines{"5 1101 1 1", "1 1101 1 0", "5 1101 1 0"}));
}
