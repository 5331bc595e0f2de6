/*
 * Builds the knob tables of the signal generator, the reverb family, the delay and the flanger.
 * The reverb has two versions made by one body from three constant tables: channels, equaliser
 * bands and the x and y knobs, of which only the last land on different cells. A plug-in name
 * picks the version, and the caller gets a span over a kept table. The other three builders return
 * plain lists of rows, which the catalogue keeps.
 */
#include "OmCatalogueRows.h"
#include "OmInsertEntries.h"
#include "adapters/kivas/controls/OmValueScale.h"

using namespace insert_entries;

namespace {

constexpr int32_t kLinear = OmScale::kLinear;
constexpr int32_t kExp = OmScale::kExp;
constexpr Names kOutGain{u"Out", u"Out Gain", u"Output Gain"};

// One channel's reverb cells from `first`: pre-delay, dry and wet levels
// with their phase switches, size, time, damping.
struct ReverbChannel {
    // The phase switches have no labels of their own: they take those of the dry and wet levels
    // whose positions they share.
    std::u16string_view preDelay, gainDry, phaseDry, gainWet, phaseWet, size, time, damp;
    // Position of the pre-delay. Dry, wet, size, time and damping follow at +1 to +5, so the left
    // channel fills 2 to 7 and the right 10 to 15.
    int32_t first;
    Names preDelayNames, dryNames, wetNames, sizeNames, timeNames, dampNames;
};

constexpr ReverbChannel kReverbChannels[] = {
    {u"PGi Pre-Delay (L)",
     u"PGi Gain-Dry (L)",
     u"PGi Phase-Dry (L)",
     u"PGi Gain-Wet (L)",
     u"PGi Phase-Wet (L)",
     u"Size (L)",
     u"Time (L)",
     u"Damp. (L)",
     2,
     {u"lPrD", u"PreDly L", u"Pre-Delay L"},
     {u"lDry", u"Dry L", u"Dry Level L"},
     {u"lWet", u"Wet L", u"Wet Level L"},
     {u"lSiz", u"Size L", u"Size L"},
     {u"lTim", u"Time L", u"Time L"},
     {u"lDmp", u"Damp L", u"Damp L"}},
    {u"PGi Pre-Delay (R)",
     u"PGi Gain-Dry (R)",
     u"PGi Phase-Dry (R)",
     u"PGi Gain-Wet (R)",
     u"PGi Phase-Wet (R)",
     u"Size (R)",
     u"Time (R)",
     u"Damp. (R)",
     10,
     {u"rPrD", u"PreDly R", u"Pre-Delay R"},
     {u"rDry", u"Dry R", u"Dry Level R"},
     {u"rWet", u"Wet R", u"Wet Level R"},
     {u"rSiz", u"Size R", u"Size R"},
     {u"rTim", u"Time R", u"Time R"},
     {u"rDmp", u"Damp R", u"Damp R"}},
};

// A band of a channel's reverb equaliser: frequency with its width as
// peer, then gain with its mute on the next cell.
struct ReverbBand {
    std::u16string_view freq, q, gain, mute;
    // Position of the frequency knob and, as its peer, of the width. Gain and mute take the next
    // position, so the starts must stay at least 2 apart: a band at 16 has its gain at 17.
    int32_t frequency;
    Names freqNames, qNames, gainNames;
};

constexpr ReverbBand kReverbBands[] = {
    {u"EQ1 freq (L)",
     u"EQ1 Q (L)",
     u"EQ1 gain (L)",
     u"EQ1 mute (L)",
     16,
     {u"F1 L", u"Freq 1L", u"Freq 1L"},
     {u"Q1 L", u"Q 1L", u"Q 1L"},
     {u"G1 L", u"Gain 1L", u"Gain 1L"}},
    {u"EQ2 freq (L)",
     u"EQ2 Q (L)",
     u"EQ2 gain (L)",
     u"EQ2 mute (L)",
     18,
     {u"F2 L", u"Freq 2L", u"Freq 2L"},
     {u"Q2 L", u"Q 2L", u"Q 2L"},
     {u"G2 L", u"Gain 2L", u"Gain 2L"}},
    {u"EQ1 freq (R)",
     u"EQ1 Q (R)",
     u"EQ1 gain (R)",
     u"EQ1 mute (R)",
     20,
     {u"F1 R", u"Freq 1R", u"Freq 1R"},
     {u"Q1 R", u"Q 1R", u"Q 1R"},
     {u"G1 R", u"Gain 1R", u"Gain 1R"}},
    {u"EQ2 freq (R)",
     u"EQ2 Q (R)",
     u"EQ2 gain (R)",
     u"EQ2 mute (R)",
     22,
     {u"F2 R", u"Freq 2R", u"Freq 2R"},
     {u"Q2 R", u"Q 2R", u"Q 2R"},
     {u"G2 R", u"Gain 2R", u"Gain 2R"}},
};

// The x and y knobs, with their cells in the later and the first version.
struct ReverbPosition {
    std::u16string_view name;
    // Position in the table for names that hold V1.5.
    int32_t later;
    // Position in the table for all other names.
    int32_t first;
    Names names;
};

constexpr ReverbPosition kReverbPositions[] = {
    {u"CPi x (L)", 26, 18, {u"CpXL", u"Cpi X L", u"Cpi X Left"}},
    {u"CPi y (L)", 27, 19, {u"CpYL", u"Cpi Y L", u"Cpi Y Left"}},
    {u"CPi x (R)", 30, 22, {u"CpXR", u"Cpi X R", u"Cpi X Right"}},
    {u"CPi y (R)", 31, 23, {u"CpYR", u"Cpi Y R", u"Cpi Y Right"}},
};

// The flag is read only in the last loop; a change to anything above it alters both versions.
std::vector<OmKnobRow> MakeReverb(bool laterVersion)
{
    // The dot that opens .Bypass and .OutGain is part of the text compared; the other tables match
    // Bypass without one. Mute is labelled Gain because it is the switch on the output gain's
    // position.
    std::vector<OmKnobRow> rows = {
        Act({u".Bypass"}, kInsertBypass),
        Act({u"Show Window"}, kInsertWindow),
        Knob({u"L/R Mix"}, {0, false}, kLinear, 2, false, {u"L/R", u"L/R Mix", u"L/R Mix"}),
        Knob({u".OutGain"}, {1, false}, kLinear, 5, false, {u"Gain", u"Gain", u"Output Gain"}),
        Switch({u"Mute"}, {1, false}, false, {u"Gain", u"Gain", u"Output Gain"}),
    };
    // Each channel adds eight rows on six positions. For the right one, first is 10: the dry level
    // and its phase switch are both at 11, the wet level and its switch at 12, and damping ends at
    // 15.
    for (const ReverbChannel& c : kReverbChannels) {
        rows.push_back(Knob({c.preDelay}, {c.first, false}, kLinear, 2, false, c.preDelayNames));
        rows.push_back(Knob({c.gainDry}, {c.first + 1, false}, kLinear, 2, false, c.dryNames));
        rows.push_back(Switch({c.phaseDry}, {c.first + 1, false}, false, c.dryNames));
        rows.push_back(Knob({c.gainWet}, {c.first + 2, false}, kLinear, 2, false, c.wetNames));
        rows.push_back(Switch({c.phaseWet}, {c.first + 2, false}, false, c.wetNames));
        rows.push_back(Knob({c.size}, {c.first + 3, false}, kLinear, 2, false, c.sizeNames));
        rows.push_back(Knob({c.time}, {c.first + 4, false}, kLinear, 2, false, c.timeNames));
        rows.push_back(Knob({c.damp}, {c.first + 5, false}, kLinear, 2, false, c.dampNames));
    }
    // Frequency is exponential, the width and the gain linear. The width goes on the peer cell, so
    // it shares the number of its frequency without replacing it.
    for (const ReverbBand& b : kReverbBands) {
        rows.push_back(Knob({b.freq}, {b.frequency, false}, kExp, 2, false, b.freqNames));
        rows.push_back(Knob({b.q}, {b.frequency, true}, kLinear, 6, false, b.qNames));
        rows.push_back(Knob({b.gain}, {b.frequency + 1, false}, kLinear, 5, false, b.gainNames));
        rows.push_back(Switch({b.mute}, {b.frequency + 1, false}, false, b.gainNames));
    }
    // CPi x (L) goes to 26 when laterVersion is true and to 18 when it is false.
    for (const ReverbPosition& p : kReverbPositions)
        rows.push_back(Knob({p.name}, {laterVersion ? p.later : p.first, false}, kLinear, 2, false, p.names));
    return rows;
}

// Kept is given a function that takes no arguments, so each version needs a named function of its
// own.
std::vector<OmKnobRow> MakeFirstReverb()
{
    return MakeReverb(false);
}

std::vector<OmKnobRow> MakeLaterReverb()
{
    return MakeReverb(true);
}

}  // namespace

