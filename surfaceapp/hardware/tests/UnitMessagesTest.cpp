/*
 * Checks unit messages as bytes, both ways: Build turns a type number and a list of arguments into
 * a Frame, and UnitInfoRecord, MessageLength and ReadNumbers take bytes apart again. The expected
 * bytes are written out as literals, so an error made alike in building and reading still shows.
 * Numbers wider than a byte stand in big-endian order, and byte 0 is the type. The tests share
 * only the constant kMac and the hex helpers.
 */
#include "surfaceapp/hardware/UnitInfoRecord.h"
#include "surfaceapp/unitwire/UnitMessages.h"

#include "UnitWireTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using UnitWire::Build;
using UnitWireTest::Bytes;
using UnitWireTest::Hex;

namespace {

const std::vector<uint8_t> kMac = Bytes("001A2B3C4D5E");

// The hex of the given bytes followed by zeros up to size bytes.
std::string Padded(const std::string& hex, size_t size)
{
    std::vector<uint8_t> bytes = Bytes(hex);
    // A smaller size would cut the given bytes. The store write below gives 14 bytes, so 27 zeros
    // follow to reach 41.
    bytes.resize(size, 0);
    return Hex(bytes);
}

struct Golden {
    const char* what;
    UnitWire::Frame frame;
    std::string hex;
};

TEST(UnitMessagesTest, EverySenderBuildsItsGoldenBytes)
{
    // Build fills in the length field itself. Its optional last argument counts content that
    // follows the frame and is not part of it: the mod bitmap frame has 24 bytes and declares 0x22
    // = 34 with its 10, the channel display declares 20 + 300 = 0x140. Small fields share a word,
    // as in the trackball's FF800005, which is -128 and 5 in 16 bits each.
    const Golden cases[] = {
        {"control", Build(0, {1, 2, 3, -2}), "00010203 FFFFFFFE"},
        {"blink sync", Build(4, {}), "04000000"},
        {"shutdown", Build(6, {}), "06000000"},
        {"dim time-out", Build(8, {600}), "08000000 00000258"},
        {"store request", Build(12, {}), "0C000000"},
        {"store write", Build(14, {std::string_view("Desk A")}), Padded("0E000000 00000029 4465736B 2041", 41)},
        {"reset bitmaps", Build(19, {}), "13000000"},
        {"init bitmap", Build(20, {0, 800, 480}), "14000000 00000000 032001E0"},
        {"blit", Build(22, {0, 1, 2, 3, 4, 100000, 5, 6}), "16000000 00000000 00010002 00030004 000186A0 00050006"},
        {"mod bitmap", Build(24, {0, 16, 32, 2, 5, 10}, 10), "18000000 00000022 00000000 00100020 00020005 0000000A"},
        {"channel display", Build(25, {3, 7, 0, 1, 2, 64, 16, 1024}, 300),
         "19030700 00000140 00010002 00400010 00000400"},
        {"firmware piece", Build(26, {1, 5000, 1024, 2048}, 1024), "1A010000 00000414 00001388 00000400 00000800"},
        {"heartbeat", Build(3, {}), "03000000"},
        {"timed control", Build(27, {1, 2, 3, 300, 123456}), "1B010203 0000012C 0001E240"},
        {"trackball", Build(2, {1, 2, 3, -1, 2, -128, 5}), "02010203 FFFFFFFF 00000002 FF800005"},
        {"status", Build(18, {50, 3}), "12320000 00000003"},
    };
    for (const Golden& c : cases)
        EXPECT_EQ(Hex(c.frame.span()), c.hex) << c.what;
}

TEST(UnitMessagesTest, StoreWriteKeepsThirtyTwoBytesAndAZero)
{
    const std::string name(40, 'n');
    const UnitWire::Frame frame = Build(14, {std::string_view(name)});
    // 8 header bytes, 32 of the 40 name bytes and the closing zero make 41, however long the name
    // is.
    ASSERT_EQ(frame.size(), 41u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame.data()) + 8, 32), name.substr(0, 32));
    EXPECT_EQ(frame.data()[40], 0);
}

