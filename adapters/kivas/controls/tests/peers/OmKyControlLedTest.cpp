// The LED bridge on a real LED control with the library running: host Bools
// of its parameter light it, or its inverse, only while its processor is
// shown.
#include "adapters/kivas/controls/OmKyControlLed.h"

#include <gtest/gtest.h>

#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/controls/tests/HostLink.h"
#include "client/KyCallbackArgForms.h"
#include "client/RazevManager.h"

namespace {

class OmKyControlLedTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0); }
    static void TearDownTestSuite() { RazevManager::Destroy(); }

    static uint16_t Index(OmKyControlLed& led)
    {
        KyPrimitiveControl* primitive = nullptr;
        EXPECT_EQ(led.Wrapper().GetPrimitive(0, primitive), 0);
        // Neither 0 nor 1, so a failed fetch cannot pass for a dark or a lit LED.
        uint16_t index = 99;
        if (primitive != nullptr) {
            EXPECT_EQ(primitive->GetCurrentIndex(index), 0);
        }
        return index;
    }
    void TearDown() override { OmKyProcessor::ForgetAdapter(&link_); }

    // Counts what is sent and is checked at the end, because an LED is expected to send nothing.
    QuietLink link_;
};

// Changes the visibility the way the library reports it, as an attribute change delivered to the
// processor's callback.
void Show(OmKyProcessor& processor, int32_t shown)
{
    KyAttributeChangeForm form{};
    form.key = OmKyProcessor::kSurfaceIsVisible;
    form.value = shown;
    processor.OnProcessorCallback(kEVT_AttributeChange, 0, &form);
}

}  // namespace

TEST_F(OmKyControlLedTest, HostBoolsLightItOrItsInverseWhileShown)
{
    OmKyProcessor processor(&link_);
    struct Step {
        bool inverted;
        int32_t shown;  // -1 leaves the visibility
        uint32_t parameter;
        uint8_t value;
        uint16_t index;
    };
    // The rows build on each other, since LED states and visibility carry over. The first row
    // lights without any Show, so a processor starts out shown. A value of 7 lights like 1, and
    // parameter 6 does nothing. The last row hides the processor: an inverted 0 would light the
    // LED, but it stays dark.
    const Step steps[] = {
        {false, -1, 5, 1, 1}, {false, -1, 5, 0, 0}, {false, -1, 6, 1, 0}, {false, 0, 5, 1, 0},
        {false, 1, 5, 7, 1},  {true, -1, 5, 0, 1},  {true, -1, 5, 1, 0},  {true, 0, 5, 0, 0},
    };
    OmKyControlLed plain;
    OmKyControlLed inverted;
    plain.BindLed(5, 40, 3, false, &processor);
    plain.BindLed(6, 41, 3, true, &processor);  // a second bind does nothing
    inverted.BindLed(5, 42, 3, true, &processor);
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.inverted << " " << step.shown << " " << int{step.value});
        if (step.shown >= 0)
            Show(processor, step.shown);
        OmKyControlLed& led = step.inverted ? inverted : plain;
        led.OnHostBool(step.parameter, step.value);
        EXPECT_EQ(Index(led), step.index);
    }
    EXPECT_EQ(link_.sent, 0);
}