// AutoGain is matched and ignored here, where many of the dynamics tables make it the switch on
// the output gain. Gain carries the output gain labels, and Level reads DC Level in its long form.
std::vector<OmKnobRow> MakeSignalGenerator()
{
    return {
        Act({u"Bypass"}, kInsertBypass),
        Act({u"Show Window"}, kInsertWindow),
        Act({u"AutoGain"}, kInsertIgnore),
        Knob({u"Gain"}, {1, false}, kLinear, 2, false, kOutGain),
        Knob({u"Level"}, {4, false}, kLinear, 5, false, {u"Lvl", u"Level", u"DC Level"}),
        Knob({u"Period"}, {5, false}, kLinear, 2, false, {u"Per", u"Period", u"Pulse + Tri Period"}),
        Knob({u"Length"}, {6, false}, kLinear, 2, false, {u"Len", u"Length", u"Pulse Length"}),
        Knob({u"Frequency"}, {7, false}, kExp, 2, false, {u"Freq", u"Freq", u"Frequency"}),
    };
}

// Looks for V1.5 anywhere in the name; a name without it, an empty one included, gets the first
// version. Reverb V1.5 Stereo therefore yields the later table and Reverb Stereo the first. The
// result is a view, so the rows have to live on after the call, which is why it comes from Kept
// and not from a local vector.
std::span<const OmKnobRow> ReverbEntries(std::u16string_view name)
{
    // The later version's variants carry this in their names.
    if (name.find(u"V1.5") != std::u16string_view::npos)
        return Kept<MakeLaterReverb>();
    return Kept<MakeFirstReverb>();
}