TEST(UnitMessagesTest, InfoRequestCarriesSixtyThreeBytesOfTheHostNameAndAZero)
{
    const std::string host(70, 'h');
    const UnitWire::Frame frame = Build(10, {std::string_view(host), std::span<const uint8_t>(kMac)});
    // 4 bytes of header, 64 for the name with its zero, then the 6 address bytes padded to 12 make
    // 80.
    ASSERT_EQ(frame.size(), 80u);
    EXPECT_EQ(frame.data()[0], 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame.data()) + 4, 63), host.substr(0, 63));
    EXPECT_EQ(frame.data()[67], 0);
    EXPECT_EQ(Hex({frame.data() + 68, 12}), "001A2B3C 4D5E0000 00000000");
}

TEST(UnitMessagesTest, AnInfoReplyOfAMixUnitAndItsRecord)
{
    const std::vector<uint8_t> protocol = Bytes("0100");
    // These bytes fill offsets 60 to 79 of the message, so index 2 here is offset 62 there.
    std::vector<uint8_t> specific(20, 0);
    specific[2] = 0x03;  // the 16-bit field at 62 is 1023
    specific[3] = 0xFF;
    const UnitWire::Frame frame =
        Build(11, {2, 0x21, 0x01040207, std::span<const uint8_t>(kMac), std::span<const uint8_t>(protocol),
                   std::span<const uint8_t>(), std::span<const uint8_t>(specific)});
    // 53 characters are six groups of eight digits and five spaces, the first 24 bytes. The length
    // 0x50 = 80 was not among the arguments.
    EXPECT_EQ(Hex(frame.span()).substr(0, 53), "0B000000 00000050 00020021 01040207 001A2B3C 4D5E0100");
    const UnitInfoRecord record(frame.data(), frame.size());
    EXPECT_EQ(record.TotalLength(), 80u);
    EXPECT_EQ(record.UnitType(), 2);
    EXPECT_EQ(record.StoreSize(), 0x21);
    EXPECT_EQ(record.Firmware(), 0x01040207u);
    EXPECT_EQ(record.Host16(62), 1023);
    EXPECT_EQ(Hex({record.Bytes().data() + 16, 8}), "001A2B3C 4D5E0100");
}

TEST(UnitMessagesTest, TheLengthRule)
{
    // Fixed-length types are known from their first byte. A result of 0 stands for an unknown
    // type, a length field that has not arrived yet, or a declared 0. A length inside the header
    // is raised to the header's size for types 13 and 24 (2 gives 8, 16 gives 24), while a huge
    // one comes back unchanged, so limiting it is left to the caller.
    struct Case {
        const char* hex;
        uint32_t available;
        uint32_t length;
    } cases[] = {
        {"00", 1, 8},
        {"05", 1, 4},
        {"15", 1, 20},
        {"1C", 1, 0},
        {"FF", 1, 0},
        {"0B000000", 4, 0},
        {"0B000000 00000000", 8, 0},
        {"0B000000 00000014", 8, 20},
        {"0D000000 00000002", 8, 8},
        {"18000000 00000010", 8, 24},
        {"19000000 00001000", 8, 4096},
        {"0B000000 7FFFFFFF", 8, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = Bytes(c.hex);
        EXPECT_EQ(UnitWire::MessageLength(bytes.data(), c.available), c.length) << c.hex;
    }
}

TEST(UnitMessagesTest, SignedFieldsAreSignExtended)
{
    const std::vector<uint8_t> message = Bytes("02000000 00000000 00000000 FF800005");
    const auto numbers = UnitWire::ReadNumbers(2, message.data());
    // The upper half of the last word, 0xFF80, must come out as -128 and not as 65408.
    EXPECT_EQ(numbers[5], -128);
    EXPECT_EQ(numbers[6], 5);
}

}  // namespace
