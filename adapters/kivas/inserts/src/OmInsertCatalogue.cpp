#include "OmCatalogueRows.h"
#include "OmInsertEntries.h"
#include "adapters/kivas/inserts/OmInsertRow.h"

using insert_entries::Kept;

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
    };
    return rows;
}

const OmInsertRow* FindInsertRow(std::u16string_view plugInName)
{
    for (const OmInsertRow& row : InsertCatalogue()) {
        if (plugInName.find(row.match) != std::u16string_view::npos)
            return &row;
    }
    return nullptr;
}
