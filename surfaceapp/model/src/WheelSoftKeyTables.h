// The two fixed tables that tie the movements of the transport unit's jog
// wheel and shuttle ring to its wheel soft keys, built once.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct WheelSoftKeyRecord {
    std::u16string text;     // the movement
    std::u16string keyName;  // "WheelSoftKey<index + 1>"
    int32_t softKeyIndex;
    int32_t ordinal;
};

struct WheelSoftKeyTable {
    std::vector<WheelSoftKeyRecord> records;  // by ordinal
    std::map<std::u16string, size_t> byKeyName;
    std::map<std::u16string, size_t> byText;

    // Null for a name no record has.
    const WheelSoftKeyRecord* FindByKeyName(const std::u16string& keyName) const;
};

// The table of the wheel type (0 jog, 1 shuttle); null for another type.
const WheelSoftKeyTable* WheelSoftKeyTableForType(int32_t type);
