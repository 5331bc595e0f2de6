// OmFaderTable: the fader value table, 1024 gain steps in dB with their
// texts, shared by every strip fader under the name "OmKyControlFader".
#pragma once

#include <cstdint>
#include <string>

struct OmFaderEntry {
    float gain = 0.0F;          // dB, to three decimals
    std::u16string shortText;   // the 4-character display class
    std::u16string mediumText;  // the 8-character display class
    std::u16string longText;    // the long display class
};

inline constexpr uint16_t kFaderTableSize = 1024;
inline constexpr char16_t kFaderTableName[] = u"OmKyControlFader";

// The entry at an index; an index past the end reads as the last entry.
OmFaderEntry FaderTableEntry(uint16_t index);

// Builds the process-wide fader table and registers it with the library's
// table manager, unless the manager already has one under its name. A table
// that cannot be built or loaded is not registered. Called with the library
// running; the adapter makes it as it is made, before any thread of its own
// can reach a fader.
void CreateFaderTable();
