/*
 * Makes the entry tables of the channel and the bus tool set. Both start with the selector and the
 * input and output gains on cells 0 and 1, add their dynamics or limiter cells, and place five
 * equaliser bands through AddToolSetBand. A band takes two neighbouring cells and their peers.
 * Positions that no entry names are left blank between the groups.
 */
#include "OmCatalogueRows.h"
#include "OmInsertEntries.h"
#include "adapters/kivas/controls/OmValueScale.h"

using namespace insert_entries;

namespace {

constexpr int32_t kLinear = OmScale::kLinear;

// Bypass, window and the input and output gains both tool sets begin with.
void AddToolSetGains(std::vector<OmKnobRow>& rows)
{
    // The knob and its on/off switch share a cell and so share these names, whichever parameter
    // the host declares first.
    const Names in{u"In", u"In Gain", u"Input Gain"};
    const Names out{u"Out", u"Out Gain", u"Output Gain"};
    rows.push_back(Act({u"Bypass"}, kInsertBypass));
    rows.push_back(Act({u"Show Window"}, kInsertWindow));
    rows.push_back(Knob({u"Input", u"Gain"}, {0, false}, kLinear, 5, false, in));
    rows.push_back(Switch({u"Input", u"On/Off"}, {0, false}, false, in));
    rows.push_back(Knob({u"Output", u"Gain"}, {1, false}, kLinear, 5, false, out));
    rows.push_back(Switch({u"Output", u"On/Off"}, {1, false}, false, out));
}

}  // namespace

std::vector<OmKnobRow> MakeChannelToolSet()
{
    std::vector<OmKnobRow> rows;
    AddToolSetGains(rows);
    // Both the ratio knob and the compressor's on/off use these on cell 7; the expander does the
    // same with expRatio on cell 15.
    const Names ratio{u"cRat", u"c Ratio", u"Cmp Ratio"};
    const Names expRatio{u"xRat", u"x Ratio", u"Exp Ratio"};
    // The paired times stand eight cells apart, hold on 2 and 10, release on 3 and 11, attack on 4
    // and 12, so they appear beside both the compressor cells 5 to 7 and the expander cells 13 to
    // 15. Cells 8 and 9 stay blank.
    rows.insert(rows.end(),
                {
                    Pair({u"Dynamic", u"Hold Time"}, 2, 10, kLinear, 2, {u"Hold", u"Hold Time", u"Hold Time"}),
                    Pair({u"Dynamic", u"Release"}, 3, 11, kLinear, 2, {u"Rel", u"Release", u"Release"}),
                    Pair({u"Dynamic", u"Attack"}, 4, 12, kLinear, 2, {u"Attk", u"Attack", u"Attack"}),
                    Switch({u"Dynamic", u"Compressor", u"DeCompressor On/Off"}, {5, false}, false,
                           {u"cDCm", u"c DeComp", u"DeCompressor"}),
                    Knob({u"Dynamic", u"Compressor", u"Threshold"}, {6, false}, kLinear, 2, false,
                         {u"cThr", u"c Thrhld", u"Cmp Threshold"}),
                    Knob({u"Dynamic", u"Compressor", u"Ratio"}, {7, false}, kLinear, 2, false, ratio),
                    Switch({u"Dynamic", u"Compressor", u"On/Off"}, {7, false}, false, ratio),
                    Switch({u"Dynamic", u"Expander", u"Ratio Inv On/Off"}, {13, false}, false,
                           {u"xInv", u"x Invert", u"Exp Invert"}),
                    Knob({u"Dynamic", u"Expander", u"Threshold"}, {14, false}, kLinear, 2, false,
                         {u"xThr", u"x Thrhld", u"Exp Threshold"}),
                    Knob({u"Dynamic", u"Expander", u"Ratio"}, {15, false}, kLinear, 2, false, expRatio),
                    Switch({u"Dynamic", u"Expander", u"On/Off"}, {15, false}, false, expRatio),
                });
    // The numbers are the frequency cell and the gain cell. Bands 5 to 2 fill cells 16 to 23 in
    // falling order; band 1 stands apart on 30 and 31, which leaves 24 to 28 blank before the
    // global switch on 29.
    AddToolSetBand(rows, 5, 16, 17);
    AddToolSetBand(rows, 4, 18, 19);
    AddToolSetBand(rows, 3, 20, 21);
    AddToolSetBand(rows, 2, 22, 23);
    AddToolSetBand(rows, 1, 30, 31);
    rows.push_back(Switch({u"Eq", u"Global On/Off"}, {29, false}, false, {u"EqOn", u"Eq On", u"Eq On"}));
    return rows;
}

std::vector<OmKnobRow> MakeBusToolSet()
{
    std::vector<OmKnobRow> rows;
    AddToolSetGains(rows);
    // velocity is shared by the DRC knob and its on/off on cell 2, and delay by the knob and the
    // limiter's own on/off on cell 7.
    const Names velocity{u"V", u"Velocity", u"DRC Velocity"};
    const Names delay{u"PreA", u"Pre Antp", u"Pre Anticip Delay"};
    // The tokens are compared letter for letter, so "Pre Anticipation Delai" must stay spelled as
    // it is. That knob is also the one entry of this table with hold set.
    rows.insert(
        rows.end(),
        {
            Knob({u"Limiter", u"DRC", u"Velocity"}, {2, false}, kLinear, 2, false, velocity),
            Switch({u"Limiter", u"DRC", u"On/Off"}, {2, false}, false, velocity),
            Knob({u"Limiter", u"DRC", u"Offset"}, {4, false}, kLinear, 2, false, {u"O", u"Offset", u"DRC Offset"}),
            Knob({u"Limiter", u"DRC", u"Curve"}, {5, false}, kLinear, 2, false, {u"C", u"Curve", u"DRC Curve"}),
            Knob({u"Limiter", u"DRC", u"Pre Anticipation Delai"}, {7, false}, kLinear, 2, true, delay),
            Knob({u"Limiter", u"Release"}, {3, false}, kLinear, 2, false, {u"Rel", u"Release", u"Release"}),
            Knob({u"Limiter", u"Threshold"}, {6, false}, kLinear, 2, false, {u"Thr", u"Threshld", u"Threshold"}),
            Switch({u"Limiter", u"On/Off"}, {7, false}, false, delay),
        });
    // Bands 5 to 2 fill cells 8 to 15. Cells 16 to 19 stay blank, the two equaliser switches take
    // 20 and 21, and band 1 follows on 22 and 23.
    AddToolSetBand(rows, 5, 8, 9);
    AddToolSetBand(rows, 4, 10, 11);
    AddToolSetBand(rows, 3, 12, 13);
    AddToolSetBand(rows, 2, 14, 15);
    rows.push_back(Switch({u"Eq", u"PreDynamic On/Off"}, {20, false}, false, {u"PrDy", u"Pre Dyn", u"PreDynamic On"}));
    rows.push_back(Switch({u"Eq", u"Global On/Off"}, {21, false}, false, {u"EqOn", u"Eq On", u"Eq On"}));
    AddToolSetBand(rows, 1, 22, 23);
    return rows;
}
