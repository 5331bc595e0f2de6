/*
 * Builds the knob tables of the dynamics processors: vectors of rows that tie a parameter's exact
 * text to an action or to a cell position with its scale and labels. Two rows may name one
 * position, a knob and the switch that goes with it, such as an output level and its automatic
 * gain. Four processors come from one shared builder that is handed only their differences, and
 * the suite repeats one pattern over a table of four sections. The only state kept between calls
 * is the pair of shortened labels of the detection knob.
 */
#include "OmCatalogueRows.h"
#include "OmInsertEntries.h"
#include "adapters/kivas/controls/OmShortenText.h"
#include "adapters/kivas/controls/OmValueScale.h"

using namespace insert_entries;

namespace {

constexpr int32_t kLinear = OmScale::kLinear;
constexpr int32_t kGain = OmScale::kGainAng;
constexpr int32_t kExp = OmScale::kExp;
constexpr int32_t kText = OmScale::kText;
constexpr uint16_t kBool = 1;

// Short, medium and long label, in that order. The short labels written out in these tables have
// at most 4 characters and the medium ones at most 8, as in Hystrsis for Hysteresis.
constexpr Names kInGain{u"In", u"In Gain", u"Input Gain"};
constexpr Names kOutGain{u"Out", u"Out Gain", u"Output Gain"};
constexpr Names kRelease{u"Rel", u"Release", u"Release"};
constexpr Names kAttack{u"Atk", u"Attack", u"Attack"};
constexpr Names kDelay{u"Dly", u"Delay", u"Delay"};
constexpr Names kHysteresis{u"Hyst", u"Hystrsis", u"Hysteresis"};
constexpr Names kClipper{u"Clip", u"Clipper", u"Clipper"};

// The single-section family's and the suite's own program-dependent
// detection parameter.
constexpr std::u16string_view kSenseName = u"Program Sense";

// The caller picks the position: 14 in the single-section tables, 30 in the suite. Match text and
// long label are the same constant, so the two cannot drift apart.
OmKnobRow SenseKnob(int32_t position)
{
    // Static, so the shortening runs on the first call only and later tables reuse the result; 4
    // and 8 are the lengths the written-out labels keep to.
    static const std::u16string shortLabel = ShortenText(std::u16string(kSenseName), 4);
    static const std::u16string mediumLabel = ShortenText(std::u16string(kSenseName), 8);
    return Knob({kSenseName}, {position, false}, kLinear, 2, false, {shortLabel, mediumLabel, kSenseName});
}

}  // namespace

// Position 1 is the only cell named here, and it gets a switch with no knob beside it.
std::vector<OmKnobRow> MakeLoudnessOne()
{
    return {
        Act({u"Bypass"}, kInsertBypass),
        Act({u"Show Window"}, kInsertWindow),
        Switch({u"AutoGain"}, {1, false}, false, {u"Gain", u"AutoGain", u"Auto Gain"}),
    };
}

// Output Level and AutoGain both name position 1 and carry the same labels, one as its knob and
// one as its switch. The level knobs are on the linear scale here, while the single-section family
// puts its levels on kGain, so rows cannot be copied between the two unchanged.
std::vector<OmKnobRow> MakeLoudnessTwo()
{
    return {
        Act({u"Bypass"}, kInsertBypass),
        Act({u"Show Window"}, kInsertWindow),
        Knob({u"Input Level"}, {0, false}, kLinear, 5, true, kInGain),
        Knob({u"Output Level"}, {1, false}, kLinear, 5, true, kOutGain),
        Switch({u"AutoGain"}, {1, false}, false, kOutGain),
        Knob({u"Velocity"}, {4, false}, kLinear, 2, false, {u"Vel", u"Velocity", u"Velocity"}),
        Knob({u"Wide"}, {5, false}, kLinear, 2, false, {u"Wide", u"Wide", u"Wide"}),
        Switch({u"Mode"}, {6, false}, false, {u"Mode", u"Mode", u"Mode"}),
        Knob({u"Amount"}, {7, false}, kLinear, 2, false, {u"Amnt", u"Amount", u"Amount"}),
    };
}

