#include "platform/KyDateTimeText.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace {

constexpr std::array<const char*, 7> kDayNames = {"Sun ", "Mon ", "Tue ", "Wed ", "Thu ", "Fri ", "Sat "};
constexpr std::array<const char*, 12> kMonthNames = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ",
                                                     "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};

template <size_t N>
const char* NameAt(const std::array<const char*, N>& names, int32_t i)
{
    return i >= 0 && static_cast<size_t>(i) < N ? names[static_cast<size_t>(i)] : "";
}

}  // namespace

void GetLocalTimeRecord(KyLocalTimeFields& out)
{
    KyLocalTime(out, static_cast<int64_t>(std::time(nullptr)));
}

void FormatDateTime(const KyLocalTimeFields& record, std::string& out)
{
    // Wide enough for any 32-bit field, so nothing is cut short.
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%d %02d:%02d:%02d %lld", record.day, record.hours, record.minutes,
                  record.seconds, static_cast<long long>(record.year) + 1900);
    out = NameAt(kDayNames, record.weekDay);
    out += NameAt(kMonthNames, record.month);
    out += numbers;
}

void GetDateTimeText(std::string& out)
{
    KyLocalTimeFields now;
    GetLocalTimeRecord(now);
    FormatDateTime(now, out);
}
