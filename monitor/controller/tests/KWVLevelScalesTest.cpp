// The level scales, the knobs' texts and the level slider's positions and
// texts, each as the property pages and the monitor processor use them.
#include <gtest/gtest.h>

#include <cmath>

#include "CKWVLevelSliderModel.h"
#include "monitor/controller/KWVLevelScales.h"

namespace {

// The two directions differ between the ends: -20 dB stands at position 0.8165 and gives 0.0995,
// while a gain of 0.1 comes back as -20 dB. A gain of 1e-9 would land at about -0.65 and is held
// to 0.
TEST(KWVLevelScalesTest, KnobLevelsAndGainsMeetAtTheEnds)
{
    EXPECT_EQ(KWVKnobToGain(KWVKnobPosition(-109.0F)), 0.0F);
    EXPECT_FLOAT_EQ(KWVKnobToGain(KWVKnobPosition(0.0F)), 1.0F);
    EXPECT_NEAR(KWVKnobToGain(KWVKnobPosition(-20.0F)), 0.0995F, 0.0001F);
    EXPECT_FLOAT_EQ(KWVKnobDecibels(KWVGainToKnob(0.0F)), -109.0F);
    EXPECT_FLOAT_EQ(KWVKnobDecibels(KWVGainToKnob(1.0F)), 0.0F);
    EXPECT_NEAR(KWVKnobDecibels(KWVGainToKnob(0.1F)), -20.0F, 1e-4F) << "the way back is exactly 20 log10";
    EXPECT_EQ(KWVGainToKnob(1e-9F), 0.0F) << "below the scale";
}

TEST(KWVLevelScalesTest, KnobTextsAreNineCharactersOnTheTable)
{
    struct Case {
        float value;
        const char* text;
    };
    // The values lie on both sides of each change in width, at -10 and -100. Quarters are exact in
    // a float, so cutting to hundredths loses nothing.
    for (const Case& c : {Case{-109.0F, "OFF     "}, Case{-112.0F, "OFF     "}, Case{0.0F, "   0.00dB"},
                          Case{-0.25F, "  -0.25dB"}, Case{-9.75F, "  -9.75dB"}, Case{-10.0F, " -10.00dB"},
                          Case{-99.75F, " -99.75dB"}, Case{-100.0F, "-100.00dB"}, Case{-108.75F, "-108.75dB"}})
        EXPECT_EQ(KWVKnobLevelText(c.value), c.text) << c.value;
}

TEST(KWVLevelScalesTest, TheSliderStandsAtTheNearestStepAndItsTextTruncates)
{
    CKWVLevelSliderModel slider;
    slider.Setup(0, 109.0F, 0.25F, true, true);
    // 109 dB in steps of 0.25 make 436 steps, counted downwards: position 0 is full level and 436
    // is OFF.
    EXPECT_EQ(slider.Maximum(), 436);

    slider.SetLevel(0.0F);
    EXPECT_EQ(slider.Position(), 436);
    EXPECT_EQ(slider.Text(), "OFF");
    EXPECT_EQ(slider.GetLevel(), 0.0F);

    slider.SetLevel(0.5F);
    EXPECT_EQ(slider.Position(), 24);
    EXPECT_EQ(slider.Text(), "-6.00 dB");

    // -6.2 dB is 24.8 steps: the position rounds to 25, while the text cuts to step 24, -6.00.
    // GetLevel then rewrites the text from the position, so the order of these checks matters.
    slider.SetLevel(std::pow(10.0F, -6.2F / 20.0F));
    EXPECT_EQ(slider.Position(), 25);
    EXPECT_EQ(slider.Text(), "-6.00 dB");
    EXPECT_FLOAT_EQ(slider.GetLevel(), static_cast<float>(std::pow(10.0, -6.25 / 20.0)));
    EXPECT_EQ(slider.Text(), "-6.25 dB");

    // A gain above 1 is held to the top step, and again only GetLevel brings the text into line.
    slider.SetLevel(2.0F);
    EXPECT_EQ(slider.Position(), 0);
    EXPECT_EQ(slider.Text(), "-0.00 dB");
    EXPECT_EQ(slider.GetLevel(), 1.0F);
    EXPECT_EQ(slider.Text(), "0.00 dB");

    // The same gain again changes nothing, not even a text the user moved.
    slider.SetLevel(0.5F);
    slider.SetPosition(100);
    slider.SetLevel(0.5F);
    EXPECT_EQ(slider.Position(), 100);
    slider.SetPosition(999);
    EXPECT_EQ(slider.Position(), 436);
}

}  // namespace
