/*
 * Makes the entry tables of the equaliser, restoration, upmix and meter plug-ins. The tables start
 * with the selector's Bypass and Show Window entries, followed by the plug-in's own cells at fixed
 * positions. Parameters of one plug-in may share a cell, a knob with a switch, and they then carry
 * the same names. A parameter that fits no entry is left to the fallback of its catalogue row.
 */
#include "OmCatalogueRows.h"
#include "OmInsertEntries.h"
#include "adapters/kivas/controls/OmValueScale.h"

using namespace insert_entries;

namespace {

constexpr int32_t kLinear = OmScale::kLinear;
constexpr int32_t kExp = OmScale::kExp;
// Used by both the gain knob and the automatic gain switch, so their shared cell reads the same
// whichever is declared first.
constexpr Names kOutGain{u"Out", u"Out Gain", u"Output Gain"};

// A band of the parametric equaliser: its cells, frequency and gain.
struct ParametricBand {
    std::u16string_view group;
    // The gain sits on the next cell, so the frequencies take the even positions 0 to 6.
    int32_t frequency;
    Names freq;
    Names q;
    Names gain;
};

// Stored from band 4 down to band 1, which puts band 4 on cells 0 and 1 and band 1 on cells 6 and
// 7.
constexpr ParametricBand kParametricBands[] = {
    {u"Band #4", 0, {u"F4", u"Freq 4", u"Freq 4"}, {u"Q4", u"Q 4", u"Q 4"}, {u"G4", u"Gain 4", u"Gain 4"}},
    {u"Band #3", 2, {u"F3", u"Freq 3", u"Freq 3"}, {u"Q3", u"Q 3", u"Q 3"}, {u"G3", u"Gain 3", u"Gain 3"}},
    {u"Band #2", 4, {u"F2", u"Freq 2", u"Freq 2"}, {u"Q2", u"Q 2", u"Q 2"}, {u"G2", u"Gain 2", u"Gain 2"}},
    {u"Band #1", 6, {u"F1", u"Freq 1", u"Freq 1"}, {u"Q1", u"Q 1", u"Q 1"}, {u"G1", u"Gain 1", u"Gain 1"}},
};

// A level knob that shares its cell with an on/off switch.
struct SwitchedLevel {
    // level and onOff are the path tokens of two separate parameters that meet at position.
    std::u16string_view level;
    std::u16string_view onOff;
    int32_t position;
    int32_t scale;
    Names names;
};

constexpr SwitchedLevel kUpmixLevels[] = {
    {u"LR Level", u"LR On/Off", 8, kLinear, {u"LR", u"LR", u"LR"}},
    {u"C Level", u"C On/Off", 9, kLinear, {u"C", u"C", u"C"}},
    {u"LsRs Level", u"LsRs On/Off", 10, kLinear, {u"LsRs", u"LsRs", u"LsRs"}},
    {u"Lfe Level", u"Lfe On/Off", 11, kLinear, {u"Lfe", u"Lfe", u"Lfe"}},
    {u"LsRs Filter Frequency", u"LsRs Filter On/Off", 12, kExp, {u"SrHP", u"Srnd HP", u"Surround HP"}},
};

std::vector<OmKnobRow> SelectorEntries()
{
    return {Act({u"Bypass"}, kInsertBypass), Act({u"Show Window"}, kInsertWindow)};
}

// The selector's entries, then `rest`.
std::vector<OmKnobRow> WithSelector(std::initializer_list<OmKnobRow> rest)
{
    std::vector<OmKnobRow> rows = SelectorEntries();
    rows.insert(rows.end(), rest);
    return rows;
}

}  // namespace

std::vector<OmKnobRow> MakeParametricEqualiser()
{
    std::vector<OmKnobRow> rows = SelectorEntries();
    for (const ParametricBand& band : kParametricBands) {
        // Band 2 has its frequency on cell 4, its Q on the peer of 4 and its gain on cell 5.
        const KnobSetKey gainCell{band.frequency + 1, false};
        rows.push_back(Knob({band.group, u"F"}, {band.frequency, false}, kExp, 2, false, band.freq));
        rows.push_back(Knob({band.group, u"Q"}, {band.frequency, true}, kLinear, 6, false, band.q));
        // A band's gain is called "K" in the path. "Band #1|Gain" fits no entry, and the plain
        // "Gain" further down is the output gain.
        rows.push_back(Knob({band.group, u"K"}, gainCell, kLinear, 5, false, band.gain));
        // Only the outer bands have shelving. Band 4 gets the high shelf on the peer of its gain
        // cell 1, band 1 the low shelf on the peer of cell 7.
        if (band.frequency == 0)
            rows.push_back(
                Switch({band.group, u"High Shelving"}, {1, true}, false, {u"HShf", u"Hi Shelf", u"High Shelf"}));
        if (band.frequency == 6)
            rows.push_back(
                Switch({band.group, u"Low Shelving"}, {7, true}, false, {u"LShf", u"Lo Shelf", u"Low Shelf"}));
    }
    rows.push_back(Knob({u"Gain"}, {9, false}, kLinear, 5, false, kOutGain));
    // One parameter, two steps: cell 15 is held blank, then the switch goes on cell 9. The reserve
    // gives MapRow no result, so the parameter is bound to cell 9.
    rows.push_back(Reserve({u"AutoGain"}, 15));
    rows.push_back(Then(Switch({u"AutoGain"}, {9, false}, false, kOutGain)));
    return rows;
}