// The leading digits are part of the text, and matching is exact: Gate Threshold without its 06
// would find no row. Rows run by position and not by those digits, so the first compressor's pair
// is at 6 and 7 and the second's at 14 and 15. Position 8 carries three parameters: 08F on the
// knob, 08EQ Test on the switch and 08Q on the peer cell.
std::vector<OmKnobRow> MakeMultistage()
{
    const Names eqFreq{u"Freq", u"Freq", u"EQ Freq"};
    const Names eqGain{u"Gain", u"Gain", u"EQ Gain"};
    const Names gate{u"Gate", u"Gate", u"Gate Threshold"};
    return {
        Act({u"Bypass"}, kInsertBypass),
        Act({u"Show Window"}, kInsertWindow),
        Knob({u"00Gain"}, {1, false}, kLinear, 5, false, kOutGain),
        Switch({u"AutoGain"}, {1, false}, false, kOutGain),
        Knob({u"01Reference Gain"}, {2, false}, kLinear, 2, false, {u"Ref", u"Ref Gain", u"Reference Gain"}),
        Knob({u"07Release Time"}, {3, false}, kExp, 2, false, kRelease),
        Knob({u"07Attack Time"}, {4, false}, kExp, 2, false, kAttack),
        Knob({u"07Pre Delay"}, {5, false}, kLinear, 2, false, kDelay),
        Knob({u"04Compressor 1 Threshold"}, {6, false}, kLinear, 2, false, {u"cTh1", u"C Thrsh1", u"Cmp Threshold 1"}),
        Knob({u"04Compressor 1 Slope"}, {7, false}, kLinear, 2, false, {u"cRt1", u"C Ratio1", u"Cmp Ratio 1"}),
        Knob({u"08F"}, {8, false}, kExp, 2, false, eqFreq),
        Knob({u"08Q"}, {8, true}, kLinear, 6, false, {u"Q", u"Q", u"EQ Q"}),
        Switch({u"08EQ Test"}, {8, false}, true, {u"F", u"Freq", u"EQ Freq"}),
        Knob({u"08K"}, {9, false}, kLinear, 5, false, eqGain),
        Switch({u"08EQ On"}, {9, false}, true, eqGain),
        Knob({u"02Limiter Threshold"}, {10, false}, kLinear, 2, false, {u"Limt", u"Limit", u"Limit Threshold"}),
        Knob({u"06Gate Threshold"}, {11, false}, kLinear, 2, false, gate),
        Switch({u"06Gate On"}, {11, false}, true, gate),
        Knob({u"05Expander Threshold"}, {12, false}, kLinear, 2, false, {u"xThr", u"Exp Thr", u"Expander Threshold"}),
        Knob({u"05Expander Slope"}, {13, false}, kLinear, 2, false, {u"xRat", u"ExpRatio", u"Expander Ratio"}),
        Knob({u"03Compressor 2 Threshold"}, {14, false}, kLinear, 2, false, {u"cTh2", u"C Thrsh2", u"Cmp Threshold 2"}),
        Knob({u"03Compressor 2 Slope"}, {15, false}, kLinear, 2, false, {u"cRt2", u"C Ratio2", u"Cmp Ratio 2"}),
    };
}

