// KySwitchMeterCalls: what the switch and multi-meter exports call. Each takes
// any object the library handed out and acts only on a control of its own
// kind (a switch or a multi-meter, judged by its class); on any other object
// it answers 5 and leaves its outputs as they were.
#pragma once

#include <cstdint>

#include "platform/KyStringBuffer.h"

class KyClientObject;

namespace KySwitchMeterCalls {

// ---- Switch ----
int32_t SetSwitchMode(KyClientObject& control, int32_t mode);
int32_t GetSwitchMode(KyClientObject& control, int32_t& mode);
int32_t SetLedOverride(KyClientObject& control, bool on);
int32_t GetLedOverride(KyClientObject& control, bool& on);

// ---- Multi-meter ----
int32_t SetMasterMeterType(KyClientObject& control, int32_t type);
int32_t SetUserData(KyClientObject& control, int32_t value, void* data);
int32_t GetUserData(KyClientObject& control, int32_t& value, void*& data);
int32_t GetVisibilityHandle(KyClientObject& control, int32_t& handle);
// values: the client's array read as 32-bit values (its byte length over
// 4; a null record or an empty one gives none), of which only the first ten
// are read: the meter keeps ten.
int32_t SetFormat(KyClientObject& control, int32_t format, const KyStringBuffer* values);
// values: rewritten with the ten format values (40 bytes) through the
// record's own functions; 28 when they fail.
int32_t GetFormat(KyClientObject& control, int32_t& format, KyStringBuffer* values);

}  // namespace KySwitchMeterCalls
