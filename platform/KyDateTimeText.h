// The local time as a record of its fields and as the text the command-set
// files date themselves with ("Tue Mar 5 09:07:03 2013").
#pragma once

#include <string>

#include "platform/KyLocalTime.h"

// The current local time (all fields zero when the C library cannot split it).
void GetLocalTimeRecord(KyLocalTimeFields& out);
// Day name and month name each with a blank after (left out when out of
// range), the day of the month unpadded, a blank, hh:mm:ss, a blank, the
// year; the text is UTF-8.
void FormatDateTime(const KyLocalTimeFields& record, std::string& out);
// FormatDateTime of the current local time.
void GetDateTimeText(std::string& out);
