#include "WheelSoftKeyTables.h"

#include <mutex>
#include <string>

namespace {

std::u16string Widen(const std::string& text)
{
    return {text.begin(), text.end()};
}

void Append(WheelSoftKeyTable& table, int32_t softKeyIndex, const std::string& text)
{
    const auto ordinal = static_cast<int32_t>(table.records.size());
    WheelSoftKeyRecord record{Widen(text), Widen("WheelSoftKey" + std::to_string(softKeyIndex + 1)), softKeyIndex,
                              ordinal};
    table.byKeyName.emplace(record.keyName, table.records.size());
    table.byText.emplace(record.text, table.records.size());
    table.records.push_back(std::move(record));
}

// The shuttle ring: the zones -7 to 7 on keys 9 to 23, then on keys 24 to 51
// the zone-to-zone transitions in four runs of seven: toward the centre
// from the negative side, away from it on the negative side, toward it from
// the positive side, away from it on the positive side.
void BuildShuttle(WheelSoftKeyTable& table)
{
    int32_t key = 9;
    for (int zone = -7; zone <= 7; ++zone)
        Append(table, key++, "Shuttle Zone " + std::to_string(zone));
    struct Run {
        int from;
        int step;
    };
    for (const Run run : {Run{-7, 1}, Run{0, -1}, Run{7, -1}, Run{0, 1}})
        for (int n = 0; n < 7; ++n) {
            const int from = run.from + n * run.step;
            Append(table, key++, "Transition " + std::to_string(from) + " to " + std::to_string(from + run.step));
        }
}

struct Tables {
    WheelSoftKeyTable jog;
    WheelSoftKeyTable shuttle;
};

const Tables& BuiltTables()
{
    static std::once_flag once;
    static Tables* tables = nullptr;
    std::call_once(once, [] {
        // Kept to the process's end: functions may outlive static destruction.
        tables = new Tables;
        Append(tables->jog, 8, "Turn Jog Left");
        Append(tables->jog, 7, "Turn Jog Right");
        BuildShuttle(tables->shuttle);
    });
    return *tables;
}

}  // namespace

const WheelSoftKeyRecord* WheelSoftKeyTable::FindByKeyName(const std::u16string& keyName) const
{
    const auto found = byKeyName.find(keyName);
    return found != byKeyName.end() ? &records[found->second] : nullptr;
}

const WheelSoftKeyTable* WheelSoftKeyTableForType(int32_t type)
{
    if (type == 0)
        return &BuiltTables().jog;
    if (type == 1)
        return &BuiltTables().shuttle;
    return nullptr;
}
