/*
 * Builds the knob tables of the graphic and the five-band equaliser. Each walks a constant band
 * table and adds its output gain rows part way through, when it meets one particular band, so that
 * the rows come out in order of position. A graphic band makes one gain knob; a five-band entry
 * makes frequency, width, gain and type cells and an enable switch that works on two of them.
 */
#include <string>

#include "OmCatalogueRows.h"
#include "OmInsertEntries.h"
#include "adapters/kivas/controls/OmValueScale.h"

using namespace insert_entries;

namespace {

constexpr Names kOutGain{u"Out", u"Out Gain", u"Output Gain"};

// A graphic band: its number in path field 4, its cell and its frequency.
struct GraphicBand {
    std::u16string_view number;
    int32_t position;
    Names names;
};

// Positions 0 to 7 hold the lower bands, and the last two jump to 14 and 15, leaving 9 for the
// output gain.
constexpr GraphicBand kGraphicBands[] = {
    {u"001", 0, {u"32", u"32", u"32 Hz"}},    {u"002", 1, {u"63", u"63", u"63 Hz"}},
    {u"003", 2, {u"125", u"125", u"125 Hz"}}, {u"004", 3, {u"250", u"250", u"250 Hz"}},
    {u"005", 4, {u"500", u"500", u"500 Hz"}}, {u"006", 5, {u"1K", u"1K", u"1 KHz"}},
    {u"007", 6, {u"2K", u"2K", u"2 KHz"}},    {u"008", 7, {u"4K", u"4K", u"4 KHz"}},
    {u"009", 14, {u"8K", u"8K", u"8 KHz"}},   {u"010", 15, {u"16K", u"16K", u"16 Kz"}},
};

// A band of the five-band equaliser: its parameters' names and its two
// cells, frequency and gain.
struct FiveBand {
    // Becomes the digit in the labels and also decides where the output gain rows go.
    int band;
    std::u16string_view freq;
    std::u16string_view q;
    std::u16string_view gain;
    std::u16string_view type;
    std::u16string_view enable;
    int32_t frequencyPosition;
    int32_t gainPosition;
};

constexpr FiveBand kFiveBands[] = {
    {5, u"Freq Band 5", u"Q Band 5", u"Gain Band 5", u"Type Band 5", u"Enable Band 5", 0, 1},
    {4, u"Freq Band 4", u"Q Band 4", u"Gain Band 4", u"Type Band 4", u"Enable Band 4", 2, 3},
    {3, u"Freq Band 3", u"Q Band 3", u"Gain Band 3", u"Type Band 3", u"Enable Band 3", 4, 5},
    {2, u"Freq Band 2", u"Q Band 2", u"Gain Band 2", u"Type Band 2", u"Enable Band 2", 6, 7},
    {1, u"Freq Band 1", u"Q Band 1", u"Gain Band 1", u"Type Band 1", u"Enable Band 1", 14, 15},
};

void AddFiveBand(std::vector<OmKnobRow>& rows, const FiveBand& b)
{
    // Yields one character, so the band must be 0 to 9. Band 5 gives F5 and Freq 5. These strings
    // may be locals because a row owns its labels; its match texts are views and come from the
    // constant table.
    const std::u16string digit(1, static_cast<char16_t>(u'0' + b.band));
    const std::u16string f = u"F" + digit, freq = u"Freq " + digit, q = u"Q" + digit, qLong = u"Q " + digit;
    const std::u16string g = u"G" + digit, gain = u"Gain " + digit, t = u"Typ" + digit, type = u"Type " + digit;
    const KnobSetKey gainCell{b.gainPosition, false};
    const KnobSetKey typeCell{b.gainPosition, true};
    rows.push_back(Knob({b.freq}, {b.frequencyPosition, false}, OmScale::kExp, 2, false, {f, freq, freq}));
    rows.push_back(Knob({b.q}, {b.frequencyPosition, true}, OmScale::kLinear, 6, false, {q, qLong, qLong}));
    rows.push_back(Knob({b.gain}, gainCell, OmScale::kLinear, 5, true, {g, gain, gain}));
    rows.push_back(Knob({b.type}, typeCell, OmScale::kText, 2, false, {t, type, type}));
    rows.push_back(Switch({b.enable}, gainCell, false, {g, gain, gain}));
    // A second switch for the same parameter, on the type's peer cell; the link below then joins
    // it to the one on the gain.
    rows.push_back(Then(Switch({b.enable}, typeCell, false, {t, type, type})));
    rows.push_back(Link({b.enable}, gainCell, typeCell));
}

}  // namespace

std::vector<OmKnobRow> MakeGraphicEqualiser()
{
    std::vector<OmKnobRow> rows = {
        Act({u"Bypass"}, kInsertBypass),
        Act({u"Show Window"}, kInsertWindow),
    };
    // The test for 14 is true for one band only. If no band had that position, the output gain
    // rows would be missing.
    for (const GraphicBand& band : kGraphicBands) {
        // The output gain comes before the two upper bands.
        if (band.position == 14) {
            rows.push_back(Knob({u"Gain"}, {9, false}, OmScale::kLinear, 5, false, kOutGain));
            rows.push_back(Switch({u"AutoGain"}, {9, false}, false, kOutGain));
        }
        // Two fields are tested, the band number and then Gain, so the output gain row, which
        // wants Gain in the first field, does not take a band.
        rows.push_back(Knob({band.number, u"Gain"}, {band.position, false}, OmScale::kLinear, 5, false, band.names));
    }
    return rows;
}

std::vector<OmKnobRow> MakeFiveBandEqualiser()
{
    std::vector<OmKnobRow> rows = {
        OfType(Act({u"Bypass"}, kInsertBypass), 1),
        Act({u"Show Window"}, kInsertWindow),
    };
    for (const FiveBand& band : kFiveBands) {
        // The output gain comes before band 1.
        if (band.band == 1) {
            rows.push_back(Knob({u"Output Level"}, {9, false}, OmScale::kGainAng, 5, true, kOutGain));
            rows.push_back(Switch({u"AutoGain"}, {9, false}, false, kOutGain));
        }
        AddFiveBand(rows, band);
    }
    return rows;
}