namespace {

// How the four single-section rows differ: the section's parameter names
// and what their release mode, automatic delay and hysteresis do.
struct SingleSection {
    // The rows keep views on these three texts, so the characters must outlive the finished table;
    // the callers pass literals.
    std::u16string_view knee;
    std::u16string_view threshold;
    std::u16string_view ratio;
    // Labels of the switch that shares position 3 with the release knob. Three sections repeat the
    // knob's labels; the de-expander shows Auto Release.
    Names releaseMode;
    // Labels of the switch on the attack's position 4: Delay for the de-expander, Attack for the
    // others.
    Names autoDelay;
    // True where position 15 is reserved for Hysteresis, false where it gets a knob.
    bool reserveHysteresis;
};

// Lays out the cells the four processors share: levels and morphing at 0 to 2, release and attack
// with their switches at 3 and 4, the section's own knee, threshold and ratio at 5 to 7, then
// clipper, detection and hysteresis at 13 to 15. Moving a cell here moves it in all four tables.
std::vector<OmKnobRow> MakeSingleSection(const SingleSection& section)
{
    // Bypass is taken only with value type 1. No other row has that text, so a Bypass of another
    // type matches nothing.
    std::vector<OmKnobRow> rows = {
        OfType(Act({u"Bypass"}, kInsertBypass), kBool),
        Act({u"Show Window"}, kInsertWindow),
        Knob({u"Input Level"}, {0, false}, kGain, 5, true, kInGain),
        Knob({u"Out Level"}, {1, false}, kGain, 5, true, kOutGain),
        Switch({u"AutoGain"}, {1, false}, false, kOutGain),
        Knob({u"Morphing"}, {2, false}, kLinear, 2, false, {u"Mrph", u"Morphing", u"Morphing"}),
        Knob({u"Release"}, {3, false}, kLinear, 2, false, kRelease),
        Switch({u"Release Mode"}, {3, false}, false, section.releaseMode),
        Knob({u"Attack"}, {4, false}, kLinear, 2, false, kAttack),
        Switch({u"Auto Delay"}, {4, false}, false, section.autoDelay),
        Knob({section.knee}, {5, false}, kLinear, 2, false, {u"Knee", u"Knee", u"Knee"}),
        Knob({section.threshold}, {6, false}, kLinear, 2, false, {u"Thr", u"Threshld", u"Threshold"}),
        Knob({section.ratio}, {7, false}, kLinear, 2, false, {u"Rat", u"Ratio", u"Ratio"}),
        Switch({u"Clip Output"}, {13, false}, false, kClipper),
        SenseKnob(14),
    };
    if (section.reserveHysteresis) {
        rows.push_back(Reserve({u"Hysteresis"}, 15));
        // Marked as a step of the reservation above. FindKnobRow does not return a step as its
        // first hit, so a lookup lands on the reservation and this row has to stay directly below
        // it.
        rows.push_back(Then(Act({u"Hysteresis"}, kInsertIgnore)));
    } else {
        rows.push_back(Knob({u"Hysteresis"}, {15, false}, kLinear, 2, false, kHysteresis));
    }
    return rows;
}

}  // namespace

namespace {

// The suite's four dynamics sections: knee, threshold and ratio from the
// first position on, the enable switch on the ratio.
struct SuiteSection {
    std::u16string_view knee;
    std::u16string_view threshold;
    std::u16string_view ratio;
    // The switch has no position or labels of its own: it takes the ratio's, at first + 2.
    std::u16string_view enable;
    int32_t first;
    Names kneeNames;
    Names thresholdNames;
    Names ratioNames;
};

// The starts lie 4 apart and a section fills 3 positions, 9 to 11 for the first and 21 to 23 for
// the last, so 12, 16, 20 and 24 have no row. Starts closer than 3 would put two sections on one
// cell.
constexpr SuiteSection kSuiteSections[] = {
    {u"Comp Knee",
     u"Comp Threshold",
     u"Comp Ratio",
     u"Comp Enable",
     9,
     {u"cKne", u"C Knee", u"Cmp Knee"},
     {u"cThr", u"C Thrsh", u"Cmp Threshold"},
     {u"cRat", u"C Ratio", u"Cmp Ratio"}},
    {u"Exp Knee",
     u"Exp Threshold",
     u"Exp Ratio",
     u"Exp Enable",
     13,
     {u"xKne", u"X Knee", u"Exp Knee"},
     {u"xThr", u"X Thrsh", u"Exp Threshold"},
     {u"xRat", u"X Ratio", u"Exp Ratio"}},
    {u"DComp Knee",
     u"DComp Threshold",
     u"DComp Ratio",
     u"DComp Enable",
     17,
     {u"dcKn", u"dC Knee", u"DeCmp Knee"},
     {u"dcTh", u"dC Thrsh", u"DeCmp Threshold"},
     {u"dcRt", u"dC Ratio", u"DeCmp Ratio"}},
    {u"DExp Knee",
     u"DExp Threshold",
     u"DExp Ratio",
     u"DExp Enable",
     21,
     {u"dxKn", u"dX Knee", u"DeExp Knee"},
     {u"dxTh", u"dX Thrsh", u"DeExp Threshold"},
     {u"dxRt", u"dX Ratio", u"DeExp Ratio"}},
};

}  // namespace

