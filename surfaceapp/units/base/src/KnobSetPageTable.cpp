#include "KnobSetPageTable.h"

#include <array>
#include <memory>

namespace {

struct Row {
    int32_t id;
    const char16_t* name;
    const char* suffix;
    int32_t key;
};

// Ids are the mix unit's knob modes; the suffixes number the pages in
// another order (INSERTS, INPUT, DYN, EQ, AUX, PAN, GROUP, MIX, CSTM1-8).
constexpr std::array<Row, 16> kRows{{
    {0, u"INPUT", "/1", 3},
    {1, u"INSERTS", "/0", 3},
    {2, u"DYN", "/2", 4},
    {3, u"PAN", "/5", 6},
    {4, u"AUX", "/4", 5},
    {5, u"EQ", "/3", 4},
    {6, u"GROUP", "/6", 5},
    {7, u"MIX", "/7", 6},
    {8, u"CSTM2", "/9", 3},
    {9, u"CSTM3", "/10", 4},
    {10, u"CSTM5", "/12", 5},
    {11, u"CSTM7", "/14", 6},
    {12, u"CSTM1", "/8", 3},
    {13, u"CSTM4", "/11", 4},
    {14, u"CSTM6", "/13", 5},
    {15, u"CSTM8", "/15", 6},
}};

struct Table {
    std::vector<KnobSetPage> entries;
    std::map<int32_t, size_t> byId;
    std::map<tString, size_t> byName;
    std::map<std::string, size_t> bySuffix;
};

std::unique_ptr<Table>& TheTable()
{
    static std::unique_ptr<Table> table;
    return table;
}

template <typename Key>
const KnobSetPage* Find(const std::map<Key, size_t> Table::*index, const Key& key)
{
    const auto& table = TheTable();
    if (table == nullptr)
        return nullptr;
    const auto& map = (*table).*index;
    const auto found = map.find(key);
    return found != map.end() ? &table->entries[found->second] : nullptr;
}

}  // namespace

void KnobSetPageTable::BuildOnce()
{
    auto& table = TheTable();
    if (table != nullptr)
        return;
    auto built = std::make_unique<Table>();
    for (const Row& row : kRows) {
        const size_t at = built->entries.size();
        // Each index is unique: a row that repeats an id, a name or a
        // suffix is not taken.
        if (built->byId.contains(row.id) || built->byName.contains(row.name) || built->bySuffix.contains(row.suffix))
            continue;
        built->entries.push_back({row.id, row.name, row.suffix, row.key});
        built->byId.emplace(row.id, at);
        built->byName.emplace(row.name, at);
        built->bySuffix.emplace(row.suffix, at);
    }
    table = std::move(built);
}

const KnobSetPage* KnobSetPageTable::ById(int32_t id)
{
    return Find(&Table::byId, id);
}

const KnobSetPage* KnobSetPageTable::ByName(const tString& name)
{
    return Find(&Table::byName, name);
}

const KnobSetPage* KnobSetPageTable::BySuffix(const std::string& suffix)
{
    return Find(&Table::bySuffix, suffix);
}
