// CTabSettings: how a settings page reads and writes one entry of
// "Deravu.cfg": read each time the page shows; written under the global
// application lock and saved in the same step, a failed save logged with
// the file's path and the error.
#pragma once

#include <cstdint>

namespace CTabSettings {

// The entry's value, or its default while there are no settings.
bool ReadBool(int32_t index);
int32_t ReadInt(int32_t index);
// 0 while there are no settings.
float ReadFloat(int32_t index);
// Stores and saves; false when there are no settings, the entry is not one
// of the table or the file was not written (logged).
bool WriteBool(int32_t index, bool value);
bool WriteInt(int32_t index, int32_t value);
bool WriteFloat(int32_t index, float value);

}  // namespace CTabSettings
