// QLS under a flood: one thread logging flat out with the default ring while
// the collector runs loses no record and keeps their order.
#include "QLSTestCapture.h"

#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// What the collector printed: the values of "n %d" lines in arrival order.
struct Seen {
    static inline std::vector<int> values;
    static inline int others = 0;
    static void Line(const char* line)
    {
        const char* message = std::strchr(line, '\t');
        int value = -1;
        if (message != nullptr && std::sscanf(message + 1, "n %d", &value) == 1)
            values.push_back(value);
        else
            ++others;
    }
};

using QLSFlood = QLSTest;

TEST_F(QLSFlood, ThreadLoggingFlatOutLosesNothingWhileTheCollectorRuns)
{
    constexpr int kRecords = 100000;
    Seen::values.clear();
    Seen::values.reserve(kRecords);
    Seen::others = 0;
    QLS::CLogManager::SetOutputCallback(&Seen::Line);
    std::thread writer([] {
        for (int i = 0; i < kRecords; ++i)
            QLS::Log(QLS::kTags<QLS::kInfo>, "n %d", i);
    });
    writer.join();
    QLS::Stop();  // prints every complete record

    EXPECT_EQ(Seen::others, 0) << "no dropped-messages record, nothing else";
    ASSERT_EQ(Seen::values.size(), size_t(kRecords));
    for (int i = 0; i < kRecords; ++i)
        ASSERT_EQ(Seen::values[size_t(i)], i);
}

}  // namespace
