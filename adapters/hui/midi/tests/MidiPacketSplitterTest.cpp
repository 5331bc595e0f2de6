// Cutting deliveries into messages: packet lengths, running data, SysEx parts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "adapters/hui/midi/LoopbackMidiBackend.h"
#include "adapters/hui/midi/MidiPacketSplitter.h"
#include "adapters/hui/midi/MidiPortBackend.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes each call down as one line of text, so that port, bytes and the complete flag are
// compared together: an unfinished piece F0 00 66 on port 6 reads "6 part F0 00 66".
class RecordingSink : public MidiMessageSink {
public:
    void Enqueue(int32_t port, const uint8_t* bytes, uint32_t length, bool complete) override
    {
        std::string line = std::to_string(port) + (complete ? "" : " part");
        for (uint32_t i = 0; i < length; ++i) {
            // Room for a space, two digits and the closing zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
            line += hex;
        }
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

// Puts the length prefix before each message and joins them into one delivery, the form
// SplitMidiPackets reads.
Bytes Packets(const std::vector<Bytes>& messages)
{
    Bytes delivery;
    for (const Bytes& m : messages) {
        const Bytes p = LoopbackMidiBackend::Packet(m);
        delivery.insert(delivery.end(), p.begin(), p.end());
    }
    return delivery;
}

struct SplitCase {
    const char* what;
    // Raw bytes with their prefixes, so that a case can also hold a wrong or cut length.
    Bytes delivery;
    std::vector<std::string> messages;
};

class SplitMidi : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitMidi, Messages)
{
    RecordingSink sink;
    // A copy of exactly the delivery's length, so that a read past it is caught.
    const Bytes delivery = GetParam().delivery;
    SplitMidiPackets(delivery.data(), uint32_t(delivery.size()), 6, sink);
    EXPECT_EQ(sink.lines, GetParam().messages) << GetParam().what;
}

// Whole packets before a bad one still count. In "huge length" the 3-byte packet is reported, then
// FF FF FF FF asks for more than the one byte left and the rest is dropped. In "length past the
// delivery" 5 bytes are announced and 3 are there, so nothing comes out.
INSTANTIATE_TEST_SUITE_P(
    Deliveries, SplitMidi,
    testing::Values(
        SplitCase{"two packets", Packets({{0x90, 0x00, 0x00}, {0xB0, 0x0C, 0x05}}), {"6 90 00 00", "6 B0 0C 05"}},
        SplitCase{"running data joins", Packets({{0xB0, 0x0C, 0x05, 0x2C, 0x41}}), {"6 B0 0C 05 2C 41"}},
        SplitCase{
            "two messages in a packet", Packets({{0xB0, 0x0C, 0x05, 0xB0, 0x2C, 0x41}}), {"6 B0 0C 05", "6 B0 2C 41"}},
        SplitCase{"sysex over two packets",
                  Packets({{0xF0, 0x00, 0x66}, {0x05, 0x12, 0xF7}}),
                  {"6 part F0 00 66", "6 05 12 F7"}},
        SplitCase{"status ends an open sysex",
                  Packets({{0xF0, 0x00}, {0x90, 0x00, 0x00}}),
                  {"6 part F0 00", "6 F7", "6 90 00 00"}},
        SplitCase{"empty packet", Packets({{}, {0x90, 0x01, 0x02}}), {"6 90 01 02"}},
        SplitCase{"length past the delivery", Bytes{0x05, 0, 0, 0, 0x90, 0x00, 0x00}, {}},
        SplitCase{"huge length", Bytes{0x03, 0, 0, 0, 0x90, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xB0}, {"6 90 00 00"}},
        SplitCase{"length cut short", Bytes{0x03, 0, 0, 0, 0x90, 0x00, 0x00, 0x03, 0x00}, {"6 90 00 00"}}));

// Only the first message is measured. F0 00 12 has no F7 and so takes all 3 bytes, while 05 06 90
// starts with data and stops before the status byte, giving 2.
TEST(MidiMessageLength, CutsDrainedOutputIntoMessages)
{
    const struct {
        Bytes bytes;
        uint32_t length;
    } cases[] = {{{0xB0, 0x0F, 0x0D, 0xB0, 0x2F, 0x45}, 3},
                 {{0xF0, 0x00, 0x12, 0xF7, 0x90, 0x00}, 4},
                 {{0xF0, 0x00, 0x12}, 3},
                 {{0x90, 0x00, 0x7F}, 3},
                 {{0xBE}, 1},
                 {{0x05, 0x06, 0x90}, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(MidiMessageLength(c.bytes.data(), uint32_t(c.bytes.size())), c.length);
}

}  // namespace
