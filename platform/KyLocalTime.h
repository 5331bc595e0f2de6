// KyLocalTime: the split of a time into local calendar fields.
#pragma once

#include <cstdint>

struct KyLocalTimeFields {
    int32_t seconds = 0;  // 0..60
    int32_t minutes = 0;
    int32_t hours = 0;    // 0..23
    int32_t day = 0;      // day of the month, 1..31
    int32_t month = 0;    // 0..11
    int32_t year = 0;     // years since 1900
    int32_t weekDay = 0;  // 0 = Sunday
    int32_t yearDay = 0;  // 0..365
    bool daylightSaving = false;
};

// Fills fields for seconds since 1970-01-01 00:00 UTC in the machine's time
// zone; false (fields all zero) when the C library cannot represent it.
bool KyLocalTime(KyLocalTimeFields& fields, int64_t seconds);