std::vector<OmKnobRow> MakeToneControl()
{
    // The knob and the automatic gain switch are two parameters on cell 1. A band's gain has "Band
    // #n" as its first token, so it can't be caught by the plain "Gain" entry.
    return WithSelector({
        Knob({u"Gain"}, {1, false}, kLinear, 5, false, kOutGain),
        Switch({u"AutoGain"}, {1, false}, false, kOutGain),
        Knob({u"Band #1", u"Gain"}, {5, false}, kLinear, 5, false, {u"Low", u"Low", u"Low"}),
        Knob({u"Band #2", u"Gain"}, {6, false}, kLinear, 5, false, {u"Med", u"Medium", u"Medium"}),
        Knob({u"Band #3", u"Gain"}, {7, false}, kLinear, 5, false, {u"High", u"High", u"High"}),
    });
}

std::vector<OmKnobRow> MakeNoiseReduction()
{
    // The button numbers don't follow the cells: Button1 to Button4 run backwards from cell 7 to
    // 4, while Button5 and Button6 take cells 2 and 3.
    return WithSelector({
        Act({u"AutoGain"}, kInsertIgnore),
        Knob({u"Button5"}, {2, false}, kExp, 2, false, {u"Freq", u"Freq", u"Frequency"}),
        Knob({u"Button6"}, {3, false}, kLinear, 5, false, {u"Gain", u"Gain", u"Gain"}),
        Knob({u"Button4"}, {4, false}, kLinear, 2, false, {u"Rel", u"Release", u"Release"}),
        Knob({u"Button3"}, {5, false}, kLinear, 2, false, {u"Attk", u"Attack", u"Attack"}),
        Knob({u"Button2"}, {6, false}, kLinear, 2, false, {u"Rdcn", u"Reductn", u"Reduction"}),
        Knob({u"Button1"}, {7, false}, kLinear, 2, false, {u"Thr", u"Thrhld", u"Threshold"}),
    });
}

std::vector<OmKnobRow> MakeDeclicker()
{
    return WithSelector({
        Act({u"AutoGain"}, kInsertIgnore),
        Knob({u"Button1"}, {5, false}, kLinear, 2, false, {u"Sens", u"Senstvty", u"Declick Sensitivity"}),
        Knob({u"Button2"}, {6, false}, kLinear, 2, false, {u"Dtct", u"Detectn", u"Decrackle Detection"}),
        Knob({u"Button3"}, {7, false}, kLinear, 2, false, {u"Rdcn", u"Reductn", u"Decrackle Reduction"}),
    });
}

std::vector<OmKnobRow> MakeSelectorOnly()
{
    // Anything but the two selector parameters falls to the catalogue row's fallback.
    return SelectorEntries();
}

std::vector<OmKnobRow> MakeUpmixer()
{
    std::vector<OmKnobRow> rows = WithSelector({
        Knob({u"Front Image"}, {1, false}, kLinear, 2, false, {u"Frnt", u"Front", u"Front"}),
        Knob({u"Rear Image"}, {2, false}, kLinear, 2, false, {u"Rear", u"Rear", u"Rear"}),
        Switch({u"DownMix On/Off"}, {3, false}, false, {u"DnMx", u"DownMix", u"DownMix"}),
        Switch({u"Mode Select"}, {4, false}, false, {u"Mode", u"Mode", u"Mode"}),
        Knob({u"Bass/C Filter Frequency"}, {5, false}, kExp, 2, false, {u"xOvr", u"CrossOvr", u"Bass/C CrossOver"}),
        Knob({u"Bass to LR Level"}, {6, false}, kLinear, 2, false, {u"Bass", u"Bass", u"Bass"}),
        Knob({u"C to LR Level"}, {7, false}, kLinear, 2, false, {u"C", u"C", u"C"}),
    });
    // The knob and the switch are entries of their own, not steps, because they are different
    // parameters: "LR Level" and "LR On/Off" both land on cell 8. Cells 8 to 12 are filled this
    // way.
    for (const SwitchedLevel& level : kUpmixLevels) {
        rows.push_back(Knob({level.level}, {level.position, false}, level.scale, 2, false, level.names));
        rows.push_back(Switch({level.onOff}, {level.position, false}, false, level.names));
    }
    rows.push_back(Knob({u"LR to LsRs Level"}, {13, false}, kLinear, 2, false, {u"LR2S", u"LR2LsRs", u"LR to LsRs"}));
    return rows;
}

std::vector<OmKnobRow> MakeMeter()
{
    // The automatic gain is claimed by the null control, so it takes no cell and doesn't reach the
    // fallback.
    return WithSelector({Act({u"AutoGain"}, kInsertIgnore)});
}
