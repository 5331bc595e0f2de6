// The local time's text: names, padding, and fields out of range.
#include <gtest/gtest.h>

#include <string>

#include "platform/KyDateTimeText.h"

namespace {

KyLocalTimeFields Record(int32_t weekday, int32_t day, int32_t month, int32_t year, int32_t h, int32_t m, int32_t s)
{
    KyLocalTimeFields r;
    r.weekDay = weekday;
    r.day = day;
    r.month = month;
    r.year = year - 1900;
    r.hours = h;
    r.minutes = m;
    r.seconds = s;
    return r;
}

TEST(DateTimeTextTest, FormatsTheRecord)
{
    struct tCase {
        KyLocalTimeFields record;
        const char* text;
    };
    const tCase cases[] = {
        {Record(2, 5, 2, 2013, 9, 7, 3), "Tue Mar 5 09:07:03 2013"},
        {Record(4, 3, 0, 2013, 14, 5, 9), "Thu Jan 3 14:05:09 2013"},
        {Record(0, 31, 11, 1999, 23, 59, 59), "Sun Dec 31 23:59:59 1999"},
        {Record(6, 1, 6, 2026, 0, 0, 0), "Sat Jul 1 00:00:00 2026"},
        // A day or month out of range leaves its name out.
        {Record(7, 2, 12, 2000, 1, 2, 3), "2 01:02:03 2000"},
        {Record(-1, 2, -1, 2000, 1, 2, 3), "2 01:02:03 2000"},
    };
    for (const tCase& c : cases) {
        std::string text = "left over";
        FormatDateTime(c.record, text);
        EXPECT_EQ(text, c.text);
    }
}

// The current time's text is the record of the moment, read around the call
// so that a change of second between the two reads is allowed.
TEST(DateTimeTextTest, TheCurrentTextIsTheCurrentRecordsText)
{
    KyLocalTimeFields before;
    GetLocalTimeRecord(before);
    std::string text;
    GetDateTimeText(text);
    KyLocalTimeFields after;
    GetLocalTimeRecord(after);
    std::string first;
    std::string last;
    FormatDateTime(before, first);
    FormatDateTime(after, last);
    EXPECT_TRUE(text == first || text == last) << text;
}

}  // namespace
