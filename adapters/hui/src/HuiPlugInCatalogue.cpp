/*
 * Holds the plug-in data as one static table and turns it into page descriptors on request. Small
 * helpers make the cell rows and page items that several plug-ins share; Catalogue puts them
 * together, and Map copies the rows of one view into descriptors and enters each under its display
 * names. Items refer to cells by number, so a row's items and its layout must be changed together.
 * Descriptors also point back into the static table for their layout.
 */
#include "HuiPlugInCatalogue.h"

namespace {

constexpr uint8_t kNone = 13;  // no v-pot
constexpr uint8_t kNoSwitch = 8;

// One HUI page and its parameters as (name, cell number) pairs. Map copies at most four of them.
struct ItemRow {
    int32_t page;
    std::vector<std::pair<std::u16string, int32_t>> entries;
};

// One family of plug-in variants that share pages and layout. The map field holds kEq or kDynamics
// and decides which view gets the row.
struct CatalogueRow {
    int32_t map;
    std::vector<std::u16string> displayNames;
    std::vector<ItemRow> items;
    int32_t protocolPages;
    PlugInLayout layout;
};

// The last two parameters stand in the opposite order to the struct's fields: partner comes first
// here, secondLed second. A row with a second LED but no partner must therefore spell out the -1,
// as "LPFQ" does with -1, 2.
PlugInCellRow Row(int32_t cell, const char16_t* shortName, const char16_t* medium, const char16_t* longName,
                  int32_t page, uint8_t vpot, uint8_t port, int32_t partner = -1, uint8_t secondLed = kNoSwitch)
{
    return {cell, {shortName, medium, longName}, page, vpot, port, secondLed, partner};
}

// The four bands of the four- and seven-band equalisers: frequency and gain
// on cells 0 to 7, the Q of the high, high-mid, low-mid and low band on the
// cells q[0] to q[3], partners of the frequency cells.
std::vector<PlugInCellRow> FourBands(const std::array<int32_t, 4>& q)
{
    // Partners must name each other: with q[0] = 8, cell 0 has partner 8 and cell 8 has partner 0.
    // The gain cells have none.
    return {
        Row(0, u"HiF", u"Hi Freq", u"Hi Freq", 5, 9, 3, q[0]),
        Row(q[0], u"HiQ", u"Hi Q", u"Hi Q", 5, 8, 3, 0),
        Row(1, u"HiG", u"Hi Gain", u"Hi Gain", 5, 10, 4),
        Row(2, u"HmF", u"Hm Freq", u"Hm Freq", 4, 9, kNoSwitch, q[1]),
        Row(q[1], u"HmQ", u"Hm Q", u"Hm Q", 4, 8, kNoSwitch, 2),
        Row(3, u"HmG", u"Hm Gain", u"Hm Gain", 4, 10, 4),
        Row(4, u"LmF", u"Lm Freq", u"Lm Freq", 2, 9, kNoSwitch, q[2]),
        Row(q[2], u"LmQ", u"Lm Q", u"Lm Q", 2, 8, kNoSwitch, 4),
        Row(5, u"LmG", u"Lm Gain", u"Lm Gain", 2, 10, 4),
        Row(6, u"LoF", u"Lo Freq", u"Lo Freq", 1, 9, 3, q[3]),
        Row(q[3], u"LoQ", u"Lo Q", u"Lo Q", 1, 8, 3, 6),
        Row(7, u"LoG", u"Lo Gain", u"Lo Gain", 1, 10, 4),
    };
}

// Needs the same q as the FourBands call of the same plug-in, or the Q names would point to other
// cells. Pages run from the low band on 1 to the high band on 5; page 3 is left free for the mid
// band of the seven-band equaliser.
std::vector<ItemRow> BandItems(const std::array<int32_t, 4>& q)
{
    return {
        {1, {{u"LF Q", q[3]}, {u"LF F", 6}, {u"LF G", 7}}},
        {2, {{u"LMFQ", q[2]}, {u"LMFF", 4}, {u"LMFG", 5}}},
        {4, {{u"HMFQ", q[1]}, {u"HMFF", 2}, {u"HMFG", 3}}},
        {5, {{u"HF Q", q[0]}, {u"HF F", 0}, {u"HF G", 1}}},
    };
}

std::vector<PlugInCellRow> SevenBands()
{
    // The Q cells start at 16 here because cells 8 to 15 are taken by the levels, the filters and
    // the mid band below. The mid Q follows on cell 20, as partner of cell 12.
    std::vector<PlugInCellRow> rows = FourBands({16, 17, 18, 19});
    const std::vector<PlugInCellRow> more = {
        Row(8, u"In", u"Input", u"Input", 6, 8, 2),
        Row(9, u"Out", u"Output", u"Output", 6, 9, kNoSwitch),
        Row(10, u"LPFQ", u"LPF Q", u"LowPass Filter Q", 8, 8, 3, -1, 2),
        Row(11, u"LPFF", u"LPF Freq", u"LowPass Filter Freq", 8, 9, 4),
        Row(12, u"MF  ", u"Mid Freq", u"Mid Freq", 3, 9, kNoSwitch, 20),
        Row(20, u"MQ", u"Mid Q", u"Mid Q", 3, 8, kNoSwitch, 12),
        Row(13, u"MG", u"Mid Gain", u"Mid Gain", 3, 10, 4),
        Row(14, u"HPFQ", u"HPF Q", u"HiPass Filter Q", 7, 8, 3, -1, 2),
        Row(15, u"HPFF", u"HPF Freq", u"HiPass Filter Freq", 7, 9, 4),
    };
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// The compressor/limiter and the expander/gate share their timing, key and
// filter cells; cell 1 is gain or hold.
std::vector<PlugInCellRow> KeyedDynamics(const char16_t* cellOne)
{
    // Cells 0, 2, 5, 8 and 9 are absent. Each user must either add a row for them or list them as
    // cleared: the compressor adds 5 and clears 0, 2, 8 and 9, while the expander adds 0, 2 and 5
    // and clears 8 and 9. Either way cells 0 to 15 are all accounted for.
    return {
        Row(1, cellOne, cellOne, cellOne, 2, 8, kNoSwitch),
        Row(3, u"Rel", u"Release", u"Release", 1, 11, kNoSwitch),
        Row(4, u"Attk", u"Attack", u"Attack", 1, 10, kNoSwitch),
        Row(6, u"Thrs", u"Threshld", u"Threshold", 2, 9, kNoSwitch),
        Row(7, u"Rat", u"Ratio", u"Ratio", 1, 9, kNoSwitch),
        Row(10, u"EKey", u"Enbl Key", u"Enable Key", 3, 10, 4),
        Row(11, u"Lis", u"Listen", u"Listen", 3, 11, 5),
        Row(12, u"HF T", u"HF Type", u"HF Type", 4, 8, 2),
        Row(13, u"HF F", u"HF Freq", u"HF Freq", 3, 8, 2),
        Row(14, u"LF T", u"LF Type", u"LF Type", 4, 9, 3),
        Row(15, u"LF F", u"LF Freq", u"LF Freq", 3, 9, 3),
    };
}

// first names cell 5 on page 1 and second names cell 1 on page 2, so second should match the
// cellOne given to KeyedDynamics: "Gain" or "Hold". Attack and release are listed on both pages.
std::vector<ItemRow> KeyedItems(const char16_t* first, const char16_t* second)
{
    return {
        {1, {{first, 5}, {u"Rtio", 7}, {u"Attk", 4}, {u"Rel ", 3}}},
        {2, {{second, 1}, {u"Thrs", 6}, {u"Attk", 4}, {u"Rel ", 3}}},
        {3, {{u"HF F", 13}, {u"LF F", 15}, {u"EKey", 10}, {u"Lis ", 11}}},
        {4, {{u"HF T", 12}, {u"LF T", 14}}},
    };
}

// Takes rows by value, so the caller's temporary can be extended and returned.
std::vector<PlugInCellRow> Joined(std::vector<PlugInCellRow> rows, const std::vector<PlugInCellRow>& more)
{
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// The catalogue. The display names stand for the names under which the
// application lists each plug-in in an insert field, exactly 9 characters:
// for another application, edit them here and nowhere else.
const std::vector<CatalogueRow>& Catalogue()
{
    using C = HuiPlugInCatalogue;
    // Static because the descriptors keep pointers to the layouts inside it; the vector must not
    // change once built.
    static const std::vector<CatalogueRow> rows = {
        {C::kEq,
         {u"Vellum1-A", u"Vellum1-B", u"Vellum1-C", u"Vellum1-D", u"Vellum1-E"},
         {{1, {{u"Inp ", 5}, {u"Q   ", 8}, {u"Freq", 6}, {u"Gain", 7}}}},
         1,
         {{0, 1, 2, 3, 4},
          {Row(5, u"Inp", u"Input", u"Input", 1, 8, 2), Row(6, u"Freq", u"Freq", u"Freq", 1, 10, 4, 8),
           Row(8, u"Q   ", u"Q/Slope", u"Q/Slope", 1, 9, 3, 6), Row(7, u"Gain", u"Gain", u"Gain", 1, 11, kNoSwitch)}}},
        {C::kEq,
         {u"Vellum4-A", u"Vellum4-B", u"Vellum4-C", u"Vellum4-D", u"Vellum4-E"},
         BandItems({8, 9, 10, 11}),
         1,
         {{}, FourBands({8, 9, 10, 11})}},
        {C::kEq,
         {u"Vellum7-A", u"Vellum7-B", u"Vellum7-C", u"Vellum7-D", u"Vellum7-E"},
         [] {
             // The Q cells must be those SevenBands passes to FourBands.
             std::vector<ItemRow> items = BandItems({16, 17, 18, 19});
             // BandItems returns pages 1, 2, 4, 5, so index 2 puts page 3 in its place. With the
             // three items appended below, the pages run from 1 to 8 in order.
             items.insert(items.begin() + 2, {3, {{u"MF Q", 20}, {u"MF F", 12}, {u"MF G", 13}}});
             items.push_back({6, {{u"Inp ", 8}, {u"Out ", 9}}});
             items.push_back({7, {{u"HPFQ", 14}, {u"HPFF", 15}}});
             items.push_back({8, {{u"LPFQ", 10}, {u"LPFF", 11}}});
             return items;
         }(),
         2,
         {{}, SevenBands()}},
        {C::kDynamics,
         {u"CorrinCmA", u"CorrinCmB"},
         KeyedItems(u"Knee", u"Gain"),
         2,
         {{0, 2, 8, 9}, Joined(KeyedDynamics(u"Gain"), {Row(5, u"Knee", u"Knee", u"Knee", 1, 8, kNoSwitch)})}},
        {C::kDynamics,
         {u"Halvard-A", u"Halvard-B", u"Halvard-C"},
         {{1, {{u"Inpt", 6}, {u"Out ", 1}, {u"Attk", 4}, {u"Rel ", 3}}}, {2, {{u"Rtio", 7}, {u"Met ", 2}}}},
         1,
         {{0, 5},
          {Row(1, u"Out", u"Output", u"Output", 1, 9, kNoSwitch), Row(2, u"Mtr", u"Meter", u"Meter", 2, 9, kNoSwitch),
           Row(3, u"Rel", u"Release", u"Release", 1, 11, kNoSwitch),
           Row(4, u"Attk", u"Attack", u"Attack", 1, 10, kNoSwitch), Row(6, u"In", u"Input", u"Input", 1, 8, kNoSwitch),
           Row(7, u"Rat", u"Ratio", u"Ratio", 2, 8, 5)}}},
        {C::kDynamics,
         {u"CorrinDsA", u"CorrinDsB", u"CorrinDsC"},
         {{1, {{u"Freq", 7}, {u"Rnge", 6}}}},
         1,
         {{0, 1, 2, 3},
          {Row(4, u"HF", u"HF Only", u"HF Only", 1, kNone, 2), Row(5, u"Lstn", u"Listen", u"Listen", 1, kNone, 3),
           Row(6, u"Rnge", u"Range", u"Range", 1, 9, kNoSwitch), Row(7, u"Freq", u"Freq", u"Frequency", 1, 8, 5)}}},
        {C::kDynamics,
         {u"CorrinXgA", u"CorrinXgB"},
         KeyedItems(u"Rnge", u"Hold"),
         2,
         {{8, 9},
          Joined(KeyedDynamics(u"Hold"), {Row(0, u"Inv", u"Invert", u"Invert Phase", 1, kNone, 2),
                                          Row(2, u"Look", u"Look Ahd", u"Look Ahead", 1, kNone, 4),
                                          Row(5, u"Rnge", u"Range", u"Range", 1, 8, kNoSwitch)})}},
    };
    return rows;
}

}  // namespace

HuiPlugInMap& HuiPlugInCatalogue::Map(int32_t which)
{
    const size_t w = which == kEq ? 0 : 1;
    // Descriptors present mean the map is complete, so later calls return it unchanged and the
    // build count stays put.
    if (!m_descriptors[w].empty())
        return m_maps[w];
    ++m_builds[w];
    // A first pass only counts the matching rows, for the reserve below: 3 for kEq, 4 for
    // kDynamics.
    size_t count = 0;
    for (const CatalogueRow& row : Catalogue())
        count += row.map == which ? 1 : 0;
    // Reserved, so that the map's pointers stay put.
    m_descriptors[w].reserve(count);
    for (const CatalogueRow& row : Catalogue()) {
        if (row.map != which)
            continue;
        PlugInPageDescriptor& d = m_descriptors[w].emplace_back();
        d.displayNames = row.displayNames;
        for (const ItemRow& item : row.items) {
            // Items past the twelfth would be dropped; the longest row, the seven-band equaliser,
            // has 8.
            if (d.itemCount >= PlugInPageDescriptor::kMaxItems)
                break;
            PlugInPageItem& added = d.items[size_t(d.itemCount++)];
            added.page = item.page;
            // Bounded by both sizes. Entries not filled keep cell -1, as on page 4 of the
            // compressor, where two of the four are used.
            for (size_t k = 0; k < item.entries.size() && k < added.entries.size(); ++k) {
                added.entries[k].name = item.entries[k].first;
                added.entries[k].cell = item.entries[k].second;
            }
            // The highest page number, not the number of items; it starts at -1, so the first item
            // sets it.
            if (item.page > d.lastPage)
                d.lastPage = item.page;
        }
        // Kept apart from lastPage: the seven-band equaliser has 2 here and a lastPage of 8.
        d.protocolPageCount = row.protocolPages;
        d.layout = &row.layout;
        // All variants of a row share one descriptor, so a change made through one name, such as
        // to an entry's seen flag, shows under the others. The 15 equaliser names lead to 3
        // descriptors.
        for (const std::u16string& name : d.displayNames)
            m_maps[w][name] = &d;
    }
    return m_maps[w];
}
