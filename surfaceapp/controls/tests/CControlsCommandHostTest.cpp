// Commands on a smart switch through the controls' command host: a
// keystroke command shows the switch's first label in its colour and lights
// the LED only on the current layer; a protocol command whose adapter
// refuses leaves the LED dark; plain switches are no smart switches.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "surfaceapp/commandsets/CQVKeyCommand.h"
#include "surfaceapp/commandsets/CRazevCommand.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"
#include "surfaceapp/controls/CControlsCommandHost.h"
#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/controls/CQVSurfaceControlOutputs.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"
#include "surfaceapp/controls/tests/ControlTestSupport.h"

namespace {

// Supplies the two calls the base leaves to the application, with empty answers the tests do not
// use.
class Host : public CControlsCommandHost {
public:
    void SelectTransportWheel(int32_t) override {}
    std::u16string SwitchDisplayName(const std::u16string&) override { return {}; }
};

// Installs itself for its lifetime and keeps the last colour and label text sent, so a test can
// see what reached the hardware side.
class RecordingAdapter : public CSurfaceHWAdapter {
public:
    RecordingAdapter() { Install(this); }
    ~RecordingAdapter() override { Install(nullptr); }
    int SetLedColour(CQVSurfaceControl*, const tLedColour& colour) override
    {
        colour_ = colour;
        return 0;
    }
    int ShowSmartSwitchLabel(CQVSurfaceControl*, const CQV_LCDLabel* label) override
    {
        // Copies the text, so the check does not depend on the label afterwards.
        shown_ = label->GetText();
        return 0;
    }
    tLedColour colour_{};
    std::u16string shown_;
};

using CommandTest::RefusingAdapter;

// Publishes a command host and gives the smart switch one coloured label on layer 0; the other
// layers stay without labels.
class ControlsCommandHostTest : public ::testing::Test {
protected:
    ControlsCommandHostTest()
    {
        CCommandHost::Publish(host_);
        label_.SetColour(200, 10, 20);
        key_.SetLayerLabels({&label_}, 0);
    }
    ~ControlsCommandHostTest() override
    {
        // The host and the current layer are process-wide, so both are reset for the tests that
        // follow.
        CCommandHost::Publish(nullptr);
        SetCurrentModifierLayer(0);
    }

    // Declared first, so it is installed before the controls exist and is removed only after they
    // are gone.
    RecordingAdapter adapter_;
    std::shared_ptr<Host> host_ = std::make_shared<Host>();
    ControlTest::TestControl root_{"Root", nullptr, CQVSurfaceControl::kTypeRoot};
    CQVSurfaceControlSmartSwitch key_{"SoftKey1", &root_, true, 0};
    CQV_LCDLabel label_{u"Play", 12};
};

TEST_F(ControlsCommandHostTest, AKeystrokeCommandShowsItsLabelAndLightsOnlyOnTheCurrentLayer)
{
    CQVKeyCommand current(1, nullptr);
    ASSERT_EQ(current.AttachTo(&key_), 0);
    EXPECT_EQ(adapter_.shown_, u"Play");
    // The label carries three colour values; the fourth, 255, is added when the colour is sent.
    EXPECT_EQ(adapter_.colour_, (tLedColour{200, 10, 20, 255}));
    EXPECT_TRUE(key_.GetLed()->IsOn());
    // Undimmed means that the label's dim value is 8 or more.
    EXPECT_FALSE(key_.GetLed()->IsDim());

    // The first command lit the LED, so it is put out before the second one; otherwise the last
    // check could not tell who lit it.
    key_.GetLed()->Output(false, false, 0);
    CQVKeyCommand shifted(1, nullptr);
    shifted.SetLayer(1);
    ASSERT_EQ(shifted.AttachTo(&key_), 0);
    EXPECT_FALSE(key_.GetLed()->IsOn());
}

TEST_F(ControlsCommandHostTest, ARefusedProtocolCommandLeavesTheLedDark)
{
    // Lit beforehand, so the test shows that a refused command puts the LED out and does not
    // merely leave it alone.
    key_.GetLed()->Output(true, false, 0);
    CRazevCommand command(std::make_unique<RefusingAdapter>(), 1, 0);
    EXPECT_EQ(command.AttachTo(&key_), 0x40005);
    EXPECT_FALSE(key_.GetLed()->IsOn());
}

TEST_F(ControlsCommandHostTest, OnlySmartSwitchesAnswerAsSuch)
{
    CQVSurfaceControlSwitch plain("Plain", &root_, true);
    EXPECT_TRUE(host_->IsSmartSwitch(&key_));
    EXPECT_FALSE(host_->IsSmartSwitch(&plain));
    // Null is a valid question and is answered with false.
    EXPECT_FALSE(host_->IsSmartSwitch(nullptr));
    EXPECT_EQ(host_->FirstLabel(&key_, 0), &label_);
    // A plain switch has no label lists, so the host answers null for it.
    EXPECT_EQ(host_->FirstLabel(&plain, 0), nullptr);
    key_.SetNumber(9);
    EXPECT_EQ(host_->ControlNumber(&key_), 9);
}

}  // namespace
