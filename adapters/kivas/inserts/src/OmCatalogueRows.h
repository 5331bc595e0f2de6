// The entries of each catalogue row, by the group of rows they belong to;
// the catalogue keeps what each builds (insert_entries::Kept).
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "adapters/kivas/inserts/OmKnobRows.h"

// The channel and bus tool sets.
std::vector<OmKnobRow> MakeChannelToolSet();
std::vector<OmKnobRow> MakeBusToolSet();

// The dynamics processors, places 3 to 10 of the catalogue.
std::vector<OmKnobRow> MakeLoudnessOne();
std::vector<OmKnobRow> MakeLoudnessTwo();
std::vector<OmKnobRow> MakeMultistage();
// The single-section family: compressor, de-compressor, de-expander and
// expander.
std::vector<OmKnobRow> MakeCompressor();
std::vector<OmKnobRow> MakeDecompressor();
std::vector<OmKnobRow> MakeDeexpander();
std::vector<OmKnobRow> MakeExpander();
std::vector<OmKnobRow> MakeDynamicsSuite();

// The equalisers, places 11 and 12.
std::vector<OmKnobRow> MakeGraphicEqualiser();
std::vector<OmKnobRow> MakeFiveBandEqualiser();

// The parametric equaliser, the tone control, the restoration tools, the
// encoder, the upmixer and the meters, places 13 to 24.
std::vector<OmKnobRow> MakeParametricEqualiser();
std::vector<OmKnobRow> MakeToneControl();
std::vector<OmKnobRow> MakeNoiseReduction();
std::vector<OmKnobRow> MakeDeclicker();
// The encoder: bypass and window only.
std::vector<OmKnobRow> MakeSelectorOnly();
std::vector<OmKnobRow> MakeUpmixer();
// The six meters share these.
std::vector<OmKnobRow> MakeMeter();

// The generator, the reverb family, the delay and the flanger, places 25
// to 33.
std::vector<OmKnobRow> MakeSignalGenerator();
// The reverb variant's entries: the version its name says.
std::span<const OmKnobRow> ReverbEntries(std::u16string_view name);
std::vector<OmKnobRow> MakeDelay();
std::vector<OmKnobRow> MakeFlanger();
