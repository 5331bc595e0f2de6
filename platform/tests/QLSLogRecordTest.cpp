// The byte layout of a record as a context writes it into its ring.
#include "QLSTestCapture.h"

#include <cstdlib>

namespace {

// The four bytes of the seconds all differ, so the byte order shows: 0x01020304 is stored as 4, 3,
// 2, 1. The microseconds, 999999 = 0x0F423F, become 3F 42 0F 00.
void Clock(uint32_t& seconds, uint32_t& microseconds)
{
    seconds = 0x01020304;
    microseconds = 999999;
}

using QLSLogRecord = QLSTest;

TEST_F(QLSLogRecord, FieldsArgumentsAndNullStringsAsLaidOut)
{
    QLS::CLogManager::SetClock(&Clock);
    KyLock& logLock = QLS::CLogManager::Instance()->GetLogLock();
    KyScopedLock hold(logLock);  // keeps the collector away from the ring
    // A context of the test's own, not the calling thread's, so its ring holds just the one record
    // logged below.
    QLS::CLogContext context("raw", 8192, &std::malloc, &std::free);
    context.SetDepth(300);
    context.LogMessage(QLS::kTags<QLS::kInfo, 24>, "f%d", int16_t(-2), static_cast<const char*>(nullptr),
                       static_cast<const char16_t*>(nullptr), QLS::CLogArgument::Raw(3, 77),
                       QLS::CLogArgument::Raw(19, 77), 1.5f, u"\u00e9");
    // Integers are little-endian: -2 is 0xFFFE and 1.5f is 0x3FC00000. Lengths count characters,
    // not bytes, so the wide "<NULL>" has length 6 but takes 12 bytes. The two Raw arguments leave
    // only their type byte; the 77 is not written.
    const std::vector<uint8_t> expected = {
        0,                                                                         // marker
        1,    0,    0,    0,                                                       // sequence
        4,    3,    2,    1,                                                       // seconds
        0x3F, 0x42, 0x0F, 0,                                                       // microseconds
        255,                                                                       // depth, clamped
        2,    3,    24,                                                            // tags
        1,    3,    0,    'f',  '%',  'd',                                         // format
        7,                                                                         // argument count
        5,    0xFE, 0xFF,                                                          // int16
        16,   6,    0,    '<',  'N',  'U', 'L', 'L', '>',                          // null narrow
        17,   6,    0,    '<',  0,    'N', 0,   'U', 0,   'L', 0, 'L', 0, '>', 0,  // null wide
        3,                                                                         // type byte alone
        19,                                                                        // type byte alone
        12,   0x00, 0x00, 0xC0, 0x3F,                                              // float
        17,   1,    0,    0xE9, 0x00,                                              // wide
    };
    std::vector<uint8_t> bytes(context.GetRing().GetCount());
    uint32_t count = uint32_t(bytes.size());
    context.GetRing().Read(bytes.data(), count);
    EXPECT_EQ(bytes, expected);
    // Still 1 after the bytes were read straight from the ring: that read does not count the
    // record as collected.
    EXPECT_EQ(context.GetPending(), 1);
    // The high mark is 8192 - 4096 = 4096. Three quarters of this ring would be 6144, above the
    // high mark, and the low mark is 4096 as well.
    EXPECT_EQ(context.GetHighMark(), 4096);
    EXPECT_EQ(context.GetLowMark(), 4096);
}

TEST_F(QLSLogRecord, DefaultRingMarks)
{
    QLS::CLogWriterGuard guard;
    QLS::CLogContext* context = guard.Manager()->GetContext();
    EXPECT_EQ(context->GetRing().GetCapacity(), 262144u);
    // 4096 below the capacity: 262144 - 4096 = 258048. The low mark is three quarters of the
    // capacity, 196608.
    EXPECT_EQ(context->GetHighMark(), 258048);
    EXPECT_EQ(context->GetLowMark(), 196608);
}

}  // namespace
