/*
 * Expands compact constant tables into the rows by which OmPan picks labels, position and
 * behaviour for a panner parameter. Knob rows are copied one by one, while the speaker selector
 * rows are generated for each surround subkind, since only subkind and position differ between
 * them. The list is built on the first call and then kept, so the returned span stays valid for
 * later lookups.
 */
#include "OmPanRows.h"

#include <vector>

namespace {

struct PanRow {
    int32_t subkind;
    std::u16string_view name;
    std::u16string_view longLabel;
    std::u16string_view mediumLabel;
    std::u16string_view shortLabel;
    int32_t position;
    int32_t scale;
    int32_t ring;
    // Becomes the row's action, whose bits AddKnobRow tests to decide which axis the knob drives
    // and whether the main cell mirrors it.
    int32_t flags;
};

// Within a subkind a position may occur only once: AddKnobRow returns the cell already present at
// a position, so a second row there would never get its own. Names ending in 2 in subkind 5 are
// the right-hand counterparts of the plain ones.
constexpr PanRow kKnobs[] = {
    {0, u"Gain", u"Gain", u"Gain", u"Gain", 0, 2, 2, 0x01},
    {1, u"Pan", u"LR Pan", u"LR Pan", u"PanF", 0, 4, 1, 0x02},
    {2, u"WidthBalance", u"Width", u"Width", u"Wdth", 0, 10, 1, 0},
    {2, u"Balance", u"Balance", u"Balance", u"Bal", 1, 4, 1, 0x04},
    {3, u"Center", u"Center", u"Center", u"Cntr", 5, 1, 2, 0},
    {3, u"Left", u"Left", u"Left", u"Left", 6, 1, 2, 0},
    {3, u"Right", u"Right", u"Right", u"Rght", 7, 1, 2, 0},
    {4, u"Divergence", u"LR Divergence", u"Diverge", u"Div", 2, 1, 2, 0},
    {4, u"SubWoofer", u"LFE Gain", u"LFE Gain", u"Boom", 4, 1, 2, 0},
    {4, u"FrontRear", u"Front/Rear", u"Surround", u"Srnd", 6, 1, 1, 0x20},
    {4, u"LeftRight", u"L/R Front", u"L/R Frnt", u"PanF", 7, 4, 1, 0x08},
    {5, u"Divergence", u"Divergence Left", u"DivergeL", u"DivL", 2, 1, 2, 0},
    {5, u"SubWoofer", u"LFE Gain Left", u"Boom L", u"BmL", 4, 1, 2, 0},
    {5, u"FrontRear", u"Front/Rear Left", u"Surrnd L", u"SrdL", 6, 1, 1, 0x20},
    {5, u"LeftRight", u"L/R Front Left", u"L/RFrntL", u"PanL", 7, 4, 1, 0x08},
    {5, u"Divergence2", u"Divergence Right", u"DivergeR", u"DivR", 10, 1, 2, 0},
    {5, u"SubWoofer2", u"LFE Gain Right", u"Boom R", u"BmR", 12, 1, 2, 0},
    {5, u"FrontRear2", u"Front/Rear Right", u"Surrnd R", u"SrdR", 14, 1, 1, 0x40},
    {5, u"LeftRight2", u"L/R Front Right", u"LRFrnt R", u"PanR", 15, 4, 1, 0x10},
    {6, u"Divergence", u"Width", u"Width", u"Wdth", 2, 1, 2, 0},
    {6, u"SubWoofer", u"LFE Gain", u"LFE Gain", u"Boom", 4, 1, 2, 0},
    {6, u"CenterGain", u"Center Gain", u"Center", u"Cntr", 5, 1, 2, 0},
    {6, u"FrontRear", u"Front/Rear", u"Surround", u"Srnd", 6, 1, 1, 0x20},
    {6, u"LeftRight", u"L/R Front", u"L/R Frnt", u"PanF", 7, 4, 1, 0x08},
};

// The speaker selectors of the surround subkinds, from their first position.
struct SpeakerRow {
    std::u16string_view name;
    std::u16string_view longLabel;
    std::u16string_view mediumLabel;
    std::u16string_view shortLabel;
};

constexpr SpeakerRow kSpeakers[] = {
    {u"Item Selector #1", u"Left Speaker", u"Left", u"Left"},
    {u"Item Selector #2", u"Center Speaker", u"Center", u"Cntr"},
    {u"Item Selector #3", u"Right Speaker", u"Right", u"Rght"},
    {u"Item Selector #4", u"Surround Left Speaker", u"SrndLeft", u"Sl"},
    {u"Item Selector #5", u"Surround Right Speaker", u"SrndRght", u"Sr"},
};

// Pairs of subkind and first position. Subkind 5 starts at 18, so its five selectors take 18 to
// 22, clear of its knobs, which end at 15. The other two start at 11 and end at 15, behind knobs
// that end at 7.
constexpr std::pair<int32_t, int32_t> kSpeakerStarts[] = {{4, 11}, {5, 18}, {6, 11}};

// Indexed by subkind in MakeRow without a range check, so a new subkind needs an entry here as
// well.
constexpr std::u16string_view kSubkindDigits[] = {u"0", u"1", u"2", u"3", u"4", u"5", u"6"};

// Fills what knob and switch rows have in common. Scale, ring, action and control keep the
// defaults of OmKnobRow unless the caller sets them.
OmKnobRow MakeRow(int32_t subkind, std::u16string_view name, std::u16string_view longLabel,
                  std::u16string_view mediumLabel, std::u16string_view shortLabel, int32_t position)
{
    OmKnobRow row;
    // The digit has to equal the text that AddParameter builds from the panner's subkind. The
    // third field accepts anything, as AddParameter passes an empty text for it.
    row.match = {kSubkindDigits[subkind], name, OmKnobRow::kAny};
    row.key = {position, false};
    row.longLabel = longLabel;
    row.mediumLabel = mediumLabel;
    row.shortLabel = shortLabel;
    return row;
}

}  // namespace

std::span<const OmKnobRow> PanRows()
{
    // A local static is initialised once, even if several threads make the first call. The vector
    // is const afterwards, so its storage does not move under a span handed out earlier.
    static const std::vector<OmKnobRow> rows = [] {
        std::vector<OmKnobRow> made;
        for (const PanRow& k : kKnobs) {
            OmKnobRow row = MakeRow(k.subkind, k.name, k.longLabel, k.mediumLabel, k.shortLabel, k.position);
            row.scale = k.scale;
            row.ring = k.ring;
            row.action = k.flags;
            made.push_back(row);
        }
        for (const auto& [subkind, first] : kSpeakerStarts) {
            int32_t position = first;
            for (const SpeakerRow& s : kSpeakers) {
                OmKnobRow row = MakeRow(subkind, s.name, s.longLabel, s.mediumLabel, s.shortLabel, position++);
                // Sends the row to AddSwitchRow; the knob rows above leave this field at its
                // default.
                row.control = OmKnobRow::kSwitch;
                made.push_back(row);
            }
        }
        return made;
    }();
    return rows;
}
