#include "platform/KyLocalTime.h"

#include <ctime>
#include <limits>

bool KyLocalTime(KyLocalTimeFields& fields, int64_t seconds)
{
    fields = KyLocalTimeFields{};
    if (seconds < std::numeric_limits<time_t>::min() || seconds > std::numeric_limits<time_t>::max())
        return false;
    const time_t t = static_cast<time_t>(seconds);
    struct tm parts;
    if (localtime_r(&t, &parts) == nullptr)
        return false;
    fields.seconds = parts.tm_sec;
    fields.minutes = parts.tm_min;
    fields.hours = parts.tm_hour;
    fields.day = parts.tm_mday;
    fields.month = parts.tm_mon;
    fields.year = parts.tm_year;
    fields.weekDay = parts.tm_wday;
    fields.yearDay = parts.tm_yday;
    fields.daylightSaving = parts.tm_isdst > 0;
    return true;
}