// The three Single Delay parameters give the time in milliseconds, metres and samples, each on its
// own knob at 5, 6 and 7, apart from the Delay knob at 2. Texts are compared whole, so Delay does
// not catch Delay Gain.
std::vector<OmKnobRow> MakeDelay()
{
    return {
        Act({u"Bypass"}, kInsertBypass),
        Act({u"Show Window"}, kInsertWindow),
        Act({u"AutoGain"}, kInsertIgnore),
        Knob({u"Output Gain"}, {1, false}, kLinear, 5, false, kOutGain),
        Knob({u"Delay"}, {2, false}, kLinear, 2, false, {u"Dly", u"Delay", u"Delay"}),
        Knob({u"Delay Gain"}, {3, false}, kLinear, 5, false, {u"DlGn", u"Dly Gain", u"Delay Gain"}),
        Knob({u"Single Delay MS"}, {5, false}, kLinear, 2, false, {u"tDly", u"Dly ms", u"Delay - ms"}),
        Knob({u"Single Delay METER"}, {6, false}, kLinear, 2, false, {u"mDly", u"Dly mtrs", u"Delay - meter(s)"}),
        Knob({u"Single Delay SAMPLE"}, {7, false}, kLinear, 2, false, {u"sDly", u"Dly smpl", u"Delay - sample(s)"}),
    };
}

// Has no AutoGain row, unlike the delay and the generator, which match that text in order to
// ignore it.
std::vector<OmKnobRow> MakeFlanger()
{
    return {
        Act({u"Bypass"}, kInsertBypass),
        Act({u"Show Window"}, kInsertWindow),
        Knob({u"Output Gain"}, {1, false}, kLinear, 5, false, kOutGain),
        Knob({u"Depth"}, {5, false}, kLinear, 2, false, {u"Dpth", u"Depth", u"Depth"}),
        Knob({u"Freq"}, {6, false}, kExp, 2, false, {u"Freq", u"Freq", u"Frequency"}),
        Knob({u"Amplitude"}, {7, false}, kLinear, 2, false, {u"Ampl", u"Ampltude", u"Amplitude"}),
    };
}
