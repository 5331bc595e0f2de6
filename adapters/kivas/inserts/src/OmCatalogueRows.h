// The entries of each catalogue row, by the group of rows they belong to;
// the catalogue keeps what each builds (insert_entries::Kept).
#pragma once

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
