/*
 * Ties plug-in names to their knob tables. The catalogue is one static array, built on the first
 * call, whose rows hold a match text, three selector labels, a view on the kept entries and an
 * action code. Looking up a name walks the array from the top and stops at the first row whose
 * text occurs in it, so the order of the rows is part of the logic. Both functions hand out views
 * into that array, which stay valid until the program ends.
 */
#include "OmCatalogueRows.h"
#include "OmInsertEntries.h"
#include "adapters/kivas/inserts/OmInsertRow.h"

using insert_entries::Kept;

// A more specific text has to stand above one it contains: Upward Expander comes before Expander,
// since the shorter text would otherwise take both plug-ins. The same holds for a new row, whose
// text must be checked against those above and below it.
std::span<const OmInsertRow> InsertCatalogue()
{
    // Walked in this order: a row takes every plug-in whose name holds its
    // match text, so no earlier text occurs in a later row's name.
    static const OmInsertRow rows[] = {
        {u"Corvell", u"Crvl", u"Corvelle", u"Corvell", Kept<MakeChannelToolSet>(), kInsertIgnore},
        {u"Marbeck", u"Mrbk", u"Marbecks", u"Marbeck", Kept<MakeBusToolSet>(), kInsertIgnore},
        {u"Loudness One", u"Ld1", u"Loud 1", u"Loudness One", Kept<MakeLoudnessOne>(), kInsertAuto},
        {u"Loudness Two", u"Ld2", u"Loud 2", u"Loudness Two", Kept<MakeLoudnessTwo>(), kInsertIgnore},
        {u"Multistage", u"MStg", u"MultiStg", u"Multistage Dynamics", Kept<MakeMultistage>(), kInsertAuto},
        {u"Compressor", u"Comp", u"Compress", u"Compressor", Kept<MakeCompressor>(), kInsertIgnore},
        {u"Upward Expander", u"UpEx", u"Up Exp", u"Upward Expander", Kept<MakeDecompressor>(), kInsertIgnore},
        {u"Soft Gate", u"SGat", u"SoftGate", u"Soft Gate", Kept<MakeDeexpander>(), kInsertIgnore},
        {u"Expander", u"Expd", u"Expander", u"Expander", Kept<MakeExpander>(), kInsertIgnore},
        {u"Dynamics Suite", u"DynS", u"DynSuite", u"Dynamics Suite", Kept<MakeDynamicsSuite>(), kInsertIgnore},
        {u"Graphic EQ", u"GEQ", u"Graphic", u"Graphic EQ", Kept<MakeGraphicEqualiser>(), kInsertIgnore},
        {u"Five Band EQ", u"5EQ", u"5 Band", u"Five Band EQ", Kept<MakeFiveBandEqualiser>(), kInsertIgnore},
        {u"Parametric EQ", u"PEQ", u"Param EQ", u"Parametric EQ", Kept<MakeParametricEqualiser>(), kInsertIgnore},
        {u"Tone Control", u"Tone", u"Tone Ctl", u"Tone Control", Kept<MakeToneControl>(), kInsertIgnore},
        {u"Noise Reduction", u"NRdc", u"NoiseRdc", u"Noise Reduction", Kept<MakeNoiseReduction>(), kInsertIgnore},
        {u"Declicker", u"DClk", u"Declick", u"Declicker", Kept<MakeDeclicker>(), kInsertIgnore},
        {u"MS Encoder", u"MSEn", u"MS Enc", u"MS Encoder", Kept<MakeSelectorOnly>(), kInsertAuto},
        {u"Upmixer", u"UpMx", u"Upmixer", u"Upmixer", Kept<MakeUpmixer>(), kInsertIgnore},
        {u"DC Meter", u"DCMt", u"DC Meter", u"DC Meter", Kept<MakeMeter>(), kInsertAuto},
        {u"Modulation Meter", u"ModM", u"Mod Mtr", u"Modulation Meter", Kept<MakeMeter>(), kInsertAuto},
        {u"Phase Scope", u"PhSc", u"PhaseScp", u"Phase Scope", Kept<MakeMeter>(), kInsertAuto},
        {u"Surround Meter", u"SrMt", u"Srnd Mtr", u"Surround Meter", Kept<MakeMeter>(), kInsertAuto},
        {u"VU Meter", u"VUMt", u"VU Meter", u"VU Meter", Kept<MakeMeter>(), kInsertAuto},
        {u"Bit Meter", u"BitM", u"Bit Mtr", u"Bit Meter", Kept<MakeMeter>(), kInsertAuto},
        {u"Signal Generator", u"SGen", u"SigGen", u"Signal Generator", Kept<MakeSignalGenerator>(), kInsertIgnore},
        // The reverb family: in each version the two variants whose texts
        // hold the plain variant's come first.
        {u"Reverb V1.5 Stereo", u"RvSt", u"Rvb St", u"Reverb V1.5 Stereo", ReverbEntries(u"Reverb V1.5 Stereo"),
         kInsertIgnore},
        {u"Reverb V1.5 Surround", u"RvSr", u"Rvb Srnd", u"Reverb V1.5 Surround", ReverbEntries(u"Reverb V1.5 Surround"),
         kInsertIgnore},
        {u"Reverb V1.5", u"Rvb", u"Reverb", u"Reverb V1.5", ReverbEntries(u"Reverb V1.5"), kInsertIgnore},
        {u"Reverb Stereo", u"RvSt", u"Rvb St", u"Reverb Stereo", ReverbEntries(u"Reverb Stereo"), kInsertIgnore},
        {u"Reverb Surround", u"RvSr", u"Rvb Srnd", u"Reverb Surround", ReverbEntries(u"Reverb Surround"),
         kInsertIgnore},
        {u"Reverb", u"Rvb", u"Reverb", u"Reverb", ReverbEntries(u"Reverb"), kInsertIgnore},
        {u"Delay", u"Dly", u"Delay", u"Delay", Kept<MakeDelay>(), kInsertIgnore},
        {u"Flanger", u"Flng", u"Flanger", u"Flanger", Kept<MakeFlanger>(), kInsertIgnore},
    };
    return rows;
}

// Returns null when no text occurs in the name, as with an empty name. The comparison is
// case-sensitive, and the text may stand anywhere in the name.
const OmInsertRow* FindInsertRow(std::u16string_view plugInName)
{
    // Reverb V1.5 Stereo also contains Reverb V1.5 and Reverb, but its own row comes first and
    // ends the walk. The reference matters: the address returned is that of the row in the static
    // array, not of a copy.
    for (const OmInsertRow& row : InsertCatalogue()) {
        // An empty match text would be found in any name at offset 0 and hide all rows after it.
        if (plugInName.find(row.match) != std::u16string_view::npos)
            return &row;
    }
    return nullptr;
}