std::vector<OmKnobRow> MakeDynamicsSuite()
{
    const Names ms{u"MS", u"MS", u"MS Width"};
    const Names freq{u"F", u"Freq", u"EQ Freq"};
    const Names gain{u"G", u"Gain", u"EQ Gain"};
    // Auto Delay takes three rows in a row: a switch on position 4, a step with a second switch on
    // 5, and a link between the two cells, so one parameter shows beside both attack and delay.
    // Keep them together and in this order, since a step continues the row above it. Release is
    // exponential here but linear in the single-section tables, though the text is the same.
    std::vector<OmKnobRow> rows = {
        OfType(Act({u"Bypass"}, kInsertBypass), kBool),
        Act({u"Show Window"}, kInsertWindow),
        Knob({u"Input Level"}, {0, false}, kGain, 5, true, kInGain),
        Knob({u"Out Level"}, {1, false}, kGain, 5, true, kOutGain),
        Switch({u"AutoGain"}, {1, false}, false, kOutGain),
        Knob({u"Morphing"}, {2, false}, kLinear, 2, false, {u"Mrph", u"Morphing", u"Morphing"}),
        Knob({u"Release"}, {3, false}, kExp, 2, false, kRelease),
        Switch({u"Release Mode"}, {3, false}, false, kRelease),
        Knob({u"Attack"}, {4, false}, kLinear, 2, false, kAttack),
        Switch({u"Auto Delay"}, {4, false}, false, kAttack),
        Then(Switch({u"Auto Delay"}, {5, false}, false, kDelay)),
        Link({u"Auto Delay"}, {4, false}, {5, false}),
        Knob({u"Delai"}, {5, false}, kLinear, 2, false, kDelay),
        Knob({u"Release Min"}, {6, false}, kExp, 2, false, {u"rMin", u"Rls Min", u"Release Min"}),
        Knob({u"Dyn Velocity"}, {7, false}, kExp, 2, false, {u"rVel", u"Rls Vel", u"Release Vel"}),
    };
    // For the first section this gives knee 9, threshold 10, and ratio with its enable switch on
    // 11.
    for (const SuiteSection& section : kSuiteSections) {
        rows.push_back(Knob({section.knee}, {section.first, false}, kLinear, 2, false, section.kneeNames));
        rows.push_back(
            Knob({section.threshold}, {section.first + 1, false}, kLinear, 2, false, section.thresholdNames));
        rows.push_back(Knob({section.ratio}, {section.first + 2, false}, kLinear, 2, false, section.ratioNames));
        rows.push_back(Switch({section.enable}, {section.first + 2, false}, false, section.ratioNames));
    }
    // Positions 26 and 27 carry three parameters each: Freq Band 1 is the knob at 26, Solo Band 1
    // its switch and Q Band 1 its peer cell.
    rows.insert(rows.end(), {
                                Knob({u"MS Width"}, {25, false}, kLinear, 2, false, ms),
                                Switch({u"Enable MS"}, {25, false}, false, ms),
                                Knob({u"Freq Band 1"}, {26, false}, kExp, 2, false, freq),
                                Knob({u"Q Band 1"}, {26, true}, kLinear, 6, false, {u"Q", u"Q", u"EQ Q"}),
                                Switch({u"Solo Band 1"}, {26, false}, false, freq),
                                Knob({u"Gain Band 1"}, {27, false}, kLinear, 5, false, gain),
                                Knob({u"Type Band 1"}, {27, true}, kText, 2, false, {u"Typ", u"Type", u"EQ Type"}),
                                Switch({u"Enable Band 1"}, {27, false}, false, gain),
                                Switch({u"Clip Output"}, {29, false}, false, kClipper),
                                SenseKnob(30),
                                Knob({u"Hysteresis"}, {31, false}, kLinear, 2, false, kHysteresis),
                            });
    return rows;
}

std::vector<OmKnobRow> MakeCompressor()
{
    return MakeSingleSection({u"Comp Knee", u"Comp Threshold", u"Comp Ratio", kRelease, kAttack, false});
}

// The catalogue gives this table to the plug-in it calls Upward Expander; the parameter texts
// still begin with DComp.
std::vector<OmKnobRow> MakeDecompressor()
{
    return MakeSingleSection({u"DComp Knee", u"DComp Threshold", u"DComp Ratio", kRelease, kAttack, false});
}

// The catalogue's Soft Gate. It is the one section whose two switches are labelled differently
// from the knobs they share a position with.
std::vector<OmKnobRow> MakeDeexpander()
{
    return MakeSingleSection(
        {u"DExp Knee", u"DExp Threshold", u"DExp Ratio", {u"Auto", u"Auto", u"Auto Release"}, kDelay, true});
}

// Labelled like the compressor, but with position 15 reserved as in the de-expander.
std::vector<OmKnobRow> MakeExpander()
{
    return MakeSingleSection({u"Exp Knee", u"Exp Threshold", u"Exp Ratio", kRelease, kAttack, true});
}
